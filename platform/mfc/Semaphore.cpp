/*
 * Counts free slots under a mutex; Lock waits for one and takes it, Unlock gives slots back and
 * wakes the waiters.
 */
#include "platform/mfc/Semaphore.h"

#include <algorithm>
#include <chrono>

// The maximum is raised to at least 1 and the count is held between 0 and it.
CSemaphore::CSemaphore(LONG nInitialCount, LONG nMaxCount, LPCTSTR, LPSECURITY_ATTRIBUTES)
    : m_nCount(std::clamp<LONG>(nInitialCount, 0, std::max<LONG>(nMaxCount, 1))),
      m_nMaxCount(std::max<LONG>(nMaxCount, 1))
{
}

BOOL CSemaphore::Lock(DWORD nTimeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto available = [this] { return m_nCount > 0; };
    if (nTimeout == INFINITE)
        m_released.wait(lock, available);
    else if (!m_released.wait_for(lock, std::chrono::milliseconds(nTimeout), available))
        return FALSE;
    --m_nCount;
    return TRUE;
}

BOOL CSemaphore::Unlock(LONG nCount, LONG* pPreviousCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Compares with the room left, since adding first could overflow.
    if (nCount <= 0 || nCount > m_nMaxCount - m_nCount)
        return FALSE;
    if (pPreviousCount)
        *pPreviousCount = m_nCount;
    m_nCount += nCount;
    // Several slots may have come free, so all waiters wake and recheck the count.
    m_released.notify_all();
    return TRUE;
}
