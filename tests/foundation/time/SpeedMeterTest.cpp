/*
 * Times slots of the process-wide speed meter on a clock moved by hand, so the expected sums and
 * shares are exact. A slot is started, the clock advances, and stopping adds the ticks since the
 * start; a share divides that sum by the time of a parent or band. The sums live in the shared
 * instance, so the fixture resets it for each test.
 */
#include "system/foundation/time/SpeedMeter.h"

#include "platform/win32/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The process-wide meter on a hand-driven counter (one tick a nanosecond), reset per test.
class SpeedMeterTest : public ::testing::Test
{
protected:
    // Members are set up in declaration order, so the hand-driven counter is in place when Reset
    // starts the new period.
    SpeedMeterTest() : m_scope(m_clock), m_meter(CSpeedMeter::GetInstance()) { m_meter.Reset(); }

    // Only for numbers that have a slot: GetSlot gives null for others, such as 40.
    LONGLONG Accumulated(int nSlot) { return m_meter.GetSlot(nSlot)->nAccumulated; }
    void Time(int nSlot, ULONGLONG nTicks)
    {
        m_meter.StartSlot(nSlot);
        m_clock.AdvanceNanoseconds(nTicks);
        m_meter.StopSlot(nSlot, CSpeedMeter::ReadCounter());
    }

    CManualClock m_clock;
    CSystemClockScope m_scope;
    CSpeedMeter& m_meter;
};

std::vector<int> Members(const AArray<ESpeedMeterSlotType>& aGroup)
{
    return std::vector<int>(aGroup.begin(), aGroup.end());
}
} // namespace

TEST_F(SpeedMeterTest, StopAddsFromTheSameStartEachTime)
{
    m_clock.AdvanceNanoseconds(1000);
    m_meter.StartSlot(SPEEDMETER_UPDATE);
    EXPECT_TRUE(m_meter.StopSlot(SPEEDMETER_UPDATE, 1300));
    // Stopping does not move the start: this adds 1500 - 1000 = 500 to the earlier 300.
    EXPECT_TRUE(m_meter.StopSlot(SPEEDMETER_UPDATE, 1500));
    EXPECT_EQ(Accumulated(SPEEDMETER_UPDATE), 300 + 500);
    EXPECT_TRUE(m_meter.GetSlot(SPEEDMETER_UPDATE)->bActive);
}

TEST_F(SpeedMeterTest, StopOfAnUnstartedSlotChangesNothing)
{
    EXPECT_FALSE(m_meter.StopSlot(SPEEDMETER_AI, 5000));
    EXPECT_EQ(Accumulated(SPEEDMETER_AI), 0);
    EXPECT_FALSE(m_meter.StopSlot(40, 5000));
    m_meter.StartSlot(40);
    EXPECT_EQ(m_meter.GetSlot(40), nullptr);
}

TEST_F(SpeedMeterTest, ScopedTimerStopsOnce)
{
    {
        SSpeedMeterTimer timer(SPEEDMETER_UPDATE);
        m_clock.AdvanceNanoseconds(250);
        timer.Stop();
        EXPECT_TRUE(timer.m_bStopped);
        // The slot is still active, so a second real stop would add 500 more from the old start;
        // the timer's flag prevents that here and in its destructor.
        m_clock.AdvanceNanoseconds(250);
        timer.Stop();
    }
    EXPECT_EQ(Accumulated(SPEEDMETER_UPDATE), 250);
    {
        SSpeedMeterTimer timer(SPEEDMETER_AI);
        m_clock.AdvanceNanoseconds(70);
    }
    EXPECT_EQ(Accumulated(SPEEDMETER_AI), 70);
}

TEST_F(SpeedMeterTest, EndPeriodAddsToActiveSlotsOnly)
{
    m_meter.EndPeriod();
    for (int nSlot = 0; nSlot < SPEEDMETER_SLOT_COUNT; ++nSlot)
        EXPECT_EQ(Accumulated(nSlot), 0) << nSlot;

    m_meter.StartSlot(SPEEDMETER_SCRIPTS);
    m_clock.AdvanceNanoseconds(400);
    m_meter.EndPeriod();
    EXPECT_EQ(Accumulated(SPEEDMETER_SCRIPTS), 400);
    EXPECT_EQ(Accumulated(SPEEDMETER_AI), 0);

    m_meter.Reset();
    EXPECT_FALSE(m_meter.GetSlot(SPEEDMETER_SCRIPTS)->bActive);
    EXPECT_EQ(m_meter.GetPeriodStart(), CSpeedMeter::ReadCounter());
}

