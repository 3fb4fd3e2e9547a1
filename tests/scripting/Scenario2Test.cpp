// Scenario 2 driven on its test battle by stepping the game: the set-up, the waiting armies and
// their release, the tower taken, held and lost with its verdicts, the reinforcement two minutes
// after the tower first fell with its soldiers' own records, a save in the middle, and set-ups
// without the scenario's forms.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/scenario2/Scenario2Attackers.h"
#include "system/scripting/scripts/scenario2/Scenario2Reinforcement.h"
#include "system/scripting/scripts/scenario2/Scenario2Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The human's forms at the start take indices 0 to 3, so the eight forms of the reinforcement are
// expected at 4 to 11.
constexpr int HUMAN_FORMS = 4;
// The computer's forms have indices 0 to 28, and the attackers are the last twelve of them: group
// a, place f is form 17 + 4 * a + f, which for a = 2 and f = 3 is 28. A set-up with one form fewer
// therefore lacks the last attacker.
constexpr int COMPUTER_FORMS = 29;

// Looked up afresh at each call, because the script deletes itself once the attack is launched.
// Null then means that its work is over, and the loops below wait for just that; a pointer kept
// across passes could dangle.
CScriptScenario2Attackers* Attackers(CScriptBattle& battle)
{
    return FindScript<CScriptScenario2Attackers>(battle, SOTID_SCENARIO2_ATTACKERS);
}

CScriptScenario2Win* Win(CScriptBattle& battle)
{
    return FindScript<CScriptScenario2Win>(battle, SOTID_SCENARIO2_WIN);
}

CScriptScenario2Reinforcement* Reinforcement(CScriptBattle& battle)
{
    return FindScript<CScriptScenario2Reinforcement>(battle, SOTID_SCENARIO2_REINFORCEMENT);
}

// The index is not checked, so use this on battles that have their victory locations.
CVictoryLocationBase* Location(CScriptBattle& battle, int nIndex)
{
    return battle.Core().GetVictoryLocations()[nIndex];
}

CMissionObjective* Objective(CScriptBattle& battle, int nIndex)
{
    return battle.MissionManager().GetMissionDesc()->GetObjective(nIndex);
}

// The AI army that holds the form; null when the AI has none.
CAISeregBase* AIArmyOf(CScriptBattle& battle, const CForm* pForm)
{
    // The cast gives null both for a player without an AI and for an AI of another kind. The loop
    // then walks an empty array, and the answer is null in both cases.
    auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    // An AI army need not have a CArmy behind it, so that pointer is tested before the form is
    // looked up in it.
    for (CAISeregBase* pSereg : pAI ? pAI->GetSeregs() : AArray<CAISeregBase*>())
        if (pSereg->GetArmy() && pSereg->GetArmy()->IndexOfForm(pForm) >= 0)
            return pSereg;
    return nullptr;
}

// Counts on killed forms keeping their places in the player's list while the loop runs; a form
// dropped at once would make the walk skip its neighbour.
void KillPlayer(CScriptBattle& battle, int nPlayer)
{
    for (int i = 0; i < battle.Player(nPlayer)->GetFormCount(); ++i)
        KillForm(battle.Player(nPlayer)->GetForm(i));
}

// The human holds the tower from the next pass on.
void GiveTower(CScriptBattle& battle, int nPlayer)
{
    // A negative number leaves the tower without an owner; 0 is the human and 1 the computer. This
    // changes the owner alone. The scripts take notice in their next pass, so callers run one
    // before they look at the outcome.
    Location(battle, CScriptScenario2Win::TOWER)->SetOwner(nPlayer < 0 ? nullptr : battle.Player(nPlayer));
}
} // namespace

