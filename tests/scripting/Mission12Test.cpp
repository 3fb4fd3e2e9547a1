// Mission 12 driven on its test battle by stepping the game: the conquest of the settlements,
// the defence phase with its attack waves (start, interval, routes, unit counts, the end of the
// plan), nightfall, the prisoners, the objectives and the verdicts of a won and a lost run;
// saved mid-defence it goes on to the same state, and missing parts end their scripts with
// their texts.

#include "tests/support/CampaignObjectives.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission12/Mission12Attackers.h"
#include "system/scripting/scripts/mission12/Mission12Prisoner.h"
#include "system/scripting/scripts/mission12/Mission12Values.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int SET_UP_FORMS = 16; // the computer's forms of the battle set-up

const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

int ObjectiveState(CScriptBattle& battle, int nKind)
{
    return battle.MissionManager().FindOfferedMission(nKind)->GetState();
}

CMissionObjective* Entry(CScriptBattle& battle, int nIndex)
{
    return battle.MissionManager().GetMissionDesc()->GetObjective(nIndex);
}

// The human holds four settlements and the prisoners' side the fifth: the defence begins.
DWORD HoldEverySettlement(CScriptBattle& battle)
{
    battle.RunUntil(3000);
    for (int i = 0; i < 5; ++i)
        battle.Core().GetVictoryLocations()[i]->SetOwner(battle.Player(i == 4 ? 2 : 0));
    battle.RunUntil(5000);
    EXPECT_NE(giMission12SunsetTimer, static_cast<DWORD>(-1));
    return battle.GameTime();
}

// The forms of a wave: those the computer has gained since the count was taken.
int FormsSince(CScriptBattle& battle, int& nCount)
{
    const int nNew = battle.Player(1)->GetFormCount() - nCount;
    nCount = battle.Player(1)->GetFormCount();
    return nNew;
}
} // namespace

