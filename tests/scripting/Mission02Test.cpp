// Mission 02 driven on its test battle by stepping the game: the delegation's wait, its road to
// the crossing and on to its goal, the random attacks and the planned ambush, the renegades and
// the side objectives, the verdicts of won and lost runs, a save inside the whole battle save,
// the older save layouts and a set-up without the mission's forms and locations.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/campaign/objectives/Objective.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/scripts/mission02/Mission02ObjKillRenegades.h"
#include "system/scripting/scripts/mission02/Mission02PapalDelegation.h"
#include "system/scripting/scripts/mission02/Mission02PapalDelegationAttackers.h"
#include "system/scripting/scripts/mission02/Mission02Renegades.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using CDelegation = CScriptMission02PapalDelegation;
using CAttackers = CScriptMission02PapalDelegationAttackers;
// Paired by index with HOLDERS: TakeAllLocations sends "Knights" to the first point, "Squires" to
// the second and "Sergeants" to the third. The two arrays have to keep the same length and order.
const VECTOR LOCATIONS[] = {VECTOR(-2000.0f, 2000.0f, 0.0f), VECTOR(2000.0f, 0.0f, 0.0f), VECTOR(0.0f, -3000.0f, 0.0f)};
const char* const HOLDERS[] = {"Knights", "Squires", "Sergeants"};

// The script is looked up anew at each call, so no pointer is held across a step in which the
// script may go. The result can be null, which HurryAlong tests before using it.
CDelegation* Delegation(CScriptBattle& battle)
{
    return FindScript<CDelegation>(battle, SOTID_MISSION02_PAPALDELEGATION);
}

CAttackers* Attackers(CScriptBattle& battle)
{
    return FindScript<CAttackers>(battle, SOTID_MISSION02_PAPALDELEGATIONATTACKERS);
}

// The delegation's form is the first one of player 2. Killing it loses the battle for the human,
// and HurryAlong moves it along its route.
CForm* Legate(CScriptBattle& battle)
{
    return battle.Player(2)->GetForm(0);
}

// The delegation walks slowly: while it marches on a leg of its route it is placed at the leg's
// end, a second of game time a leg.
void HurryAlong(CScriptBattle& battle, int nState)
{
    // At most 20 rounds of one second each. The loop also ends when the script is gone or has left
    // nState, and it reports nothing itself, so callers check the state or the log afterwards.
    for (int i = 0; i < 20 && Delegation(battle) && Delegation(battle)->GetState() == nState; ++i)
    {
        // The route is read again in each round and its first entry is taken as the end of the leg
        // being marched. The reference is used only before the battle is stepped.
        const AArray<VECTOR>& aRoute = nState == CDelegation::STATE_TO_CROSSING ? Delegation(battle)->GetCrossingRoute()
                                                                                 : Delegation(battle)->GetGoalRoute();
        // A form that is not moving, for example one held up by a fight, is left where it stands.
        // The count check keeps aRoute[0] from being read on an empty route.
        if (Legate(battle)->GetState() == CForm::STATE_MOVING && aRoute.GetCount() > 0)
            SendForm(battle, Legate(battle), aRoute[0]);
        battle.RunUntil(battle.GameTime() + 1000);
    }
}

int CountOwned(CScriptBattle& battle)
{
    int nOwned = 0;
    // The comparison adds 1 for a location owned by player 0 and 0 for one that is neutral or held
    // by somebody else.
    for (CVictoryLocationBase* pLocation : battle.Core().GetVictoryLocations())
        nOwned += pLocation->GetOwner() == battle.Player(0);
    return nOwned;
}

void TakeAllLocations(CScriptBattle& battle)
{
    for (int i = 0; i < 3; ++i)
        SendForm(battle, battle.Form(0, HOLDERS[i]), LOCATIONS[i]);
    // Ownership does not change at once when a form arrives, so the battle is stepped for up to 60
    // seconds of game time and the wait ends as soon as all three locations are owned.
    for (int i = 0; i < 60 && CountOwned(battle) < 3; ++i)
        battle.RunUntil(battle.GameTime() + 1000);
    // A fatal assertion in a helper returns from the helper alone. The calling test carries on,
    // already marked as failed.
    ASSERT_EQ(CountOwned(battle), 3);
}