TEST(Scenario2, TheLoaderSetsTheBattleUpAndTheAttackersWaitInArmiesFacingTheTower)
{
    // The points of the same kind of location where no loader adds any; one battle at a time.
    int nPlainPoints = 0;
    {
        // The inner block destroys this battle before the next one is made. Only the number read
        // from it is kept.
        CScriptBattle plain;
        ASSERT_TRUE(plain.StartMission("Scenario3"));
        nPlainPoints = Location(plain, 0)->GetVictoryPoints();
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    // Comparing with the empty string, instead of testing a flag, makes a failure print what
    // FirstMissing returned.
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_SCENARIO2_LOADER added", "Script SOTID_SCENARIO2_WIN added",
                                          "Script SOTID_SCENARIO2_REINFORCEMENT added",
                                          "Script SOTID_SCENARIO2_ATTACKERS added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                          "Script deleted, name: SOTID_SCENARIO2_LOADER"}),
              "");
    auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    // ASSERT and not EXPECT, since the lines after it use the pointer: ASSERT leaves the test
    // function at once. The same choice is made below wherever a count or a pointer guards what
    // follows.
    ASSERT_NE(pAI, nullptr);
    EXPECT_EQ(pAI->GetGuardingRatioOffense(), 1.0f);
    EXPECT_EQ(pAI->GetGuardingRatioDefense(), 1.0f);
    EXPECT_TRUE(pAI->IsRangeFightEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pAI->IsVLLeavable(i)) << i;
    // The tower's marker on the defence, the other two on the second objective.
    ASSERT_EQ(Objective(battle, 0)->GetWorldPoints().GetCount(), 1);
    // The comparison is exact, which is fine here because whole numbers of this size have exact
    // float values.
    EXPECT_EQ(Objective(battle, 0)->GetWorldPoints()[0], D3DXVECTOR2(100.0f, 500.0f));
    ASSERT_EQ(Objective(battle, 1)->GetWorldPoints().GetCount(), 2);
    EXPECT_EQ(Objective(battle, 1)->GetWorldPoints()[0], D3DXVECTOR2(-3900.0f, 6500.0f));
    EXPECT_EQ(Objective(battle, 1)->GetWorldPoints()[1], D3DXVECTOR2(4100.0f, 6500.0f));
    EXPECT_EQ(Objective(battle, 0)->GetState(), CMissionObjective::STATE_OPEN);
    EXPECT_EQ(Objective(battle, 1)->GetState(), CMissionObjective::STATE_OPEN);
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    EXPECT_EQ(battle.Core().GetTimeOfDay(), 0u);
    EXPECT_EQ(battle.Core().GetPrecipitation(), 0u);
    EXPECT_EQ(battle.Core().GetWind(), 0u);
    // Measured against the points read from the plain battle and not against a fixed number, so a
    // change of the general value does not break this check. Only the 5 added for this scenario is
    // tied down.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Location(battle, i)->GetVictoryPoints(), nPlainPoints + 5) << i;

    // The three groups of four, by nearness, in the forms' order.
    battle.RunUntil(5000);
    ASSERT_NE(Attackers(battle), nullptr);
    ASSERT_TRUE(Attackers(battle)->IsInitialised());
    const AArray<CArmyLink>& aWaiting = Attackers(battle)->GetWaitingArmies();
    ASSERT_EQ(aWaiting.GetCount(), 3);
    for (int a = 0; a < 3; ++a)
    {
        ASSERT_NE(aWaiting[a], nullptr);
        ASSERT_EQ(aWaiting[a]->GetFormCount(), 4);
        // The second group's third form, a = 1 and f = 2, is the computer's form 17 + 4 + 2 = 23.
        // Both the members of a group and their order matter.
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(aWaiting[a]->GetForm(f), battle.Player(1)->GetForm(17 + 4 * a + f));
        // Turned toward the tower at the origin, south of them.
        const VECTOR vFacing = aWaiting[a]->GetDirection();
        // VECTOR() stands for the tower's place at the origin, so this difference points from the
        // army to the tower.
        const VECTOR vToTower = VECTOR() - aWaiting[a]->GetPosition();
        // The dot product is compared with 0.9 times both lengths, which allows about 26 degrees
        // of deviation. Multiplying by the lengths instead of dividing means that neither vector
        // needs unit length, and a zero direction fails (0 > 0) instead of dividing by zero.
        EXPECT_GT(vFacing.x * vToTower.x + vFacing.y * vToTower.y,
                  0.9f * std::sqrt(vFacing.x * vFacing.x + vFacing.y * vFacing.y) *
                      std::sqrt(vToTower.x * vToTower.x + vToTower.y * vToTower.y))
            << a;
        // While an army waits, the script alone holds it. If the AI had it as well, the AI could
        // march it off before the tower falls.
        EXPECT_EQ(AIArmyOf(battle, aWaiting[a]->GetForm(0)), nullptr) << "held back from the AI";
    }
}

