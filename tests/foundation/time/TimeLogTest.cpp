/*
 * Steps the game clock by hand and checks what its numbered counters hold afterwards. Time enters
 * through Update, which follows the system tick and the core's game speed, or through Refresh,
 * which takes the step directly; a clock reset frozen starts its ticks at 0. Fixed cases cover
 * countdowns, resets, pruned samples, saves and failed loads. The long random tests put the same
 * operations through the clock and a plain model that walks its counters at each advance, then
 * compare the two, so the clock may store its counters differently as long as a reader sees the
 * same.
 */
#include "system/foundation/time/TimeLog.h"

#include "platform/win32/Time.h"
#include "system/core/Core.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/SceneServices.h"

#include "system/foundation/Logger.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace
{
// A clock on a hand-driven time source and a core whose game speed the test sets.
class TimeLogTest : public ::testing::Test
{
protected:
    // m_clock is declared before m_scope, so it exists when the scope takes it and is destroyed
    // after it.
    TimeLogTest() : m_scope(m_clock)
    {
        // Tick 0 would read as "never advanced" in a counter's first field.
        m_clock.AdvanceMilliseconds(1000);
        // gpCore is global. The destructor puts the earlier core back, because m_core is gone once
        // the test ends.
        m_pPreviousCore = gpCore;
        gpCore = &m_core;
    }
    ~TimeLogTest() override { gpCore = m_pPreviousCore; }

    DWORD RunTime(CTimeLog& clock, DWORD nID)
    {
        // A value the tests do not expect, so a query that reports success without writing shows
        // up in the comparison.
        DWORD nValue = 0xDEADBEEF;
        EXPECT_TRUE(clock.QueryRunTime(nID, nValue));
        return nValue;
    }

    CManualClock m_clock;
    CSystemClockScope m_scope;
    CCore m_core;
    CCore* m_pPreviousCore = nullptr;
};

std::vector<DWORD> Samples(const CTimeLog& clock, DWORD nID)
{
    return clock.GetSamples(nID);
}

class CMovieScene : public ISceneServices
{
public:
    bool IsRecordingMovie() const override { return true; }
    DWORD GetMovieFrameTime() const override { return 40; }
};
} // namespace

TEST_F(TimeLogTest, UpdateScalesRealTimeByTheGameSpeed)
{
    CTimeLog clock;
    clock.Add(31);
    m_core.SetTimeMultiplier(2.0f);
    m_clock.AdvanceMilliseconds(100);
    clock.Update();
    EXPECT_EQ(clock.GetFrameStep(), 200u);
    m_clock.AdvanceMilliseconds(100);
    clock.Update();
    EXPECT_EQ(RunTime(clock, 31), 400u);
    EXPECT_EQ(clock.GetGameTime(), 400u);
    // Only elapsed time is scaled: 100 real ms at speed 2 make a step of 200, while the first and
    // last ticks stay on the system clock, which the fixture starts at 1000.
    EXPECT_EQ(clock.GetCounter(31)->m_nFirst, 1100u);
    EXPECT_EQ(clock.GetCounter(31)->m_nLast, 1200u);
}

TEST_F(TimeLogTest, ResyncTakesTheTickWithoutAdvancing)
{
    CTimeLog clock;
    clock.Add(31);
    m_clock.AdvanceMilliseconds(5000);
    // The next update takes tick 6000 as its new base with a step of 0, so the 5000 ms are dropped
    // and only the 100 ms after it count.
    clock.SetResync();
    clock.Update();
    EXPECT_EQ(RunTime(clock, 31), 0u);
    EXPECT_EQ(clock.GetFrameStep(), 0u);
    m_clock.AdvanceMilliseconds(100);
    clock.Update();
    EXPECT_EQ(RunTime(clock, 31), 100u);
}

TEST_F(TimeLogTest, MovieCaptureAdvancesByTheMovieFrameTime)
{
    CMovieScene scene;
    gpSceneServices = &scene;
    CTimeLog clock;
    clock.Add(31);
    m_clock.AdvanceMilliseconds(500);
    clock.Update();
    // Cleared before the checks, because the global points at a local object.
    gpSceneServices = nullptr;
    EXPECT_EQ(RunTime(clock, 31), 40u);
    // The clock's tick moves by the movie frame as well, to 1000 + 40, and not to the real 1500.
    EXPECT_EQ(clock.GetCounter(31)->m_nLast, 1040u);
}

TEST_F(TimeLogTest, NegativeGameSpeedGivesNoStep)
{
    CTimeLog clock;
    // 100 ms at speed -1 would be -100, which as an unsigned step would push counters more than
    // four billion ms ahead.
    m_core.SetTimeMultiplier(-1.0f);
    m_clock.AdvanceMilliseconds(100);
    clock.Update();
    EXPECT_EQ(clock.GetFrameStep(), 0u);
}

TEST_F(TimeLogTest, CountdownStopsAtZero)
{
    CTimeLog clock;
    ASSERT_TRUE(clock.AddCountdown(40, 500));
    clock.Refresh(300);
    EXPECT_EQ(RunTime(clock, 40), 200u);
    // Only 200 ms are left, so the step of 300 holds the value at 0 instead of wrapping it. A
    // countdown keeps no samples.
    clock.Refresh(300);
    EXPECT_EQ(RunTime(clock, 40), 0u);
    EXPECT_TRUE(Samples(clock, 40).empty());
}

TEST_F(TimeLogTest, NumbersAndDuplicates)
{
    CTimeLog clock;
    // New numbers start at 31 and are otherwise one above the highest in use: 5 changes nothing,
    // 31 leads to 32 and 100 leads to 101.
    EXPECT_EQ(clock.GetNewID(), 31u);
    ASSERT_TRUE(clock.Add(5));
    EXPECT_EQ(clock.GetNewID(), 31u);
    clock.Refresh(70);
    // The counter has reached 70 by now, so a refused add that replaced it after all would read 0
    // or 999 below.
    EXPECT_FALSE(clock.Add(5));
    EXPECT_FALSE(clock.AddCountdown(5, 999));
    EXPECT_EQ(RunTime(clock, 5), 70u);
    EXPECT_FALSE(clock.GetCounter(5)->m_bCountdown);
    ASSERT_TRUE(clock.Add(clock.GetNewID()));
    EXPECT_EQ(clock.GetNewID(), 32u);
    ASSERT_TRUE(clock.Add(100));
    EXPECT_EQ(clock.GetNewID(), 101u);
}

