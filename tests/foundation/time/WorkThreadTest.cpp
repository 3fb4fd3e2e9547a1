/*
 * Runs real Win32 threads: a test starts a worker, waits on its handle and compares the exit code
 * with what the callback or Run returned. Two kinds of worker serve this, a CWorkThread around a
 * plain function and a subclass of CWorkThreadBase that stops at events until the test lets it go
 * on. The events hold the worker in a known state, so checks made while it is still running need
 * no sleeping or polling. Final checks follow the wait on the handle, since the exit code is
 * settled only then.
 */
#include "system/foundation/time/WorkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace
{
// The wait has to come first: GetExitCodeThread also succeeds on a running thread and then reports
// STILL_ACTIVE (259). There is no time limit, so a worker that is not let go hangs the test
// instead of failing it.
DWORD WaitForExit(CWorkThreadBase& thread)
{
    EXPECT_EQ(WaitForSingleObject(thread.GetThreadHandle(), INFINITE), WAIT_OBJECT_0);
    DWORD nCode = 0;
    EXPECT_TRUE(GetExitCodeThread(thread.GetThreadHandle(), &nCode));
    return nCode;
}

// Reads three bytes whatever the size given to SetData, so the block must hold at least three. The
// sum becomes the exit code of the thread.
std::intptr_t SumBytes(void* pData)
{
    const auto* p = static_cast<const BYTE*>(pData);
    return p[0] + p[1] + p[2];
}

// A worker whose steps the test holds at will: Run and ExitInstance each announce themselves
// and wait to be let go.
class CGatedThread : public CWorkThreadBase
{
public:
    CGatedThread() : CWorkThreadBase("gated")
    {
        // Manual-reset events that start unset: once set they stay set, so a Release made before
        // the worker reaches its gate is not lost.
        for (HANDLE& h : m_aEvents)
            h = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    ~CGatedThread() override
    {
        // The worker uses these handles inside Gate, so it must have ended before the object is
        // destroyed; the tests wait for its exit first.
        for (HANDLE h : m_aEvents)
            CloseHandle(h);
    }

    // The 7 comes back as the thread's exit code, while the result of the gate in ExitInstance is
    // dropped.
    int Run() override { return Gate(IN_RUN, LEAVE_RUN, 7); }
    void ExitInstance() override { Gate(IN_EXIT, LEAVE_EXIT, 0); }
    bool InitInstance() override { return m_bInit; }

    enum EEvent
    {
        IN_RUN,
        LEAVE_RUN,
        IN_EXIT,
        LEAVE_EXIT,
        EVENT_COUNT
    };
    void Await(EEvent e) { WaitForSingleObject(m_aEvents[e], INFINITE); }
    void Release(EEvent e) { SetEvent(m_aEvents[e]); }

    bool m_bInit = true;
    // Counts passages through Gate, which Run and ExitInstance share, so one complete run gives 2.
    // Atomic because the worker writes it and the test thread reads it.
    std::atomic<int> m_nRuns{0};

private:
    int Gate(EEvent entered, EEvent leave, int nResult)
    {
        ++m_nRuns;
        // Announced before the wait; the other way round, a test in Await and the worker in Gate
        // would block each other.
        SetEvent(m_aEvents[entered]);
        WaitForSingleObject(m_aEvents[leave], INFINITE);
        return nResult;
    }

    HANDLE m_aEvents[EVENT_COUNT] = {};
};
} // namespace

TEST(WorkThreadTest, CallbackRunsOnItsOwnCopyOfTheData)
{
    BYTE aData[3] = {1, 2, 3};
    CWorkThread thread(&SumBytes, "sum");
    thread.SetData(aData, sizeof(aData));
    EXPECT_TRUE(thread.OwnsData());
    EXPECT_NE(thread.GetData(), static_cast<void*>(aData));
    // Changed after SetData: a worker reading the caller's array would return 100 + 2 + 3 = 105
    // instead of 6.
    aData[0] = 100;
    EXPECT_EQ(thread.GetName(), CString("sum"));
    ASSERT_TRUE(thread.CreateThread(0, 0, nullptr));
    EXPECT_NE(thread.GetThreadID(), 0u);
    EXPECT_EQ(WaitForExit(thread), 6u);
    EXPECT_TRUE(thread.IsFinished());
}

TEST(WorkThreadTest, WithoutCallbackExitsWithMinusOne)
{
    CWorkThread thread(nullptr);
    EXPECT_TRUE(thread.GetName().IsEmpty());
    ASSERT_TRUE(thread.CreateThread());
    EXPECT_EQ(WaitForExit(thread), static_cast<DWORD>(-1));
    EXPECT_TRUE(thread.IsFinished());
}

TEST(WorkThreadTest, EmptyDataKeepsTheCallersPointer)
{
    BYTE aData[3] = {4, 5, 6};
    CWorkThread thread(&SumBytes);
    // With size 0 the pointer itself is kept, so the array must outlive the worker, which still
    // reads 4 + 5 + 6 = 15 through it.
    thread.SetData(aData, 0);
    EXPECT_EQ(thread.GetData(), static_cast<void*>(aData));
    EXPECT_FALSE(thread.OwnsData());
    ASSERT_TRUE(thread.CreateThread());
    EXPECT_EQ(WaitForExit(thread), 15u);
    // The destructor leaves the stack block alone; the sanitizer build would report a free.
}

TEST(WorkThreadTest, FinishedOnlyAfterRunAndExitInstance)
{
    CGatedThread thread;
    EXPECT_FALSE(thread.IsFinished());
    ASSERT_TRUE(thread.CreateThread());
    // Once IN_RUN is set the worker is held inside Run, so the check that follows does not depend
    // on timing.
    thread.Await(CGatedThread::IN_RUN);
    EXPECT_FALSE(thread.IsFinished());
    thread.Release(CGatedThread::LEAVE_RUN);
    thread.Await(CGatedThread::IN_EXIT);
    EXPECT_FALSE(thread.IsFinished());
    thread.Release(CGatedThread::LEAVE_EXIT);
    EXPECT_EQ(WaitForExit(thread), 7u);
    EXPECT_TRUE(thread.IsFinished());
}

TEST(WorkThreadTest, SuspendedCreationWaitsForResume)
{
    CGatedThread thread;
    // Both gates are opened in advance, so after the resume the worker runs through without
    // further help.
    thread.Release(CGatedThread::LEAVE_RUN);
    thread.Release(CGatedThread::LEAVE_EXIT);
    ASSERT_TRUE(thread.CreateThread(CREATE_SUSPENDED));
    // The worker passed the handshake and was suspended once more.
    EXPECT_EQ(ResumeThread(thread.GetThreadHandle()), 1u);
    EXPECT_EQ(WaitForExit(thread), 7u);
    EXPECT_EQ(thread.m_nRuns, 2);
    EXPECT_TRUE(thread.IsFinished());
}

TEST(WorkThreadTest, FailedInitialisationEndsFinished)
{
    CGatedThread thread;
    thread.m_bInit = false;
    ASSERT_TRUE(thread.CreateThread());
    EXPECT_EQ(WaitForExit(thread), static_cast<DWORD>(-1));
    // Neither Run nor ExitInstance was entered, as either one would have raised the count.
    EXPECT_EQ(thread.m_nRuns, 0);
    EXPECT_TRUE(thread.IsFinished());
}

TEST(WorkThreadTest, PriorityAndAutoDelete)
{
    auto* pThread = new CWorkThread(nullptr);
    // Fails because there is no thread yet to take the priority.
    EXPECT_FALSE(pThread->SetPriority(THREAD_PRIORITY_HIGHEST));
    // Created suspended so that the worker, which has no callback to keep it busy, cannot end
    // before its priority is set and read back.
    ASSERT_TRUE(pThread->CreateThread(CREATE_SUSPENDED));
    EXPECT_TRUE(pThread->SetPriority(THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(pThread->GetThreadHandle()), THREAD_PRIORITY_HIGHEST);
    ResumeThread(pThread->GetThreadHandle());
    WaitForExit(*pThread);
    // The object frees itself; the sanitizer build reports a leak otherwise.
    pThread->Delete();
}