// The three groups leave the waiting list in three ways, one after another: 17 to 20 because an
// enemy comes near, 25 to 28 because they are shot at, and 21 to 24 because the tower falls. The
// order matters, since the last part shows that a group already handed over is not launched a
// second time.
TEST(Scenario2, ADisturbedArmyGoesToTheAIAndTheTowerLaunchesOnlyTheArmiesStillWaiting)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    battle.RunUntil(3000);
    ASSERT_EQ(Attackers(battle)->GetWaitingArmies().GetCount(), 3);
    // The knights ride up to the western group: within 1000 of its forms.
    SendForm(battle, battle.Form(0, "Knights"), VECTOR(-3000.0f, 1700.0f, 0.0f));
    // Nearness is looked at in a script pass, so the knights' new place has no effect until passes
    // have run.
    RunToNextPass(battle);
    RunToNextPass(battle);
    ASSERT_EQ(Attackers(battle)->GetWaitingArmies().GetCount(), 2);
    // The list closes up when an army leaves it: the group that begins with form 21 has moved from
    // index 1 to index 0.
    EXPECT_EQ(Attackers(battle)->GetWaitingArmies()[0]->GetForm(0), battle.Player(1)->GetForm(21));
    EXPECT_NE(AIArmyOf(battle, battle.Player(1)->GetForm(17)), nullptr);
    EXPECT_EQ(AIArmyOf(battle, battle.Player(1)->GetForm(21)), nullptr);
    // Shot at from afar: the archers, 1500 from the middle group, fire on it.
    SendForm(battle, battle.Form(0, "Archers"), VECTOR(3000.0f, 1000.0f, 0.0f));
    // The frames let the archers' new place take effect before the shooting order is given from
    // it.
    battle.RunFrames(2);
    CCommandItem shoot;
    shoot.cmdType = CT_FORMATTACKFORM;
    shoot.pPlayer = battle.Player(0);
    shoot.pSourceForm = battle.Form(0, "Archers");
    // One form of the group 25 to 28 is the target, yet the whole group must go over to the AI.
    shoot.aTargetForms.Add(battle.Player(1)->GetForm(26));
    battle.Core().AddCommand(shoot, __FILE__, __LINE__);
    // Arrows take time to fly and may miss, so this waits for the list to shrink. The bound of 60
    // passes turns a hit that does not come into a failed assertion below instead of an endless
    // loop.
    for (int i = 0; i < 60 && Attackers(battle)->GetWaitingArmies().GetCount() == 2; ++i)
        RunToNextPass(battle);
    ASSERT_EQ(Attackers(battle)->GetWaitingArmies().GetCount(), 1);
    // A missile aimed at form 26 may strike a neighbour, so the mark on one of the four is enough.
    EXPECT_TRUE(battle.Player(1)->GetForm(25)->GetFlag(CForm::FLAG_MISSILE_ATTACKED) ||
                battle.Player(1)->GetForm(26)->GetFlag(CForm::FLAG_MISSILE_ATTACKED) ||
                battle.Player(1)->GetForm(27)->GetFlag(CForm::FLAG_MISSILE_ATTACKED) ||
                battle.Player(1)->GetForm(28)->GetFlag(CForm::FLAG_MISSILE_ATTACKED));
    EXPECT_NE(AIArmyOf(battle, battle.Player(1)->GetForm(25)), nullptr);
    EXPECT_EQ(AIArmyOf(battle, battle.Player(1)->GetForm(21)), nullptr);

    // The tower falls: the middle group alone is launched at it, brave.
    SendForm(battle, battle.Form(0, "Squires"), VECTOR());
    // Here the squires have to capture the tower by standing at it. The script deletes itself
    // after the launch, so its absence ends the wait.
    for (int i = 0; i < 60 && Attackers(battle); ++i)
        RunToNextPass(battle);
    ASSERT_EQ(Attackers(battle), nullptr);
    const std::string sLog = battle.Log();
    EXPECT_EQ(FirstMissing(sLog, {"AI received forms [ 21 22 23 24 ]", "Attack commenced"}), "");
    // The group 25 to 28 was handed over earlier, so its line may well stand in the log already.
    // The search therefore starts at the launch of 21 to 24 and asks that no such line follows.
    // The check before it has made sure that this starting point exists.
    EXPECT_EQ(sLog.find("AI received forms [ 25 26 27 28 ]", sLog.find("AI received forms [ 21 22 23 24 ]")),
              std::string::npos);
    // The cast checks the kind of the army too: an AI army that is not an attacker of a victory
    // location gives null here.
    auto* pLaunched = dynamic_cast<CVLTamadoSereg*>(AIArmyOf(battle, battle.Player(1)->GetForm(21)));
    ASSERT_NE(pLaunched, nullptr);
    EXPECT_EQ(pLaunched->GetTargetVL(), CScriptScenario2Win::TOWER);
    EXPECT_TRUE(pLaunched->IsBrave());
}