// nLimit is a point in game time, not a duration, so callers add their allowance to GameTime().
// The search covers the whole log: a line written before the call ends the wait at once. A decided
// battle ends it too, since the game state is then no longer GS_RUNNING.
void RunUntilLogged(CScriptBattle& battle, const char* pszLine, DWORD nLimit)
{
    while (battle.Log().find(pszLine) == std::string::npos && battle.GameTime() < nLimit &&
           battle.Core().GetGameState() == CCore::GS_RUNNING)
        battle.RunUntil(battle.GameTime() + 1000);
    ASSERT_NE(battle.Log().find(pszLine), std::string::npos) << pszLine;
}

// From the start to the delegation waiting at the crossing.
void PlayToTheCrossing(CScriptBattle& battle)
{
    // By 121 seconds the delegation's wait at the start is over and it is on the march. HurryAlong
    // would do nothing if the state were not yet STATE_TO_CROSSING.
    battle.RunUntil(121000);
    ASSERT_NE(Delegation(battle), nullptr);
    ASSERT_EQ(Delegation(battle)->GetState(), CDelegation::STATE_TO_CROSSING);
    HurryAlong(battle, CDelegation::STATE_TO_CROSSING);
    ASSERT_EQ(Delegation(battle)->GetState(), CDelegation::STATE_AT_CROSSING);
}
} // namespace

