/*
 * Implements handles as reference-counted heap objects; events and threads share a base class
 * whose mutex and condition variable guard the signalled state. A waiter sleeps until the derived
 * class reports itself signalled, and the code that changes that state does so under the mutex and
 * then notifies. A thread object is owned by both its handle and its running thread, so either may
 * let go first. Suspension is checked before the start routine and after each WaitForSingleObject,
 * which finds the caller's own object through a thread-local pointer.
 */
#include "platform/win32/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
// Every handle: a reference-counted object with a signalled state that waits watch.
class CKernelObject
{
public:
    virtual ~CKernelObject() = default;

    void AddRef() { m_nReferences.fetch_add(1); }
    // fetch_sub returns the count before the decrement, so only the caller that sees 1 deletes.
    // After its own Release a caller must not touch the object.
    void Release()
    {
        if (m_nReferences.fetch_sub(1) == 1)
            delete this;
    }

    // The predicate is tested before any sleep, so a timeout of 0 is a plain poll, and a spurious
    // wake-up goes back to waiting.
    DWORD Wait(DWORD nMilliseconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto signalled = [this] { return IsSignalled(); };
        if (nMilliseconds == INFINITE)
            m_changed.wait(lock, signalled);
        else if (!m_changed.wait_for(lock, std::chrono::milliseconds(nMilliseconds), signalled))
            return WAIT_TIMEOUT;
        // Still under the mutex: an auto-reset event is consumed by the one waiter that gets here
        // first, and the others test again and sleep on.
        OnWaitSatisfied();
        return WAIT_OBJECT_0;
    }

protected:
    // Both called with the object's mutex held.
    virtual bool IsSignalled() const = 0;
    virtual void OnWaitSatisfied() {}

    std::mutex m_mutex;
    std::condition_variable m_changed;

private:
    std::atomic<int> m_nReferences{1};
};

class CEventObject : public CKernelObject
{
public:
    CEventObject(bool bManualReset, bool bSignalled) : m_bManualReset(bManualReset), m_bSignalled(bSignalled)
    {
    }

    void Set(bool bSignalled)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = bSignalled;
        m_changed.notify_all();
    }

protected:
    bool IsSignalled() const override { return m_bSignalled; }
    void OnWaitSatisfied() override
    {
        if (!m_bManualReset)
            m_bSignalled = false;
    }

private:
    const bool m_bManualReset;
    bool m_bSignalled;
};

class CThreadObject;
// Stays null on threads not started by _beginthreadex; those have no suspend count to honour.
thread_local CThreadObject* tpCurrentThread = nullptr;
std::atomic<DWORD> gnNextThreadId{1};

class CThreadObject : public CKernelObject
{
public:
    CThreadObject(THREAD_START_ROUTINE pStart, void* pArgument, bool bSuspended)
        : m_pStart(pStart), m_pArgument(pArgument), m_nSuspendCount(bSuspended ? 1 : 0)
    {
    }

    DWORD GetId() const { return m_nId; }

    // Runs on the new thread; holds its own reference until the routine has returned.
    void Main()
    {
        tpCurrentThread = this;
        HonourSuspension();
        const unsigned nExitCode = m_pStart(m_pArgument);
        {
            // The exit code and the ended flag change under one lock, so whoever sees the thread
            // as signalled also reads its final code.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nExitCode = nExitCode;
            m_bEnded = true;
            m_changed.notify_all();
        }
        // Cleared first, because the Release below may delete this object.
        tpCurrentThread = nullptr;
        Release();
    }

    // Blocks the calling thread, which must be this thread, while it is suspended.
    void HonourSuspension()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_nSuspendCount == 0; });
    }

    // Returns the count before the change and never takes it below zero. A thread created
    // suspended has count 1: the first resume returns 1 and lets it start, a second returns 0 and
    // changes nothing.
    DWORD ChangeSuspendCount(int nDelta)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const DWORD nPrevious = m_nSuspendCount;
        if (nDelta > 0 || m_nSuspendCount > 0)
            m_nSuspendCount += nDelta;
        m_changed.notify_all();
        return nPrevious;
    }

    DWORD GetExitCode()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bEnded ? m_nExitCode : STILL_ACTIVE;
    }

    std::atomic<int> m_nPriority{THREAD_PRIORITY_NORMAL};

protected:
    bool IsSignalled() const override { return m_bEnded; }