// Counters found by number answer as the full map does, for numbers below, at and far above
// the range kept in a direct index, through adds, removals, clears and a load.
TEST_F(TimeLogTest, CountersAreFoundByNumberAsTheyWereAdded)
{
    // The numbers sit around 10 and 11, where RemoveAbove10 cuts, around 2^16, and at the top of
    // the DWORD range.
    const DWORD aIDs[] = {0u, 2u, 7u, 10u, 11u, 31u, 64u, 65534u, 65535u, 65536u, 65537u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    // The fixed seed repeats the same rounds on each run, so a failing round can be reproduced
    // from its number.
    std::mt19937 random(40);
    CTimeLog clock;
    clock.ResetAll(true);
    std::map<DWORD, DWORD> expected; // number -> elapsed game ms
    // Takes the clock as a parameter so that a freshly loaded one is held against the same map.
    // Numbers absent from the map have to be absent from the clock too.
    const auto check = [&](CTimeLog& c, int nRound)
    {
        for (const DWORD nID : aIDs)
        {
            const STimeCounter* pCounter = c.GetCounter(nID);
            const auto it = expected.find(nID);
            ASSERT_EQ(pCounter != nullptr, it != expected.end()) << nID << " round " << nRound;
            EXPECT_EQ(c.Exists(nID), pCounter != nullptr) << nID;
            if (pCounter)
            {
                EXPECT_EQ(pCounter->m_nValue, it->second) << nID << " round " << nRound;
            }
        }
    };
    for (int nRound = 0; nRound < 400; ++nRound)
    {
        const DWORD nID = aIDs[random() % std::size(aIDs)];
        switch (random() % 8)
        {
        case 0:
        case 1:
        case 2:
            // Add refuses a number in use, so the expected value goes back to 0 only when a
            // counter was really made.
            if (clock.Add(nID))
                expected[nID] = 0;
            break;
        case 3:
        case 4:
            clock.Remove(nID);
            expected.erase(nID);
            break;
        case 5:
            // A clear takes away most of the numbers, so it is held to about one round in eighty
            // and the map has time to fill.
            if (random() % 10 == 0)
            {
                clock.RemoveAbove10();
                expected.erase(expected.upper_bound(CTimeLog::LAST_KEPT_ID), expected.end());
            }
            break;
        case 6:
        {
            CSLMemBuffer out(true, false);
            clock.Serialize(out);
            out.Flush();
            ASSERT_TRUE(out.Succeeded());
            CTimeLog loaded;
            // The target has a counter of its own, so the load has to replace content and not just
            // fill an empty clock.
            loaded.Add(99);
            CSLMemBuffer in(false, false);
            in.SetData(out.GetData(), out.GetLength());
            loaded.Serialize(in);
            check(loaded, nRound);
            break;
        }
        default:
            clock.Refresh(20);
            for (auto& [n, nValue] : expected)
                nValue += 20;
            break;
        }
        check(clock, nRound);
    }
}

TEST_F(TimeLogTest, MissingCountersGiveNeutralResults)
{
    CTimeLog clock;
    DWORD nValue = 77;
    // A failed query returns false and leaves the caller's variable alone. A missing counter reads
    // as stopped, and Stop, StartAgain and Remove must neither fail on it nor create it.
    EXPECT_FALSE(clock.QueryRunTime(9, nValue));
    EXPECT_EQ(nValue, 77u);
    EXPECT_TRUE(clock.IsStopped(9));
    EXPECT_FALSE(clock.Reset(9));
    EXPECT_FALSE(clock.Exists(9));
    clock.Stop(9);
    clock.StartAgain(9);
    clock.Remove(9);
    EXPECT_FALSE(clock.Exists(9));
}

TEST_F(TimeLogTest, StoppedCountersKeepTheirValue)
{
    CTimeLog clock;
    clock.Add(31);
    clock.AddCountdown(32, 1000);
    clock.Refresh(100);
    clock.Stop(31);
    clock.Stop(32);
    EXPECT_TRUE(clock.IsStopped(31));
    clock.Refresh(100);
    EXPECT_EQ(RunTime(clock, 31), 100u);
    EXPECT_EQ(RunTime(clock, 32), 900u);
    clock.StartAgain(31);
    EXPECT_FALSE(clock.IsStopped(31));
    // Starting again moves the last tick to the clock's current one, 1000 + 100 + 100, without an
    // advance. The 100 ms spent stopped are not made up, so the value goes on from 100.
    EXPECT_EQ(clock.GetCounter(31)->m_nLast, 1200u);
    clock.Refresh(50);
    EXPECT_EQ(RunTime(clock, 31), 150u);
    EXPECT_EQ(RunTime(clock, 32), 900u);
}

TEST_F(TimeLogTest, ResetRestartsCounters)
{
    CTimeLog clock;
    clock.AddCountdown(31, 500);
    clock.Add(32);
    clock.Refresh(100);
    clock.Stop(32);
    ASSERT_TRUE(clock.Reset(31));
    // Without a start value a countdown is reset to 0, which means it has already run out.
    EXPECT_EQ(RunTime(clock, 31), 0u);
    ASSERT_TRUE(clock.Reset(31, 1000));
    EXPECT_EQ(RunTime(clock, 31), 1000u);
    EXPECT_TRUE(clock.GetCounter(31)->m_bCountdown);
    // A counter that counts up ignores the start value. It loses its samples and first tick, and
    // it runs again although it had been stopped.
    ASSERT_TRUE(clock.Reset(32, 1000));
    const STimeCounter& upCounter = *clock.GetCounter(32);
    EXPECT_EQ(upCounter.m_nValue, 0u);
    EXPECT_TRUE(Samples(clock, 32).empty());
    EXPECT_EQ(upCounter.m_nFirst, 0u);
    EXPECT_FALSE(upCounter.m_bStopped);
}

TEST_F(TimeLogTest, ResetAllRestartsEveryCounterAtNow)
{
    CTimeLog clock;
    clock.AddCountdown(31, 500);
    clock.Add(32);
    clock.Refresh(100);
    clock.Stop(32);
    m_clock.AdvanceMilliseconds(4000);
    // Unlike Reset, this leaves a stopped counter stopped and takes a countdown back to its own
    // start of 500. The new ticks come from the system clock, 1000 + 4000, and not from the 1100
    // that Refresh had reached.
    clock.ResetAll(false);
    EXPECT_EQ(clock.GetGameTime(), 0u);
    EXPECT_EQ(RunTime(clock, 31), 500u);
    EXPECT_EQ(RunTime(clock, 32), 0u);
    EXPECT_EQ(clock.GetCounter(32)->m_nFirst, 5000u);
    EXPECT_TRUE(clock.IsStopped(32));
    // Reset frozen, the clock takes tick 0 instead of the system's.
    clock.ResetAll(true);
    EXPECT_EQ(clock.GetCounter(31)->m_nLast, 0u);
}

TEST_F(TimeLogTest, RemoveAbove10KeepsTheFixedNumbers)
{
    CTimeLog clock;
    for (DWORD nID : {2u, 6u, 7u, 10u, 11u, 31u, 45u})
        clock.Add(nID);
    // The limit is inclusive: 10 stays and 11 goes.
    clock.RemoveAbove10();
    for (DWORD nID : {2u, 6u, 7u, 10u})
        EXPECT_TRUE(clock.Exists(nID)) << nID;
    for (DWORD nID : {11u, 31u, 45u})
        EXPECT_FALSE(clock.Exists(nID)) << nID;
}

// Counters added, removed and loaded between advances: each advance moves exactly the counters
// there are at that moment.
TEST_F(TimeLogTest, AdvancesMoveTheCountersThereAreAtThatMoment)
{
    CTimeLog clock;
    clock.ResetAll(true);
    clock.Add(31);
    clock.Add(33);
    clock.Refresh(100);
    clock.Remove(31);
    clock.Add(32);
    clock.Refresh(50);
    // 33 took part in both advances, 100 + 50, while 32 was added after the first and so has one
    // step and one sample.
    EXPECT_EQ(RunTime(clock, 33), 150u);
    EXPECT_EQ(RunTime(clock, 32), 50u);
    EXPECT_EQ(Samples(clock, 32).size(), 1u);
    // 12 comes and goes without an advance in between, and 40 arrives after the clear. The next
    // advance must move 40 and no longer know the others.
    clock.Add(12);
    clock.RemoveAbove10();
    clock.Add(40);
    clock.Refresh(20);
    EXPECT_EQ(RunTime(clock, 40), 20u);
    EXPECT_FALSE(clock.Exists(33));

    CSLMemBuffer out(true, true);
    CTimeLog other;
    other.ResetAll(true);
    other.Add(50);
    other.Add(51);
    other.Serialize(out);
    out.Flush();
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    // The load swaps the whole set between two advances: 40 has to be gone, and 50 and 51, saved
    // at 0, have to take the next 30 ms.
    clock.Serialize(in);
    clock.Refresh(30);
    EXPECT_FALSE(clock.Exists(40));
    EXPECT_EQ(RunTime(clock, 50), 30u);
    EXPECT_EQ(RunTime(clock, 51), 30u);
}

TEST_F(TimeLogTest, OldSamplesArePrunedToTheNewestOldOne)
{
    CTimeLog clock;
    clock.Add(31);
    // The samples land at ticks 11000 to 61000. The oldest is then 50000 ms old, so nothing is
    // dropped yet.
    for (int i = 0; i < 6; ++i)
        clock.Refresh(10000);
    EXPECT_EQ(Samples(clock, 31).size(), 6u);
    clock.Refresh(30000);
    // At tick 91000 the samples 11000 and 21000 are past the keep time, being 80000 and 70000 ms
    // old, while 31000 is exactly 60000 old and still within it. The newer of the two old ones
    // stays, so only 11000 goes.
    EXPECT_EQ(Samples(clock, 31), (std::vector<DWORD>{21000, 31000, 41000, 51000, 61000, 91000}));
}

TEST_F(TimeLogTest, SaveRoundTripKeepsEveryCounter)
{
    for (bool bPacked : {false, true})
    {
        CTimeLog clock;
        clock.Add(2);
        clock.AddCountdown(6, 800);
        clock.Add(31);
        clock.Add(50);
        clock.Refresh(100);
        // Stopped between the two advances, 31 holds 100, the other counters that count up hold
        // 350 and the countdown holds 450, so a mix-up between counters would show.
        clock.Stop(31);
        clock.Refresh(250);
        // Left pending on purpose, because the flag has to travel with the save; the first update
        // after the load tests it.
        clock.SetResync();

        CSLMemBuffer out(true, bPacked);
        clock.Serialize(out);
        out.Flush();
        ASSERT_TRUE(out.Succeeded());

        // The system clock moves on after the save, so ticks that match below must have come from
        // the saved bytes.
        m_clock.AdvanceMilliseconds(9000);
        CTimeLog loaded;
        loaded.Add(99);
        CSLMemBuffer in(false, bPacked);
        in.SetData(out.GetData(), out.GetLength());
        loaded.Serialize(in);

        EXPECT_FALSE(loaded.Exists(99));
        // One above 50, the highest loaded number; a leftover 99 would give 100.
        EXPECT_EQ(loaded.GetNewID(), 51u);
        EXPECT_EQ(loaded.GetGameTime(), 350u);
        EXPECT_EQ(loaded.GetFrameStep(), 0u);
        for (DWORD nID : {2u, 6u, 31u, 50u})
        {
            const STimeCounter& a = *clock.GetCounter(nID);
            const STimeCounter* b = loaded.GetCounter(nID);
            ASSERT_NE(b, nullptr) << nID;
            EXPECT_EQ(Samples(loaded, nID), Samples(clock, nID)) << nID;
            EXPECT_EQ(b->m_nFirst, a.m_nFirst) << nID;
            EXPECT_EQ(b->m_nLast, a.m_nLast) << nID;
            EXPECT_EQ(b->m_nValue, a.m_nValue) << nID;
            EXPECT_EQ(b->m_bCountdown, a.m_bCountdown) << nID;
            EXPECT_EQ(b->m_bStopped, a.m_bStopped) << nID;
        }
        // The start of a countdown is not saved.
        EXPECT_EQ(loaded.GetCounter(6)->m_nStart, 0u);
        m_clock.AdvanceMilliseconds(1000);
        // The resync flag came back: the first update after loading advances nothing.
        loaded.Update();
        EXPECT_EQ(loaded.GetCounter(2)->m_nValue, 350u);
        m_clock.AdvanceMilliseconds(20);
        loaded.Update();
        EXPECT_EQ(loaded.GetCounter(2)->m_nValue, 370u);
    }
}

namespace
{
// A clock reset frozen and stepped by the given frame times, then saved.
std::vector<BYTE> SavedAfterFrames(CTimeLog& clock, std::initializer_list<DWORD> frames)
{
    // An empty list skips the loop and makes this a plain save.
    for (DWORD nFrame : frames)
        clock.Refresh(nFrame);
    CSLMemBuffer out(true, false);
    clock.Serialize(out);
    out.Flush();
    EXPECT_TRUE(out.Succeeded());
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}
} // namespace

// A battle stepped by fixed frame times must save the same bytes on every run, and a loaded one
// must go on as the uninterrupted one does, whenever the real clock says it is.
TEST_F(TimeLogTest, FrozenClockSavesRepeatAndALoadGoesOnFromTheSavedTick)
{
    CTimeLog first;
    first.Add(31);
    // The reset comes after Add so that the counter's ticks return to 0 as well; a system tick in
    // it would end up in the saved bytes.
    first.ResetAll(true);
    const std::vector<BYTE> firstSave = SavedAfterFrames(first, {20, 20, 20});

    // The second clock is built at a very different system time, so equal bytes mean that no
    // system tick has reached the save.
    m_clock.AdvanceMilliseconds(123457);
    CTimeLog second;
    second.Add(31);
    second.ResetAll(true);
    EXPECT_EQ(SavedAfterFrames(second, {20, 20, 20}), firstSave);

    m_clock.AdvanceMilliseconds(5000);
    CTimeLog loaded;
    loaded.ResetAll(true);
    CSLMemBuffer in(false, false);
    in.SetData(firstSave.data(), static_cast<ULONG>(firstSave.size()));
    loaded.Serialize(in);
    // Both clocks go on from tick 60 by 20 and 40, the loaded one from the bytes and the first one
    // without a break, and so reach the 120 checked next.
    EXPECT_EQ(SavedAfterFrames(loaded, {20, 40}), SavedAfterFrames(first, {20, 40}));
    EXPECT_EQ(loaded.GetCounter(31)->m_nLast, 120u);
}

// What steps while the clock stands still moves by the last frame's step: a loaded frozen clock
// keeps it, and saves the bytes it was loaded from.
TEST_F(TimeLogTest, LoadedFrozenClockKeepsTheSavedFrameStep)
{
    CTimeLog first;
    first.Add(31);
    first.ResetAll(true);
    // The two steps differ, so a loaded step of 30 can only be the last one and not the first or
    // their sum.
    const std::vector<BYTE> save = SavedAfterFrames(first, {20, 30});

    CTimeLog loaded;
    loaded.ResetAll(true);
    CSLMemBuffer in(false, false);
    in.SetData(save.data(), static_cast<ULONG>(save.size()));
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetFrameStep(), 30u);
    // Without frames this is a load followed at once by a save, so any field that the load dropped
    // or changed would alter the bytes.
    EXPECT_EQ(SavedAfterFrames(loaded, {}), save);
}

