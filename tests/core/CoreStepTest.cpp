#include "tests/support/BattleFixture.h"

#include "tests/support/StepOnlyAI.h"
#include "system/forces/players/Army.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/scripting/ScriptBase.h"
#include "system/spells/victory/VictoryLocationKinds.h"
#include "system/scripting/ScriptTypes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
using CoreStep = CBattleFixture;

// The game times at which each player's morale pass ran: the turn passes on with each pass.
TEST_F(CoreStep, MoralePassesTakeTurnsEvery2000msWithTwoPlayers)
{
    std::vector<std::pair<DWORD, int>> aPasses;
    while (GameTime() < 8000)
    {
        const int nTurn = Core().GetMoraleTurn();
        Core().RunOneFrame(FRAME_MS);
        if (Core().GetMoraleTurn() != nTurn)
            aPasses.emplace_back(GameTime(), nTurn);
    }
    const std::vector<std::pair<DWORD, int>> aExpected = {{2000, 0}, {4000, 1}, {6000, 0}, {8000, 1}};
    EXPECT_EQ(aPasses, aExpected);
}

TEST_F(CoreStep, WithoutPlayersTheMoraleJobNeverRuns)
{
    Core().UnloadPlayerData();
    RunUntil(10000);
    EXPECT_EQ(Core().GetMoraleTurn(), 0);
    EXPECT_EQ(GameTime(), 10000u);
}

// What each form's step leaves behind: fighting forms refresh their distances to the other
// forms, every form that is not dead its morale clock, and every player its strengths.
TEST_F(CoreStep, EachStepRunsTheFormsAndPlayersThatTakePart)
{
    GiveEveryFormASoldier();
    Form(1, 2)->SetState(CForm::STATE_ROUTED);
    Form(0, 1)->SetDead(true);
    for (int p = 0; p < 2; ++p)
        ASSERT_EQ(Player(p)->GetScrumStrength(), 0) << p;
    Core().RunOneFrame(FRAME_MS);
    // The routed form's own step starts its state time over, so only the others show their
    // morale clock.
    struct SCase
    {
        int p, f;
        bool bDistances, bMorale;
    };
    const SCase cases[] = {{0, 0, true, true}, {0, 1, false, false}, {0, 2, true, true},
                           {1, 0, true, true}, {1, 1, true, true}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Form(c.p, c.f)->m_DistanceCache.GetCount() > 0, c.bDistances) << c.p << "." << c.f;
        EXPECT_EQ(Form(c.p, c.f)->m_nStateTime > 0, c.bMorale) << c.p << "." << c.f;
    }
    EXPECT_EQ(Form(1, 2)->m_DistanceCache.GetCount(), 0);
    for (int p = 0; p < 2; ++p)
        EXPECT_GT(Player(p)->GetScrumStrength(), 0) << p;
}

TEST_F(CoreStep, OneRouteSearchPer150ms)
{
    // The searches of living forms are served.
    GiveEveryFormASoldier();
    Core().AddPathSReq(Form(0, 0), VECTOR(10, 20, 0), VECTOR(), 1, 2);
    Core().AddPathSReq(Form(1, 1), VECTOR(30, 40, 0), VECTOR(), 3, 4);
    // A holding army keeps its request; one with nothing to do would drop it at its update.
    CCommandItem hold;
    hold.cmdType = CT_SEREGHOLD;
    hold.pPlayer = Player(0);
    hold.pSourceArmy = Player(0)->GetArmy(0);
    Player(0)->GetArmy(0)->ExecuteCommand(hold, __FILE__, __LINE__, false);
    Core().AddArmyPathSReq(Player(0)->GetArmy(0), VECTOR(50, 60, 0), VECTOR(), 5, 6);
    // A second request of a form replaces the first in its place.
    Core().AddPathSReq(Form(0, 0), VECTOR(11, 21, 0), VECTOR(), 7, 8);
    ASSERT_EQ(Core().GetPathSearchRequests().GetCount(), 3);
    EXPECT_TRUE(Core().HasPathSReq(Form(0, 0)));
    EXPECT_FALSE(Core().HasPathSReq(Form(0, 1)));

    // The game times at which each request was served: it leaves the list then.
    std::vector<std::pair<DWORD, std::pair<float, float>>> aSearches;
    while (GameTime() < 600)
    {
        const AArray<CCore::SPathSearchReqData> aBefore = Core().GetPathSearchRequests();
        Core().RunOneFrame(FRAME_MS);
        if (Core().GetPathSearchRequests().GetCount() < aBefore.GetCount())
            aSearches.push_back({GameTime(), {aBefore[0].vDestination.x, aBefore[0].vDestination.y}});
    }
    const std::vector<std::pair<DWORD, std::pair<float, float>>> aExpected = {
        {150, {11.0f, 21.0f}},
        {300, {30.0f, 40.0f}},
        {450, {50.0f, 60.0f}},
    };
    EXPECT_EQ(aSearches, aExpected);
    EXPECT_EQ(Core().GetPathSearchRequests().GetCount(), 0);
}

