/*
 * Drives the core's state changes, clock counters, autosave countdown, random generator loading
 * and point list through its public calls, and checks what they leave behind. State tests first
 * put the core into a starting state past the rules and then ask for the change by the ruled path.
 * Timing tests advance a manual clock and read the step that the core's own clock takes from it,
 * so no test waits on real time. Generator tests feed prepared buffers to the core under different
 * save versions.
 */
#include "tests/support/CoreFixture.h"

#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

namespace
{
class CoreGameState : public CCoreFixture
{
protected:
    // The state after moving the core into `nFrom` directly and asking for `nTo`.
    int Change(int nFrom, int nTo)
    {
        // The direct setter skips the rules, so a case can start in a state such as 7 that then
        // refuses to be left.
        Core().SetGameStateDirect(nFrom);
        Core().SetGameState(nTo);
        return Core().GetGameState();
    }

    // The game time the clock's next update takes from a second of real time.
    DWORD StepOfASecond()
    {
        m_realClock.AdvanceMilliseconds(1000);
        CTimeLog& clock = *Core().GetTimeLog();
        // The step is worked out in Update, so the real time has to move before it. A result of 0
        // means the clock took a new base and dropped the second.
        clock.Update();
        return clock.GetFrameStep();
    }
};

TEST_F(CoreGameState, InitLeavesStateZeroAndNoLocalPlayer)
{
    // Leaves the core in a running state first, so the check below shows that Init itself resets
    // it.
    Core().SetGameStateDirect(CCore::GS_RUNNING);
    Core().Init(Shell().GetLogger());
    EXPECT_EQ(Core().GetGameState(), CCore::GS_INITIALIZED);
    EXPECT_EQ(Core().GetLocalPlayerIndex(), -1);
    EXPECT_EQ(Core().GetLogger(), Shell().GetLogger());
    // The battle system is off and the statistics are zero until a level starts.
    EXPECT_FALSE(Core().IsRunSystem());
    for (int i = 0; i < CCore::STATISTICS_COUNT; ++i)
        EXPECT_EQ(Core().GetStatistics()[i], 0);
}

TEST_F(CoreGameState, ChangesFollowTheRules)
{
    struct SCase
    {
        int nRole;
        int nFrom;
        int nTo;
        int nExpected;
    };
    const SCase cases[] = {
        {NR_NONE, CCore::GS_RUNNING, CCore::GS_PAUSED, CCore::GS_PAUSED},
        {NR_HOST, CCore::GS_RUNNING, CCore::GS_PAUSED, CCore::GS_RUNNING},   // no pause in a network game
        {NR_CLIENT, CCore::GS_RUNNING, CCore::GS_PAUSED, CCore::GS_RUNNING},
        {NR_NOROLE, CCore::GS_RUNNING, CCore::GS_PAUSED, CCore::GS_RUNNING},
        {NR_HOST, CCore::GS_RUNNING, CCore::GS_QUIT, CCore::GS_QUIT},        // only the pause is refused
        {NR_NONE, CCore::GS_PAUSED, CCore::GS_RUNNING, CCore::GS_RUNNING},
        {NR_NONE, CCore::GS_RUNNING, CCore::GS_SCRIPTSONLY, CCore::GS_SCRIPTSONLY},
        {NR_NONE, 7, CCore::GS_QUIT, 7}, // handshakes refuse every change
        {NR_HOST, 8, CCore::GS_RUNNING, 8},
        {NR_HOST, 9, CCore::GS_QUIT, 9},
        {NR_CLIENT, 10, CCore::GS_PLAYERSONLY, 10},
        {NR_NONE, CCore::GS_PLAYERSONLY, CCore::GS_QUIT, CCore::GS_QUIT},
    };
    for (const SCase& c : cases)
    {
        // The role has to stand before the change is asked for: the same step from running to
        // paused succeeds with NR_NONE and is refused with the other three roles.
        Shell().SetNetworkRole(c.nRole);
        EXPECT_EQ(Change(c.nFrom, c.nTo), c.nExpected) << "role " << c.nRole << ", " << c.nFrom << " -> " << c.nTo;
    }
}

TEST_F(CoreGameState, PauseAndScriptsOnlyRebaseTheClock)
{
    EXPECT_EQ(StepOfASecond(), 1000u);
    for (int nState : {CCore::GS_PAUSED, CCore::GS_SCRIPTSONLY})
    {
        // Each pass starts from running again, so the second state is not entered from the paused
        // one. The first second after the change yields 0, the next one 1000.
        Change(CCore::GS_RUNNING, nState);
        EXPECT_EQ(StepOfASecond(), 0u) << nState;
        EXPECT_EQ(StepOfASecond(), 1000u) << nState;
    }
    // Quitting leaves the clock's base alone, so the full second still counts.
    Change(CCore::GS_RUNNING, CCore::GS_QUIT);
    EXPECT_EQ(StepOfASecond(), 1000u);
    // A refused pause does not re-base either.
    Shell().SetNetworkRole(NR_HOST);
    Change(CCore::GS_RUNNING, CCore::GS_PAUSED);
    EXPECT_EQ(StepOfASecond(), 1000u);
}

TEST_F(CoreGameState, TheCoreCountersStandOnTheClockFromConstruction)
{
    CTimeLog& clock = *Core().GetTimeLog();
    for (unsigned int nSlot = CCore::CORE_SCRIPTINGMODULE_SLOT; nSlot <= CCore::CORE_PATHSEARCH_SLOT; ++nSlot)
    {
        const STimeCounter* pCounter = clock.GetCounter(nSlot);
        ASSERT_NE(pCounter, nullptr) << nSlot;
        EXPECT_FALSE(pCounter->m_bCountdown);
        EXPECT_FALSE(pCounter->m_bStopped);
    }
    // The autosave counter differs from the others: it counts down and stands still until autosave
    // is switched on.
    const STimeCounter* pAutoSave = clock.GetCounter(CCore::CORE_AUTOSAVE_SLOT);
    ASSERT_NE(pAutoSave, nullptr);
    EXPECT_TRUE(pAutoSave->m_bCountdown);
    EXPECT_TRUE(pAutoSave->m_bStopped);
    // A finished battle's clean-up leaves them.
    clock.RemoveAbove10();
    for (unsigned int nSlot = 1; nSlot <= 6; ++nSlot)
        EXPECT_TRUE(clock.Exists(nSlot));
}

TEST_F(CoreGameState, AutoSaveRestartsOrStopsItsCountdown)
{
    CTimeLog& clock = *Core().GetTimeLog();
    Core().SetAutoSave(true, "AutoSave");
    EXPECT_EQ(Core().GetAutoSaveName(), CString("AutoSave"));
    DWORD nLeft = 0;
    ASSERT_TRUE(clock.QueryRunTime(CCore::CORE_AUTOSAVE_SLOT, nLeft));
    EXPECT_EQ(nLeft, 30000u);
    EXPECT_FALSE(clock.IsStopped(CCore::CORE_AUTOSAVE_SLOT));
    clock.Refresh(0);
    clock.Refresh(1000);
    // The running countdown loses the refreshed second: 30000 - 1000 = 29000.
    ASSERT_TRUE(clock.QueryRunTime(CCore::CORE_AUTOSAVE_SLOT, nLeft));
    EXPECT_EQ(nLeft, 29000u);

    // Switching off both stops the countdown and refills it, from 29000 back to 30000.
    Core().SetAutoSave(false, "");
    EXPECT_TRUE(clock.IsStopped(CCore::CORE_AUTOSAVE_SLOT));
    ASSERT_TRUE(clock.QueryRunTime(CCore::CORE_AUTOSAVE_SLOT, nLeft));
    EXPECT_EQ(nLeft, 30000u);
    clock.Refresh(1000);
    ASSERT_TRUE(clock.QueryRunTime(CCore::CORE_AUTOSAVE_SLOT, nLeft));
    EXPECT_EQ(nLeft, 30000u);
}

// The generator in battle saves of each era: the whole generator, channel 0 alone, or nothing.
TEST_F(CoreGameState, GeneratorLoadsByTheSaveVersion)
{
    CRandomGenerator& generator = CRandomGenerator::GetInstance();
    generator.SetSeed(RANDOM_SIMULATION, 1234);
    generator.SetSeed(RANDOM_VISUALS, 99);

    CSLMemBuffer whole(true, false);
    Core().SerializeRandomGenerator(whole);
    whole.Flush();
    CSLMemBuffer channel0(true, false);
    channel0.PutInt(777);
    channel0.Flush();

    struct SCase
    {
        int nVersion;
        const CSLMemBuffer* pStream;
        int nChannel0;
        int nChannel1;
    };
    // The versions sit on both sides of each limit: 39 reads the whole generator and 38 one
    // integer, 25 still reads that integer and 24 nothing. Version 24 gets the stream holding 777,
    // so a wrong read would show.
    const SCase cases[] = {
        {186, &whole, 1234, 99},
        {39, &whole, 1234, 99},
        {38, &channel0, 777, 5},
        {25, &channel0, 777, 5},
        {24, &channel0, 3, 5}, // nothing stored: the generator stays as it was
    };
    for (const SCase& c : cases)
    {
        // Values found in neither stream, so a channel still at 3 or 5 was not loaded.
        generator.SetSeed(RANDOM_SIMULATION, 3);
        generator.SetSeed(RANDOM_VISUALS, 5);
        CSLMemBuffer in(false, false);
        in.SetData(c.pStream->GetData(), c.pStream->GetLength());
        // The version decides what is read, so it must be set before the call.
        Core().SetSaveVersion(c.nVersion);
        Core().SerializeRandomGenerator(in);
        EXPECT_EQ(generator.GetState(RANDOM_SIMULATION), c.nChannel0) << c.nVersion;
        EXPECT_EQ(generator.GetState(RANDOM_VISUALS), c.nChannel1) << c.nVersion;
    }
    // A version that stores channel 0 over a stream that has nothing fails with its text.
    CSLMemBuffer empty(false, false);
    // Version 30 lies between 25 and 38, so one integer is expected and the empty stream cannot
    // supply it.
    Core().SetSaveVersion(30);
    EXPECT_THROW(Core().SerializeRandomGenerator(empty), CString);
}

TEST_F(CoreGameState, PointsAreKeptOnceEach)
{
    Core().AddPoint(VECTOR(1, 2, 0));
    Core().AddPoint(VECTOR(3, 4, 0));
    // Repeats the first point: the count stays 2 and the second point keeps index 1.
    Core().AddPoint(VECTOR(1, 2, 0));
    ASSERT_EQ(Core().GetPoints().GetCount(), 2);
    EXPECT_EQ(Core().GetPoints()[1], VECTOR(3, 4, 0));
}
} // namespace
