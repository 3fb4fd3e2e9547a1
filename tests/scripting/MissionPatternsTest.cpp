// The shapes mission scripts share, on a small battle: the loader's steps, the win script's
// verdicts and the main hero's death, objectives, a placed group handed to the computer, cut
// scenes and notices as the battle core receives them, and the game-clock counters.

#include "tests/support/MachineLevelForTest.h"
#include "tests/support/CampaignObjectives.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/options/UserOptions.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/ScriptingModule.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MissionScript;

namespace
{
// Each test starts in a running battle of two players with one form of eight each, the human's
// knights and the computer's raiders. The tests call the script helpers directly and read the
// outcome from the battle, its log or the requests the headless presentation has recorded.
class MissionPatterns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_battle.AddPlayer(false);
        m_battle.AddPlayer(true);
        m_battle.AddForm(0, {"Knights", 8, 1000, 1000});
        m_battle.AddForm(1, {"Raiders", 8, 3000, 3000});
        ASSERT_TRUE(m_battle.Start());
    }

    // SetUp leaves this out, because some tests first look at the helpers in a battle without
    // description or objectives. The description's one objective is the main one, which verdicts
    // close; 30 is a side objective.
    void GiveMission()
    {
        auto pDesc = std::make_unique<CMissionDesc>();
        pDesc->AddObjective(CMissionObjective());
        pDesc->GetObjective(0)->SetState(0);
        m_battle.MissionManager().SetMissionDesc(std::move(pDesc));
        TakeOnObjective(m_battle.MissionManager(), 30);
    }

    const std::vector<std::string>& Requests() { return m_battle.Presentation().GetBattleCore().GetRequests(); }

    CScriptBattle m_battle;
};
} // namespace