TEST_F(CoreStep, RouteRequestsOfTheDeadAndTheRemovedAreDropped)
{
    Core().AddPathSReq(Form(0, 0), VECTOR(1, 1, 0), VECTOR(), 0, 0);
    Core().AddPathSReq(Form(0, 1), VECTOR(2, 2, 0), VECTOR(), 0, 0);
    Core().AddPathSReq(Form(0, 2), VECTOR(3, 3, 0), VECTOR(), 0, 0);
    Core().AddArmyPathSReq(Player(1)->GetArmy(0), VECTOR(4, 4, 0), VECTOR(), 0, 0);
    Core().RemoveFormPathSReq(Form(0, 2));
    Core().RemoveArmyPathSReq(Player(1)->GetArmy(0));
    Form(0, 0)->SetDead(true);
    ASSERT_EQ(Core().GetPathSearchRequests().GetCount(), 2);
    EXPECT_FALSE(Core().HasPathSReq(Form(0, 2)));
    // One request a call: the dead form's goes unserved, then the living one's.
    Core().ProcessPathSearchRequest();
    ASSERT_EQ(Core().GetPathSearchRequests().GetCount(), 1);
    EXPECT_TRUE(Core().HasPathSReq(Form(0, 1)));
    Core().ProcessPathSearchRequest();
    EXPECT_EQ(Core().GetPathSearchRequests().GetCount(), 0);
    Core().ProcessPathSearchRequest(); // an empty list is no fault
}

TEST_F(CoreStep, RouteRequestsStoreAs44BytesEachAndReadBack)
{
    Core().AddPathSReq(Form(1, 2), VECTOR(1.5f, -2.0f, 3.0f), VECTOR(4, 5, 6), -7, 8);
    Core().AddArmyPathSReq(Player(0)->GetArmy(0), VECTOR(9, 10, 11), VECTOR(12, 13, 14), 15, 16);
    CSLMemBuffer out(true, false);
    Core().SerializePathSearchRequests(out);
    out.Flush();
    // A count, then per request a block of its byte count and its bytes.
    ASSERT_EQ(out.GetLength(), 4u + 2u * (4u + 44u));
    const BYTE* pFirst = out.GetData() + 8;
    int nValue = 0;
    float fValue = 0;
    std::memcpy(&nValue, pFirst + 0, 4);
    EXPECT_EQ(nValue, 1);
    EXPECT_EQ(pFirst[4], 1);
    EXPECT_EQ(pFirst[5] | pFirst[6] | pFirst[7], 0);
    std::memcpy(&nValue, pFirst + 8, 4);
    EXPECT_EQ(nValue, 2);
    std::memcpy(&fValue, pFirst + 12, 4);
    EXPECT_EQ(fValue, 1.5f);
    std::memcpy(&fValue, pFirst + 32, 4);
    EXPECT_EQ(fValue, 6.0f);
    std::memcpy(&nValue, pFirst + 36, 4);
    EXPECT_EQ(nValue, -7);
    std::memcpy(&nValue, pFirst + 40, 4);
    EXPECT_EQ(nValue, 8);
    EXPECT_EQ(out.GetData()[8 + 44 + 4 + 4], 0); // the army's request

    const AArray<CCore::SPathSearchReqData> aStored = Core().GetPathSearchRequests();
    Core().ClearLocalStorages();
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    Core().SerializePathSearchRequests(in);
    ASSERT_EQ(Core().GetPathSearchRequests().GetCount(), 2);
    EXPECT_TRUE(Core().GetPathSearchRequests()[0] == aStored[0]);
    EXPECT_TRUE(Core().GetPathSearchRequests()[1] == aStored[1]);

    // A block cut short fails with the text and keeps what was there.
    CSLMemBuffer cut(false, false);
    cut.SetData(out.GetData(), out.GetLength() - 10);
    EXPECT_THROW(Core().SerializePathSearchRequests(cut), CString);
    EXPECT_EQ(Core().GetPathSearchRequests().GetCount(), 2);
}