TEST(Scenario2, TakingTheTowerChangesTheObjectiveAndATowerLostBetweenTwoPassesChangesNothing)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    battle.RunUntil(3000);
    // Stopping right after a pass gives room for what follows: the tower is given and taken back
    // within five frames, before the scripts look again.
    RunToNextPass(battle);
    GiveTower(battle, 0);
    battle.RunFrames(5);
    GiveTower(battle, -1);
    RunToNextPass(battle);
    RunToNextPass(battle);
    EXPECT_FALSE(Win(battle)->IsTriggerTaken());
    EXPECT_EQ(Shown(battle, 2438), 0);
    // NO_COUNTER means that the reinforcement has not started its two minutes. The win script, the
    // reinforcement and the attackers each look at the tower for themselves, so each is checked.
    EXPECT_EQ(Reinforcement(battle)->GetArrivalTimer(), MissionScript::NO_COUNTER);
    ASSERT_NE(Attackers(battle), nullptr);
    EXPECT_EQ(Objective(battle, 0)->GetState(), CMissionObjective::STATE_OPEN);

    // Taken by the knights' capture.
    SendForm(battle, battle.Form(0, "Knights"), VECTOR());
    // A real capture this time, with the knights sent to the tower instead of SetOwner, so the
    // number of passes it takes is not known beforehand.
    for (int i = 0; i < 60 && !Win(battle)->IsTriggerTaken(); ++i)
        RunToNextPass(battle);
    ASSERT_TRUE(Win(battle)->IsTriggerTaken());
    EXPECT_EQ(Location(battle, CScriptScenario2Win::TOWER)->GetOwner(), battle.Player(0));
    EXPECT_EQ(Shown(battle, 2438), 1);
    EXPECT_NE(battle.Log().find("VL is occupied by human, changing mission objective"), std::string::npos);
    EXPECT_EQ(Objective(battle, 0)->GetTitleId(), 2439u);
    EXPECT_EQ(Objective(battle, 0)->GetDescriptionId(), 2440u);
    EXPECT_EQ(Objective(battle, 0)->GetState(), 0);
    EXPECT_EQ(Objective(battle, 1)->GetState(), CMissionObjective::STATE_OPEN);
    // The human still holds the tower in this further pass, and the message must not be shown
    // again. Holding it with the computer alive is no verdict either.
    RunToNextPass(battle);
    EXPECT_EQ(Shown(battle, 2438), 1) << "once";
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}