TEST(Mission12, TheWonRunTakesEverySettlementAndHoldsOutUntilSunset)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission12"));
    StopTheComputersAIs(battle);
    EXPECT_EQ(FirstMissing(battle.Log(),
                           {"Script SOTID_MISSION12_WIN added", "Script SOTID_MISSION12_PRISONER added",
                            "Script SOTID_MISSION12_ATTACKERS added", "Script SOTID_MISSION12_NIGHT added",
                            "Script SOTID_MISSION12_OBJ_KEEP_VILLAGES added",
                            "Script SOTID_MISSION12_OBJ_KEEP_TENTANDMOSQUE added",
                            "Script SOTID_MISSION12_OBJ_RESCUE_PRISONER added",
                            "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                            "Script deleted, name: SOTID_MISSION12_LOADER"}),
              "");
    EXPECT_EQ(battle.Form(2, "Fogoly")->GetEngageRadius(), 0);
    EXPECT_EQ(battle.Core().GetVictoryLocations()[0]->GetVictoryPoints(), 2 + 5);
    ASSERT_EQ(Entry(battle, 0)->GetWorldPoints().GetCount(), 5);
    EXPECT_EQ(Entry(battle, 0)->GetWorldPoints()[1], D3DXVECTOR2(-2900.0f, -1500.0f));
    EXPECT_EQ(ObjectiveState(battle, 30), CObjective::STATE_OPEN);
    EXPECT_EQ(ObjectiveState(battle, 32), 0);
    battle.RunUntil(2000);
    // The keep objectives' markers beside their settlements: 1 and 4, 2 and 3.
    const AArray<D3DXVECTOR2>& aTents = battle.MissionManager().FindOfferedMission(30)->GetMarkers();
    ASSERT_EQ(aTents.GetCount(), 2);
    EXPECT_EQ(aTents[1], D3DXVECTOR2(3500.0f - 1200.0f, -3500.0f + 500.0f));
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m12_1.KSCF 0:2863"), 1);

    // The prisoners' guard and posts fall: the prisoners walk their route to safety.
    KillForm(battle.Form(1, "Fogolyor"));
    for (int i = 12; i < 15; ++i)
        KillForm(battle.Player(1)->GetForm(i));
    const DWORD nDefence = HoldEverySettlement(battle);
    EXPECT_NE(battle.Log().find("All VLs occupied"), std::string::npos);
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(Entry(battle, 0)->GetWorldPoints().GetCount(), 0);
    EXPECT_EQ(Entry(battle, 1)->GetState(), 0);
    EXPECT_TRUE(battle.Presentation().GetBattleCore().IsCountdownSet());
    EXPECT_EQ(battle.Presentation().GetBattleCore().GetCountdownDuration(), 1560000u);
    EXPECT_EQ(ObjectiveState(battle, 30), 0); // open in the defence phase
    EXPECT_EQ(ObjectiveState(battle, 31), 0);

    // Losing two settlements keeps the clock running: three are enough.
    battle.Core().GetVictoryLocations()[0]->SetOwner(nullptr);
    battle.Core().GetVictoryLocations()[1]->SetOwner(nullptr);
    battle.RunUntil(nDefence + 1262000);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Start attack timer", "Commence the attack",
                                          "Prisoner will be attacked", "Changing weather to night"}),
              "");
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3160 15000 53"), 1);
    const std::vector<std::string>& aWeather = battle.Presentation().GetWeather().GetChanges();
    EXPECT_EQ(CountOf(aWeather, "ChangeTo 3 300000"), 1);
    const auto* pPrisoner = FindScript<CScriptMission12Prisoner>(battle, SOTID_MISSION12_PRISONER);
    EXPECT_EQ(pPrisoner, nullptr); // ended with the late attack
    EXPECT_FALSE(battle.Player(0)->HasWon());

    battle.RunUntil(nDefence + 1565000);
    EXPECT_NE(battle.Log().find("Human has won"), std::string::npos);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission12, TheAttackPlanSendsFourWavesAMinuteInAndEverySevenMinutesThenEnds)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission12"));
    StopTheComputersAIs(battle);
    const DWORD nDefence = HoldEverySettlement(battle);
    auto* pAttackers = FindScript<CScriptMission12Attackers>(battle, SOTID_MISSION12_ATTACKERS);
    ASSERT_NE(pAttackers, nullptr);
    EXPECT_EQ(pAttackers->GetWaveCount(), 4);
    // Both routes end at the third settlement.
    ASSERT_EQ(pAttackers->GetRoutes().GetCount(), 2);
    EXPECT_EQ(pAttackers->GetRoutes()[0][0], D3DXVECTOR2(7150.0f, 3440.0f));
    EXPECT_EQ(pAttackers->GetRoutes()[1][2], D3DXVECTOR2(3000.0f, 1500.0f));
    // Without the win script nothing ends the battle at sunset: the plan runs to its end.
    CScriptingModule& module = battle.Core().GetScriptingModule();
    for (int i = 0; i < module.GetScriptCount(); ++i)
        if (module.GetScript(i)->GetTypeId() == SOTID_MISSION12_WIN)
            module.DeleteScript(i);

    int nForms = battle.Player(1)->GetFormCount();
    ASSERT_EQ(nForms, SET_UP_FORMS);
    const struct
    {
        DWORD nAfterMs;
        int nForms;
    } waves[] = {{60000, 4}, {480000, 6}, {900000, 8}, {1320000, 10}};
    std::vector<VECTOR> firstWave;
    for (const auto& wave : waves)
    {
        battle.RunUntil(nDefence + wave.nAfterMs - 2000);
        EXPECT_EQ(FormsSince(battle, nForms), 0) << wave.nAfterMs;
        battle.RunUntil(nDefence + wave.nAfterMs + 2000);
        EXPECT_EQ(FormsSince(battle, nForms), wave.nForms) << wave.nAfterMs;
        // The first wave is looked at as it arrives, before its forms march off.
        if (wave.nForms == 4)
            for (int k : {0, 2})
                firstWave.push_back(battle.Player(1)->GetForm(SET_UP_FORMS + k)->GetPosition());
    }
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3080 15000 53"), 4);
    // The first wave: two light horsemen forms at group 0's first start points and two at
    // group 2's, each of the unit type's own 36 soldiers, whatever the machine level.
    const CForm* pFirst = battle.Player(1)->GetForm(SET_UP_FORMS);
    EXPECT_EQ(pFirst->GetUnitCount(), 36);
    EXPECT_EQ(pFirst->GetRepresentativeUnit()->m_Properties.m_eType, 0u);
    ASSERT_EQ(firstWave.size(), 2u);
    EXPECT_LT(DistanceSq2D(firstWave[0], VECTOR(-6000.0f, -6000.0f, 0.0f)), 300.0f * 300.0f);
    EXPECT_LT(DistanceSq2D(firstWave[1], VECTOR(7300.0f, 4000.0f, 0.0f)), 300.0f * 300.0f);
    // The last wave's Fatimid swordsmen carry the Fatimid banner, the Seljuks none.
    const int nLast = battle.Player(1)->GetFormCount() - 10;
    EXPECT_EQ(battle.Player(1)->GetForm(nLast + 3)->GetName(), CString("fatamida"));
    EXPECT_EQ(battle.Player(1)->GetForm(nLast + 2)->GetName(), CString(""));
    EXPECT_EQ(battle.Player(1)->GetArmyCount(), 2 + 3 + 4 + 4);
    // Seven minutes after the fourth wave the plan has none left.
    battle.RunUntil(nDefence + 1742000);
    EXPECT_NE(battle.Log().find("No egysegek defined for attacking, script aborted"), std::string::npos);
    EXPECT_EQ(FindScript<CScriptMission12Attackers>(battle, SOTID_MISSION12_ATTACKERS), nullptr);
    EXPECT_EQ(FormsSince(battle, nForms), 0);
}

