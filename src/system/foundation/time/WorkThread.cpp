/*
 * Starts a worker through a two-event handshake and reports its end through a semaphore-guarded
 * flag. CreateThread passes a stack record to ThreadProcedure, which copies it, signals that it
 * has started and waits for the go event before calling any virtual step. After that the worker
 * runs InitInstance, Run and ExitInstance in turn, then sets the flag that IsFinished reads.
 * SetData must come before CreateThread, since the data pointer has no lock.
 */
#include "system/foundation/time/WorkThread.h"

#include "system/foundation/SyncLock.h"

#include <cstring>

// Lives on the creator's stack; the worker copies what it needs before it signals.
struct CWorkThreadBase::SStartRecord
{
    CWorkThreadBase* pThis;
    DWORD nFlags;
    HANDLE hStarted;
    HANDLE hGo;
};

CWorkThreadBase::CWorkThreadBase(const char* pszName) : m_sName(pszName) {}

CWorkThreadBase::~CWorkThreadBase()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

void CWorkThreadBase::Delete()
{
    // Needs an object made with new; nothing may touch it after this call.
    if (m_bAutoDelete)
        delete this;
}

void CWorkThreadBase::SetData(const void* pData, UINT nCount)
{
    if (!pData || nCount == 0)
    {
        m_pData = const_cast<void*>(pData);
        m_bOwnsData = false;
        m_pOwnedData.reset();
        return;
    }
    m_pOwnedData = std::make_unique<BYTE[]>(nCount);
    std::memcpy(m_pOwnedData.get(), pData, nCount);
    m_pData = m_pOwnedData.get();
    m_bOwnsData = true;
}

void CWorkThreadBase::SetFinished(bool bFinished)
{
    CSyncLock lock(&m_stateLock);
    m_bFinished = bFinished;
}

bool CWorkThreadBase::IsFinished()
{
    CSyncLock lock(&m_stateLock);
    return m_bFinished;
}

bool CWorkThreadBase::SetPriority(int nPriority)
{
    return m_hThread && SetThreadPriority(m_hThread, nPriority);
}

bool CWorkThreadBase::CreateThread(DWORD nCreationFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES pSecurity)
{
    // Cleared before the worker exists, so a short run's true cannot be overwritten.
    SetFinished(false);
    HANDLE hStarted = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!hStarted || !hGo)
    {
        CloseHandle(hStarted);
        CloseHandle(hGo);
        return false;
    }
    SStartRecord record{this, nCreationFlags, hStarted, hGo};
    unsigned nThreadID = 0;
    // Created suspended whatever the flags say, so the handle and ID are stored before the worker
    // runs.
    const std::uintptr_t nHandle = _beginthreadex(pSecurity, nStackSize, &ThreadProcedure, &record,
                                                  nCreationFlags | CREATE_SUSPENDED, &nThreadID);
    if (nHandle == 0)
    {
        CloseHandle(hStarted);
        CloseHandle(hGo);
        // No worker will set the flag, so it is put back here.
        SetFinished(true);
        return false;
    }
    m_hThread = reinterpret_cast<HANDLE>(nHandle);
    m_nThreadID = nThreadID;

    ResumeThread(m_hThread);
    WaitForSingleObject(hStarted, INFINITE);
    CloseHandle(hStarted);
    // The worker has not passed the go event yet, so the suspension lands before InitInstance.
    if (nCreationFlags & CREATE_SUSPENDED)
        SuspendThread(m_hThread);
    // The worker closes the go event once it has passed it.
    SetEvent(hGo);
    return true;
}

unsigned CWorkThreadBase::ThreadProcedure(void* pArgument)
{
    const SStartRecord record = *static_cast<SStartRecord*>(pArgument);
    CWorkThreadBase* pThis = record.pThis;
    SetEvent(record.hStarted);
    WaitForSingleObject(record.hGo, INFINITE);
    CloseHandle(record.hGo);

    // A thread that cannot initialise is finished too, so a creator polling IsFinished does
    // not wait for ever.
    if (!pThis->InitInstance())
    {
        pThis->SetFinished(true);
        return static_cast<unsigned>(-1);
    }
    const int nResult = pThis->Run();
    pThis->ExitInstance();
    // Set last, because the creator may delete the object once it sees this; the result is already
    // in a local.
    pThis->SetFinished(true);
    return static_cast<unsigned>(nResult);
}

CWorkThread::CWorkThread(Callback pCallback, const char* pszName)
    : CWorkThreadBase(pszName), m_pCallback(pCallback)
{
}

int CWorkThread::Run()
{
    if (!m_pCallback)
        return -1;
    // Only the low 32 bits of a 64-bit result survive.
    return static_cast<int>(m_pCallback(GetData()));
}
