#pragma once
// The class library's synchronisation objects: CSyncObject, the lockable base, and
// CSemaphore, a counting semaphore (a count of 1 and a maximum of 1 make it a lock that any
// thread may release).

#include "platform/win32/Thread.h"

#include <condition_variable>
#include <mutex>

class CSyncObject
{
public:
    virtual ~CSyncObject() = default;
    // True when acquired within the time (milliseconds, INFINITE for no limit).
    virtual BOOL Lock(DWORD nTimeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

class CSemaphore : public CSyncObject
{
public:
    // The name and security attributes are accepted and ignored: semaphores are not shared
    // between processes here.
    explicit CSemaphore(LONG nInitialCount = 1, LONG nMaxCount = 1, LPCTSTR pszName = nullptr,
                        LPSECURITY_ATTRIBUTES pSecurity = nullptr);

    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    BOOL Lock(DWORD nTimeout = INFINITE) override;
    BOOL Unlock() override { return Unlock(1, nullptr); }
    // Fails, changing nothing, when the count would pass the maximum.
    BOOL Unlock(LONG nCount, LONG* pPreviousCount);

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    LONG m_nCount;
    const LONG m_nMaxCount;
};
