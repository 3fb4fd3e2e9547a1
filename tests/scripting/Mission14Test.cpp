// Mission 14 driven on its test battle by stepping the game: the loader's set-up, the verdicts of
// won and lost runs, the troop divider's nodes and choices, the street fights, the catapults,
// the counter-attacks and the horse raid; saved mid-street-fight it goes on to the same state,
// saved with a pass's orders still queued it goes on frame by frame as without the load,
// an older divider record builds its nodes again, and missing parts end the scripts with their
// texts.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/ChanneledQueue.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/CommandTypes.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission14/Mission14BattleGrounds.h"
#include "system/scripting/scripts/mission14/Mission14Catapults.h"
#include "system/scripting/scripts/mission14/Mission14CounterAttack.h"
#include "system/scripting/scripts/mission14/Mission14TroopDivider.h"
#include "system/scripting/scripts/mission14/Mission14Values.h"
#include "system/scripting/scripts/mission14/Mission14Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/MachineLevelForTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The computer's forms of the set-up: garrisons 0 to 10 (6 the square's archers), the catapults
// 11 and 12, the wall's archers 13.
constexpr int SET_UP_FORMS = 14;

const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

CMissionObjective* Objective(CScriptBattle& battle, int nIndex)
{
    return battle.MissionManager().GetMissionDesc()->GetObjective(nIndex);
}

void Own(CScriptBattle& battle, std::initializer_list<int> aLocations, int nPlayer)
{
    for (int nLocation : aLocations)
        battle.Core().GetVictoryLocations()[nLocation]->SetOwner(nPlayer < 0 ? nullptr : battle.Player(nPlayer));
}

CScriptMission14Win* Win(CScriptBattle& battle)
{
    return FindScript<CScriptMission14Win>(battle, SOTID_MISSION14_WIN);
}

CScriptMission14TroopDivider* Divider(CScriptBattle& battle)
{
    return FindScript<CScriptMission14TroopDivider>(battle, SOTID_MISSION14_TROOP_DIVIDER);
}

void KillForms(CScriptBattle& battle, int nPlayer, int nFirst, int nCount)
{
    for (int i = nFirst; i < nFirst + nCount && i < battle.Player(nPlayer)->GetFormCount(); ++i)
        KillForm(battle.Player(nPlayer)->GetForm(i));
}

bool Started(CScriptBattle& battle)
{
    if (!battle.StartMission("Mission14"))
        return false;
    StopTheComputersAIs(battle);
    return true;
}

// The human takes the square and three other locations at once, 3 s into the battle; the
// computer's forms fall, the counter-attacks' too, so that the locations stay his.
void TakeTheCity(CScriptBattle& battle)
{
    battle.RunUntil(3000);
    KillForms(battle, 1, 0, SET_UP_FORMS);
    Own(battle, {0, 1, 2, 3}, 0);
    RunToNextPass(battle);
}
} // namespace