TEST_F(SpeedMeterTest, SharesAgainstParentOrBand)
{
    Time(SPEEDMETER_RENDER, 600);
    Time(SPEEDMETER_SCRIPTS, 300);
    Time(SPEEDMETER_AI, 100);
    Time(SPEEDMETER_UPDATE, 150);
    Time(SPEEDMETER_SYSTEM, 0);
    Time(SPEEDMETER_UNITPATH, 10);
    // The reference is 600 + 300 + 100 = 1000. The update's 150 is not part of it and is measured
    // against render's 600 instead.
    EXPECT_FLOAT_EQ(m_meter.GetSlotShare(SPEEDMETER_RENDER), 0.6f);
    EXPECT_FLOAT_EQ(m_meter.GetSlotShare(SPEEDMETER_SCRIPTS), 0.3f);
    EXPECT_FLOAT_EQ(m_meter.GetSlotShare(SPEEDMETER_UPDATE), 0.25f);
    EXPECT_FLOAT_EQ(m_meter.GetSlotShare(SPEEDMETER_UNSORTED), 0.0f);
    // Slot 2 timed nothing: its parts have a zero reference.
    EXPECT_EQ(m_meter.GetSlotShare(SPEEDMETER_UNITPATH), 0.0f);
    EXPECT_EQ(m_meter.GetSlotShare(77), 0.0f);
}

TEST_F(SpeedMeterTest, OnlyTheUpdateTimedGivesAZeroShare)
{
    // Render has no time here, so the reference is zero and the share is given as 0.
    Time(SPEEDMETER_UPDATE, 500);
    EXPECT_EQ(m_meter.GetSlotShare(SPEEDMETER_UPDATE), 0.0f);
}

TEST(SpeedMeterSlotTest, GroupsParentsAndLabels)
{
    EXPECT_EQ(Members(CSpeedMeter::GetSlotGroup(2)), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(Members(CSpeedMeter::GetSlotGroup(31)), (std::vector<int>{24, 25, 26, 27, 28, 29, 30}));
    const std::vector<int> render = Members(CSpeedMeter::GetSlotGroup(6));
    // 7 to 23 are 17 numbers, and 13 is left out.
    EXPECT_EQ(render.size(), 16u);
    EXPECT_EQ(render.front(), 7);
    EXPECT_EQ(render.back(), 23);
    EXPECT_EQ(std::count(render.begin(), render.end(), 13), 0);
    EXPECT_EQ(Members(CSpeedMeter::GetSlotGroup(13)).size(), 0u);
    EXPECT_EQ(Members(CSpeedMeter::GetSlotGroup(32)).size(), 0u);

    const struct
    {
        int nSlot;
        // 32 is the answer for a slot without a parent and for numbers out of range, such as -1.
        int nParent;
    } parents[] = {{0, 32}, {5, 32}, {6, 0}, {13, 0}, {23, 0}, {24, 2}, {31, 2}, {32, 32}, {-1, 32}};
    for (const auto& p : parents)
        EXPECT_EQ(CSpeedMeter::GetSlotParent(p.nSlot), p.nParent) << p.nSlot;

    EXPECT_STREQ(CSpeedMeter::GetSlotLabel(0), "Render");
    EXPECT_STREQ(CSpeedMeter::GetSlotLabel(7), "Render");
    EXPECT_STREQ(CSpeedMeter::GetSlotLabel(20), "");
    EXPECT_STREQ(CSpeedMeter::GetSlotLabel(28), "PC Refresh");
    EXPECT_STREQ(CSpeedMeter::GetSlotLabel(31), "MagicQuery");
    EXPECT_STREQ(CSpeedMeter::GetSlotLabel(32), "");
}