// Plays the whole mission in one run, and the order matters: the crossing, the random attack, the
// renegades, the three locations, then the road with its ambush. Each stage starts from the state
// the one before has left.
TEST(Mission02, TheDelegationReachesItsGoalThroughAttacksAndAmbush)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission02"));
    // The computer's AI holds the ambush group in an army of its own and sends it at the
    // delegation as soon as a fight of its forms takes the delegation in; this run follows
    // what the scripts alone make of the attacks and the ambush.
    StopTheComputersAIs(battle);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_MISSION02_LOADER added", "Running scripts the first time",
                                          "Script SOTID_MISSION02_PAPALDELEGATION added",
                                          "Script SOTID_MISSION02_PAPALDELEGATIONATTACKERS added",
                                          "Script SOTID_MISSION02_RENEGADES added",
                                          "Script SOTID_MISSION02_VILLAGEATTACKERS added",
                                          "Script SOTID_MISSION02_OBJ_KEEPVILLAGE added",
                                          "Script SOTID_MISSION02_OBJ_FINDRENEGADES added",
                                          "Script SOTID_MISSION02_OBJ_KILLRENEGADES added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added"}),
              "");
    // The mission's set-up gives these two forms of the computer different radii, 3500 and 0. The
    // last test checks that the first of them keeps the ordinary radius when the set-up is
    // refused.
    EXPECT_EQ(battle.Form(1, "Acsorgo1")->GetEngageRadius(), 3500);
    EXPECT_EQ(battle.Form(1, "Papait tamado 2_3")->GetEngageRadius(), 0);
    CMissionDesc* pDesc = battle.MissionManager().GetMissionDesc();
    EXPECT_EQ(pDesc->GetObjective(0)->GetState(), 0);
    // The renegades, the human's but hidden and not his to command.
    battle.RunUntil(2000);
    ASSERT_NE(gpMission02RenegadeForm, nullptr);
    EXPECT_EQ(gpMission02RenegadeForm->GetPlayer(), battle.Player(0));
    // Both flags are off while the renegades are undiscovered. They are checked again after the
    // discovery, when both must be on for a form that belongs to the human.
    EXPECT_FALSE(gpMission02RenegadeForm->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_FALSE(gpMission02RenegadeForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(0)->GetState(), CObjective::STATE_OPEN);
    // The village is not the human's yet.
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(2)->GetState(), 1);

    PlayToTheCrossing(battle);
    // The second objective is added on the way to the crossing. The assertion is fatal because the
    // lines below read index 1.
    ASSERT_EQ(pDesc->GetObjectiveCount(), 2);
    EXPECT_EQ(pDesc->GetObjective(1)->GetTitleId(), 2773u);
    EXPECT_EQ(pDesc->GetObjective(1)->GetDescriptionId(), 2774u);
    // The objective's world points are checked only after another second of play. Three are
    // expected, as many as there are locations to take.
    battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_EQ(pDesc->GetObjective(1)->GetWorldPoints().GetCount(), 3);
    // 90 s at the crossing: the first random attack; 20 s later the warning.
    RunUntilLogged(battle, "Random attack on papal delegation", battle.GameTime() + 100000);
    // The computer starts with five forms at indices 0 to 4. One random attack adds two, which
    // makes seven, and the newcomers sit at indices 5 and 6, where they are killed below.
    EXPECT_EQ(battle.Player(1)->GetFormCount(), 5 + 2);
    EXPECT_EQ(Attackers(battle)->GetState(), CAttackers::STATE_ATTACKING);
    // The attack state is left about 20 seconds after the attack began, so 25 rounds of one second
    // leave some margin.
    for (int i = 0; i < 25 && Attackers(battle)->GetState() == CAttackers::STATE_ATTACKING; ++i)
        battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_EQ(Attackers(battle)->GetState(), CAttackers::STATE_RANDOM_ATTACKS);
    // The second kill still uses index 6, so these lines count on a dead form keeping its place in
    // the player's list.
    KillForm(battle.Player(1)->GetForm(5));
    KillForm(battle.Player(1)->GetForm(6));

    // The renegades are found and join the human.
    SendForm(battle, battle.Form(0, "Sergeants"), VECTOR(600.0f, -900.0f, 0.0f));
    RunUntilLogged(battle, "Find renegades objective accomplished", battle.GameTime() + 5000);
    EXPECT_NE(battle.Log().find("Renegade form discovered"), std::string::npos);
    EXPECT_TRUE(gpMission02RenegadeForm->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_TRUE(gpMission02RenegadeForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(0)->GetState(), CObjective::STATE_ACCOMPLISHED);

    TakeAllLocations(battle);
    RunUntilLogged(battle, "All VLs occupied, papal delegation continues to goal", battle.GameTime() + 3000);
    EXPECT_EQ(pDesc->GetObjective(1)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(2)->GetState(), 0) << "the village is kept";
    // The attackers' script is given one more second to follow the delegation's departure and
    // change to its ambush state.
    battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_EQ(Attackers(battle)->GetState(), CAttackers::STATE_AMBUSH);

    // On the road: the ambush falls on the delegation near its goal, and is wiped out.
    HurryAlong(battle, CDelegation::STATE_TO_GOAL);
    EXPECT_NE(battle.Log().find("Second attack on papal delegation"), std::string::npos);
    for (int i = 0; i < 3; ++i)
        KillForm(battle.Player(1)->GetForm(i));
    HurryAlong(battle, CDelegation::STATE_TO_GOAL);
    // The win may come from arriving or from the one-minute counter that starts when the ambush
    // group is broken. 70 seconds is enough for the counter to run out.
    RunUntilLogged(battle, "Papal delegation reached goal, human has won", battle.GameTime() + 70000);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_EQ(FirstMissing(Joined(aShown),
                           {"PlayCameraScript CameraScripts//m02_1.KSCF 0:2547 20000:3035", "ShowMessage 2740 15000 53",
                            "PlayCameraScript CameraScripts//m02_k_1.KSCF 0:2548", "RebuildFormFlags",
                            "ShowMessage 3037 15000 53", "ShowMessage 2550 15000 53", "ShowMessage 2549 15000 53",
                            "ShowMessage 2544 15000 53"}),
              "")
        << Joined(aShown);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Add renegade form to human player( no control )",
                                          "Papal delegation has reached crossing", "Random attack on papal delegation",
                                          "Renegade form discovered", "Find renegades objective accomplished",
                                          "All VLs occupied, papal delegation continues to goal",
                                          "Second attack on papal delegation",
                                          "Papal delegation reached goal, human has won"}),
              "");
    EXPECT_EQ(pDesc->GetObjective(0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    // The verdict takes the game out of GS_RUNNING, the state that RunUntilLogged requires to go
    // on stepping.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

// Here the delegation is not hurried on its last road, so it is still walking when the counter
// brings the win.
TEST(Mission02, AMinuteAfterTheAmbushGroupIsBrokenTheBattleIsWonOnTheRoad)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission02"));
    PlayToTheCrossing(battle);
    TakeAllLocations(battle);
    RunUntilLogged(battle, "All VLs occupied, papal delegation continues to goal", battle.GameTime() + 3000);
    // Killing the first two forms of the computer is enough to count the group as broken and to
    // start the goal counter.
    KillForm(battle.Player(1)->GetForm(0));
    KillForm(battle.Player(1)->GetForm(1));
    battle.RunUntil(battle.GameTime() + 2000);
    // The value -1, which is 4294967295 as a DWORD, marks a counter that is not running.
    ASSERT_NE(Delegation(battle)->GetGoalCounter(), static_cast<DWORD>(-1));
    const DWORD nBroken = battle.GameTime();
    // The two checks bracket the minute. The counter started up to 2 seconds before nBroken, so it
    // runs out some 58 to 60 seconds after it: no win may show at 55 seconds, and the line must be
    // logged by about 65.
    battle.RunUntil(nBroken + 55000);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    RunUntilLogged(battle, "Papal delegation reached goal, human has won", nBroken + 65000);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    // The village's attackers set out a minute after the departure too.
    EXPECT_NE(battle.Log().find("Village attack started"), std::string::npos);
    // The delegation is still above y -5000, which shows that the counter and not an arrival
    // decided the battle.
    EXPECT_GT(Legate(battle)->GetPosition().y, -5000.0f) << "won far from the goal";
}

TEST(Mission02, WithoutTheFindObjectiveTheRenegadesAreTheComputersAndMustBeKilled)
{
    // Offered missions 1 and 2 are chosen and 0, finding the renegades, is left out. That choice
    // puts the renegades under player 1 instead of the human.
    const std::vector<int> aKill = {1, 2};
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission02", &aKill));
    battle.RunUntil(2000);
    ASSERT_NE(gpMission02RenegadeForm, nullptr);
    EXPECT_EQ(gpMission02RenegadeForm->GetPlayer(), battle.Player(1));
    EXPECT_NE(battle.Log().find("Add renegade form to AI player( no control )"), std::string::npos);
    CObjective* pKill = battle.MissionManager().FindOfferedMission(1);
    EXPECT_EQ(pKill->GetState(), CObjective::STATE_OPEN);
    // Hidden: no marker yet. Found: shown, marked, and the hint once.
    EXPECT_EQ(pKill->GetMarkers().GetCount(), 0);
    SendForm(battle, battle.Form(0, "Sergeants"), VECTOR(600.0f, -1300.0f, 0.0f));
    // The limit is absolute: the battle stands at about 2000 ms, so the discovery has some four
    // seconds to happen.
    RunUntilLogged(battle, "Renegade form discovered", 6000);
    // Two further seconds let the marker appear and give the scripts time to repeat the hint,
    // which must still have been shown exactly once.
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_TRUE(gpMission02RenegadeForm->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_FALSE(gpMission02RenegadeForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK)) << "the computer's, never the human's";
    EXPECT_EQ(pKill->GetMarkers().GetCount(), 1);
    EXPECT_EQ(CountOf(battle.Presentation().GetBattleCore().GetRequests(), "ShowMessage 3036 15000 53"), 1);
    KillForm(gpMission02RenegadeForm);
    RunUntilLogged(battle, "Kill renegades objective accomplished", battle.GameTime() + 3000);
    EXPECT_EQ(pKill->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(CountOf(battle.Presentation().GetBattleCore().GetRequests(), "ShowMessage 2554 15000 53"), 1);
    EXPECT_EQ(CountOf(battle.Presentation().GetBattleCore().GetRequests(), "ShowMessage 3036 15000 53"), 1);
}

TEST(Mission02, TheDelegationsDeathLosesTheBattle)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission02"));
    // At 5 seconds the delegation has not set out yet, so its death must lose the battle even
    // during the wait.
    battle.RunUntil(5000);
    KillForm(Legate(battle));
    battle.RunUntil(7000);
    EXPECT_NE(battle.Log().find("Papal delegation is dead, AI has won"), std::string::npos);
    EXPECT_EQ(CountOf(battle.Presentation().GetBattleCore().GetRequests(), "ShowMessage 2545 15000 53"), 1);
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(gpMission02RenegadeForm, nullptr) << "reset with the delegation's script";
}

// The first battle is saved, played on to the attack and hashed. A second battle loads the save
// and takes the same steps, so both must end with the same hash.
TEST(Mission02, SavedAtTheCrossingItGoesOnToTheSameAttackAndVerdict)
{
    std::vector<BYTE> save;
    DWORD nSavedAtReal = 0;
    DWORD nSavedAt = 0;
    std::uint64_t nHashAfter = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission02"));
        PlayToTheCrossing(battle);
        // The save and both clocks are taken without a step between them. The real time is handed
        // to Load, and the game time sets the same limit for both runs.
        save = battle.Save();
        nSavedAtReal = battle.RealMs();
        nSavedAt = battle.GameTime();
        RunUntilLogged(battle, "Random attack on papal delegation", nSavedAt + 100000);
        battle.RunUntil(battle.GameTime() + 1000);
        nHashAfter = battle.Hash();
        // The hash is taken before this kill, because the death changes the battle. The loaded run
        // keeps the same order.
        KillForm(Legate(battle));
        battle.RunUntil(battle.GameTime() + 2000);
        ASSERT_TRUE(battle.Player(1)->HasWon());
    }
    // The counters and the renegade form are globals that outlive a battle object. With the
    // counter back at -1, a set value after loading must come from the save.
    EXPECT_EQ(giMission02CrossingCounter, static_cast<DWORD>(-1));
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission02"));
    ASSERT_TRUE(battle.Load(save, nSavedAtReal));
    ASSERT_NE(Delegation(battle), nullptr);
    EXPECT_EQ(Delegation(battle)->GetState(), CDelegation::STATE_AT_CROSSING);
    EXPECT_NE(giMission02CrossingCounter, static_cast<DWORD>(-1));
    ASSERT_NE(gpMission02RenegadeForm, nullptr);
    EXPECT_EQ(gpMission02RenegadeForm->GetPlayer(), battle.Player(0));
    EXPECT_EQ(Delegation(battle)->GetGoalRoute().GetCount(), 8);
    RunUntilLogged(battle, "Random attack on papal delegation", nSavedAt + 100000);
    battle.RunUntil(battle.GameTime() + 1000);
    // Equal hashes need equal steps: both runs go from nSavedAt in steps of one second until the
    // line is logged, then one second more.
    EXPECT_EQ(battle.Hash(), nHashAfter);
    KillForm(Legate(battle));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_TRUE(battle.Player(1)->HasWon());
}

