// Mission 13 driven on its test battle by stepping the game: the four waves as the computer
// weakens, the governor and his hunters, the enemy leader, the refugees with the relic, the
// objectives and the verdicts of a won and of lost runs; saved mid-mission it goes on to the
// same state, older script streams load at their gates, and missing parts end their scripts
// with their texts.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission13/Mission13Governor.h"
#include "system/scripting/scripts/mission13/Mission13InvasionArmies.h"
#include "system/scripting/scripts/mission13/Mission13Leader.h"
#include "system/scripting/scripts/mission13/Mission13Refugees.h"
#include "system/scripting/scripts/mission13/Mission13Values.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
CScriptMission13InvasionArmies* Invasion(CScriptBattle& battle)
{
    return FindScript<CScriptMission13InvasionArmies>(battle, SOTID_MISSION13_INVASION_ARMIES);
}

const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

int ObjectiveState(CScriptBattle& battle, int nKind)
{
    return battle.MissionManager().FindOfferedMission(nKind)->GetState();
}

// What the computer's AI does with the forms it is given and with those it loses: it commands
// and counts in its strength the living ones. It stops at its tactic choice today, so the test
// does it. The battle's onlooker is never the AI's.
void TakenOverByTheAI(CScriptBattle& battle)
{
    AArray<CForm*> aLiving;
    for (int i = 0; i < battle.Player(1)->GetFormCount(); ++i)
        if (CForm* pForm = battle.Player(1)->GetForm(i);
            !pForm->IsDead() && pForm != battle.Form(1, "Onlooker"))
        {
            pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
            aLiving.Add(pForm);
        }
    auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    pAI->SetControlledForms(aLiving);
    pAI->UpdateStrengths();
}

// Every form of the computer but the onlooker falls: its strength against the human's drops to
// nothing, and the battle goes on.
void KillTheComputer(CScriptBattle& battle)
{
    for (int i = 0; i < battle.Player(1)->GetFormCount(); ++i)
        if (battle.Player(1)->GetForm(i) != battle.Form(1, "Onlooker"))
            KillForm(battle.Player(1)->GetForm(i));
    battle.RunFrames(1);
    TakenOverByTheAI(battle);
}

// Steps until the invasion script has reached the state, at most the time.
void RunUntilState(CScriptBattle& battle, DWORD nState, DWORD nForMs = 20000)
{
    const DWORD nEnd = battle.GameTime() + nForMs;
    while (Invasion(battle) && Invasion(battle)->GetState() < nState && battle.GameTime() < nEnd &&
           battle.Core().GetGameState() == CCore::GS_RUNNING)
        battle.RunUntil(battle.GameTime() + 1000);
    ASSERT_NE(Invasion(battle), nullptr);
    ASSERT_EQ(Invasion(battle)->GetState(), nState);
}

// The first wave in its two parts, its cut scene, and the second wave once the first is dead.
void PlayUntilTheSecondWave(CScriptBattle& battle)
{
    battle.RunUntil(61000);
    EXPECT_EQ(Invasion(battle)->GetState(), CScriptMission13InvasionArmies::STATE_FIRST_PART_2);
    EXPECT_EQ(battle.Player(1)->GetArmyCount(), 1);
    battle.RunUntil(123000);
    EXPECT_EQ(Invasion(battle)->GetState(), CScriptMission13InvasionArmies::STATE_SECOND_WAVE);
    EXPECT_EQ(battle.Player(1)->GetArmyCount(), 2);
    KillTheComputer(battle);
    RunUntilState(battle, CScriptMission13InvasionArmies::STATE_SECOND_CUT_SCENE);
    TakenOverByTheAI(battle);
}
} // namespace