TEST_F(TimeLogTest, BrokenSaveIsReportedAsText)
{
    CTimeLog clock;
    clock.Add(31);
    clock.Refresh(10);
    CSLMemBuffer out(true, false);
    clock.Serialize(out);
    out.Flush();
    const std::vector<BYTE> whole(out.GetData(), out.GetData() + out.GetLength());

    // The inputs fail at different points: with nothing to read, halfway through a valid save, and
    // at an opening marker that does not match.
    const struct
    {
        const char* pszCase;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
        {"wrong marker", std::vector<BYTE>(whole.size(), 0x5A)},
    };
    for (const auto& c : cases)
    {
        CTimeLog loaded;
        loaded.Add(77);
        // Gives the clock a state of its own, 40 ms on counter 77, so that a partly applied load
        // can be told from an untouched clock.
        loaded.Refresh(40);
        CSLMemBuffer in(false, false);
        in.SetData(c.bytes.data(), static_cast<ULONG>(c.bytes.size()));
        try
        {
            loaded.Serialize(in);
            ADD_FAILURE() << c.pszCase << ": no failure reported";
        }
        catch (const CString& sText)
        {
            // The thrown text has to begin with the source name of the clock, which tells the
            // reader of a report which loader gave up.
            EXPECT_EQ(CString(sText).Find("TimeLog.cpp::"), 0) << c.pszCase << ": " << sText.GetString();
        }
        // A failed load changes nothing: no half-loaded clock.
        EXPECT_TRUE(loaded.Exists(77)) << c.pszCase;
        EXPECT_FALSE(loaded.Exists(31)) << c.pszCase;
        EXPECT_EQ(loaded.GetGameTime(), 40u) << c.pszCase;
        EXPECT_EQ(loaded.GetFrameStep(), 40u) << c.pszCase;
        EXPECT_EQ(loaded.GetNewID(), 78u) << c.pszCase;
    }
}