TEST(Mission02, OlderSavesReadTheRenegadeFormAndLackTheLaterFields)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission02"));
    battle.RunUntil(2000);
    CForm* pRenegades = gpMission02RenegadeForm;
    ASSERT_NE(pRenegades, nullptr);
    // A save refers to a form by its player and index, so the battle has to stay alive for the
    // reference to lead back to the same form.
    const SFormPlayerIndex renegades = MakeFormPlayerIndex(pRenegades);
    // The delegation: from 160 the renegade form at the end.
    for (int nVersion : {160, 159})
    {
        battle.Core().SetSaveVersion(nVersion);
        // The bytes follow the order in which the script reads them: state, two empty routes, goal
        // counter 7, crossing counter 8, departure counter 9 and, from version 160, the renegade
        // form.
        const std::vector<BYTE> abData = Stored([&](CSLBuffer& out) {
            out.PutULong(CDelegation::STATE_AT_CROSSING);
            for (int nRoute = 0; nRoute < 2; ++nRoute)
                out.PutUInt(0);
            out.PutULong(7);
            out.PutULong(8);
            out.PutULong(9);
            if (nVersion >= 160)
                SFormPlayerIndex(renegades).Serialize(out);
        });
        SLoadStream in(abData);
        {
            CDelegation script;
            script.Serialize(in.stream);
            EXPECT_EQ(script.GetState(), CDelegation::STATE_AT_CROSSING);
            EXPECT_EQ(script.GetGoalCounter(), 7u);
            EXPECT_EQ(giMission02CrossingCounter, 8u);
            EXPECT_EQ(giMission02DepartureCounter, 9u);
            EXPECT_EQ(gpMission02RenegadeForm, nVersion >= 160 ? pRenegades : nullptr) << nVersion;
            // The two counters are shared with the battle's own delegation script, so the test
            // values are cleared before the next pass.
            giMission02CrossingCounter = giMission02DepartureCounter = static_cast<DWORD>(-1);
        }
        // A further read must fail. That shows the script took exactly the bytes of its version:
        // with 160 the form is consumed, with 159 nothing beyond the counters is asked for.
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << nVersion;
    }
    // The renegades' script kept the form before 160.
    battle.Core().SetSaveVersion(159);
    const std::vector<BYTE> abRenegades = Stored([&](CSLBuffer& out) {
        out.PutULong(CScriptMission02Renegades::STATE_HIDDEN);
        SFormPlayerIndex(renegades).Serialize(out);
    });
    SLoadStream renegadesIn(abRenegades);
    // Cleared first, so that the pointer compared below can only have come from the stream.
    gpMission02RenegadeForm = nullptr;
    CScriptMission02Renegades renegadesScript;
    renegadesScript.Serialize(renegadesIn.stream);
    EXPECT_EQ(gpMission02RenegadeForm, pRenegades);
    // The attackers' roused flag from 179, the kill objective's hint from 140.
    for (int nVersion : {179, 178})
    {
        battle.Core().SetSaveVersion(nVersion);
        // Two scripts read one stream in turn. For 178 it holds the state, 5 and the hint flag. If
        // the attackers read a roused flag there, they would swallow the hint's byte and the
        // objective would find nothing left.
        const std::vector<BYTE> abData = Stored([&](CSLBuffer& out) {
            out.PutULong(CAttackers::STATE_AMBUSH);
            out.PutULong(5);
            if (nVersion >= 179)
                out.PutBool(true);
            out.PutBool(nVersion >= 179);
        });
        SLoadStream in(abData);
        CAttackers attackers;
        attackers.Serialize(in.stream);
        EXPECT_EQ(attackers.GetState(), CAttackers::STATE_AMBUSH);
        EXPECT_EQ(attackers.IsRoused(), nVersion >= 179);
        CScriptMission02ObjKillRenegades objective;
        objective.Serialize(in.stream);
        EXPECT_EQ(objective.IsHintShown(), nVersion >= 179);
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << nVersion;
    }
    // Before version 140 the objective stored nothing of its own, so it must load from an empty
    // stream and keep its hint unshown.
    battle.Core().SetSaveVersion(139);
    SLoadStream empty(std::vector<BYTE>{});
    CScriptMission02ObjKillRenegades objective;
    objective.Serialize(empty.stream);
    EXPECT_FALSE(objective.IsHintShown());
    // The version is a setting of the battle's core, so the current one is put back after the
    // older layouts have been read.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
}

// The loader is started on a battle with two players, one location and just one of the mission's
// forms. It must log the problem, change no form, add no script and let the battle run on.
TEST(Mission02, ASetUpWithoutTheMissionsFormsAndLocationsGetsNoneOfItsScripts)
{
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1000, 1000});
    battle.AddForm(1, {"Acsorgo1", 12, 3000, 3000});
    battle.AddVictoryLocation(0, VECTOR(2000.0f, 2000.0f, 0.0f));
    battle.AddScriptKey("SOTID_MISSION02_LOADER");
    ASSERT_TRUE(battle.Start());
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    EXPECT_NE(sLog.find("A form is not found"), std::string::npos);
    EXPECT_EQ(battle.Form(1, "Acsorgo1")->GetEngageRadius(), battle.Form(0, "Knights")->GetEngageRadius())
        << "none of the named forms is changed";
    EXPECT_EQ(sLog.find("Script SOTID_MISSION02_PAPALDELEGATION added"), std::string::npos);
    // A count of zero means the loader itself is gone too, besides none of the mission's scripts
    // having been added.
    EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 0);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}