TEST(Mission13, TheWavesComeAsTheComputerWeakensAndTheSideStoriesRunAlongside)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission13"));
    StopTheComputersAIs(battle);
    EXPECT_EQ(
        FirstMissing(battle.Log(),
                     {"Script SOTID_MISSION13_INVASION_ARMIES added", "Script SOTID_MISSION13_GOVERNOR added",
                      "Script SOTID_MISSION13_LEADER added", "Script SOTID_MISSION13_REFUGEES added",
                      "Script SOTID_MISSION13_WIN added", "Script SOTID_MISSION13_OBJ_DEFEND_GOVERNOR added",
                      "Script SOTID_MISSION13_OBJ_SEIZE_ARTIFACT added",
                      "Script SOTID_MISSION13_OBJ_KILL_LEADER added",
                      "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                      "Script deleted, name: SOTID_MISSION13_LOADER"}),
        "");
    CMissionObjective* pMain = battle.MissionManager().GetMissionDesc()->GetObjective(0);
    EXPECT_EQ(pMain->GetState(), 0);
    ASSERT_EQ(pMain->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(pMain->GetWorldPoints()[0], D3DXVECTOR2(100.0f, -4500.0f));
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetMapInfos().GetCount(), 0);
    EXPECT_EQ(ObjectiveState(battle, 33), 0);
    EXPECT_EQ(ObjectiveState(battle, 34), CObjective::STATE_OPEN);
    EXPECT_EQ(ObjectiveState(battle, 35), CObjective::STATE_OPEN);

    PlayUntilTheSecondWave(battle);
    EXPECT_EQ(
        FirstMissing(battle.Log(), {"Commence first attack( part 1 )", "Commence first attack( part 2 )",
                                    "Commence second attack", "Leader appeared"}),
        "");
    EXPECT_TRUE(gbMission13SecondAttackStarted);
    // Two armies of five: archers at every third point, swordsmen at the others, under the
    // Fatimid banner.
    EXPECT_EQ(battle.Player(1)->GetFormCount(), 9 + 10 + 1);
    EXPECT_EQ(battle.Player(1)->GetForm(9)->GetRepresentativeUnit()->m_Properties.m_eType, 53u);
    EXPECT_EQ(battle.Player(1)->GetForm(10)->GetRepresentativeUnit()->m_Properties.m_eType, 38u);
    EXPECT_EQ(battle.Player(1)->GetForm(10)->GetName(), CString("fatamida"));
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m13_1.KSCF 0:2864"), 1);
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m13_k_1.KSCF 0:3097"), 1);
    battle.RunUntil(battle.GameTime() + 7000);
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m13_k_2.KSCF 0:3106"), 1);

    // The leader, threatened by a human form, flees once; his death accomplishes objective 34.
    CForm* pLeader = battle.Form(1, "Leader");
    ASSERT_NE(pLeader, nullptr);
    ASSERT_NE(pLeader->GetHero(), nullptr);
    SendForm(battle, battle.Form(0, "Squires"), pLeader->GetPosition());
    for (DWORD nMs = battle.GameTime() + 2000;
         !FindScript<CScriptMission13Leader>(battle, SOTID_MISSION13_LEADER)->IsFleeing() && nMs < 260000;
         nMs += 2000)
        battle.RunUntil(nMs);
    EXPECT_NE(battle.Log().find("Leader is escaping"), std::string::npos);
    pLeader->GetHero()->Kill();
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_EQ(ObjectiveState(battle, 34), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3088 15000 53"), 1);

    // The third wave: four armies of riders go for the human's forms 0 to 3, the fifth for the
    // pass.
    KillTheComputer(battle);
    const int nBefore = battle.Player(1)->GetFormCount();
    RunUntilState(battle, CScriptMission13InvasionArmies::STATE_FOURTH_WAVE);
    TakenOverByTheAI(battle);
    EXPECT_EQ(battle.Player(1)->GetFormCount(), nBefore + 10);
    EXPECT_EQ(battle.Player(1)->GetForm(nBefore)->GetRepresentativeUnit()->m_Properties.m_eType, 0u);
    EXPECT_NE(giMission13ThirdAttackTimer, static_cast<DWORD>(-1));
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3107 15000 53"), 1);
    EXPECT_FALSE(battle.Player(0)->HasWon()); // the human cannot win before the fourth wave

    // The governor at five minutes, his hunters at seven.
    battle.RunUntil(421000);
    CForm* pGovernor = battle.Form(0, "Governor");
    ASSERT_NE(pGovernor, nullptr);
    ASSERT_NE(pGovernor->GetHero(), nullptr);
    EXPECT_EQ(pGovernor->GetEngageRadius(), 0);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Governor appeared", "Chaser army appeared"}), "");
    const auto* pGovernorScript = FindScript<CScriptMission13Governor>(battle, SOTID_MISSION13_GOVERNOR);
    ASSERT_NE(pGovernorScript, nullptr);
    ASSERT_EQ(pGovernorScript->GetChasers().GetCount(), 2);
    EXPECT_EQ(pGovernorScript->GetChasers()[0]->GetName(), CString("govchaser14"));
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3142 15000 53"), 1);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3141 15000 53"), 1);
    // He flees when the hunters come near, or after twelve minutes.
    for (DWORD nMs = battle.GameTime() + 5000;
         pGovernorScript->GetState() == CScriptMission13Governor::STATE_WALKING && nMs <= 725000; nMs += 5000)
        battle.RunUntil(nMs);
    EXPECT_NE(battle.Log().find("Governor is fleeing"), std::string::npos);
    // Standing at the end of his flight he leaves the field alive: objective 33 is accomplished,
    // and the hunters ride home.
    for (DWORD nMs = battle.GameTime() + 2000; ObjectiveState(battle, 33) == 0 && nMs <= 800000; nMs += 2000)
        battle.RunUntil(nMs);
    EXPECT_EQ(ObjectiveState(battle, 33), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3090 15000 53"), 1);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Governor has escaped", "Chaser forms are returning home"}), "");
    EXPECT_EQ(pGovernor->GetState(), CForm::STATE_ROUTED);

    // The refugees four minutes after the third wave; the relic is with one of their forms.
    battle.RunUntil(battle.GameTime() + 10000);
    auto* pRefugees = FindScript<CScriptMission13Refugees>(battle, SOTID_MISSION13_REFUGEES);
    ASSERT_NE(pRefugees, nullptr);
    for (DWORD nMs = battle.GameTime() + 5000; !pRefugees->GetArmy() && nMs < 900000; nMs += 5000)
        battle.RunUntil(nMs);
    ASSERT_NE(pRefugees->GetArmy(), nullptr);
    EXPECT_NE(battle.Log().find("Refugees appeared"), std::string::npos);
    ASSERT_EQ(pRefugees->GetArmy()->GetFormCount(), 3);
    ASSERT_NE(gpMission13RelicCarrier, nullptr);
    EXPECT_GE(pRefugees->GetArmy()->IndexOfForm(gpMission13RelicCarrier), 0);
    for (int i = 0; i < 3; ++i)
        if (pRefugees->GetArmy()->GetForm(i) != gpMission13RelicCarrier)
            KillForm(pRefugees->GetArmy()->GetForm(i));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_EQ(ObjectiveState(battle, 35), CObjective::STATE_OPEN); // the other two were not it
    KillForm(gpMission13RelicCarrier);
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_EQ(ObjectiveState(battle, 35), CObjective::STATE_ACCOMPLISHED);
    EXPECT_NE(battle.Log().find("Seize artifact objective accomplished"), std::string::npos);

    // The fourth wave; the computer's AI has not taken its forms yet (its stand-in takes none), so
    // with every form it commands dead the human wins at once.
    KillTheComputer(battle);
    battle.RunUntil(battle.GameTime() + 3000);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Commence fourth attack", "Enough enemy killed, human has won"}),
              "");
    EXPECT_FALSE(gbMission13FourthAttackStarted); // reset by the win script, which has ended
    EXPECT_NE(battle.Log().find("Enough enemy killed, human has won"), std::string::npos);
    EXPECT_EQ(pMain->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission13, LostRunsThePassFallsOrTheMainHeroDies)
{
    const struct
    {
        const char* pszCase;
        bool bPassLost;
        const char* pszLog;
        const char* pszMessage;
    } cases[] = {{"the pass falls", true, "VL is lost, AI has won", "ShowMessage 2545 15000 53"},
                 {"the main hero dies", false, "Main hero is dead, AI has won", "ShowMessage 2546 -1 53"}};
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission13"));
    StopTheComputersAIs(battle);
        battle.RunUntil(3000);
        if (c.bPassLost)
            battle.Core().GetVictoryLocations()[0]->SetOwner(battle.Player(1));
        else
            KillForm(battle.Form(0, "Knights"));
        battle.RunUntil(6000);
        EXPECT_NE(battle.Log().find(c.pszLog), std::string::npos) << c.pszCase;
        EXPECT_EQ(CountOf(Requests(battle), c.pszMessage), 1) << c.pszCase;
        EXPECT_TRUE(battle.Player(1)->HasWon()) << c.pszCase;
        EXPECT_FALSE(battle.Player(0)->HasWon()) << c.pszCase;
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY) << c.pszCase;
    }
}