TEST_F(TimeLogTest, CutSamplesFailTheWholeLoad)
{
    // Whole counters, then one whose sample count claims more than follows: the load fails
    // and the clock keeps its own counters.
    CSLMemBuffer out(true, false);
    // Written by hand in the layout the clock loads: marker, six numbers, a flag, the count of
    // counters, the counters and a closing marker. A change to the save layout has to be repeated
    // here and in the memory test below.
    WriteSerializeMarker(out);
    for (int i = 0; i < 6; ++i)
        out.PutULong(i == 5 ? 500 : 0);
    out.PutBool(false);
    out.PutUInt(2);
    for (DWORD nID : {40u, 41u})
    {
        out.PutBlock(&nID, sizeof(nID));
        out.PutULong(1);
        out.PutULong(2);
        out.PutULong(3);
        out.PutBool(false);
        out.PutBool(false);
        // Counter 40 is complete with no samples. Counter 41 claims three and gets one, so the
        // closing marker stands where its second sample should be.
        out.PutUInt(nID == 40u ? 0u : 3u);
    }
    const DWORD nSample = 9;
    out.PutBlock(&nSample, sizeof(nSample));
    WriteSerializeMarker(out);
    out.Flush();

    CTimeLog loaded;
    loaded.Add(77);
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    EXPECT_THROW(loaded.Serialize(in), CString);
    EXPECT_TRUE(loaded.Exists(77));
    // Counter 40 was readable in full before the failure and must still not appear, so counters
    // may only be taken over once the whole load has succeeded.
    EXPECT_FALSE(loaded.Exists(40));
    EXPECT_EQ(loaded.GetGameTime(), 0u);
}