TEST(Scenario2, ATowerLostAfterItWasTakenLosesInTheNextPassEvenToNobody)
{
    // -1 takes the tower from the human and leaves it to nobody, 1 gives it to the computer. Each
    // case needs a battle of its own, because the verdict ends the win script.
    for (int nNewOwner : {-1, 1})
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario2"));
        battle.RunUntil(2000);
        GiveTower(battle, 0);
        // The script must see the human as owner in a pass first. Without it the trigger is not
        // taken and the loss would go unnoticed, as in the test before.
        RunToNextPass(battle);
        ASSERT_TRUE(Win(battle)->IsTriggerTaken());
        GiveTower(battle, nNewOwner);
        RunToNextPass(battle);
        EXPECT_EQ(Win(battle), nullptr) << nNewOwner;
        EXPECT_NE(battle.Log().find("Human has lost( lost VL )"), std::string::npos) << nNewOwner;
        EXPECT_EQ(Shown(battle, 2545), 1) << nNewOwner;
        EXPECT_EQ(Objective(battle, 0)->GetState(), CMissionObjective::STATE_FAILED) << nNewOwner;
        // Losing the tower fails the first objective alone; the human's elimination, tested
        // further down, fails both.
        EXPECT_EQ(Objective(battle, 1)->GetState(), CMissionObjective::STATE_OPEN) << nNewOwner;
        EXPECT_TRUE(battle.Player(1)->HasWon()) << nNewOwner;
        EXPECT_FALSE(battle.Player(0)->HasWon()) << nNewOwner;
    }
}

TEST(Scenario2, HoldingTheTowerWithEveryComputerFormDeadWinsThoughTheOtherLocationsAreTheComputers)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    battle.RunUntil(2000);
    // With the other two locations in the computer's hands the human cannot win by holding all
    // three, so the verdict can come only from the computer's elimination.
    Location(battle, 0)->SetOwner(battle.Player(1));
    Location(battle, 2)->SetOwner(battle.Player(1));
    GiveTower(battle, 0);
    RunToNextPass(battle);
    ASSERT_TRUE(Win(battle)->IsTriggerTaken());
    // A pass with the tower held and the computer alive must leave the win script in place. This
    // shows that the later verdict is due to the killing.
    RunToNextPass(battle);
    EXPECT_NE(Win(battle), nullptr) << "the computer lives";
    KillPlayer(battle, 1);
    RunToNextPass(battle);
    EXPECT_EQ(Win(battle), nullptr);
    // The script writes the same line for both ways of winning, so the line does not tell which
    // one applied; the owner checked below does.
    EXPECT_NE(battle.Log().find("Human has occupied all VLs or AI is eliminated"), std::string::npos);
    EXPECT_EQ(Shown(battle, 2544), 1);
    EXPECT_EQ(Objective(battle, 1)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(Location(battle, 0)->GetOwner(), battle.Player(1));
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}

