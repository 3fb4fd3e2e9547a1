/*
 * Drives windowless timers with a hand-moved clock, so no test has to wait in real time. A test
 * sets timers, advances the clock and calls DispatchTimers, which runs RecordTick for the timers
 * that are due and returns how many it ran.
 */
#include "platform/win32/Timers.h"
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Globals because the timer procedure is a plain function with no argument for test data; SetUp
// resets them.
std::vector<UINT_PTR> gaFired;
UINT_PTR gnKillOnFire = 0;

void RecordTick(HWND, UINT uMsg, UINT_PTR idEvent, DWORD)
{
    EXPECT_EQ(uMsg, WM_TIMER);
    gaFired.push_back(idEvent);
    // Kills the timer from inside its own procedure. The resting value 0 matches no timer, since
    // SetTimer's identifiers are nonzero.
    if (idEvent == gnKillOnFire)
        KillTimer(nullptr, idEvent);
}

class TimersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gaFired.clear();
        gnKillOnFire = 0;
    }

    CManualClock m_clock;
    // Must stay below m_clock: members are destroyed in reverse order, so the scope ends before
    // the clock it refers to.
    CSystemClockScope m_scope{m_clock};
};
} // namespace

TEST_F(TimersTest, WindowlessTimerFiresOncePerPeriodFromTheDispatch)
{
    const UINT_PTR nId = SetTimer(nullptr, 0, 250, RecordTick);
    ASSERT_NE(nId, 0u);
    m_clock.AdvanceMilliseconds(249);
    EXPECT_EQ(DispatchTimers(), 0);
    m_clock.AdvanceMilliseconds(1);
    EXPECT_EQ(DispatchTimers(), 1);
    EXPECT_EQ(DispatchTimers(), 0) << "due again only a period later";
    // A dispatch that comes late runs the procedure once, not once per missed period.
    m_clock.AdvanceMilliseconds(1000);
    EXPECT_EQ(DispatchTimers(), 1);
    EXPECT_EQ(gaFired, (std::vector<UINT_PTR>{nId, nId}));
    EXPECT_TRUE(KillTimer(nullptr, nId));
    EXPECT_FALSE(KillTimer(nullptr, nId));
    m_clock.AdvanceMilliseconds(1000);
    EXPECT_EQ(DispatchTimers(), 0);
}

TEST_F(TimersTest, WindowlessTimersGetNewIdentifiersAndMayKillThemselves)
{
    const UINT_PTR nFirst = SetTimer(nullptr, 77, 100, RecordTick);
    const UINT_PTR nSecond = SetTimer(nullptr, 77, 100, RecordTick);
    ASSERT_NE(nFirst, 0u);
    ASSERT_NE(nSecond, 0u);
    EXPECT_NE(nFirst, nSecond) << "without a window the given identifier is ignored";
    gnKillOnFire = nFirst;
    m_clock.AdvanceMilliseconds(100);
    // The first timer removes itself during this dispatch, and the second must still get its turn.
    EXPECT_EQ(DispatchTimers(), 2);
    m_clock.AdvanceMilliseconds(100);
    EXPECT_EQ(DispatchTimers(), 1);
    EXPECT_EQ(gaFired.back(), nSecond);
    KillTimer(nullptr, nSecond);
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 0u) << "no window and no procedure";
}