TEST_F(TimeLogTest, HostileCountersCannotReserveMemory)
{
    // A megabyte of counters, each claiming 2^31 - 1 samples and holding none: the load fails
    // at once instead of reserving memory for every counter.
    for (bool bPacked : {false, true})
    {
        CSLMemBuffer out(true, bPacked);
        WriteSerializeMarker(out);
        for (int i = 0; i < 6; ++i)
            out.PutULong(0);
        out.PutBool(false);
        // Far more counters are announced than follow. Reserving four bytes for each sample that a
        // single counter claims would already take nearly 8 GiB.
        out.PutUInt(0x7FFFFFFF);
        // About 30 bytes a counter unpacked, 16 packed.
        for (DWORD nID = 0; nID < (bPacked ? 65536u : 35000u); ++nID)
        {
            out.PutBlock(&nID, sizeof(nID));
            out.PutULong(nID);
            out.PutULong(nID);
            out.PutULong(nID);
            out.PutBool(false);
            out.PutBool(false);
            out.PutUInt(0x7FFFFFFF);
            // A block size that is no sample: the sample load stops here.
            out.PutUInt(0);
        }
        out.Flush();
        // 64 MiB leaves plenty of room for about a megabyte of input, yet is far below what the
        // counts claim.
        const bool bWithin = RunWithinMemory(64u << 20,
                                             [&]
                                             {
                                                 CTimeLog loaded;
                                                 CSLMemBuffer in(false, bPacked);
                                                 in.SetData(out.GetData(), out.GetLength());
                                                 try
                                                 {
                                                     // The exception is dropped because only the memory
                                                     // used is judged here; the tests above check how a
                                                     // failed load is reported.
                                                     loaded.Serialize(in);
                                                 }
                                                 catch (const CString&)
                                                 {
                                                 }
                                             });
        EXPECT_TRUE(bWithin) << (bPacked ? "packed" : "unpacked");
    }
}

TEST_F(TimeLogTest, MissingCountersAreLoggedOnTheClockChannel)
{
    // Created before the logger, so that the log file is written inside the temporary directory.
    CTempDir dir;
    CLogAllScope logAll;
    CLogger logger;
    CTimeLog clock(&logger);
    clock.Reset(99);
    // The first Add has to succeed so that the second one is a duplicate and leaves its line in
    // the log.
    clock.Add(31);
    clock.Add(31);
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("TimeLog: [Reset] Array doesn't contains this ID: 99"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("TimeLog: [Add] Array already contains this ID: 31"), std::string::npos) << sLog;
}

namespace
{
// Every counter's samples as a plain list per counter: each advance adds its tick to every
// running counter, a prune drops the old ones at the front but for the newest of them.
class CPlainSamples
{
public:
    void Add(DWORD nID) { m_counters[nID] = SPlain{}; }
    // Indexing creates a missing entry, so the caller may pass only numbers it has added and not
    // yet removed.
    void Stop(DWORD nID) { m_counters[nID].bStopped = true; }
    void StartAgain(DWORD nID) { m_counters[nID].bStopped = false; }
    void Reset(DWORD nID)
    {
        m_counters[nID].anSamples.clear();
        m_counters[nID].bStopped = false;
    }
    void Remove(DWORD nID) { m_counters.erase(nID); }
    void Advance(DWORD nStep)
    {
        m_nNow += nStep;
        // The trim time moves only here. A Prune called directly for a save leaves this schedule
        // as it was.
        if (m_nNow - m_nLastTrim > CTimeLog::SAMPLE_KEEP_MS)
        {
            Prune();
            m_nLastTrim = m_nNow;
        }
        // A step of 0 adds the same tick again, and such repeats are kept, because the clock is
        // expected to hold them too.
        for (auto& [nID, counter] : m_counters)
            if (!counter.bStopped)
                counter.anSamples.push_back(m_nNow);
    }
    void Prune()
    {
        for (auto& [nID, counter] : m_counters)
        {
            std::vector<DWORD>& an = counter.anSamples;
            // Ticks only rise, so the old samples are all at the front and counting can stop at
            // the first recent one. With three old samples two are erased; with one or none the
            // list stays as it is.
            size_t nOld = 0;
            while (nOld < an.size() && m_nNow - an[nOld] > CTimeLog::SAMPLE_KEEP_MS)
                ++nOld;
            if (nOld >= 2)
                an.erase(an.begin(), an.begin() + static_cast<std::ptrdiff_t>(nOld - 1));
        }
    }
    std::map<DWORD, std::vector<DWORD>> Samples() const
    {
        std::map<DWORD, std::vector<DWORD>> samples;
        for (const auto& [nID, counter] : m_counters)
            samples[nID] = counter.anSamples;
        return samples;
    }

private:
    struct SPlain
    {
        std::vector<DWORD> anSamples;
        bool bStopped = false;
    };
    std::map<DWORD, SPlain> m_counters;
    // Starts at 0, so the lists match only a clock that was reset frozen before its first advance.
    DWORD m_nNow = 0;
    DWORD m_nLastTrim = 0;
};

std::map<DWORD, std::vector<DWORD>> AllSamples(const CTimeLog& clock, const CPlainSamples& plain)
{
    std::map<DWORD, std::vector<DWORD>> samples;
    // Goes by the numbers of the plain lists, so that the two maps have the same keys and differ
    // only in their samples.
    for (const auto& [nID, anSamples] : plain.Samples())
        samples[nID] = clock.GetSamples(nID);
    return samples;
}

std::vector<BYTE> Saved(CTimeLog& clock)
{
    CSLMemBuffer out(true, false);
    clock.Serialize(out);
    out.Flush();
    EXPECT_TRUE(out.Succeeded());
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}
} // namespace

