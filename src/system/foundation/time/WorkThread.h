#pragma once
// CWorkThreadBase: the one kind of thread the game makes besides the host's (the background
// model loader, the loading-screen animation, the battle net's update after a map object is
// destroyed). Start, run and exit are overridable steps; the finished flag is guarded by a
// semaphore. CreateThread returns only after the worker is running its procedure.
// CWorkThread runs a plain callback with a data block.
//
// Ownership: the creator makes the object with new, gives it its data, starts it and keeps
// it; it learns of the end through IsFinished (or a flag of its own) and then deletes the
// object. The data block belongs to the worker between CreateThread and the end; an object
// runs once.

#include "platform/mfc/Semaphore.h"
#include "platform/mfc/String.h"
#include "platform/win32/Thread.h"

#include <cstdint>
#include <memory>

class CWorkThreadBase
{
public:
    explicit CWorkThreadBase(const char* pszName = nullptr);
    // Closes the handle and frees an owned data block; the thread must have ended.
    virtual ~CWorkThreadBase();

    CWorkThreadBase(const CWorkThreadBase&) = delete;
    CWorkThreadBase& operator=(const CWorkThreadBase&) = delete;

    // Deletes the object when it is auto-deleting; the thread itself never calls this.
    virtual void Delete();
    // False ends the thread with the exit code -1 without running.
    virtual bool InitInstance() { return true; }
    // The thread's exit code.
    virtual int Run() { return 0; }
    virtual void ExitInstance() {}

    // A non-null block with a non-zero count is copied and owned; anything else is kept as
    // the caller's pointer, not owned.
    void SetData(const void* pData, UINT nCount);
    void* GetData() const { return m_pData; }
    bool OwnsData() const { return m_bOwnsData; }

    // The flags may hold CREATE_SUSPENDED: the worker then stops after the handshake until
    // ResumeThread. The stack size and security are accepted for the callers' sake.
    bool CreateThread(DWORD nCreationFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES pSecurity = nullptr);
    bool SetPriority(int nPriority);
    bool IsFinished();

    const CString& GetName() const { return m_sName; }
    DWORD GetThreadID() const { return m_nThreadID; }
    HANDLE GetThreadHandle() const { return m_hThread; }

private:
    struct SStartRecord;
    static unsigned ThreadProcedure(void* pArgument);
    void SetFinished(bool bFinished);

    bool m_bFinished = false;
    CSemaphore m_stateLock{1, 1};
    CString m_sName;
    DWORD m_nThreadID = 0;
    HANDLE m_hThread = nullptr;
    bool m_bAutoDelete = true;
    void* m_pData = nullptr;
    bool m_bOwnsData = false;
    std::unique_ptr<BYTE[]> m_pOwnedData;
};

class CWorkThread : public CWorkThreadBase
{
public:
    using Callback = std::intptr_t (*)(void* pData);

    explicit CWorkThread(Callback pCallback, const char* pszName = nullptr);
    ~CWorkThread() override = default;

    // The callback's result, or -1 without a callback.
    int Run() override;

private:
    Callback m_pCallback;
};