TEST(Mission14, TheLoaderSetsTheMissionUpAndTheIntroIsRequestedOnce)
{
    CScriptBattle battle;
    ASSERT_TRUE(Started(battle));
    EXPECT_EQ(FirstMissing(battle.Log(),
                           {"Script SOTID_MISSION14_WIN added", "Script SOTID_MISSION14_BATTLEGROUNDS added",
                            "Script SOTID_MISSION14_CATAPULTS added", "Script SOTID_MISSION14_COUNTERATTACK added",
                            "Script SOTID_MISSION14_SKIRMISH added", "Script SOTID_MISSION14_TROOP_DIVIDER added",
                            "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                            "Script deleted, name: SOTID_MISSION14_LOADER"}),
              "");
    const auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    ASSERT_NE(pAI, nullptr);
    EXPECT_TRUE(pAI->GetStayPut());
    EXPECT_TRUE(pAI->IsRangeFightEnabled());
    EXPECT_EQ(pAI->GetGuardingRatioOffense(), 1.0f);
    EXPECT_EQ(pAI->GetGuardingRatioDefense(), 1.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(pAI->IsVLLeavable(i)) << i;
    // Each location is worth its kind's 2 points and ten more.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(battle.Core().GetVictoryLocations()[i]->GetVictoryPoints(), 2 + 10) << i;
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    ASSERT_EQ(Objective(battle, 0)->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(Objective(battle, 0)->GetWorldPoints()[0], D3DXVECTOR2(2600.0f, 1500.0f));
    const AArray<D3DXVECTOR2> aOthers = Objective(battle, 1)->GetWorldPoints();
    ASSERT_EQ(aOthers.GetCount(), 4);
    EXPECT_EQ(aOthers[0], D3DXVECTOR2(-4900.0f, 3500.0f));
    EXPECT_EQ(aOthers[3], D3DXVECTOR2(2600.0f, 6500.0f));
    EXPECT_EQ(battle.Core().GetTimeOfDay(), 0u);
    EXPECT_EQ(battle.Core().GetPrecipitation(), 0u);
    EXPECT_EQ(battle.Core().GetWind(), 0u);
    EXPECT_EQ(Objective(battle, 0)->GetState(), CMissionObjective::STATE_OPEN);
    EXPECT_EQ(Objective(battle, 1)->GetState(), CMissionObjective::STATE_OPEN);

    // Not in frame 0; in the first pass after it, and never again.
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m14_1.KSCF 0:3226 18000:3227 29000:3228"), 0);
    battle.RunUntil(1500);
    EXPECT_TRUE(Win(battle)->IsIntroPlayed());
    battle.RunUntil(10000);
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m14_1.KSCF 0:3226 18000:3227 29000:3228"), 1);
}

TEST(Mission14, TheWonRunTakesTheCityHoldsItAndTheReliefComes)
{
    CScriptBattle battle;
    CMachineLevelForTest level(battle.MissionManager(), 0);
    ASSERT_TRUE(Started(battle));
    TakeTheCity(battle);
    // Both objectives change in the one run, and the street fights begin in it.
    EXPECT_EQ(FirstMissing(battle.Log(), {"Main location occupied, mission objective changed",
                                          "3 locations occupied, mission objective changed", "CounterAttack on VL0",
                                          "CounterAttack on VL1", "CounterAttack on VL2", "CounterAttack on VL3"}),
              "");
    EXPECT_EQ(Objective(battle, 0)->GetState(), 0);
    EXPECT_EQ(Objective(battle, 0)->GetTitleId(), 3217u);
    EXPECT_EQ(Objective(battle, 0)->GetDescriptionId(), 3218u);
    EXPECT_EQ(Objective(battle, 1)->GetState(), 0);
    EXPECT_EQ(Objective(battle, 1)->GetTitleId(), 3219u);
    EXPECT_EQ(Objective(battle, 1)->GetDescriptionId(), 3220u);
    EXPECT_EQ(Shown(battle, 3222), 1);
    EXPECT_EQ(Shown(battle, 3223), 1);
    EXPECT_TRUE(gbBattleGroundsActive);
    EXPECT_GT(battle.Player(2)->GetFormCount(), 0);
    // The counter-attack on the square: the computer's six forms after its set-up's.
    EXPECT_EQ(gnCounterAttackFirstForm, SET_UP_FORMS);
    EXPECT_EQ(gnCounterAttackFormCount, 6);

    // Location 0 neutral after it was taken loses nothing; the square's wave standing gives no relief.
    Own(battle, {0}, -1);
    battle.RunUntil(battle.GameTime() + 3000);
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(Win(battle)->GetReliefCountdown(), static_cast<DWORD>(-1));
    Own(battle, {0}, 0);

    // The square's wave falls (four forms of 10 swordsmen, two of 14 archers at level 0).
    KillForms(battle, 1, SET_UP_FORMS, 6);
    const int nHumanForms = battle.Player(0)->GetFormCount();
    RunToNextPass(battle);
    ASSERT_EQ(battle.Player(0)->GetFormCount(), nHumanForms + 12);
    EXPECT_NE(Win(battle)->GetReliefCountdown(), static_cast<DWORD>(-1));
    // Each group's first form six chevaliers, the others of the drawn templates.
    for (int g = 0; g < 3; ++g)
    {
        const CForm* pFirst = battle.Player(0)->GetForm(nHumanForms + 4 * g);
        EXPECT_EQ(pFirst->GetUnitCount(), 6) << g;
        EXPECT_EQ(pFirst->GetRepresentativeUnit()->m_Properties.m_eType, 60u) << g;
    }
    // The countdown runs out in the fifth run after it started; the victory comes in the sixth.
    for (int nRun = 1; nRun < 5; ++nRun)
    {
        RunToNextPass(battle);
        EXPECT_FALSE(Win(battle)->IsVictoryPending()) << nRun;
    }
    RunToNextPass(battle);
    EXPECT_TRUE(Win(battle)->IsVictoryPending());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    RunToNextPass(battle);
    EXPECT_NE(battle.Log().find("Human has won"), std::string::npos);
    EXPECT_EQ(Objective(battle, 0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(Shown(battle, 2544), 1);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_FALSE(gbBattleGroundsActive); // reset by the win script, which has ended
    EXPECT_EQ(gnCounterAttackFirstForm, -1);
}

TEST(Mission14, LostRunsTheSquareOrALocationFallsOrTheMainHeroDies)
{
    const struct
    {
        const char* pszCase;
        int nLostLocation; // -1: the main hero dies
        const char* pszLog;
        const char* pszMessage;
        int nFailedObjective;
    } cases[] = {{"the square falls", 0, "Main location lost, AI has won", "ShowMessage 2545 15000 53", 0},
                 {"one of the three falls", 2, "Could not keep 3 locations, AI has won", "ShowMessage 2545 15000 53", 1},
                 {"the main hero dies", -1, "Main hero is dead, AI has won", "ShowMessage 2546 -1 53", -1}};
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(Started(battle));
        TakeTheCity(battle);
        ASSERT_EQ(Objective(battle, 1)->GetState(), 0) << c.pszCase;
        if (c.nLostLocation == 2)
            Own(battle, {2}, -1); // neutral: the human holds two
        else if (c.nLostLocation == 0)
            Own(battle, {0}, 1);
        else
            KillForm(battle.Form(0, "Knights"));
        RunToNextPass(battle);
        EXPECT_NE(battle.Log().find(c.pszLog), std::string::npos) << c.pszCase;
        EXPECT_EQ(CountOf(Requests(battle), c.pszMessage), 1) << c.pszCase;
        if (c.nFailedObjective >= 0)
        {
            EXPECT_EQ(Objective(battle, c.nFailedObjective)->GetState(), CMissionObjective::STATE_FAILED) << c.pszCase;
        }
        EXPECT_TRUE(battle.Player(1)->HasWon()) << c.pszCase;
        EXPECT_FALSE(battle.Player(0)->HasWon()) << c.pszCase;
        EXPECT_EQ(Win(battle), nullptr) << c.pszCase;
    }
}

namespace
{
// Every node of the divider empty, its needs and maxima 0, the computer's forms standing again.
void ClearNodes(CScriptBattle& battle, CScriptMission14TroopDivider& divider)
{
    for (SDefenseNode& node : divider.GetNodes())
    {
        node.aStationed.RemoveAll();
        node.aMoving.RemoveAll();
        node.nRequirement = 0;
        node.nStationedMin = 0;
        node.nUploadMax = 0;
    }
    for (int i = 0; i < battle.Player(1)->GetFormCount(); ++i)
        battle.Player(1)->GetForm(i)->SetState(CForm::STATE_STANDING);
}

void Station(CScriptBattle& battle, SDefenseNode& node, std::initializer_list<int> aForms)
{
    for (int nForm : aForms)
        node.aStationed.Add(CFormLink(battle.Player(1)->GetForm(nForm)));
}

std::vector<int> IndicesOf(const AArray<CFormLink>& aLinks)
{
    std::vector<int> aIndices;
    for (const CFormLink& link : aLinks)
        aIndices.push_back(link.Get() ? link.Get()->GetIndex() : -1);
    return aIndices;
}

// Living soldiers of the computer's form cut to the count.
void CutTo(CScriptBattle& battle, int nForm, int nLiving)
{
    CForm* pForm = battle.Player(1)->GetForm(nForm);
    for (int i = 0; i < pForm->GetUnitCount() && pForm->GetLivingUnitCount() > nLiving; ++i)
        if (pForm->GetUnit(i)->IsAlive())
            pForm->GetUnit(i)->Kill();
}

constexpr int WALL0 = 0;
constexpr int WALL1 = 1;
constexpr int WALL2 = 2;
constexpr int WALL3 = 3;
constexpr int RESERVE1 = 5;
constexpr int VL4 = 10;
// Forms of the computer by their part in the cases.
constexpr int MELEE_A = 0;
constexpr int MELEE_B = 1;
constexpr int MELEE_BIG = 2; // 30 soldiers, the others 20
constexpr int ARCHERS_A = 6;
constexpr int ARCHERS_B = 13;
constexpr int CATAPULT = 11;
} // namespace

TEST(Mission14, TheTroopDividerBuildsItsNodesAtHalfScaleAndLogsTheTable)
{
    CScriptBattle battle;
    CMachineLevelForTest level(battle.MissionManager(), 1);
    ASSERT_TRUE(Started(battle));
    // Frame 0 runs the loader; the divider builds its nodes in its first run, the next pass.
    ASSERT_FALSE(Divider(battle)->IsInitialised());
    RunToNextPass(battle);
    const CScriptMission14TroopDivider* pDivider = Divider(battle);
    ASSERT_NE(pDivider, nullptr);
    ASSERT_TRUE(pDivider->IsInitialised());
    const AArray<SDefenseNode>& aNodes = pDivider->GetNodes();
    ASSERT_EQ(aNodes.GetCount(), 11);
    EXPECT_EQ(aNodes[6].nUploadMax, 120);
    EXPECT_EQ(aNodes[6].nStationedMin, 80);
    // The other locations' maxima count the forms stationed at them: one each, two at VL3 (its
    // garrison and a catapult).
    const int aUploadMax[] = {20, 20, 40, 20};
    for (int i = 7; i < 11; ++i)
    {
        EXPECT_EQ(aNodes[i].nStationedMin, 40) << i;
        EXPECT_EQ(aNodes[i].nUploadMax, aUploadMax[i - 7]) << i;
    }
    const std::string sLog = battle.Log();
    EXPECT_EQ(FirstMissing(sLog,
                           {"Scripting: Defense Nodes:\n",
                            "Scripting: 0. Wall0 Req: 0 StaMin:0 UplMax:0 StaForms: 0  MovForms:  Neigbours:Wall1 VL2 \n",
                            "Scripting: 1. Wall1 Req: 0 StaMin:0 UplMax:0 StaForms: 13  MovForms:  Neigbours:Wall0 Wall2 "
                            "VL1 \n",
                            "Scripting: 2. Wall2 Req: 0 StaMin:0 UplMax:0 StaForms: 12  MovForms:  Neigbours:Wall1 Wall3 "
                            "VL1 \n",
                            "Scripting: 3. Wall3 Req: 0 StaMin:0 UplMax:0 StaForms: 1  MovForms:  Neigbours:Wall2 "
                            "Reserve1 VL0 VL4 \n",
                            "Scripting: 4. Reserve0 Req: 0 StaMin:0 UplMax:0 StaForms: 2  MovForms:  Neigbours:VL2 VL3 \n",
                            "Scripting: 5. Reserve1 Req: 0 StaMin:0 UplMax:0 StaForms: 3  MovForms:  Neigbours:Wall3 VL0 "
                            "VL1 VL3 VL4 \n",
                            "Scripting: 6. VL0 Req: 80 StaMin:80 UplMax:120 StaForms: 4 5 6  MovForms:  Neigbours:Wall3 "
                            "Reserve1 VL1 VL2 VL3 \n",
                            "Scripting: 7. VL1 Req: 40 StaMin:40 UplMax:20 StaForms: 7  MovForms:  Neigbours:Wall1 Wall2 "
                            "Wall3 Reserve1 VL0 VL2 \n",
                            "Scripting: 8. VL2 Req: 40 StaMin:40 UplMax:20 StaForms: 8  MovForms:  Neigbours:Wall0 "
                            "Reserve0 VL0 VL1 VL3 \n",
                            "Scripting: 9. VL3 Req: 40 StaMin:40 UplMax:40 StaForms: 9 11  MovForms:  Neigbours:Reserve0 "
                            "Reserve1 VL0 VL2 \n",
                            "Scripting: 10. VL4 Req: 40 StaMin:40 UplMax:20 StaForms: 10  MovForms:  Neigbours:Wall3 "
                            "Reserve1 VL0 VL1 \n"}),
              "");
}

TEST(Mission14, UploadFormChoosesTheFormANeighbourCanSpare)
{
    CScriptBattle battle;
    ASSERT_TRUE(Started(battle));
    RunToNextPass(battle);
    CScriptMission14TroopDivider* pDivider = Divider(battle);
    ASSERT_NE(pDivider, nullptr);
    // VL4 pulls from Wall3, Reserve1, VL0 and VL1, in that order.
    struct SCase
    {
        const char* pszCase;
        std::vector<int> aWall3;
        std::vector<int> aReserve1;
        std::vector<int> aFighting;
        int nWall3Requirement;
        int nWall3UploadMax;
        bool bForced;
        int nExpected; // the form given, -1 none
    };
    const SCase cases[] = {
        {"no stationed form", {}, {}, {}, 0, 0, true, -1},
        {"the only non-fighting candidate is ranged", {MELEE_A, ARCHERS_A, MELEE_B}, {}, {MELEE_A, MELEE_B}, 0, 0, true,
         ARCHERS_A},
        {"ranged forms outnumber the others", {MELEE_A, ARCHERS_A, ARCHERS_B}, {}, {}, 0, 0, true, ARCHERS_A},
        {"a tie keeps the other form", {ARCHERS_A, MELEE_A}, {}, {}, 0, 0, true, MELEE_A},
        {"only fighting forms", {MELEE_A}, {}, {MELEE_A}, 0, 0, true, -1},
        {"equal surpluses keep the earlier neighbour", {MELEE_A}, {MELEE_B}, {}, 0, 0, true, MELEE_A},
        {"a larger surplus later wins", {MELEE_A}, {MELEE_BIG}, {}, 0, 0, true, MELEE_BIG},
        {"the surplus short of the form", {MELEE_A}, {}, {}, 1, 0, true, -1},
        {"forced, the maximum is not asked", {MELEE_A}, {}, {}, 0, 1, true, MELEE_A},
        {"free, the maximum is asked too", {MELEE_A}, {}, {}, 0, 1, false, -1},
        {"a catapult counts but is never given", {CATAPULT, MELEE_A}, {}, {}, 1, 0, true, MELEE_A},
        {"a catapult alone", {CATAPULT}, {}, {}, 0, 0, true, -1},
    };
    CutTo(battle, ARCHERS_A, 20);
    CutTo(battle, ARCHERS_B, 20);
    for (const SCase& c : cases)
    {
        ClearNodes(battle, *pDivider);
        SDefenseNode& wall3 = pDivider->GetNodes()[WALL3];
        for (int nForm : c.aWall3)
            Station(battle, wall3, {nForm});
        for (int nForm : c.aReserve1)
            Station(battle, pDivider->GetNodes()[RESERVE1], {nForm});
        for (int nForm : c.aFighting)
            battle.Player(1)->GetForm(nForm)->SetState(CForm::STATE_FIGHTING);
        wall3.nRequirement = c.nWall3Requirement;
        wall3.nUploadMax = c.nWall3UploadMax;
        const CForm* pGiven = pDivider->UploadForm(pDivider->GetNodes()[VL4], c.bForced);
        EXPECT_EQ(pGiven ? pGiven->GetIndex() : -1, c.nExpected) << c.pszCase;
        EXPECT_TRUE(pDivider->GetNodes()[VL4].aMoving.GetCount() == 0) << c.pszCase;
        if (pGiven)
        {
            EXPECT_EQ(IndicesOf(wall3.aStationed).size() + IndicesOf(pDivider->GetNodes()[RESERVE1].aStationed).size(),
                      c.aWall3.size() + c.aReserve1.size() - 1)
                << c.pszCase;
        }
    }
    const std::string sLog = battle.Log();
    EXPECT_NE(sLog.find("Uploading node VL4 from node Wall3 with form 6\n"), std::string::npos);
    EXPECT_NE(sLog.find("Uploading node VL4 from node Reserve1 with form 2\n"), std::string::npos);
}

TEST(Mission14, TheForcedPassComesBeforeTheFreeOneAndFormsOnTheirWayAreTakenInOrDropped)
{
    CScriptBattle battle;
    ASSERT_TRUE(Started(battle));
    RunToNextPass(battle);
    CScriptMission14TroopDivider* pDivider = Divider(battle);
    ASSERT_NE(pDivider, nullptr);
    AArray<SDefenseNode>& aNodes = pDivider->GetNodes();
    // Wall1 needs 10 and may fill to 100: the forced pass serves it from Wall0 (equal surpluses,
    // the earlier neighbour), and the free pass leaves it out: Wall2 keeps its form.
    ClearNodes(battle, *pDivider);
    Station(battle, aNodes[WALL0], {MELEE_A});
    Station(battle, aNodes[WALL2], {MELEE_B});
    aNodes[WALL1].nStationedMin = 10;
    aNodes[WALL1].nUploadMax = 100;
    ASSERT_TRUE(pDivider->Run());
    EXPECT_EQ(IndicesOf(aNodes[WALL1].aMoving), std::vector<int>{MELEE_A});
    EXPECT_EQ(IndicesOf(aNodes[WALL2].aStationed), std::vector<int>{MELEE_B});
    const CForm* pSent = battle.Player(1)->GetForm(MELEE_A);
    EXPECT_TRUE(pSent->GetFlag14());
    EXPECT_EQ(pSent->GetEngageRadius(), 1500);
    // Not served in the forced pass (it needs nothing), it pulls one form in the free pass.
    ClearNodes(battle, *pDivider);
    Station(battle, aNodes[WALL0], {MELEE_A});
    Station(battle, aNodes[WALL2], {MELEE_B});
    aNodes[WALL1].nUploadMax = 100;
    ASSERT_TRUE(pDivider->Run());
    EXPECT_EQ(IndicesOf(aNodes[WALL1].aMoving), std::vector<int>{MELEE_A});
    EXPECT_EQ(IndicesOf(aNodes[WALL2].aStationed), std::vector<int>{MELEE_B});
    // A ranged form sent gets the longer engage radius.
    ClearNodes(battle, *pDivider);
    Station(battle, aNodes[WALL0], {ARCHERS_A});
    aNodes[WALL1].nUploadMax = 100;
    ASSERT_TRUE(pDivider->Run());
    EXPECT_EQ(battle.Player(1)->GetForm(ARCHERS_A)->GetEngageRadius(), 3000);

    // On their way: one arrives, one starts fighting, one dies; only the first is stationed.
    ClearNodes(battle, *pDivider);
    for (int nForm : {MELEE_A, MELEE_B, MELEE_BIG})
        aNodes[WALL1].aMoving.Add(CFormLink(battle.Player(1)->GetForm(nForm)));
    SendForm(battle, battle.Player(1)->GetForm(MELEE_A), aNodes[WALL1].vPosition);
    battle.RunFrames(1);
    battle.Player(1)->GetForm(MELEE_B)->SetState(CForm::STATE_FIGHTING);
    KillForm(battle.Player(1)->GetForm(MELEE_BIG));
    ASSERT_TRUE(pDivider->Run());
    EXPECT_EQ(IndicesOf(aNodes[WALL1].aStationed), std::vector<int>{MELEE_A});
    EXPECT_TRUE(aNodes[WALL1].aMoving.GetCount() == 0);
}

namespace
{
CScriptMission14BattleGrounds* Grounds(CScriptBattle& battle)
{
    return FindScript<CScriptMission14BattleGrounds>(battle, SOTID_MISSION14_BATTLEGROUNDS);
}

int SideSoldiers(const AArray<CFormLink>& aForms)
{
    int nLiving = 0;
    for (const CFormLink& form : aForms)
        for (int i = 0; form.Get() && i < form->GetUnitCount(); ++i)
            nLiving += form->GetUnit(i)->IsAlive() ? 1 : 0;
    return nLiving;
}

// The side's living soldiers on the ground cut to the count, its latest forms first.
void CutSideTo(const AArray<CFormLink>& aForms, int nLiving)
{
    for (int f = aForms.GetCount() - 1; f >= 0 && SideSoldiers(aForms) > nLiving; --f)
        for (int i = 0; i < aForms[f]->GetUnitCount() && SideSoldiers(aForms) > nLiving; ++i)
            if (aForms[f]->GetUnit(i)->IsAlive())
                aForms[f]->GetUnit(i)->Kill();
}
} // namespace

TEST(Mission14, TheStreetFightsKeepBothSidesAboveFifteenAtMachineLevelZero)
{
    CScriptBattle battle;
    CMachineLevelForTest level(battle.MissionManager(), 0);
    ASSERT_TRUE(Started(battle));
    battle.RunUntil(3000);
    CScriptMission14BattleGrounds* pGrounds = Grounds(battle);
    ASSERT_NE(pGrounds, nullptr);
    EXPECT_FALSE(pGrounds->IsInitialised()); // idle until the street-fight phase
    EXPECT_EQ(battle.Player(2)->GetFormCount(), 0);
    TakeTheCity(battle);
    ASSERT_TRUE(pGrounds->IsInitialised());
    const AArray<SBattleGround>& aGrounds = pGrounds->GetGrounds();
    ASSERT_EQ(aGrounds.GetCount(), 2);
    // In the phase's first run both sides of both grounds get a form: player 3's are "fatamida".
    for (int g = 0; g < 2; ++g)
    {
        ASSERT_GE(aGrounds[g].aSideAForms.GetCount(), 1) << g;
        ASSERT_GE(aGrounds[g].aSideBForms.GetCount(), 1) << g;
        EXPECT_EQ(aGrounds[g].aSideAForms[0]->GetPlayer(), battle.Player(2)) << g;
        EXPECT_EQ(aGrounds[g].aSideBForms[0]->GetName(), CString("fatamida")) << g;
        EXPECT_EQ(aGrounds[g].aSideBForms[0]->GetEngageRadius(), 1500) << g;
    }
    EXPECT_EQ(aGrounds[1].aFightPoints[0], VECTOR(6500.0f, 6500.0f, 0.0f));
    // Filled up over a few runs, each side then gets a form only below 15 living soldiers.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pGrounds->Run());
    const SBattleGround& ground = aGrounds[0];
    ASSERT_GE(SideSoldiers(ground.aSideAForms), 15);
    ASSERT_GE(SideSoldiers(ground.aSideBForms), 15);
    const struct
    {
        int nSideA;
        int nSideB;
        int nNewA;
        int nNewB;
    } cases[] = {{15, 15, 0, 0}, {14, 15, 1, 0}, {15, 14, 0, 1}, {3, 0, 1, 1}};
    for (const auto& c : cases)
    {
        CutSideTo(ground.aSideAForms, c.nSideA);
        CutSideTo(ground.aSideBForms, c.nSideB);
        battle.RunFrames(1); // the forms count their dead
        const int nA = ground.aSideAForms.GetCount();
        const int nB = ground.aSideBForms.GetCount();
        const int nPlayer2 = battle.Player(2)->GetFormCount();
        ASSERT_TRUE(pGrounds->Run());
        EXPECT_EQ(ground.aSideAForms.GetCount(), nA + c.nNewA) << c.nSideA << " " << c.nSideB;
        EXPECT_EQ(ground.aSideBForms.GetCount(), nB + c.nNewB) << c.nSideA << " " << c.nSideB;
        if (c.nNewA)
        {
            EXPECT_EQ(battle.Player(2)->GetForm(nPlayer2), ground.aSideAForms[nA].Get());
        }
        for (int i = 0; i < 3 && (SideSoldiers(ground.aSideAForms) < 15 || SideSoldiers(ground.aSideBForms) < 15); ++i)
            pGrounds->Run();
    }
}

TEST(Mission14, TheCatapultsAimAtHumanFormsInRangeUnlessShooting)
{
    CScriptBattle battle;
    ASSERT_TRUE(Started(battle));
    RunToNextPass(battle);
    auto* pCatapults = FindScript<CScriptMission14Catapults>(battle, SOTID_MISSION14_CATAPULTS);
    ASSERT_NE(pCatapults, nullptr);
    ASSERT_EQ(pCatapults->GetCatapults().GetCount(), 2);
    EXPECT_EQ(pCatapults->GetCatapults()[0]->GetIndex(), CATAPULT);
    CForm* pCatapult = battle.Player(1)->GetForm(CATAPULT);
    CForm* pTarget = battle.Form(0, "South");
    SendForm(battle, pTarget, VECTOR(2300.0f, -2800.0f, 0.0f));
    battle.RunFrames(1);
    ASSERT_GT(pCatapult->GetMissileRange(), 0.0f);
    // In sight once a visibility pass has seen it there.
    for (int i = 0; i < 100 && pCatapult->CollectFormsInRange(battle.Player(0), pCatapult->GetMissileRange()).GetCount() == 0;
         ++i)
        battle.RunFrames(1);
    const std::string sLine = "Catapult 0 is shooting at form " + std::to_string(pTarget->GetIndex()) + "\n";
    // While its shooting flag stays set it is not aimed again.
    pCatapult->SetFlag(CForm::FLAG_SHOOTING, true);
    pCatapults->Run();
    EXPECT_EQ(battle.Log().find(sLine), std::string::npos);
    pCatapult->SetFlag(CForm::FLAG_SHOOTING, false);
    pCatapults->Run();
    EXPECT_NE(battle.Log().find(sLine), std::string::npos);
    EXPECT_EQ(battle.Log().find("Catapult 1 is shooting"), std::string::npos); // nothing in its range
    // A dead catapult is skipped; collecting again lists each catapult once.
    KillForm(pCatapult);
    const size_t nBefore = battle.Log().size();
    pCatapults->Run();
    EXPECT_EQ(battle.Log().find("Catapult 0 is shooting", nBefore), std::string::npos);
    pCatapults->CollectCatapults();
    EXPECT_EQ(pCatapults->GetCatapults().GetCount(), 2);
}

TEST(Mission14, EachLocationIsCounterAttackedOnceTheFirstTimeTheHumanHoldsIt)
{
    CScriptBattle battle;
    ASSERT_TRUE(Started(battle));
    battle.RunUntil(3000);
    Own(battle, {3}, 0);
    RunToNextPass(battle);
    EXPECT_NE(battle.Log().find("CounterAttack on VL3"), std::string::npos);
    // Location 3 before the square: the relief's values stay unset.
    EXPECT_EQ(gnCounterAttackFirstForm, -1);
    EXPECT_EQ(gnCounterAttackFormCount, -1);
    ASSERT_EQ(battle.Player(1)->GetFormCount(), SET_UP_FORMS + 3);
    EXPECT_EQ(battle.Player(1)->GetForm(SET_UP_FORMS + 2)->GetRepresentativeUnit()->m_Properties.m_eType, 53u);

    Own(battle, {0}, 0);
    RunToNextPass(battle);
    EXPECT_EQ(gnCounterAttackFirstForm, SET_UP_FORMS + 3);
    EXPECT_EQ(gnCounterAttackFormCount, 6);
    ASSERT_EQ(battle.Player(1)->GetFormCount(), SET_UP_FORMS + 9);
    // Wave 0: archers third and sixth, 48 of them, swordsmen 36, at machine level 3.
    const unsigned aTypes[] = {38, 38, 53, 38, 38, 53};
    for (int j = 0; j < 6; ++j)
    {
        const CForm* pForm = battle.Player(1)->GetForm(SET_UP_FORMS + 3 + j);
        EXPECT_EQ(pForm->GetRepresentativeUnit()->m_Properties.m_eType, aTypes[j]) << j;
        EXPECT_EQ(pForm->GetUnitCount(), aTypes[j] == 53 ? 48 : 36) << j;
        EXPECT_EQ(pForm->GetEngageRadius(), aTypes[j] == 53 ? 3000 : 1500) << j;
        EXPECT_FALSE(pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK)) << j;
    }
    // Lost and taken again: no second wave.
    Own(battle, {3}, -1);
    RunToNextPass(battle);
    Own(battle, {3}, 0);
    RunToNextPass(battle);
    size_t nWaves = 0;
    for (size_t nAt = battle.Log().find("CounterAttack on VL3"); nAt != std::string::npos;
         nAt = battle.Log().find("CounterAttack on VL3", nAt + 1))
        ++nWaves;
    EXPECT_EQ(nWaves, 1u);
    EXPECT_EQ(battle.Player(1)->GetFormCount(), SET_UP_FORMS + 9);
}

TEST(Mission14, TheHorseRaidComesInTheFirstRunAfterTheFirstMinute)
{
    {
        CScriptBattle battle;
        ASSERT_TRUE(Started(battle));
        battle.RunUntil(60050);
        EXPECT_EQ(battle.Log().find("Skirmishers started"), std::string::npos);
        ASSERT_NE(FindScript<IScriptBase>(battle, SOTID_MISSION14_SKIRMISH), nullptr);
        const int nBefore = battle.Player(1)->GetFormCount();
        RunToNextPass(battle);
        EXPECT_NE(battle.Log().find("Skirmishers started"), std::string::npos);
        EXPECT_EQ(Shown(battle, 3221), 1);
        EXPECT_EQ(FindScript<IScriptBase>(battle, SOTID_MISSION14_SKIRMISH), nullptr);
        ASSERT_EQ(battle.Player(1)->GetFormCount(), nBefore + 6);
        battle.RunFrames(1);
        for (int i = 0; i < 6; ++i)
        {
            const CForm* pRaider = battle.Player(1)->GetForm(nBefore + i);
            EXPECT_EQ(pRaider->GetRepresentativeUnit()->m_Properties.m_eType, 17u) << i;
            EXPECT_EQ(pRaider->GetUnitCount(), 21) << i;
            ASSERT_NE(pRaider->GetEnemy(), nullptr) << i;
            EXPECT_EQ(pRaider->GetEnemy()->GetForm(), battle.Player(0)->GetForm(i / 2)) << i;
        }
    }
    // With one human form the raid's last four forms get no order.
    CScriptBattle small(-8000.0f, 80.0f);
    small.AddPlayer(false);
    small.AddPlayer(true);
    small.AddForm(0, {"Knights", 8, 5000, 5000});
    small.AddScriptKey("SOTID_MISSION14_SKIRMISH");
    ASSERT_TRUE(small.Start());
    small.RunUntil(62000);
    ASSERT_EQ(small.Player(1)->GetFormCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(small.Player(1)->GetForm(i)->GetEnemy() != nullptr, i < 2) << i;
}

namespace
{
// The human's form that keeps clear of the horse raid's.
constexpr int SQUIRES = 3;

int CountMoving(CScriptBattle& battle)
{
    int nMoving = 0;
    for (const SDefenseNode& node : Divider(battle)->GetNodes())
        nMoving += node.aMoving.GetCount();
    return nMoving;
}

// The locations' garrisons fall and the human holds the square and three more; the walls and the
// reserves send what they can spare to the locations.
void TakeTheLocations(CScriptBattle& battle)
{
    battle.RunUntil(3000);
    KillForms(battle, 1, 4, 7);
    Own(battle, {0, 1, 2, 3}, 0);
    RunToNextPass(battle);
}
} // namespace

TEST(Mission14, SavedMidStreetFightItGoesOnToTheSameStatesAndVerdict)
{
    constexpr int HASHES = 5;
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::vector<std::uint64_t> aHashes;
    bool bHumanWon = false;
    bool bComputerWon = false;
    {
        CScriptBattle battle;
        CMachineLevelForTest level(battle.MissionManager(), 0);
        ASSERT_TRUE(Started(battle));
        // The human's squires stand by the first wall before the divider's second pass: the wall
        // needs its form while they are near, so location 2 cannot pull it.
        CForm* pSquires = battle.Player(0)->GetForm(SQUIRES);
        const VECTOR vSquiresHome = pSquires->GetPosition();
        SendForm(battle, pSquires, VECTOR(-2500.0f, -2000.0f, 0.0f));
        battle.RunFrames(2);
        TakeTheLocations(battle);
        ASSERT_TRUE(gbBattleGroundsActive);
        ASSERT_EQ(IndicesOf(Divider(battle)->GetNodes()[WALL0].aStationed), std::vector<int>{MELEE_A});
        // The square's wave falls: the relief comes. The squires leave: location 2 pulls the
        // wall's form, which is on its way at the save.
        KillForms(battle, 1, SET_UP_FORMS, 6);
        SendForm(battle, pSquires, vSquiresHome);
        RunToNextPass(battle);
        ASSERT_NE(Win(battle)->GetReliefCountdown(), static_cast<DWORD>(-1));
        ASSERT_FALSE(Win(battle)->IsVictoryPending());
        ASSERT_GT(battle.Player(3)->GetFormCount(), 0);
        // Saved right after the pass, its orders still queued, the pulled form in its node's
        // moving list.
        ASSERT_GT(battle.Core().GetCommandQueue().GetCount(), 1);
        ASSERT_GT(CountMoving(battle), 0);
        save = battle.Save();
        nSavedAt = battle.RealMs();
        for (int i = 0; i < HASHES; ++i)
        {
            battle.RunFrames(100);
            aHashes.push_back(battle.Hash());
        }
        bHumanWon = battle.Player(0)->HasWon();
        bComputerWon = battle.Player(1)->HasWon();
        EXPECT_TRUE(bHumanWon || bComputerWon);
    }
    EXPECT_FALSE(gbBattleGroundsActive); // reset with the battle's scripts
    CScriptBattle battle;
    CMachineLevelForTest level(battle.MissionManager(), 0);
    ASSERT_TRUE(Started(battle));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    StopTheComputersAIs(battle);
    // The held objectives stay held across the load that made the win script anew.
    EXPECT_EQ(Objective(battle, 0)->GetState(), 0);
    EXPECT_EQ(Objective(battle, 1)->GetState(), 0);
    EXPECT_EQ(Objective(battle, 0)->GetTitleId(), 3217u);
    EXPECT_TRUE(gbBattleGroundsActive);
    EXPECT_NE(Win(battle)->GetReliefCountdown(), static_cast<DWORD>(-1));
    EXPECT_TRUE(Divider(battle)->IsInitialised());
    for (int i = 0; i < HASHES; ++i)
    {
        battle.RunFrames(100);
        EXPECT_EQ(battle.Hash(), aHashes[static_cast<size_t>(i)]) << "after " << 100 * (i + 1) << " frames";
    }
    EXPECT_EQ(battle.Player(0)->HasWon(), bHumanWon);
    EXPECT_EQ(battle.Player(1)->HasWon(), bComputerWon);
    EXPECT_EQ(Divider(battle)->GetNodes().GetCount(), 11);
}

TEST(Mission14, TheTroopDividerRecordAcrossVersionsAndForgedRecords)
{
    CScriptBattle battle;
    ASSERT_TRUE(Started(battle));
    RunToNextPass(battle);
    const CScriptMission14TroopDivider* pRunning = Divider(battle);
    ASSERT_NE(pRunning, nullptr);
    // An older record, the flag alone: the nodes are built again, and distribute, at the next run.
    battle.Core().SetSaveVersion(CScriptMission14TroopDivider::VERSION_NODES - 1);
    CScriptMission14TroopDivider older;
    SLoadStream oldIn(Stored([](CSLBuffer& out) { out.PutBool(true); }));
    older.Serialize(oldIn.stream);
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    EXPECT_FALSE(older.IsInitialised());
    ASSERT_TRUE(older.Run());
    ASSERT_EQ(older.GetNodes().GetCount(), 11);
    EXPECT_EQ(older.GetNodes()[6].nUploadMax, 240);
    EXPECT_GT(older.GetNodes()[6].aStationed.GetCount(), 0);

    // The current record round-trips, stored again before its next run too, and carries the lists.
    const std::vector<BYTE> abStored = Stored([&](CSLBuffer& out) { const_cast<CScriptMission14TroopDivider*>(pRunning)->Serialize(out); });
    CScriptMission14TroopDivider loaded;
    SLoadStream in(abStored);
    loaded.Serialize(in.stream);
    EXPECT_TRUE(loaded.IsInitialised());
    EXPECT_EQ(Stored([&](CSLBuffer& out) { loaded.Serialize(out); }), abStored);
    ASSERT_TRUE(loaded.Run());
    ASSERT_EQ(loaded.GetNodes().GetCount(), 11);
    EXPECT_EQ(loaded.GetNodes()[6].sName, CString("VL0"));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(loaded.GetNodes()[i].nUploadMax, pRunning->GetNodes()[i].nUploadMax) << i;

    // A record of some nodes, or an initialised one of none, is forged.
    for (int nCount : {0, 5, 12})
    {
        const std::vector<BYTE> abForged = Stored(
            [nCount](CSLBuffer& out)
            {
                out.PutBool(true);
                out.PutInt(nCount);
            });
        CScriptMission14TroopDivider forged;
        SLoadStream forgedIn(abForged);
        EXPECT_ANY_THROW(forged.Serialize(forgedIn.stream)) << nCount;
    }
}

TEST(Mission14, MissingObjectivesHeroLocationsOrAIEndTheScriptsWithTheirTexts)
{
    {
        // No mission objectives: the loader makes nothing.
        CScriptBattle battle(-8000.0f, 80.0f);
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        battle.AddForm(0, {"Knights", 8, 0, -4000});
        battle.AddScriptKey("SOTID_MISSION14_LOADER");
        ASSERT_TRUE(battle.Start());
        battle.RunUntil(2000);
        EXPECT_NE(battle.Log().find("Mission objective count is less then 2, script aborted"), std::string::npos);
        EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 0);
    }
    for (bool bHero : {false, true})
    {
        // Two objectives, no location, no level-0 AI; with and without the main hero.
        CScriptBattle battle(-8000.0f, 80.0f);
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        CScriptBattle::SForm knights{"Knights", 8, 0, -4000};
        knights.nHeroType = 6;
        battle.AddForm(0, knights);
        battle.AddScriptKey("SOTID_MISSION14_LOADER");
        auto pDesc = std::make_unique<CMissionDesc>();
        pDesc->AddObjective(CMissionObjective());
        pDesc->AddObjective(CMissionObjective());
        battle.MissionManager().SetMissionDesc(std::move(pDesc));
        ASSERT_TRUE(battle.Start());
        if (bHero)
            battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
        battle.RunUntil(3000);
        const std::string sLog = battle.Log();
        EXPECT_NE(sLog.find("Can't get VL0, script aborted"), std::string::npos) << bHero;
        EXPECT_EQ(sLog.find("Main hero not found, how is this possible?") == std::string::npos, bHero) << bHero;
        EXPECT_NE(sLog.find("Script deleted, name: SOTID_MISSION14_WIN"), std::string::npos) << bHero;
        EXPECT_NE(sLog.find("Cannot get AI, script aborted"), std::string::npos) << bHero;
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING) << bHero;
    }
    {
        // Four locations: the divider ends.
        CScriptBattle battle;
        ASSERT_TRUE(Started(battle));
        AArray<CVictoryLocationBase*>& aLocations = battle.Core().GetVictoryLocations();
        CVictoryLocationBase* pLast = aLocations[4];
        aLocations.RemoveAt(4);
        delete pLast;
        RunToNextPass(battle);
        EXPECT_NE(battle.Log().find("5 VLs are mandatory in this mission"), std::string::npos);
        EXPECT_EQ(Divider(battle), nullptr);
    }
}


namespace
{
struct SQueuedKinds
{
    std::set<ULONG> aTypes;
    int nSimulationOrders = 0;
    int nOthers = 0;
};

SQueuedKinds QueuedKinds(CScriptBattle& battle)
{
    SQueuedKinds kinds;
    const ChanneledQueue& queue = battle.Core().GetCommandQueue();
    for (int i = 0; i < queue.GetCount(); ++i)
    {
        const CCommandItem& item = queue.GetItemAt((queue.GetHead() + i) % queue.GetCapacity());
        kinds.aTypes.insert(item.cmdType);
        ++(item.fSimulationOrder ? kinds.nSimulationOrders : kinds.nOthers);
    }
    return kinds;
}

// A living soldier on the net without a cell: its place in the formation lay off the net when
// its form was set up, so it stands where it was made.
bool HasSoldierWithoutCell(CScriptBattle& battle)
{
    for (int p = 0; p < battle.Core().GetPlayerCount(); ++p)
        for (int f = 0; f < battle.Player(p)->GetFormCount(); ++f)
        {
            const CForm* pForm = battle.Player(p)->GetForm(f);
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
            {
                const CUnit* pUnit = pForm->GetUnit(u);
                const VECTOR& v = pUnit->GetPositionDir().m_vPosition;
                if (pUnit->IsAlive() && !pUnit->GetCell() && battle.Core().GetBattleNet()->GetCellAt(v.x, v.y))
                    return true;
            }
        }
    return false;
}
} // namespace

// Saved in the frame of a scripting pass, with the pass's orders and a player's order still
// queued and the relief's new soldiers not yet on their places, the battle loaded into a fresh
// game goes on in every frame as the one that saved.
TEST(Mission14, SavedWithThePassOrdersQueuedItGoesOnAsWithoutTheLoad)
{
    constexpr int EVERY_FRAME = 20;
    constexpr int EVERY_100 = 5;
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::vector<std::uint64_t> aHashes;
    {
        CScriptBattle battle;
        CMachineLevelForTest level(battle.MissionManager(), 0);
        ASSERT_TRUE(Started(battle));
        TakeTheLocations(battle);
        KillForms(battle, 1, SET_UP_FORMS, 6);
        KillForm(battle.Player(1)->GetForm(MELEE_BIG));
        RunToNextPass(battle);
        CForm* pHeld = battle.Player(0)->GetForm(0);
        ASSERT_TRUE(battle.Core().AddCommand(pHeld->OrderToItself(CT_FORMHOLD), __FILE__, __LINE__));
        const SQueuedKinds kinds = QueuedKinds(battle);
        EXPECT_EQ(kinds.aTypes, (std::set<ULONG>{CT_FORMMOVE, CT_FORMATTACKPOS, CT_FORMHOLD}));
        EXPECT_GT(kinds.nSimulationOrders, 1);
        EXPECT_EQ(kinds.nOthers, 1);
        ASSERT_TRUE(HasSoldierWithoutCell(battle));
        save = battle.Save();
        nSavedAt = battle.RealMs();
        aHashes.push_back(battle.Hash());
        for (int i = 0; i < EVERY_FRAME; ++i)
        {
            battle.RunFrames(1);
            aHashes.push_back(battle.Hash());
        }
        for (int i = 0; i < EVERY_100; ++i)
        {
            battle.RunFrames(100);
            aHashes.push_back(battle.Hash());
        }
    }
    CScriptBattle battle;
    CMachineLevelForTest level(battle.MissionManager(), 0);
    ASSERT_TRUE(Started(battle));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    StopTheComputersAIs(battle);
    EXPECT_TRUE(HasSoldierWithoutCell(battle));
    EXPECT_EQ(battle.Save(), save);
    EXPECT_EQ(battle.Hash(), aHashes[0]) << "at the load";
    for (int i = 1; i <= EVERY_FRAME; ++i)
    {
        battle.RunFrames(1);
        EXPECT_EQ(battle.Hash(), aHashes[static_cast<size_t>(i)]) << "after " << i << " frames";
    }
    for (int i = 1; i <= EVERY_100; ++i)
    {
        battle.RunFrames(100);
        EXPECT_EQ(battle.Hash(), aHashes[static_cast<size_t>(EVERY_FRAME + i)])
            << "after " << EVERY_FRAME + 100 * i << " frames";
    }
}