// Counters that start, stop, restart, reset and go at random over several minutes of uneven
// frames keep the samples of a plain list per counter, through prunes, saves and loads; a
// loaded clock saves the same bytes.
TEST_F(TimeLogTest, SamplesFollowThePlainListsThroughStopsResetsPrunesAndLoads)
{
    std::mt19937 random(63);
    // The random engine carries on between the runs, so the second run goes through a different
    // sequence.
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        CTimeLog clock;
        clock.ResetClock(true);
        CPlainSamples plain;
        std::vector<DWORD> anIDs;
        for (int nStep = 0; nStep < 4000; ++nStep)
        {
            const unsigned nWhat = random() % 100;
            // The 0 only avoids a modulo by zero: without counters the first branch is taken, and
            // it does not use this number.
            const DWORD nID = anIDs.empty() ? 0 : anIDs[random() % anIDs.size()];
            if (nWhat < 2 || anIDs.empty())
            {
                const DWORD nNew = clock.GetNewID();
                ASSERT_TRUE(clock.Add(nNew));
                plain.Add(nNew);
                anIDs.push_back(nNew);
            }
            else if (nWhat < 5)
            {
                clock.Stop(nID);
                plain.Stop(nID);
            }
            else if (nWhat < 7)
            {
                clock.StartAgain(nID);
                plain.StartAgain(nID);
            }
            else if (nWhat < 8)
            {
                clock.Reset(nID);
                plain.Reset(nID);
            }
            else if (nWhat < 9 && anIDs.size() > 1)
            {
                clock.Remove(nID);
                plain.Remove(nID);
                anIDs.erase(std::find(anIDs.begin(), anIDs.end(), nID));
            }
            else
            {
                // About one step in eight is 0 and the others are 20 to 219 ms, so the 4000 rounds
                // cover roughly six minutes, enough for several prunes.
                const DWORD nFrame = random() % 8 == 0 ? 0 : 20 + random() % 200;
                clock.Refresh(nFrame);
                plain.Advance(nFrame);
            }
            if (nStep % 500 == 250)
            {
                const std::vector<BYTE> saved = Saved(clock);
                // Saving prunes the clock at once, outside the regular trim schedule, so the plain
                // lists have to do the same before they are compared.
                plain.Prune();
                CTimeLog loaded;
                loaded.ResetClock(true);
                CSLMemBuffer in(false, false);
                in.SetData(saved.data(), static_cast<ULONG>(saved.size()));
                loaded.Serialize(in);
                ASSERT_TRUE(in.Succeeded());
                EXPECT_EQ(Saved(loaded), saved);
                EXPECT_EQ(AllSamples(loaded, plain), plain.Samples());
            }
            // 3999 is not a multiple of 20, so the last step has to be named to be compared.
            if (nStep % 20 == 0 || nStep == 3999)
            {
                ASSERT_EQ(AllSamples(clock, plain), plain.Samples()) << "run " << nRun << " step " << nStep;
            }
        }
    }
}

namespace
{
// What every counter holds when each advance walks all of them, stopped and run out too.
class CPlainCounters
{
public:
    struct SPlain
    {
        // 0 stands for a counter that has not yet advanced at a tick other than 0.
        DWORD nFirst = 0;
        DWORD nLast = 0;
        DWORD nValue = 0;
        DWORD nStart = 0;
        bool bCountdown = false;
        bool bStopped = false;
    };

    void Add(DWORD nID) { m_counters[nID] = SPlain{}; }
    void AddCountdown(DWORD nID, DWORD nStart)
    {
        SPlain& counter = m_counters[nID] = SPlain{};
        counter.bCountdown = true;
        counter.nValue = counter.nStart = nStart;
    }
    void Reset(DWORD nID, DWORD nStart)
    {
        SPlain& counter = m_counters[nID];
        // The ticks go to 0 and not to the current one; a counter that counts up gets them back at
        // its next advance.
        counter.nFirst = counter.nLast = 0;
        counter.nValue = counter.nStart = counter.bCountdown ? nStart : 0;
        counter.bStopped = false;
    }
    void Stop(DWORD nID) { m_counters[nID].bStopped = true; }
    void StartAgain(DWORD nID)
    {
        SPlain& counter = m_counters[nID];
        // Starting a counter that already runs must leave its last tick alone.
        if (!counter.bStopped)
            return;
        counter.bStopped = false;
        counter.nLast = m_nNow;
    }
    void Remove(DWORD nID) { m_counters.erase(nID); }
    // Equals RemoveAbove10 as long as no number in use is 10 or lower.
    void RemoveAll() { m_counters.clear(); }
    void RemoveAbove10() { m_counters.erase(m_counters.upper_bound(CTimeLog::LAST_KEPT_ID), m_counters.end()); }
    // A save does not keep a countdown's start.
    void Reload()
    {
        for (auto& [nID, counter] : m_counters)
            counter.nStart = 0;
    }
    void ResetAll()
    {
        // Models a frozen reset, where ticks begin at 0 again. Stopped counters stay stopped, and
        // a countdown returns to its start, which is 0 after a reload.
        m_nNow = 0;
        for (auto& [nID, counter] : m_counters)
        {
            counter.nFirst = counter.nLast = m_nNow;
            counter.nValue = counter.bCountdown ? counter.nStart : 0;
        }
    }
    void Advance(DWORD nStep)
    {
        m_nNow += nStep;
        for (auto& [nID, counter] : m_counters)
        {
            if (counter.bStopped)
                continue;
            if (counter.bCountdown)
            {
                // With 30 left, a step of 50 gives 0 and not a wrapped DWORD.
                counter.nValue = counter.nValue < nStep ? 0 : counter.nValue - nStep;
                continue;
            }
            // At tick 0 this stores 0 again and the counter still counts as not advanced, so steps
            // of 0, 0 and 40 give a first tick of 40.
            if (counter.nFirst == 0)
                counter.nFirst = m_nNow;
            counter.nValue += nStep;
            counter.nLast = m_nNow;
        }
    }
    const std::map<DWORD, SPlain>& Counters() const { return m_counters; }

private:
    std::map<DWORD, SPlain> m_counters;
    DWORD m_nNow = 0;
};

// Every counter's value, ticks and states against the plain walk; a countdown's start only
// shows through a later reset of all.
void ExpectLikePlain(const CTimeLog& clock, const CPlainCounters& plain, int nStep)
{
    for (const auto& [nID, expected] : plain.Counters())
    {
        const STimeCounter* pCounter = clock.GetCounter(nID);
        // A failed ASSERT leaves only this function, which is why the callers test HasFailure and
        // stop there.
        ASSERT_NE(pCounter, nullptr) << nID << " at step " << nStep;
        EXPECT_EQ(pCounter->m_nValue, expected.nValue) << nID << " at step " << nStep;
        EXPECT_EQ(pCounter->m_nFirst, expected.nFirst) << nID << " at step " << nStep;
        EXPECT_EQ(pCounter->m_nLast, expected.nLast) << nID << " at step " << nStep;
        EXPECT_EQ(pCounter->m_bCountdown, expected.bCountdown) << nID << " at step " << nStep;
        EXPECT_EQ(pCounter->m_bStopped, expected.bStopped) << nID << " at step " << nStep;
    }
}
} // namespace