TEST(Mission13, SavedMidMissionItGoesOnToTheSameState)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    DWORD nSaveTime = 0;
    std::uint64_t nHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission13"));
    StopTheComputersAIs(battle);
        PlayUntilTheSecondWave(battle);
        nSaveTime = battle.GameTime();
        save = battle.Save();
        nSavedAt = battle.RealMs();
        KillTheComputer(battle);
        RunUntilState(battle, CScriptMission13InvasionArmies::STATE_FOURTH_WAVE);
        TakenOverByTheAI(battle);
        battle.RunUntil(nSaveTime + 20000);
        ASSERT_EQ(Invasion(battle)->GetState(), CScriptMission13InvasionArmies::STATE_FOURTH_WAVE);
        nHash = battle.Hash();
    }
    EXPECT_FALSE(gbMission13SecondAttackStarted); // reset with the battle's scripts
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission13"));
    StopTheComputersAIs(battle);
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    StopTheComputersAIs(battle);
    EXPECT_TRUE(gbMission13SecondAttackStarted);
    ASSERT_NE(Invasion(battle), nullptr);
    EXPECT_EQ(Invasion(battle)->GetState(), CScriptMission13InvasionArmies::STATE_SECOND_CUT_SCENE);
    EXPECT_EQ(Invasion(battle)->GetThirdWave().GetCount(), 5);
    battle.Presentation().GetBattleCore().ClearRequests();
    KillTheComputer(battle);
    RunUntilState(battle, CScriptMission13InvasionArmies::STATE_FOURTH_WAVE);
    TakenOverByTheAI(battle);
    battle.RunUntil(nSaveTime + 20000);
    EXPECT_EQ(Invasion(battle)->GetState(), CScriptMission13InvasionArmies::STATE_FOURTH_WAVE);
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m13_k_2.KSCF 0:3106"), 1);
    EXPECT_EQ(battle.Hash(), nHash);
}