TEST(Scenario2, TheHumanEliminatedFailsBothObjectives)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    battle.RunUntil(2000);
    // The tower has not been taken here, so this verdict does not depend on the trigger.
    KillPlayer(battle, 0);
    RunToNextPass(battle);
    EXPECT_NE(battle.Log().find("Human has lost( eliminated )"), std::string::npos);
    EXPECT_EQ(Shown(battle, 2545), 1);
    EXPECT_EQ(Objective(battle, 0)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_EQ(Objective(battle, 1)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_TRUE(battle.Player(1)->HasWon());
}

TEST(Scenario2, TheReinforcementArrivesTwoMinutesAfterTheTowerFirstFellWithItsOwnSoldiersRecords)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    // Without its verdict the battle runs on after the tower is lost.
    CScriptingModule& module = battle.Core().GetScriptingModule();
    // The loop simply goes on after the deletion. A script that moved into the freed place would
    // be passed over, which does no harm since one win script is looked for.
    for (int i = 0; i < module.GetScriptCount(); ++i)
        if (module.GetScript(i)->GetTypeId() == SOTID_SCENARIO2_WIN)
            module.DeleteScript(i);
    StopTheComputersAIs(battle);
    battle.RunUntil(2000);
    GiveTower(battle, 0);
    RunToNextPass(battle);
    // The id is kept in a variable because the script is gone in the pass that brings the forms,
    // and the clock is asked once more after that pass.
    const DWORD nTimer = Reinforcement(battle)->GetArrivalTimer();
    ASSERT_NE(nTimer, MissionScript::NO_COUNTER);
    // The count runs from the first fall of the tower, so losing it again must not stop the
    // reinforcement.
    GiveTower(battle, -1);
    RunToNextPass(battle);
    ASSERT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    CTimeLog& clock = *battle.Core().GetTimeLog();
    DWORD nElapsed = 0;
    // With about a second between passes, two minutes take some 120 of them; 200 leave a margin
    // and still end the loop if the forms do not come.
    for (int i = 0; i < 200; ++i)
    {
        RunToNextPass(battle);
        ASSERT_TRUE(clock.QueryRunTime(nTimer, nElapsed));
        // The comparison is strict and comes after the pass. As long as no more than ARRIVAL_MS
        // has gone by, the script must still be there and the human must still have his four
        // forms; the first pass beyond it must have brought the others.
        if (nElapsed > CScriptScenario2Reinforcement::ARRIVAL_MS)
            break;
        ASSERT_NE(Reinforcement(battle), nullptr) << nElapsed;
        ASSERT_EQ(battle.Player(0)->GetFormCount(), HUMAN_FORMS);
    }
    EXPECT_EQ(Reinforcement(battle), nullptr) << "in the first pass past two minutes";
    EXPECT_EQ(Shown(battle, 3444), 1);
    EXPECT_NE(battle.Log().find("Reinforcement has arrived!"), std::string::npos);
    ASSERT_EQ(battle.Player(0)->GetFormCount(), HUMAN_FORMS + 8);
    // Two rows of four, 400 apart: form i stands at x = 7526 - 400 * (i % 4), y = -7690 + 400 * (i
    // / 4). Form 6, for example, comes to 6726, -7290. The tolerance of 50 used below is far
    // smaller than the spacing, so two places cannot be mistaken for each other.
    const struct
    {
        EGYSEGTIPUS eType;
        float x;
        float y;
    } expected[] = {{38, 7526, -7690}, {38, 7126, -7690}, {38, 6726, -7690}, {17, 6326, -7690},
                    {17, 7526, -7290}, {17, 7126, -7290}, {53, 6726, -7290}, {53, 6326, -7290}};
    for (int i = 0; i < 8; ++i)
    {
        const CForm* pForm = battle.Player(0)->GetForm(HUMAN_FORMS + i);
        const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(expected[i].eType);
        EXPECT_EQ(pForm->GetName(), "fatamida") << i;
        EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK)) << i;
        EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_HIDING_ALLOWED)) << i;
        EXPECT_EQ(pForm->GetUnitCount(), pTemplate->m_nSoldiers) << i;
        EXPECT_NEAR(pForm->GetPosition().x, expected[i].x, 50.0f) << i;
        EXPECT_NEAR(pForm->GetPosition().y, expected[i].y, 50.0f) << i;
        EXPECT_EQ(pForm->GetUnit(0)->m_Properties.m_eType, expected[i].eType) << i;
        // The rank belongs to the soldier's own copy of the properties. Writing it into the
        // template would raise later soldiers of that kind as well, which the next check and the
        // later form rule out.
        EXPECT_EQ(pForm->GetUnit(0)->m_Properties.m_nRank, CScriptScenario2Reinforcement::SOLDIER_RANK) << i;
        EXPECT_EQ(pTemplate->m_nRank, 0u) << "the shared template is left as it was";
    }
    // A form made later from the same template has the template's value.
    CForm* pLater = battle.Player(0)->CreateForm();
    pLater->AddUnits(3, *GetUnitTypeProperties(38), nullptr, nullptr);
    EXPECT_EQ(pLater->GetUnit(0)->m_Properties.m_nRank, 0u);
}

// What happens in the hundred frames of stretch i after the save: the tower falls to the human
// and the attack is launched, most of the computer falls (one guard left, far away) so that the
// tower is held until the reinforcement has come, and at last the guard falls too.
constexpr int STRETCHES = 30;