// Counters and countdowns that start, stop, run out, restart, reset, go and come back through
// loads hold what a walk of every counter at every advance gives them.
TEST_F(TimeLogTest, AdvancesLeaveStoppedAndRunOutCountersAsAWalkOfAllWould)
{
    std::mt19937 random(11);
    CTimeLog clock;
    clock.ResetClock(true);
    CPlainCounters plain;
    std::vector<DWORD> anIDs;
    for (int nStep = 0; nStep < 6000; ++nStep)
    {
        const unsigned nWhat = random() % 100;
        const DWORD nID = anIDs.empty() ? 0 : anIDs[random() % anIDs.size()];
        // At least a quarter of the starts are 0, which makes countdowns that have run out before
        // their first advance.
        const DWORD nStart = random() % 4 == 0 ? 0 : random() % 3000;
        if (nWhat < 4 || anIDs.empty())
        {
            const DWORD nNew = clock.GetNewID();
            if (random() % 2 == 0)
            {
                ASSERT_TRUE(clock.AddCountdown(nNew, nStart));
                plain.AddCountdown(nNew, nStart);
            }
            else
            {
                ASSERT_TRUE(clock.Add(nNew));
                plain.Add(nNew);
            }
            anIDs.push_back(nNew);
        }
        else if (nWhat < 10)
        {
            clock.Stop(nID);
            plain.Stop(nID);
        }
        else if (nWhat < 16)
        {
            clock.StartAgain(nID);
            plain.StartAgain(nID);
        }
        else if (nWhat < 20)
        {
            ASSERT_TRUE(clock.Reset(nID, nStart));
            plain.Reset(nID, nStart);
        }
        else if (nWhat < 23 && anIDs.size() > 1)
        {
            clock.Remove(nID);
            plain.Remove(nID);
            anIDs.erase(std::find(anIDs.begin(), anIDs.end(), nID));
        }
        else if (nWhat < 24)
        {
            clock.ResetAll(true);
            plain.ResetAll();
        }
        else if (nWhat < 25 && random() % 4 == 0)
        {
            // The numbers here come from GetNewID, which begins at 31, so a clear above 10 takes
            // them all and the plain model can simply be emptied.
            clock.RemoveAbove10();
            plain.RemoveAll();
            anIDs.clear();
        }
        else if (nWhat < 27)
        {
            const std::vector<BYTE> saved = Saved(clock);
            CSLMemBuffer in(false, false);
            in.SetData(saved.data(), static_cast<ULONG>(saved.size()));
            // The clock loads its own save over itself, so its counters must come out as they went
            // in, apart from the start of a countdown.
            clock.Serialize(in);
            ASSERT_TRUE(in.Succeeded());
            plain.Reload();
        }
        else
        {
            const DWORD nFrame = random() % 8 == 0 ? 0 : 20 + random() % 200;
            clock.Refresh(nFrame);
            plain.Advance(nFrame);
        }
        // Comparing after each step also reads each counter after each step. Counters left unread
        // over many advances are the subject of the twin clocks below.
        ExpectLikePlain(clock, plain, nStep);
        if (HasFailure())
            return;
    }
}

namespace
{
// The same operations on a clock whose counters are read after every one of them and on one
// whose counters are read only now and then, so that its running counters go unread over many
// advances, prunes and saves.
class CTwinClocks
{
public:
    CTwinClocks()
    {
        m_read.ResetClock(true);
        m_unread.ResetClock(true);
    }
    template <typename OPERATION> void Both(OPERATION operation)
    {
        operation(m_read);
        operation(m_unread);
        // The results are dropped on purpose: being read after each operation is the one thing
        // that sets this clock apart from its twin.
        for (const DWORD nID : m_anIDs)
            m_read.GetCounter(nID);
    }
    std::vector<DWORD>& IDs() { return m_anIDs; }
    CTimeLog& Unread() { return m_unread; }
    CTimeLog& Read() { return m_read; }

private:
    CTimeLog m_read;
    CTimeLog m_unread;
    std::vector<DWORD> m_anIDs;
};

std::vector<BYTE> GameTimeBytes(const CTimeLog& clock)
{
    CSLMemBuffer out(true, false);
    clock.StoreGameTimeCounters(out);
    out.Flush();
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}
} // namespace