TEST_F(MissionPatterns, TheLoadersStepsAddScriptsTuneTheSideAndReleaseTheCamera)
{
    // Leash and time of day start at values other than those expected below, so that the steps
    // have something to change.
    m_battle.Presentation().GetCameraMovement().SetFormLeash(900.0f);
    m_battle.Core().SetTimeOfDay(2);
    // 117 adds no script: the module ends with three, the two named around it and the difficulty
    // script.
    AddScripts({SOTID_MISSION01_WIN, 117, SOTID_MISSION01_ALLY});
    AddDifficultyScript({COMPUTER_PLAYER});
    ReleaseCameraLeash();
    SetWeather(0, 0, 1);
    const CScriptingModule& module = m_battle.Core().GetScriptingModule();
    ASSERT_EQ(module.GetScriptCount(), 3);
    EXPECT_EQ(module.GetScript(0)->GetTypeId(), SOTID_MISSION01_WIN);
    EXPECT_EQ(module.GetScript(1)->GetTypeId(), SOTID_MISSION01_ALLY);
    EXPECT_EQ(module.GetScript(2)->GetTypeId(), SOTID_GENERAL_DIFFICULTY_LEVEL);
    EXPECT_EQ(m_battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    EXPECT_EQ(m_battle.Core().GetTimeOfDay(), 1u);
    // The player exists but has no AI yet, which gives null. Player 5 is past the two in the
    // battle and gives null as well.
    EXPECT_EQ(GetLevel0AI(COMPUTER_PLAYER), nullptr);
    m_battle.Player(1)->SetAI(new CLevel0AI());
    EXPECT_NE(GetLevel0AI(COMPUTER_PLAYER), nullptr);
    EXPECT_EQ(GetLevel0AI(5), nullptr);
}

TEST_F(MissionPatterns, AVerdictClosesTheMainObjectiveAndTheCoreEndsTheBattleOnIt)
{
    EXPECT_FALSE(CheckObjectiveCount());
    EXPECT_NE(m_battle.Log().find("Objective count is less then 1"), std::string::npos);
    DeclareVictory("Nobody to tell"); // no description: the flag alone
    EXPECT_TRUE(m_battle.Player(0)->HasWon());
    // The flag is taken back so that the defeat below begins with no winner.
    m_battle.Player(0)->SetWon(false);

    GiveMission();
    OpenMainObjective();
    EXPECT_EQ(GetMainObjective()->GetState(), CMissionObjective::STATE_OPEN);
    ASSERT_TRUE(CheckObjectiveCount());
    // A defeat is the other side's win: the main objective fails, player 1 gets the flag and the
    // text goes to the log.
    DeclareDefeat("The village has burnt");
    EXPECT_EQ(GetMainObjective()->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_TRUE(m_battle.Player(1)->HasWon());
    EXPECT_FALSE(m_battle.Player(0)->HasWon());
    EXPECT_NE(m_battle.Log().find("The village has burnt"), std::string::npos);
    ASSERT_FALSE(Requests().empty());
    // Found at position 0 means that the request starts with this text; the show time after it is
    // left open.
    EXPECT_EQ(Requests().back().rfind("ShowMessage 2545 ", 0), 0u) << Requests().back();
    EXPECT_NE(Requests().back().find(" 53"), std::string::npos);
    // Forty frames of 50 ms are two seconds, in which the core finds the flag and ends the battle.
    m_battle.RunFrames(40);
    EXPECT_EQ(m_battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
    EXPECT_NE(m_battle.Log().find("Victory detected!"), std::string::npos);
}

TEST_F(MissionPatterns, TheMainHerosDeathIsADefeatShownUntilReplaced)
{
    EXPECT_FALSE(CheckMainHeroDeath()); // no hero
    CForm* pKnights = m_battle.Form(0, "Knights");
    auto* pHero = new CHero(pKnights->GetUnit(0)->m_Properties);
    pKnights->AddUnit(pHero);
    m_battle.MissionManager().SetMainHero(pHero);
    EXPECT_FALSE(CheckMainHeroDeath());
    pHero->Kill();
    EXPECT_TRUE(CheckMainHeroDeath());
    EXPECT_TRUE(m_battle.Player(1)->HasWon());
    // The -1 stands where other messages have their show time in milliseconds.
    EXPECT_EQ(Requests().back(), "ShowMessage 2546 -1 53");
    EXPECT_NE(m_battle.Log().find("Main hero is dead, AI has won"), std::string::npos);
    m_battle.MissionManager().SetMainHero(nullptr);
}

TEST_F(MissionPatterns, SideObjectivesOpenAndLoseTheirPointsWhenClosed)
{
    OpenObjective(30); // none yet: nothing happens
    GiveMission();
    EXPECT_EQ(GetObjective(31), nullptr);
    CObjective* pObjective = GetObjective(30);
    ASSERT_NE(pObjective, nullptr);
    // A new objective is open; one held is opened again.
    EXPECT_EQ(pObjective->GetState(), CObjective::STATE_OPEN);
    pObjective->SetState(CObjective::STATE_HOLDING);
    OpenObjective(30);
    EXPECT_EQ(pObjective->GetState(), CObjective::STATE_OPEN);
    // The marker tells the two cases apart: setting the objective open leaves it in place,
    // accomplishing the objective clears the list.
    pObjective->SetMarkers(List({D3DXVECTOR2(1.0f, 2.0f)}));
    pObjective->SetState(CObjective::STATE_OPEN);
    EXPECT_EQ(pObjective->GetMarkers().GetCount(), 1);
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(pObjective->GetMarkers().GetCount(), 0);
}

TEST_F(MissionPatterns, APlacedGroupIsOneArmyOfHoldingFormsThatTheComputerMayTake)
{
    AArray<SPlacedForm> aForms;
    for (int i = 0; i < 3; ++i)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(13);
        form.vStart = VECTOR(2000.0f + 200.0f * static_cast<float>(i), 2500.0f, 0.0f);
        // The first form asks for 777, yet it has its base radius after placing, because joining
        // the army sets it.
        form.nEngageRadius = i == 0 ? 777 : -1;
        aForms.Add(form);
    }
    // The level has to be in force before the group is placed, since the size of the forms is
    // worked out from it.
    CMachineLevelForTest level(m_battle.MissionManager(), 1);
    CPlayer* pComputer = m_battle.Player(1);
    const int nBefore = pComputer->GetFormCount();
    // The pattern's %d becomes the form's place in the array, which gives InvasionArmy0 to
    // InvasionArmy2.
    CArmy* pArmy = PlaceFormGroup(pComputer, aForms, "InvasionArmy%d");
    ASSERT_NE(pArmy, nullptr);
    EXPECT_EQ(pArmy->GetFormCount(), 3);
    ASSERT_EQ(pComputer->GetFormCount(), nBefore + 3);
    CForm* pFirst = pComputer->FindFormByName("InvasionArmy0");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_NE(pComputer->FindFormByName("InvasionArmy2"), nullptr);
    EXPECT_EQ(pFirst->GetArmy(), pArmy);
    // 48 soldiers at machine level 1 are 24.
    EXPECT_EQ(pFirst->GetUnitCount(), 24);
    EXPECT_TRUE(pFirst->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_FALSE(pFirst->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    // The army gives every form that does not shoot its full engage radius and the hold flag.
    EXPECT_EQ(pFirst->GetEngageRadius(), pFirst->GetBaseEngageRadius());
    EXPECT_EQ(pFirst->GetPosition().x, 2000.0f);
    EXPECT_EQ(Requests().back(), "RebuildFormFlags");
    EXPECT_EQ(PlaceFormGroup(nullptr, aForms, "X%d"), nullptr);

    // The computer's AI takes no army yet: the script forgets it all the same.
    pComputer->SetAI(new CLevel0AI());
    // The call changes the pointer it is given: -1 tells that no army was taken, and pArmy is null
    // afterwards, so the script has to keep anything it still needs from the army beforehand.
    EXPECT_EQ(HandArmyToAI(pArmy), -1);
    EXPECT_EQ(pArmy, nullptr);
}

TEST_F(MissionPatterns, CutScenesAndNoticesReachTheBattleCore)
{
    SCameraScriptRequest intro = MakeIntroRequest(1);
    AddSubtitle(intro, 0, 1901);
    AddSubtitle(intro, 20000, 1902);
    EXPECT_EQ(intro.sFileName, CString("CameraScripts//m01_1.KSCF"));
    PlayCameraScript(intro);
    // The mission number is filled up to two digits, the scene number is not: mission 1, scene 1
    // gives m01_k_1 and mission 12, scene 3 gives m12_k_3.
    EXPECT_EQ(MakeCutSceneRequest(1, 1).sFileName, CString("CameraScripts//m01_k_1.KSCF"));
    EXPECT_EQ(MakeCutSceneRequest(12, 3).sFileName, CString("CameraScripts//m12_k_3.KSCF"));
    QueueNotice(1924, 1925, NOTICE_ALLY_JOINED);
    ShowMessage(1903);
    gpScriptPresentation->StartCountdown(60000, 3000, false);
    gpScriptPresentation->StartCountdown(30000, 3001, false); // already set
    gpScriptPresentation->StopCountdown();
    gpScriptPresentation->SetSightRingShown(false);
    const std::vector<std::string> expected = {"PlayCameraScript CameraScripts//m01_1.KSCF 0:1901 20000:1902",
                                               "QueueNotice 1924 1925 16",
                                               "ShowMessage 1903 15000 53",
                                               "StartCountdown 60000 3000",
                                               "StopCountdown",
                                               "SetSightRingShown 0"};
    // The whole list is compared, so an extra request, a missing one or a change of order fails
    // here. The second countdown must have left no trace.
    EXPECT_EQ(Requests(), expected);
}

TEST_F(MissionPatterns, CountersRunOnGameTimeAndAreGoneOnceRemoved)
{
    DWORD nCounter = StartCounter();
    ASSERT_NE(nCounter, NO_COUNTER);
    m_battle.RunFrames(10);
    DWORD nElapsed = 0;
    ASSERT_TRUE(QueryCounter(nCounter, nElapsed));
    EXPECT_EQ(nElapsed, 500u);
    // Frames still run while the battle is paused, but game time stands still, so the counter must
    // stay at 500, the ten frames of 50 ms from before.
    m_battle.Core().SetGameState(CCore::GS_PAUSED);
    m_battle.RunFrames(10);
    ASSERT_TRUE(QueryCounter(nCounter, nElapsed));
    EXPECT_EQ(nElapsed, 500u);
    // RemoveCounter sets the variable to NO_COUNTER, so the number is kept to show that the
    // counter itself is gone.
    const DWORD nHeld = nCounter;
    RemoveCounter(nCounter);
    EXPECT_EQ(nCounter, NO_COUNTER);
    EXPECT_FALSE(QueryCounter(nHeld, nElapsed));
    EXPECT_FALSE(QueryCounter(NO_COUNTER, nElapsed));
}

TEST_F(MissionPatterns, AFieldOfALaterVersionIsReadOnlyFromSavesThatHaveIt)
{
    const std::vector<BYTE> abOld = Stored([](CSLBuffer& out) { out.PutInt(5); });
    m_battle.Core().SetSaveVersion(153);
    SLoadStream in(abOld);
    int nOld = 0;
    int nNew = 42;
    SerializeInt(in.stream, nOld);
    // Version 153 is below 154, so the second field is not read and nNew keeps its 42.
    if (HasField(in.stream, 154))
        SerializeInt(in.stream, nNew);
    EXPECT_EQ(nOld, 5);
    EXPECT_EQ(nNew, 42);
    m_battle.Core().SetSaveVersion(154);
    SLoadStream cut(abOld);
    SerializeInt(cut.stream, nOld);
    // HasField goes by the save version, not by the bytes left: at 154 it says yes to the same
    // short stream, and the read then throws.
    EXPECT_TRUE(HasField(cut.stream, 154));
    EXPECT_ANY_THROW(SerializeInt(cut.stream, nNew)); // the stream ends
    m_battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
}