// The first frames of a run play without sound; the volumes come back on frame 20.
TEST_F(CoreStep, FramesBeforeTwentyAreMuted)
{
    setenv("VARANDELS_REGISTRY", m_pDir->File("registry.ini").c_str(), 1);
    CUserOptions::GetInstance()->SetSoundVolume(7);
    CUserOptions::GetInstance()->SetTerrainSoundVolume(4);
    CQBSoundManager sound(nullptr, Shell().GetLogger());
    sound.SetSoundVolume(9);
    sound.SetTerrainSoundVolume(9);
    Shell().SetSoundManager(&sound);
    for (unsigned int nFrame = 0; nFrame < 20; ++nFrame)
    {
        Core().RunOneFrame(FRAME_MS);
        EXPECT_EQ(sound.GetSoundVolume(), 0) << nFrame;
        EXPECT_EQ(sound.GetTerrainSoundVolume(), 0) << nFrame;
    }
    Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(sound.GetSoundVolume(), 7);
    EXPECT_EQ(sound.GetTerrainSoundVolume(), 4);
    // Later frames leave the volumes to the player.
    sound.SetSoundVolume(2);
    Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(sound.GetSoundVolume(), 2);
    Shell().SetSoundManager(nullptr);
    CUserOptions::DeleteInstance();
    unsetenv("VARANDELS_REGISTRY");
}

TEST_F(CoreStep, AfterAVictoryOnlyThePlayersUpdate)
{
    RunUntil(500);
    const DWORD nTime = GameTime();
    const unsigned int nFrame = Core().GetFrameCounter();
    Core().AddPathSReq(Form(0, 0), VECTOR(), VECTOR(), 0, 0);
    Core().SetGameStateDirect(CCore::GS_PLAYERSONLY);
    m_screen.m_aFrames.clear();
    GiveSoldier(0, 0);
    const UINT nMoraleClock = Form(0, 0)->m_nStateTime;
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(Core().RunOneFrame(FRAME_MS));
    EXPECT_EQ(GameTime(), nTime);
    EXPECT_EQ(Core().GetFrameCounter(), nFrame);
    // Each frame: every player's update (the new soldier counts in its strength) and the
    // screen; no morale, route search or distances.
    EXPECT_GT(Player(0)->GetScrumStrength(), 0);
    EXPECT_EQ(Form(0, 0)->m_nStateTime, nMoraleClock);
    EXPECT_TRUE(Core().HasPathSReq(Form(0, 0)));
    EXPECT_EQ(m_screen.m_aFrames.size(), 50u);
    EXPECT_EQ(m_screen.m_aFrames[0].nFrameTime, -1);
}

TEST_F(CoreStep, ExitAtEndsTheFrameThatPassesIt)
{
    Core().SetExitAt(60000);
    RunUntil(60000, 1000);
    EXPECT_EQ(GameTime(), 60000u);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_FALSE(Core().RunOneFrame(1000));
    EXPECT_EQ(Core().GetGameState(), CCore::GS_QUIT);
    EXPECT_EQ(Shell().GetMode(), GSM_EXIT);
}

TEST_F(CoreStep, WhilePausedTheClockStandsAndTheFramesCountOn)
{
    RunUntil(1000);
    const DWORD nTime = GameTime();
    const unsigned int nFrame = Core().GetFrameCounter();
    Core().SetGameState(CCore::GS_PAUSED);
    GiveSoldier(0, 0);
    const UINT nMoraleClock = Form(0, 0)->m_nStateTime;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Core().RunOneFrame(FRAME_MS));
    EXPECT_EQ(GameTime(), nTime);
    EXPECT_EQ(Core().GetFrameCounter(), nFrame + 10);
    // Neither the forms nor the players were stepped.
    EXPECT_EQ(Form(0, 0)->m_nStateTime, nMoraleClock);
    EXPECT_EQ(Player(0)->GetScrumStrength(), 0);
}