// Running counters and countdowns left unread while the clock advances (frames of 0 among them,
// so that the first ticks of a clock reset frozen are 0), stops, restarts, resets, prunes, clears,
// saves and loads hold what a walk of every counter at every advance gives them when read,
// and the state hash's bytes and the saves are those of a clock read after every operation. The
// reads of all come more than a minute of ticks apart, so prunes fall between them.
TEST_F(TimeLogTest, UnreadCountersHoldWhatEveryAdvanceWouldHaveGivenThem)
{
    std::mt19937 random(29);
    CTwinClocks twins;
    CPlainCounters plain;
    std::vector<DWORD>& anIDs = twins.IDs();
    // Fixed numbers outlive a clear of the battle's counters.
    for (const DWORD nFixed : {2u, 7u})
    {
        // Listed before the operation runs, so that Both reads the new counter as soon as it
        // exists.
        anIDs.push_back(nFixed);
        twins.Both([&](CTimeLog& clock) { clock.Add(nFixed); });
        plain.Add(nFixed);
    }
    for (int nStep = 0; nStep < 12000; ++nStep)
    {
        const unsigned nWhat = random() % 100;
        const DWORD nID = anIDs.empty() ? 0 : anIDs[random() % anIDs.size()];
        const DWORD nStart = random() % 4 == 0 ? 0 : random() % 3000;
        if (nWhat < 3 || anIDs.empty())
        {
            // Asking one clock is enough, since both hold the same numbers, and it makes sure that
            // both get the same new one.
            const DWORD nNew = twins.Unread().GetNewID();
            anIDs.push_back(nNew);
            if (random() % 4 == 0)
            {
                twins.Both([&](CTimeLog& clock) { clock.AddCountdown(nNew, nStart); });
                plain.AddCountdown(nNew, nStart);
            }
            else
            {
                twins.Both([&](CTimeLog& clock) { clock.Add(nNew); });
                plain.Add(nNew);
            }
        }
        else if (nWhat < 5)
        {
            twins.Both([&](CTimeLog& clock) { clock.Stop(nID); });
            plain.Stop(nID);
        }
        else if (nWhat < 8)
        {
            twins.Both([&](CTimeLog& clock) { clock.StartAgain(nID); });
            plain.StartAgain(nID);
        }
        else if (nWhat < 10)
        {
            twins.Both([&](CTimeLog& clock) { clock.Reset(nID, nStart); });
            plain.Reset(nID, nStart);
        }
        else if (nWhat < 11 && anIDs.size() > 1)
        {
            // Taken off the list before the removal, so that Both does not read a number that is
            // gone.
            anIDs.erase(std::find(anIDs.begin(), anIDs.end(), nID));
            twins.Both([&](CTimeLog& clock) { clock.Remove(nID); });
            plain.Remove(nID);
        }
        else if (nWhat < 12 && random() % 8 == 0)
        {
            twins.Both([&](CTimeLog& clock) { clock.ResetAll(true); });
            plain.ResetAll();
        }
        else if (nWhat < 13 && random() % 8 == 0)
        {
            // The list has to shrink to the numbers that survive the clear, or later steps would
            // pick counters that the clock and the plain model no longer have.
            anIDs.erase(std::remove_if(anIDs.begin(), anIDs.end(), [](DWORD n) { return n > CTimeLog::LAST_KEPT_ID; }),
                        anIDs.end());
            twins.Both([&](CTimeLog& clock) { clock.RemoveAbove10(); });
            plain.RemoveAbove10();
        }
        else if (nWhat < 14 && random() % 8 == 0)
        {
            std::vector<BYTE> saved = Saved(twins.Read());
            // The save has to write up-to-date values for counters that nobody has read since the
            // last advances, so its bytes must equal those of the clock that was read all along.
            ASSERT_EQ(Saved(twins.Unread()), saved) << "step " << nStep;
            if (random() % 2 == 0)
            {
                // Both clocks load the same bytes, so they go on from one state, and the unread
                // one has to carry on correctly after a load too.
                twins.Both(
                    [&](CTimeLog& clock)
                    {
                        CSLMemBuffer in(false, false);
                        in.SetData(saved.data(), static_cast<ULONG>(saved.size()));
                        clock.Serialize(in);
                    });
                plain.Reload();
            }
        }
        else if (nWhat < 16)
        {
            DWORD nValue = 0;
            // Reads one counter of the unread clock and leaves the others as they are, so read and
            // unread counters are mixed in the advances that follow.
            ASSERT_EQ(twins.Unread().QueryRunTime(nID, nValue), plain.Counters().count(nID) != 0);
            if (plain.Counters().count(nID) != 0)
            {
                ASSERT_EQ(nValue, plain.Counters().at(nID).nValue) << nID << " at step " << nStep;
            }
        }
        else if (nWhat < 15 && random() % 8 == 0)
        {
            ASSERT_EQ(GameTimeBytes(twins.Unread()), GameTimeBytes(twins.Read())) << "step " << nStep;
        }
        else
        {
            // About 84 steps in 100 get here with 100 ms on average, so the 1500 steps between two
            // full reads cover around two minutes.
            const DWORD nFrame = random() % 6 == 0 ? 0 : 20 + random() % 200;
            twins.Both([&](CTimeLog& clock) { clock.Refresh(nFrame); });
            plain.Advance(nFrame);
        }
        if (nStep % 1500 == 1499)
            ExpectLikePlain(twins.Unread(), plain, nStep);
        if (HasFailure())
            return;
    }
    // The last step of the loop has just read these counters, so this is a second read without an
    // advance in between and must give the same values.
    ExpectLikePlain(twins.Unread(), plain, 12000);
    EXPECT_EQ(GameTimeBytes(twins.Unread()), GameTimeBytes(twins.Read()));
}

// A running counter read after a resync, which moves the clock's tick without an advance, has
// the tick of its last advance; its first tick is that of the first advance not at tick 0, also
// when prunes have dropped the oldest of the ticks it took part in before it is first read.
TEST_F(TimeLogTest, UnreadRunningCounterTakesItsTicksFromTheAdvances)
{
    struct SCase
    {
        bool bFrozen;
        std::vector<DWORD> frames;
        bool bResyncAtEnd;
        DWORD nFirst; // from the clock's start
        DWORD nLast;
        DWORD nValue;
    };
    // Two steps at tick 0 do not count as a first advance, so the first case starts at 40. On a
    // running clock, whose tick is not 0, a step of 0 does count. The 130 steps of 1000 reach past
    // the keep time of samples, yet the first tick has to stay 1000.
    const SCase cases[] = {
        {true, {0, 0, 40}, false, 40, 40, 40},
        {true, {0, 0, 0}, false, 0, 0, 0},
        {true, {25, 0, 30, 0}, false, 25, 55, 55},
        {false, {100, 50}, true, 100, 150, 150},
        {false, {0, 70}, true, 0, 70, 70},
        {true, std::vector<DWORD>(130, 1000), false, 1000, 130000, 130000},
    };
    for (const SCase& test : cases)
    {
        CTimeLog clock;
        clock.ResetClock(test.bFrozen);
        // Taken anew for each case, because the running cases leave the system clock further on:
        // the first starts at 1000 and the second at 1650.
        const DWORD nBase = test.bFrozen ? 0 : timeGetTime();
        ASSERT_TRUE(clock.Add(31));
        for (const DWORD nFrame : test.frames)
        {
            if (test.bFrozen)
            {
                clock.Refresh(nFrame);
                continue;
            }
            m_clock.AdvanceMilliseconds(nFrame);
            clock.Update();
        }
        if (test.bResyncAtEnd)
        {
            // The tick jumps by 500 without an advance, so the last tick has to stay at 150 from
            // the start and not become 650.
            clock.SetResync();
            m_clock.AdvanceMilliseconds(500);
            clock.Update();
        }
        // The first read since the counter was added, so its ticks have to be right after the
        // whole series of steps and not just after the last one.
        const STimeCounter& counter = *clock.GetCounter(31);
        // A tick of 0 stays "never advanced" whatever the clock's base.
        EXPECT_EQ(counter.m_nFirst, test.nFirst == 0 && test.bFrozen ? 0 : nBase + test.nFirst)
            << test.frames.size() << " frames, frozen " << test.bFrozen;
        EXPECT_EQ(counter.m_nLast, test.nLast == 0 && test.bFrozen ? 0 : nBase + test.nLast);
        EXPECT_EQ(counter.m_nValue, test.nValue);
    }
}
