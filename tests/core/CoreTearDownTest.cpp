/*
 * Checks what the core gives up and what it keeps between battles, through ReleaseBattle,
 * ResetAfterBattle, EndBattle and PrepareBattleRun. The tests first fill the core and the shell
 * with battle state, then make the call and look at what is left. ReleaseBattle keeps the players,
 * while ResetAfterBattle drops them too. A network peer that sends nothing stands in for the
 * connection, so that callback registrations can be examined.
 */
#include "tests/core/BattleFixture.h"

#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetBase.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/players/NeutralPlayer.h"
#include "system/scripting/ScriptBase.h"
#include "system/forces/units/Hero.h"
#include "system/spells/SpellRegistry.h"
#include "system/scripting/ScriptDifficultyLevel.h"

namespace
{
class CSilentPeer : public CNetBase
{
public:
    void OnEvent(const CString&, int, int, const BYTE*) override {}
    bool SendMessage(int, int, int, int, int, const BYTE*) override { return true; }
    void DropConnection() override {}
    DWORD GetMsSinceLastReceive() const override { return NOTHING_RECEIVED; }
};

void Ignore(const CString&, int, const BYTE*) {}

using CoreTearDown = CBattleFixture;

TEST_F(CoreTearDown, RosterHeroesLoseTheirSpellsWithTheBattle)
{
    RegisterSpellPrototypes();
    auto* pHero = new CHero(*GetUnitTypeProperties(SOLDIER_TYPE));
    Shell().AddHero(pHero);
    pHero->AddMagic(pHero, CreateSpellById(60), false);
    ASSERT_TRUE(pHero->HasMagic(60));
    Core().ReleaseBattle();
    EXPECT_FALSE(pHero->HasMagic(60));
    // The shell has to let go of the hero before the delete below, since the roster would
    // otherwise keep a dangling pointer.
    Shell().ForgetHeroes();
    delete pHero;
    ReleaseSpellPrototypes();
}

TEST_F(CoreTearDown, ReleasingABattleLeavesOnlyWhatOutlivesIt)
{
    CSilentPeer peer;
    Shell().SetNetworkRole(NR_HOST);
    Shell().SetNetHost(&peer);
    for (int nCode = 0; nCode <= 25; ++nCode)
        peer.RegisterEventCallback(nCode, &Ignore);
    Core().GetScriptingModule().AddScript(new CScriptDifficultyLevel());
    Core().SetNeutralPlayer(new CNeutralPlayer());
    Core().AddEnemyObject(new CEnemyObject("Tower-0"));
    CCommandItem stop;
    stop.pPlayer = Player(0);
    stop.pSourceForm = Form(0, 0);
    Core().AddCommand(stop);
    CTimeLog& clock = *Core().GetTimeLog();
    clock.Add(7);
    // One slot taken by number and one handed out by the clock: the release keeps the first and
    // frees the second.
    clock.Add(clock.GetNewID());

    Core().ReleaseBattle();
    EXPECT_FALSE(Core().GetScriptingModule().HasScripts());
    EXPECT_EQ(Core().GetNeutralPlayer(), nullptr);
    EXPECT_EQ(Core().GetCommandQueue().GetCount(), 0);
    EXPECT_EQ(Core().GetEnemyObjectCount(), 0);
    EXPECT_EQ(m_screen.GetCoreType(), ICoreFrameServices::CORE_TYPE_NONE);
    for (int nCode : CCore::CORE_NET_EVENTS)
        EXPECT_FALSE(peer.HasEventCallback(nCode)) << nCode;
    EXPECT_TRUE(peer.HasEventCallback(NE_CONNECTIONLOST)); // the shell's own
    for (DWORD nSlot = 1; nSlot <= 7; ++nSlot)
        EXPECT_TRUE(clock.Exists(nSlot)) << nSlot;
    EXPECT_FALSE(clock.Exists(CTimeLog::FIRST_FREE_ID));
    // The players stay for the replay files and the result screens.
    EXPECT_EQ(Core().GetPlayerCount(), 2);
    // The peer is a local and is gone before the fixture's TearDown runs, so the shell must not
    // keep its address.
    Shell().SetNetHost(nullptr);
}

TEST_F(CoreTearDown, AfterTheBattleTheCoreIsReadyForTheNextLevel)
{
    Core().SetNeutralPlayer(new CNeutralPlayer()); // left by a battle that was not released
    Core().SetGameStateDirect(CCore::GS_QUIT);
    Core().ResetAfterBattle(false);
    EXPECT_EQ(Core().GetPlayerCount(), 0);
    EXPECT_EQ(Core().GetNeutralPlayer(), nullptr);
    EXPECT_FALSE(Core().IsRunSystem());
    EXPECT_FALSE(Core().IsMapLoaded());
    EXPECT_EQ(Core().GetBattleNet(), nullptr);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_EQ(m_screen.m_nLevelUnloads, 1);
    // With true the level is not unloaded again: the count stays at the 1 that the call with false
    // left.
    Core().ResetAfterBattle(true);
    EXPECT_EQ(m_screen.m_nLevelUnloads, 1);
}

TEST_F(CoreTearDown, EndingABattleEmptiesTheSystemReplay)
{
    gReplayFlags = REPLAY_RECORD_SYSTEM;
    CCommandItem stop;
    stop.pPlayer = Player(0);
    stop.pSourceForm = Form(0, 0);
    Core().AddCommand(stop);
    Core().RunOneFrame(FRAME_MS);
    // Cleared before the assertion, because a failing ASSERT returns at once and would leave the
    // global flag set for later tests.
    gReplayFlags = 0;
    ASSERT_EQ(Core().GetSystemReplay().GetCount(), 1);
    Core().EndBattle();
    EXPECT_EQ(Core().GetSystemReplay().GetCount(), 0);
}

TEST_F(CoreTearDown, AClientsBattleClockStartsFrozen)
{
    RunUntil(1000);
    Shell().SetNetworkRole(NR_CLIENT);
    Core().PrepareBattleRun();
    EXPECT_EQ(GameTime(), 0u);
    // Frozen: real time does not move it; only the host's frame times do.
    m_realClock.AdvanceMilliseconds(5000);
    Core().GetTimeLog()->Refresh(30);
    EXPECT_EQ(GameTime(), 30u);
    // The run time is unsigned: a slot stamp left from the 1000 ms before the restart would make
    // 30 - 1000 wrap to a huge number, which the bound of 30 would catch.
    DWORD nElapsed = 0;
    ASSERT_TRUE(Core().GetTimeLog()->QueryRunTime(CCore::CORE_PATHSEARCH_SLOT, nElapsed));
    EXPECT_LE(nElapsed, 30u);
}
} // namespace