private:
    THREAD_START_ROUTINE m_pStart;
    void* m_pArgument;
    const DWORD m_nId = gnNextThreadId.fetch_add(1);
    DWORD m_nSuspendCount;
    DWORD m_nExitCode = STILL_ACTIVE;
    bool m_bEnded = false;
};

CKernelObject* AsObject(HANDLE h)
{
    // A void pointer may only be cast back to the type it was made from, so the functions that
    // create handles convert to CKernelObject* first. The object must still be alive.
    return static_cast<CKernelObject*>(h);
}

CThreadObject* AsThread(HANDLE h)
{
    // The dynamic cast yields null for a handle of the other kind, so a thread call on an event
    // fails instead of misreading it.
    return h ? dynamic_cast<CThreadObject*>(AsObject(h)) : nullptr;
}

CEventObject* AsEvent(HANDLE h)
{
    return h ? dynamic_cast<CEventObject*>(AsObject(h)) : nullptr;
}
} // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCTSTR)
{
    return static_cast<CKernelObject*>(new CEventObject(bManualReset != FALSE, bInitialState != FALSE));
}

BOOL SetEvent(HANDLE hEvent)
{
    CEventObject* pEvent = AsEvent(hEvent);
    if (!pEvent)
        return FALSE;
    pEvent->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    CEventObject* pEvent = AsEvent(hEvent);
    if (!pEvent)
        return FALSE;
    pEvent->Set(false);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hObject, DWORD nMilliseconds)
{
    if (!hObject)
        return WAIT_FAILED;
    // The result is fixed before any suspension: a timeout stays a timeout even if the object is
    // signalled while the caller is held, and an auto-reset event has already been consumed.
    const DWORD nResult = AsObject(hObject)->Wait(nMilliseconds);
    // A wait is where a suspended thread stops.
    if (tpCurrentThread)
        tpCurrentThread->HonourSuspension();
    return nResult;
}

BOOL CloseHandle(HANDLE hObject)
{
    if (!hObject)
        return FALSE;
    AsObject(hObject)->Release();
    return TRUE;
}

std::uintptr_t _beginthreadex(void*, unsigned, THREAD_START_ROUTINE pStart, void* pArgument, unsigned nFlags,
                              unsigned* pThreadId)
{
    if (!pStart)
        return 0;
    auto* pThread = new CThreadObject(pStart, pArgument, (nFlags & CREATE_SUSPENDED) != 0);
    // One reference for the handle, one for the running thread.
    pThread->AddRef();
    // The new thread may finish before this function returns; the handle's own reference keeps
    // pThread valid for the lines below.
    try
    {
        std::thread(&CThreadObject::Main, pThread).detach();
    }
    catch (const std::system_error&)
    {
        // No thread will run Main, so its reference is dropped here as well; the second call
        // deletes the object.
        pThread->Release();
        pThread->Release();
        return 0;
    }
    if (pThreadId)
        *pThreadId = pThread->GetId();
    return reinterpret_cast<std::uintptr_t>(static_cast<CKernelObject*>(pThread));
}

DWORD ResumeThread(HANDLE hThread)
{
    CThreadObject* pThread = AsThread(hThread);
    return pThread ? pThread->ChangeSuspendCount(-1) : 0xFFFFFFFFu;
}

DWORD SuspendThread(HANDLE hThread)
{
    CThreadObject* pThread = AsThread(hThread);
    return pThread ? pThread->ChangeSuspendCount(+1) : 0xFFFFFFFFu;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
    CThreadObject* pThread = AsThread(hThread);
    if (!pThread)
        return FALSE;
    pThread->m_nPriority = nPriority;
    return TRUE;
}

int GetThreadPriority(HANDLE hThread)
{
    CThreadObject* pThread = AsThread(hThread);
    return pThread ? pThread->m_nPriority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE hThread, DWORD* pExitCode)
{
    CThreadObject* pThread = AsThread(hThread);
    if (!pThread || !pExitCode)
        return FALSE;
    *pExitCode = pThread->GetExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    static std::atomic<DWORD> nNextUnmanagedId{0x80000000u};
    // Evaluated once per thread, at its first call. Other threads count from 0x80000000, apart
    // from the ids starting at 1 given to thread objects.
    thread_local const DWORD nId = tpCurrentThread ? tpCurrentThread->GetId() : nNextUnmanagedId.fetch_add(1);
    return nId;
}