// Called with the same i in the saved battle and in the loaded one, before the same hundred
// frames. Both get the same input at the same frame, without which their hashes could not be
// compared.
void Stretch(CScriptBattle& battle, int i)
{
    if (i == 2)
    {
        GiveTower(battle, 0);
        SendForm(battle, battle.Form(0, "Squires"), VECTOR());
    }
    // The test of i stands in the loop's condition, so the body runs in stretch 4 alone and kills
    // forms 1 to 28. Form 0 keeps the computer alive and so puts off the verdict.
    for (int f = 1; i == 4 && f < COMPUTER_FORMS; ++f)
        KillForm(battle.Player(1)->GetForm(f));
    // Stretch 28 of 0 to 29, so two hundred frames are left for the win script to give its
    // verdict.
    if (i == STRETCHES - 2)
        KillForm(battle.Player(1)->GetForm(0));
}

TEST(Scenario2, SavedWithArmiesWaitingItGoesOnToTheSameHashesAndVerdict)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::vector<std::uint64_t> aHashes;
    bool bHumanWon = false;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario2"));
        // Sends one group to the AI before the save, so the saved list differs from the one a
        // fresh start makes. A load that left the fresh list in place would show.
        SendForm(battle, battle.Form(0, "Knights"), VECTOR(-3000.0f, 1700.0f, 0.0f));
        battle.RunUntil(4000);
        ASSERT_EQ(Attackers(battle)->GetWaitingArmies().GetCount(), 2);
        save = battle.Save();
        // Read together with the save, because the load needs the real time that belongs to it.
        nSavedAt = battle.RealMs();
        for (int i = 0; i < STRETCHES; ++i)
        {
            Stretch(battle, i);
            battle.RunFrames(100);
            aHashes.push_back(battle.Hash());
        }
        bHumanWon = battle.Player(0)->HasWon();
        ASSERT_TRUE(bHumanWon);
        ASSERT_FALSE(battle.Player(1)->HasWon());
        ASSERT_EQ(Reinforcement(battle), nullptr) << "arrived before the verdict";
    }
    CScriptBattle battle;
    // The mission is started as usual and the save is then loaded over it, so the state checked
    // next must come from the save.
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    ASSERT_NE(Attackers(battle), nullptr);
    ASSERT_EQ(Attackers(battle)->GetWaitingArmies().GetCount(), 2);
    EXPECT_EQ(Attackers(battle)->GetWaitingArmies()[1]->GetForm(0), battle.Player(1)->GetForm(25));
    for (int i = 0; i < STRETCHES; ++i)
    {
        Stretch(battle, i);
        battle.RunFrames(100);
        // Stops at the first stretch that differs, which narrows the search to a hundred frames: a
        // failure at i = 4 lies between frames 400 and 500.
        ASSERT_EQ(battle.Hash(), aHashes[static_cast<size_t>(i)]) << "after " << (i + 1) * 100 << " frames";
    }
    EXPECT_EQ(battle.Player(0)->HasWon(), bHumanWon);
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(Reinforcement(battle), nullptr);
}

TEST(Scenario2, SavedAfterTheTowerFellTheTriggerAndTheReinforcementsCountGoOn)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    DWORD nTimer = MissionScript::NO_COUNTER;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario2"));
        battle.RunUntil(2000);
        GiveTower(battle, 0);
        RunToNextPass(battle);
        ASSERT_TRUE(Win(battle)->IsTriggerTaken());
        nTimer = Reinforcement(battle)->GetArrivalTimer();
        // Ten frames past the pass, so that the save falls between two passes with the count
        // already running.
        battle.RunFrames(10);
        save = battle.Save();
        nSavedAt = battle.RealMs();
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario2"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    ASSERT_NE(Win(battle), nullptr);
    EXPECT_TRUE(Win(battle)->IsTriggerTaken());
    ASSERT_NE(Reinforcement(battle), nullptr);
    // The id must be the same as before the save, since it names the entry in the loaded clock. A
    // fresh start would give NO_COUNTER.
    EXPECT_EQ(Reinforcement(battle)->GetArrivalTimer(), nTimer);
    // The re-created win script opened the objectives again; the save puts back what the
    // tower's fall had made of them.
    EXPECT_EQ(Objective(battle, 0)->GetState(), 0);
    EXPECT_EQ(Objective(battle, 0)->GetTitleId(), 2439u);
    EXPECT_EQ(Objective(battle, 0)->GetDescriptionId(), 2440u);
    EXPECT_EQ(Objective(battle, 1)->GetState(), CMissionObjective::STATE_OPEN);
    DWORD nElapsed = 0;
    ASSERT_TRUE(battle.Core().GetTimeLog()->QueryRunTime(nTimer, nElapsed));
    EXPECT_GT(nElapsed, 0u);
    // Lost now, the battle is lost as it would have been without the load.
    GiveTower(battle, 1);
    RunToNextPass(battle);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_NE(battle.Log().find("Human has lost( lost VL )"), std::string::npos);
}