TEST(Mission12, TheLostRunLosesTooManySettlementsAndTheSideObjectives)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission12"));
    StopTheComputersAIs(battle);
    HoldEverySettlement(battle);
    KillForm(battle.Form(2, "Fogoly"));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_EQ(ObjectiveState(battle, 32), CObjective::STATE_FAILED);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3081 15000 53"), 1);
    EXPECT_NE(battle.Log().find("Prisoner has been killed, objective failed"), std::string::npos);
    // The computer retakes the tents, a village and the middle: two are left.
    for (int i : {0, 1, 2})
        battle.Core().GetVictoryLocations()[i]->SetOwner(battle.Player(1));
    battle.RunUntil(battle.GameTime() + 2000);
    const std::string sLog = battle.Log();
    EXPECT_NE(sLog.find("Human has lost too many VLs"), std::string::npos);
    EXPECT_NE(sLog.find("Keep tent and mosque objective failed"), std::string::npos);
    EXPECT_NE(sLog.find("Keep village objective failed"), std::string::npos);
    EXPECT_EQ(ObjectiveState(battle, 30), CObjective::STATE_FAILED);
    EXPECT_EQ(ObjectiveState(battle, 31), CObjective::STATE_FAILED);
    EXPECT_EQ(Entry(battle, 1)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2545 15000 53"), 1);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission12, SavedMidDefenceItGoesOnToTheSameState)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    DWORD nSaveTime = 0;
    std::uint64_t nHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission12"));
    StopTheComputersAIs(battle);
        const DWORD nDefence = HoldEverySettlement(battle);
        battle.RunUntil(nDefence + 70000); // the first wave has come
        nSaveTime = battle.GameTime();
        save = battle.Save();
        nSavedAt = battle.RealMs();
        battle.RunUntil(nSaveTime + 420000); // the second wave has come
        nHash = battle.Hash();
    }
    EXPECT_EQ(giMission12SunsetTimer, static_cast<DWORD>(-1)); // reset with the battle's scripts
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission12"));
    StopTheComputersAIs(battle);
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    StopTheComputersAIs(battle);
    EXPECT_NE(giMission12SunsetTimer, static_cast<DWORD>(-1));
    const auto* pAttackers = FindScript<CScriptMission12Attackers>(battle, SOTID_MISSION12_ATTACKERS);
    ASSERT_NE(pAttackers, nullptr);
    EXPECT_EQ(pAttackers->GetNextWave(), 1);
    EXPECT_EQ(pAttackers->GetWaveCount(), 4); // the plan is rebuilt, not loaded
    // The points the loader added to the locations come back with the save.
    EXPECT_EQ(battle.Core().GetVictoryLocations()[0]->GetVictoryPoints(), 2 + 5);
    battle.RunUntil(nSaveTime + 420000);
    EXPECT_EQ(battle.Hash(), nHash);
}

TEST(Mission12, MissingPartsEndTheirScriptsWithTheirTexts)
{
    {
        CScriptBattle battle(-8000.0f, 80.0f);
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        battle.AddForm(0, {"Knights", 8, 0, 3000});
        battle.AddScriptKey("SOTID_MISSION12_LOADER");
        auto pDesc = std::make_unique<CMissionDesc>();
        pDesc->AddObjective(CMissionObjective());
        battle.MissionManager().SetMissionDesc(std::move(pDesc));
        ASSERT_TRUE(battle.Start());
        battle.RunUntil(2000);
        EXPECT_NE(battle.Log().find("Mission objective count is less then 2, script aborted"),
                  std::string::npos);
        EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 0);
    }
    // Three settlements (none the third, the routes' target), no prisoners and no guard: the
    // plan has no waves, and the scripts that need the rest end.
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddPlayer(true);
    CScriptBattle::SForm knights{"Knights", 8, 0, 3000};
    knights.nHeroType = 6;
    battle.AddForm(0, knights);
    for (float x : {0.0f, -3000.0f, 3000.0f})
        battle.AddVictoryLocation(0, VECTOR(x, 0.0f, 0.0f));
    battle.AddScriptKey("SOTID_MISSION12_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    for (int nKind : {30, 31, 32})
        TakeOnObjective(battle.MissionManager(), nKind);
    ASSERT_TRUE(battle.Start());
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    battle.Player(1)->SetAI(new CLevel0AI());
    battle.RunUntil(2000);
    std::string sLog = battle.Log();
    for (const char* pszLine : {"Can't get VL3", "Can't get a form, script aborted",
                                "Can't get prisoner form, script aborted", "Can't get VL, script aborted"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    // Holding the three starts the defence; the plan's first run-out ends the attackers.
    for (int i = 0; i < 3; ++i)
        battle.Core().GetVictoryLocations()[i]->SetOwner(battle.Player(0));
    battle.RunUntil(66000);
    sLog = battle.Log();
    EXPECT_EQ(FirstMissing(sLog, {"All VLs occupied", "Start attack timer", "Commence the attack",
                                  "No egysegek defined for attacking, script aborted"}),
              "");
    EXPECT_EQ(battle.Player(1)->GetFormCount(), 0);
}