TEST(Mission13, OlderAndForgedStreamsOfTheGovernorAndTheWaves)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission13"));
    StopTheComputersAIs(battle);
    // Before 162 the governor kept an army record in place of his hunters.
    const std::vector<BYTE> abOld = Stored(
        [](CSLBuffer& out)
        {
            out.PutULong(CScriptMission13Governor::STATE_FLEEING);
            SArmyPlayerIndex army(0, 1);
            army.Serialize(out);
        });
    battle.Core().SetSaveVersion(161);
    CScriptMission13Governor governor;
    SLoadStream oldIn(abOld);
    governor.Serialize(oldIn.stream);
    EXPECT_EQ(governor.GetState(), CScriptMission13Governor::STATE_FLEEING);
    EXPECT_EQ(governor.GetChasers().GetCount(), 0);
    bool bMore = false;
    EXPECT_FALSE(oldIn.stream.GetBool(bMore));
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);

    // The waves round-trip; a wave count beyond the stream fails the load.
    CScriptMission13InvasionArmies waves;
    const std::vector<BYTE> abWaves = Stored([&](CSLBuffer& out) { waves.Serialize(out); });
    CScriptMission13InvasionArmies loaded;
    SLoadStream in(abWaves);
    loaded.Serialize(in.stream);
    ASSERT_EQ(loaded.GetSecondWave().GetCount(), 2);
    EXPECT_EQ(loaded.GetSecondWave()[1].GetCount(), 5);
    EXPECT_EQ(loaded.GetSecondWave()[1][4].x, -6204.0f);
    EXPECT_EQ(loaded.GetThirdWave().GetCount(), 5);
    EXPECT_EQ(Stored([&](CSLBuffer& out) { loaded.Serialize(out); }), abWaves);
    const std::vector<BYTE> abForged = Stored(
        [](CSLBuffer& out)
        {
            out.PutULong(0);
            out.PutULong(static_cast<ULONG>(-1));
            out.PutULong(static_cast<ULONG>(-1));
            out.PutInt(1000000);
        });
    CScriptMission13InvasionArmies forged;
    SLoadStream forgedIn(abForged);
    EXPECT_ANY_THROW(forged.Serialize(forgedIn.stream));
}

TEST(Mission13, MissingObjectivesLocationAndFormsEndTheirScriptsWithTheirTexts)
{
    {
        // No mission objective: the loader makes nothing.
        CScriptBattle battle(-8000.0f, 80.0f);
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        battle.AddForm(0, {"Knights", 8, 0, -4000});
        battle.AddScriptKey("SOTID_MISSION13_LOADER");
        ASSERT_TRUE(battle.Start());
        battle.RunUntil(2000);
        EXPECT_NE(battle.Log().find("Mission objective count is less then 1, script aborted"),
                  std::string::npos);
        EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 0);
    }
    // No pass, no first wave, one human form, no AI: each script that needs them ends.
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    CScriptBattle::SForm knights{"Knights", 8, 0, -4000};
    knights.nHeroType = 6;
    battle.AddForm(0, knights);
    battle.AddScriptKey("SOTID_MISSION13_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    battle.RunUntil(3000);
    std::string sLog = battle.Log();
    EXPECT_NE(sLog.find("Cannot get AI, script aborted"), std::string::npos);
    EXPECT_NE(sLog.find("Can't get VL, script aborted"), std::string::npos);
    // Without the governor's objective his script ends silently.
    EXPECT_NE(sLog.find("Script deleted, name: SOTID_MISSION13_GOVERNOR"), std::string::npos);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}