TEST(Scenario2, ASetUpWithoutTheScenariosFormsEndsTheAttackersAloneAndTheBattleGoesOn)
{
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1000, 1000});
    // 28 forms, so index 28, the last attacker's, does not exist. They stand in rows of twenty,
    // 100 apart: the last one, i = 27, is at 200 + 700 = 900 and 3000 + 100 = 3100.
    for (int i = 0; i < COMPUTER_FORMS - 1; ++i)
        battle.AddForm(1, {"Raiders", 4, 200 + 100 * (i % 20), 3000 + 100 * (i / 20)});
    battle.AddScriptKey("SOTID_SCENARIO2_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    // Two objectives are given so that the win script ends for want of a tower and not for want of
    // an objective.
    pDesc->AddObjective(CMissionObjective());
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    // The text has to match the script's log line letter for letter, its spelling included.
    EXPECT_NE(sLog.find("Illagel attacker formindex"), std::string::npos);
    EXPECT_NE(sLog.find("Script deleted, name: SOTID_SCENARIO2_ATTACKERS"), std::string::npos);
    // Without a tower the win script and the reinforcement end with their own line.
    EXPECT_NE(sLog.find("Can't get trigger VL, script aborted"), std::string::npos);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}

TEST(Scenario2, MissingObjectivesATowerOrAnAIEndOnlyTheScriptConcerned)
{
    // One objective only: the win script ends; a tower the human holds makes the others go on.
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1000, 1000});
    // The full 29 forms this time, so the attackers find their groups and go on waiting.
    for (int i = 0; i < COMPUTER_FORMS; ++i)
        battle.AddForm(1, {"Raiders", 4, 200 + 100 * (i % 20), 3000 + 100 * (i / 20)});
    battle.AddVictoryLocation(0, VECTOR(500.0f, 500.0f, 0.0f));
    // The second location is needed as well, because the scripts take the tower by its index among
    // the locations.
    battle.AddVictoryLocation(0, VECTOR(1000.0f, 1000.0f, 0.0f));
    battle.AddScriptKey("SOTID_SCENARIO2_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    RunToNextPass(battle);
    EXPECT_NE(battle.Log().find("Objective count is less then 2"), std::string::npos);
    EXPECT_EQ(Win(battle), nullptr);
    ASSERT_NE(Attackers(battle), nullptr);
    // No level-0 AI: the attack cannot be given, and that script alone ends.
    battle.Player(1)->SetAI(nullptr);
    Location(battle, CScriptScenario2Win::TOWER)->SetOwner(battle.Player(0));
    RunToNextPass(battle);
    RunToNextPass(battle);
    // find takes its text literally and not as a pattern, so the dot stands for a dot in the log
    // line.
    EXPECT_NE(battle.Log().find("Can.t get AI, script aborted"), std::string::npos);
    EXPECT_EQ(Attackers(battle), nullptr);
    EXPECT_NE(Reinforcement(battle), nullptr);
    EXPECT_NE(Reinforcement(battle)->GetArrivalTimer(), MissionScript::NO_COUNTER);
    // An unreadable timer ends the reinforcement.
    battle.Core().GetTimeLog()->Remove(Reinforcement(battle)->GetArrivalTimer());
    RunToNextPass(battle);
    EXPECT_NE(battle.Log().find("Can't query timer, script aborted"), std::string::npos);
    EXPECT_EQ(Reinforcement(battle), nullptr);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}
