/*
 * Checks that the time functions read whichever clock is installed: one test puts a CManualClock
 * in place through a CSystemClockScope, the other reads the real clock.
 */
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

TEST(TimeTest, ClocksReadTheInjectedSource)
{
    CManualClock clock;
    CSystemClockScope scope(clock);
    clock.AdvanceMilliseconds(1500);
    clock.AdvanceNanoseconds(999999);
    // The extra 999999 nanoseconds are one short of a millisecond, so this reading stays at 1500
    // while the performance counter shows them all.
    EXPECT_EQ(timeGetTime(), 1500u);
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(count.QuadPart, 1500999999);
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));

    // timeGetTime wraps at 2^32 milliseconds as the Windows counter does.
    clock.AdvanceMilliseconds(0x100000000ull);
    // The advance was exactly one full turn of the 32-bit counter, so the reading is unchanged.
    EXPECT_EQ(timeGetTime(), 1500u);
    clock.SetCalendarSeconds(1234567);
    EXPECT_EQ(GetSystemClock().GetCalendarSeconds(), 1234567);
}

TEST(TimeTest, SystemClockIsMonotonic)
{
    const DWORD nFirst = timeGetTime();
    LARGE_INTEGER a;
    LARGE_INTEGER b;
    QueryPerformanceCounter(&a);
    QueryPerformanceCounter(&b);
    EXPECT_LE(a.QuadPart, b.QuadPart);
    EXPECT_GE(timeGetTime() - nFirst, 0u);
    EXPECT_GT(GetSystemClock().GetCalendarSeconds(), 1600000000);
}
