/*
 * Runs real threads through the Windows-style thread, event and semaphore calls and checks what
 * those calls return. Start launches CountAndReturn on an SJob that lives on the test's stack, so
 * a test must wait for its thread to end before it returns. The waits on events and semaphores in
 * the later tests use a zero timeout, which reads their state without blocking.
 */
#include "platform/win32/Thread.h"
#include "platform/mfc/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
struct SJob
{
    // When null, the routine runs straight through; otherwise it waits for this event first.
    HANDLE hRelease = nullptr;
    // Atomic because the thread adds to it while the test may be reading it.
    std::atomic<int> nRuns{0};
};

unsigned CountAndReturn(void* pArgument)
{
    auto* pJob = static_cast<SJob*>(pArgument);
    if (pJob->hRelease)
        WaitForSingleObject(pJob->hRelease, INFINITE);
    ++pJob->nRuns;
    // Becomes the thread's exit code and must differ from STILL_ACTIVE, or a finished thread would
    // look like a running one.
    return 42;
}

HANDLE Start(SJob& job, unsigned nFlags)
{
    unsigned nId = 0;
    const std::uintptr_t nHandle = _beginthreadex(nullptr, 0, &CountAndReturn, &job, nFlags, &nId);
    EXPECT_NE(nId, 0u);
    return reinterpret_cast<HANDLE>(nHandle);
}
} // namespace

TEST(ThreadTest, ThreadEndsWithItsRoutinesResult)
{
    SJob job;
    // A manual-reset event that starts unset holds the thread back, so the checks for a running
    // thread below do not depend on timing.
    job.hRelease = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = Start(job, 0);
    ASSERT_NE(hThread, nullptr);
    DWORD nCode = 0;
    ASSERT_TRUE(GetExitCodeThread(hThread, &nCode));
    EXPECT_EQ(nCode, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_TIMEOUT);
    SetEvent(job.hRelease);
    EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(hThread, &nCode));
    EXPECT_EQ(nCode, 42u);
    EXPECT_EQ(job.nRuns, 1);
    EXPECT_TRUE(CloseHandle(hThread));
    CloseHandle(job.hRelease);
}

TEST(ThreadTest, SuspendedThreadStartsOnResume)
{
    SJob job;
    HANDLE hThread = Start(job, CREATE_SUSPENDED);
    // Both calls return the suspend count from before the call. It starts at 1, rises to 2 here,
    // and the first resume only brings it back to 1, so the routine has not run. The second resume
    // reaches 0 and lets it go.
    EXPECT_EQ(SuspendThread(hThread), 1u);
    EXPECT_EQ(ResumeThread(hThread), 2u);
    EXPECT_EQ(job.nRuns, 0);
    EXPECT_EQ(ResumeThread(hThread), 1u);
    WaitForSingleObject(hThread, INFINITE);
    EXPECT_EQ(job.nRuns, 1);
    EXPECT_EQ(ResumeThread(hThread), 0u);
    CloseHandle(hThread);
}

TEST(ThreadTest, PrioritiesAreRecorded)
{
    SJob job;
    // Kept suspended so that the thread cannot end before its priority is read and changed.
    HANDLE hThread = Start(job, CREATE_SUSPENDED);
    EXPECT_EQ(GetThreadPriority(hThread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(hThread, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(hThread), THREAD_PRIORITY_HIGHEST);
    ResumeThread(hThread);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
}

TEST(ThreadTest, EventsResetAsMade)
{
    // A manual-reset event stays set through any number of waits until ResetEvent.
    HANDLE hManual = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_OBJECT_0);
    ResetEvent(hManual);
    EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_TIMEOUT);

    HANDLE hAuto = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(hAuto, 0), WAIT_TIMEOUT);
    SetEvent(hAuto);
    // A successful wait uses up the signal of an auto-reset event, so the next one times out.
    EXPECT_EQ(WaitForSingleObject(hAuto, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hAuto, 0), WAIT_TIMEOUT);
    CloseHandle(hManual);
    CloseHandle(hAuto);

    // Not a thread, or no handle at all.
    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(ResumeThread(hEvent), 0xFFFFFFFFu);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(nullptr));
    CloseHandle(hEvent);
}

TEST(ThreadTest, SemaphoreCountsToItsMaximum)
{
    CSemaphore lock(1, 1);
    EXPECT_TRUE(lock.Lock(0));
    EXPECT_FALSE(lock.Lock(0));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.Unlock());

    CSemaphore pool(0, 3);
    EXPECT_FALSE(pool.Lock(0));
    LONG nPrevious = -1;
    EXPECT_TRUE(pool.Unlock(2, &nPrevious));
    EXPECT_EQ(nPrevious, 0);
    // The count is 2, and 2 more would pass the maximum of 3. The call is refused whole, nPrevious
    // keeps its earlier 0, and exactly two locks succeed afterwards.
    EXPECT_FALSE(pool.Unlock(2, &nPrevious));
    EXPECT_EQ(nPrevious, 0);
    EXPECT_TRUE(pool.Lock(0));
    EXPECT_TRUE(pool.Lock(0));
    EXPECT_FALSE(pool.Lock(0));
}