// Locations worth 5 give every side 5 x 600 points; a side's kills over its enemy's forces
// measure how many of them it shows.
TEST_F(CoreStep, VictoryPointsFromLocationsAndKills)
{
    Core().GetVictoryLocations().Add(new CVLVillageCenter(0));
    Core().GetVictoryLocations().Add(new CVLRomanCottage(0));
    // The forces' values are what their soldiers count for.
    const auto addSoldier = [this](int p, int f, int nValue) {
        CUnit* pUnit = new CUnit();
        pUnit->m_Properties = *GetUnitTypeProperties(SOLDIER_TYPE);
        pUnit->m_Properties.m_nExperienceValue = nValue;
        Form(p, f)->AddUnit(pUnit);
    };
    addSoldier(1, 0, 200);
    addSoldier(0, 0, 400);
    Player(0)->AddKillScore(50.0f);
    Core().UpdateVictoryPoints();
    const AArray<CCore::SVictoryPointsData>& aPoints = *Core().GetVictoryPointsArray();
    ASSERT_EQ(aPoints.GetCount(), 2);
    EXPECT_EQ(aPoints[0].nPlayer, 0);
    EXPECT_EQ(aPoints[0].flMaximum, 3000.0f);
    EXPECT_EQ(aPoints[0].flRemaining, 3000.0f);
    EXPECT_EQ(aPoints[0].flReference, 200.0f);
    EXPECT_EQ(aPoints[0].flShown, 750.0f);
    EXPECT_EQ(aPoints[1].flReference, 400.0f);
    EXPECT_EQ(aPoints[1].flShown, 0.0f);
    EXPECT_TRUE(Core().HaveVictoryPointsChanged());

    Core().ClearVictoryPointsChanged();
    Core().UpdateVictoryPoints();
    EXPECT_FALSE(Core().HaveVictoryPointsChanged());

    // Points taken stay within 0 and the maximum.
    Core().DecreaseVictoryPoints(Player(1), 2990.0f);
    EXPECT_EQ(aPoints[1].flRemaining, 10.0f);
    Core().DecreaseVictoryPoints(Player(1), 25.0f);
    EXPECT_EQ(aPoints[1].flRemaining, 0.0f);
    Core().DecreaseVictoryPoints(Player(1), -5000.0f);
    EXPECT_EQ(aPoints[1].flRemaining, 3000.0f);
    EXPECT_TRUE(Core().HaveVictoryPointsChanged());
    Core().DecreaseVictoryPoints(nullptr, 1.0f);
}

TEST_F(CoreStep, APlayerWithoutEnemiesCountsAgainstAThousand)
{
    Core().UnloadPlayerData();
    AddPlayers(1);
    Player(0)->AddKillScore(100.0f);
    Core().UpdateVictoryPoints();
    const AArray<CCore::SVictoryPointsData>& aPoints = *Core().GetVictoryPointsArray();
    ASSERT_EQ(aPoints.GetCount(), 1);
    EXPECT_EQ(aPoints[0].flMaximum, 1000.0f);
    EXPECT_EQ(aPoints[0].flReference, 1000.0f);
    EXPECT_EQ(aPoints[0].flShown, 100.0f);
}

TEST_F(CoreStep, AVictoryStopsTheBattleAndBreaksTheLoser)
{
    Core().SetLocalPlayerIndex(0);
    // Every form but (1, 1) has a soldier and lives.
    for (int p = 0; p < 2; ++p)
        for (int f = 0; f < FORMS_PER_PLAYER; ++f)
            if (p != 1 || f != 1)
                GiveSoldier(p, f);
    Form(1, 1)->SetDead(true);
    Form(0, 0)->SetOutcome(1);
    Form(0, 1)->SetOutcome(2);
    Player(0)->SetWon(true);
    // Each living form holds an order that the victory's stop takes back.
    for (int p = 0; p < 2; ++p)
        for (int f = 0; f < FORMS_PER_PLAYER; ++f)
            if (!Form(p, f)->IsDead())
                Form(p, f)->ExecuteCommand(Form(p, f)->OrderToItself(CT_FORMHOLD), "test", 1, true, true);
    RunUntil(1000);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_PLAYERSONLY);
    auto holds = [](const CForm* pForm) {
        const auto& stack = pForm->GetCommandStack();
        return std::any_of(stack.begin(), stack.end(), [](const CCommandItem& item) { return item.cmdType == CT_FORMHOLD; });
    };
    // The loser's living forms lose 30000 morale and break; the winner's stand.
    struct SCase
    {
        int p, f;
        bool bBroken;
    };
    for (const SCase& c : {SCase{0, 0, false}, SCase{0, 1, false}, SCase{0, 2, false}, SCase{1, 0, true}, SCase{1, 2, true}})
    {
        EXPECT_FALSE(holds(Form(c.p, c.f))) << c.p << "." << c.f;
        EXPECT_EQ(Form(c.p, c.f)->GetState() == CForm::STATE_ROUTED, c.bBroken) << c.p << "." << c.f;
    }
    const int* pStatistics = Core().GetStatistics();
    EXPECT_EQ(pStatistics[0], 1); // own forms by outcome 1, 0, 2
    EXPECT_EQ(pStatistics[1], 1);
    EXPECT_EQ(pStatistics[2], 1);
    EXPECT_EQ(pStatistics[6], 2); // the enemy's forms of outcome 0; the dead one counts as destroyed
    int nWinner = -1;
    EXPECT_EQ(Core().GetWinner(nWinner), Player(0));
    EXPECT_EQ(nWinner, 0);
}

TEST_F(CoreStep, TwoWinnersAreNoVictory)
{
    Player(0)->SetWon(true);
    Player(1)->SetWon(true);
    EXPECT_EQ(Core().FindWinner(), -1);
    RunUntil(2000);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);
}

class CCountingAI : public CStepOnlyAI
{
public:
    explicit CCountingAI(int& nSteps) : m_nSteps(nSteps) {}
    void _Do() override { ++m_nSteps; }
    int& m_nSteps;
};

class CCountingScript : public IScriptBase
{
public:
    explicit CCountingScript(int& nRuns) : m_nRuns(nRuns) {}
    bool Run() override
    {
        ++m_nRuns;
        return true;
    }
    void Serialize(CSLBuffer&) override {}
    int GetTypeId() const override { return SOTID_NONE; }
    int& m_nRuns;
};

// The AI runs in every state while the battle core is current, but for the network handshakes;
// the scripts run the first frame and every 1000 ms of game time, in the running state and in
// the scripts-only state.
TEST_F(CoreStep, AIEveryStepScriptsEverySecond)
{
    int nAISteps = 0;
    int nScriptRuns = 0;
    Player(1)->SetAI(new CCountingAI(nAISteps));
    Core().GetScriptingModule().AddScript(new CCountingScript(nScriptRuns));
    for (int i = 0; i < 40; ++i) // 2000 ms
        Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(nAISteps, 40);
    EXPECT_EQ(nScriptRuns, 1 + 2);

    Core().SetGameState(CCore::GS_PAUSED);
    for (int i = 0; i < 5; ++i)
        Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(nAISteps, 45);
    EXPECT_EQ(nScriptRuns, 3);

    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_DEPLOY;
    Core().SetGameState(CCore::GS_RUNNING);
    Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(nAISteps, 45);
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_BATTLE;
    Core().SetAIEnabled(false);
    Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(nAISteps, 45);

    // The peers of a network game wait for each other for different numbers of frames, and the
    // AI counts its steps: it waits with them.
    Core().SetAIEnabled(true);
    for (const int nState : {CCore::GS_HOST_WAITS_READYTOLOAD, CCore::GS_CLIENT_WAITS_STARTLOAD,
                             CCore::GS_HOST_WAITS_READYTOBATTLE, CCore::GS_CLIENT_WAITS_STARTBATTLE})
    {
        Core().SetGameStateDirect(nState);
        Core().RunOneFrame(FRAME_MS);
        EXPECT_EQ(nAISteps, 45) << nState;
    }
    Core().SetGameStateDirect(CCore::GS_RUNNING);
    Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(nAISteps, 46);
}

TEST_F(CoreStep, WithoutTheBattleSystemAFrameOnlyMovesTheClockAndDraws)
{
    Core().SetRunSystem(false);
    GiveSoldier(0, 0);
    m_realClock.AdvanceMilliseconds(1000);
    Core().GetTimeLog()->Update();
    m_realClock.AdvanceMilliseconds(40);
    EXPECT_TRUE(Core().RunOneFrame(FRAME_MS));
    EXPECT_EQ(Core().GetTimeLog()->GetFrameStep(), 40u);
    // Neither the forms nor the players were stepped.
    EXPECT_EQ(Form(0, 0)->m_nStateTime, 0u);
    EXPECT_EQ(Player(0)->GetScrumStrength(), 0);
    EXPECT_EQ(Core().GetFrameCounter(), 0u);
    ASSERT_EQ(m_screen.m_aFrames.size(), 1u);
    EXPECT_EQ(m_screen.m_aFrames[0].nFrameTime, -1);
}
} // namespace
