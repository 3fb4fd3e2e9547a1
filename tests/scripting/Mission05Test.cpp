// Mission 05, the allied camp's defence, driven on its test battle by stepping the game: the
// intro and the waves against the camp; the watch tower's signal fire with its effect at the
// marker and the relief force; the skirmishers falling back; the Fatamid force leaving the
// field with its leader; the verdicts of a won and of a lost run; a save mid-mission; older
// saves at their gates; and a battle without the mission's forms.

#include "tests/support/MachineLevelForTest.h"
#include "tests/support/CampaignObjectives.h"
#include "engine/effects/EffectManager.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission05/Mission05FatamidArmy.h"
#include "system/scripting/scripts/mission05/Mission05MainArmy.h"
#include "system/scripting/scripts/mission05/Mission05ObjKillLeader.h"
#include "system/scripting/scripts/mission05/Mission05RescueArmy.h"
#include "system/scripting/scripts/mission05/Mission05Skirmishers.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Counts matches that do not overlap: each search resumes behind the end of the last match. With
// "aa" in "aaaa" the matches start at 0 and 2, which gives 2. sLine must not be empty, because the
// search moves on by its length.
size_t Occurrences(const std::string& sText, const std::string& sLine)
{
    size_t nCount = 0;
    for (size_t nAt = sText.find(sLine); nAt != std::string::npos; nAt = sText.find(sLine, nAt + sLine.size()))
        ++nCount;
    return nCount;
}

// Hands out the presentation's own list, not a copy. The tests rely on this when they take begin()
// and end() from two separate calls: both iterators must belong to the same vector.
const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

// Builds the whole request line for an exact comparison: Message(2631, 79) gives "ShowMessage 2631
// 15000 79". The middle value is fixed at 15000, so a message with another one has to be written
// out, as the lost hero's is below.
std::string Message(int nText, int nSound = 53)
{
    return "ShowMessage " + std::to_string(nText) + " 15000 " + std::to_string(nSound);
}

// Takes the form by its place in player 1's list, not by name. The numbers used in the tests (8
// and 9 for the tower's guards, 10 for the leader, 13 to 21 for the main army) therefore depend on
// the order of the forms in the test battle.
CForm* Enemy(CScriptBattle& battle, int nIndex)
{
    return battle.Player(1)->GetForm(nIndex);
}

// Covers nFirst up to, but not including, nFirst + nCount: (13, 9) kills the forms 13 to 21. The
// loop counts on a killed form keeping its place in the list; otherwise the later indices would
// shift.
void KillEnemyForms(CScriptBattle& battle, int nFirst, int nCount)
{
    for (int i = nFirst; i < nFirst + nCount; ++i)
        KillForm(Enemy(battle, i));
}

// A terrain with the signal fire's marker, its first cast standing at the point.
class CBeaconTerrain
{
public:
    CBeaconTerrain()
    {
        // The mesh, the model and the cast are created here and handed on to their holders; this
        // class keeps no pointer to them and deletes none.
        auto* pObject = new CTerrainMesh();
        m_terrain.AddMesh(pObject);
        auto* pModel = new CHierarchyMesh();
        pModel->SetNames("Marker_Jelzotuz", "");
        pObject->Attach(pModel);
        auto* pCast = new STerrainMeshCastInfo(pObject);
        // The translation fills the fourth row of the matrix, so the x value can be read back as
        // m[3][0]. The first test compares the fire's instance with it to show that the effect
        // took its place from this cast.
        D3DXMatrixTranslation(&pCast->m_mWorld, -5388.0f, -4513.0f, 120.0f);
        pObject->AddCast(pCast);
    }
    // The reference is good for as long as this object lives, so a presentation that was given it
    // must let go of it before then.
    const CTerrain& Get() const { return m_terrain; }

private:
    CTerrain m_terrain;
};
} // namespace

// One battle is played through the whole mission, so the steps build on each other. The times
// given to RunUntil are absolute game times in milliseconds; the gap after each kill or march
// gives the scripts time to notice it.
TEST(Mission05, TheSignalFireBringsTheReliefForceAndTheLeaderAndMainArmyBeatenWin)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission05"));
    // An empty result means that every line was found; otherwise the failure prints the missing
    // one. The last line shows the loader removing itself once the mission's scripts are in place.
    EXPECT_EQ(
        FirstMissing(
            battle.Log(),
            {"Script SOTID_MISSION05_WIN added", "Script SOTID_MISSION05_RESCUEARMY added",
             "Script SOTID_MISSION05_MAINARMY added", "Script SOTID_MISSION05_LEADERARMY added",
             "Script SOTID_MISSION05_SKIRMISHERS added", "Script SOTID_MISSION05_GUARDS added",
             "Script SOTID_MISSION05_FATAMID_ARMY added", "Script SOTID_MISSION05_OBJ_HEROSURVIVES added",
             "Script SOTID_MISSION05_OBJ_KILLLEADER added",
             "Script SOTID_MISSION05_OBJ_OCCUPY_WATCHTOWER added",
             "Script SOTID_GENERAL_DIFFICULTY_LEVEL added", "Script deleted, name: SOTID_MISSION05_LOADER"}),
        "");
    EXPECT_EQ(battle.Log().find("A footman form is not found"), std::string::npos);
    // Two forms of player 1 and one of player 2 stand for the whole group: the radius is set on
    // none unless all the footmen are found, as the last test of this file shows.
    for (const char* pszFootman : {"Ut_gyalogos_1", "Ortorony_2"})
        EXPECT_EQ(battle.Form(1, pszFootman)->GetEngageRadius(), 1600) << pszFootman;
    EXPECT_EQ(battle.Form(2, "Ordovan_gyalogos_1")->GetEngageRadius(), 1600);
    // The objectives are looked up by kind: 10 is the watch tower, 9 the allied hero's survival
    // and 11 the enemy leader. These are not the indices of the mission description's own
    // objectives, which are checked further down.
    const AArray<D3DXVECTOR2> aTower = battle.MissionManager().FindOfferedMission(10)->GetMarkers();
    ASSERT_EQ(aTower.GetCount(), 1);
    EXPECT_EQ(aTower[0], gMission05BeaconPoint);
    // The scene's effect template 5 and the marker the fire stands at.
    CEffectManager& effects = battle.Presentation().GetEffectManager();
    // Six templates get the indices 0 to 5, so 5 is the last one; with one fewer there would be no
    // template of that index.
    for (int i = 0; i < 6; ++i)
        effects.AddTemplate(new CEffectTemplate());
    const CBeaconTerrain terrain;
    battle.Presentation().SetTerrain(&terrain.Get());

    battle.RunUntil(3000);
    EXPECT_NE(std::find(Requests(battle).begin(), Requests(battle).end(),
                        "PlayCameraScript CameraScripts//m05_1.KSCF 0:2611 14000:3039 27000:3040"),
              Requests(battle).end());
    // The tower's guards fall; the fire waits while the ford's forms stand within 3000.
    KillEnemyForms(battle, 8, 2);
    battle.RunUntil(6000);
    // The guards are already dead, so this shows that the forms at the ford are enough to hold the
    // fire back. The flag turns only after they have been killed as well.
    EXPECT_FALSE(gbMission05BeaconLit);
    for (const char* pszFord : {"Gazlo_gyalogos_1", "Gazlo_gyalogos_2", "Gazlo_ijasz_1", "Gazlo_ijasz_2"})
        KillForm(battle.Form(1, pszFord));
    battle.RunUntil(9000);
    EXPECT_TRUE(gbMission05BeaconLit);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Beacon effect played succesfully", "Rescue army appeared",
                                          "Occupy watchtower objective accomplished"}),
              "");
    // Comparing the whole list of calls also proves that the fire was created once and not again
    // in each later run of its script.
    EXPECT_EQ(effects.GetCalls(), std::vector<std::string>{"CreateInstance 5 0 -1 2"});
    ASSERT_EQ(effects.GetInstanceCount(), 1);
    EXPECT_EQ(effects.GetInstance(0)->GetWorldMatrix().m[3][0], -5388.0f);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(10)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(CountOf(Requests(battle), Message(3149)), 1);
    const CScriptMission05RescueArmy* pRescue =
        FindScript<CScriptMission05RescueArmy>(battle, SOTID_MISSION05_RESCUEARMY);
    ASSERT_NE(pRescue, nullptr);
    ASSERT_NE(pRescue->GetArmy(), nullptr);
    EXPECT_EQ(pRescue->GetArmy()->GetFormCount(), 3);
    // The relief force belongs to the ally, player 2, and not to the human whose battle it helps
    // to win.
    EXPECT_EQ(pRescue->GetArmy()->GetPlayer(), battle.Player(2));
    battle.RunUntil(21000);
    EXPECT_NE(std::find(Requests(battle).begin(), Requests(battle).end(),
                        "PlayCameraScript CameraScripts//m05_k_1.KSCF 0:3042 10000:2630"),
              Requests(battle).end());

    // The human nears the camp's west side: the first wave; then the approach points: the rest.
    SendForm(battle, battle.Form(0, "Knights"), VECTOR(-6000.0f, 1500.0f, 0.0f));
    battle.RunUntil(24000);
    EXPECT_NE(battle.Log().find("Commance first attack on camp"), std::string::npos);
    EXPECT_EQ(CountOf(Requests(battle), Message(2631, 79)), 1);
    // The counter is unsigned, so its resting value of -1 is stored as 4294967295. Any other value
    // means that the first attack has started it.
    EXPECT_NE(giMission05FirstAttackTimer, static_cast<DWORD>(-1));
    SendForm(battle, battle.Form(0, "Knights"), VECTOR(300.0f, -2500.0f, 0.0f));
    battle.RunUntil(27000);
    EXPECT_NE(battle.Log().find("Attack human player by rest army( enlarged )"), std::string::npos);
    // The main army's script is gone once the rest has been sent. After the first wave alone it
    // still exists, in phase 1, which the save test relies on.
    EXPECT_EQ(FindScript<CScriptMission05MainArmy>(battle, SOTID_MISSION05_MAINARMY), nullptr);
    // Forms 17 and 24 now share one army, which is the enlargement the log speaks of. Only 17 lies
    // in the range 13 to 21 that is killed below.
    EXPECT_EQ(Enemy(battle, 17)->GetArmy(), Enemy(battle, 24)->GetArmy());

    // The leader, then the main army down to a third: both entries, then the victory.
    KillForm(Enemy(battle, 10));
    battle.RunUntil(30000);
    EXPECT_NE(battle.Log().find("Enemy Leader mission objective accomplished"), std::string::npos);
    // The leader's death settles one objective but must not decide the battle while the main army
    // still stands.
    EXPECT_FALSE(battle.Player(0)->HasWon());
    KillEnemyForms(battle, 13, 9);
    battle.RunUntil(33000);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Enemy Leader mission objective accomplished",
                                          "Eliminate enemy main army objective accomplished",
                                          "All mission objectives accomplished, human has won"}),
              "");
    CMissionDesc* pDesc = battle.MissionManager().GetMissionDesc();
    EXPECT_EQ(pDesc->GetObjective(1)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(pDesc->GetObjective(2)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(CountOf(Requests(battle), Message(2544)), 2);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    // The terrain is declared after the battle and is therefore destroyed before it. Without this
    // line the presentation would keep a pointer to a destroyed terrain while the battle is taken
    // down.
    battle.Presentation().SetTerrain(nullptr);
}

TEST(Mission05, WithoutTheMarkerTheFireIsLitSilentlyAndWithoutTheTowerObjectiveNoOneComes)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission05"));
    // The mission's start has already taken on its objectives. They are all removed and only 9 and
    // 11 are taken on again, which leaves out 10, the watch tower.
    battle.MissionManager().RemoveAllFractionMissions();
    for (int nKind : {9, 11})
        TakeOnObjective(battle.MissionManager(), nKind);
    battle.RunUntil(2000);
    KillEnemyForms(battle, 8, 2);
    for (const char* pszFord : {"Gazlo_gyalogos_1", "Gazlo_gyalogos_2", "Gazlo_ijasz_1", "Gazlo_ijasz_2"})
        KillForm(battle.Form(1, pszFord));
    battle.RunUntil(5000);
    // The flag is set even though no effect could be played, so the course of the mission does not
    // depend on the scene having the marker.
    EXPECT_TRUE(gbMission05BeaconLit);
    EXPECT_EQ(battle.Log().find("Beacon effect played succesfully"), std::string::npos);
    EXPECT_NE(battle.Log().find("Occupy watchtower not taken, so rescue team won't appear"),
              std::string::npos);
    EXPECT_EQ(battle.Log().find("Rescue army appeared"), std::string::npos);
    // The effect is still requested, but with -1 in place of template 5: this battle has been
    // given neither templates nor a terrain.
    EXPECT_EQ(battle.Presentation().GetEffectManager().GetCalls(),
              std::vector<std::string>{"CreateInstance -1 0 -1 2"});
}

TEST(Mission05, TheSkirmishersFallBackToTheRoadThenTheFord)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission05"));
    battle.RunUntil(3000);
    const CScriptMission05Skirmishers* pSkirmishers =
        FindScript<CScriptMission05Skirmishers>(battle, SOTID_MISSION05_SKIRMISHERS);
    ASSERT_NE(pSkirmishers, nullptr);
    EXPECT_EQ(pSkirmishers->GetPhase(), 1u);
    // Both lists start with two archers. The retreat moves the road's two into the ford's list, so
    // the counts go from 2 and 2 to 0 and 4.
    ASSERT_EQ(pSkirmishers->GetRoadArchers().GetCount(), 2);
    ASSERT_EQ(pSkirmishers->GetFordArchers().GetCount(), 2);
    // The knights ride up to the road archers: both fall back and then watch the ford.
    CForm* pRoadArcher = battle.Form(1, "Ut_ijasz_1");
    SendForm(battle, battle.Form(0, "Knights"), VECTOR(-6100.0f, 2000.0f, 0.0f));
    battle.RunUntil(6000);
    EXPECT_EQ(pSkirmishers->GetRoadArchers().GetCount(), 0);
    EXPECT_EQ(pSkirmishers->GetFordArchers().GetCount(), 4);
    // The newcomers are added behind the two archers already at the ford, which hold the places 0
    // and 1, so the first road archer is found at 2.
    EXPECT_EQ(pSkirmishers->GetFordArchers()[2], pRoadArcher);
    EXPECT_NEAR(pRoadArcher->GetPosition().x, -5500.0f, 200.0f);
    battle.RunUntil(8000);
    EXPECT_EQ(pSkirmishers->GetPhase(), 2u);
}

// Twelve minutes are 720000 ms. The leader must be absent at 719000 and present at 722000, which
// pins his arrival to a window of three seconds.
TEST(Mission05, TheFatamidForceComesAfterTwelveMinutesAndItsLeaderEscapesOffTheField)
{
    CScriptBattle battle;
    // The horsemen's march to the edge was measured with the smaller forms of level 1.
    CMachineLevelForTest level(battle.MissionManager(), 1);
    ASSERT_TRUE(battle.StartMission("Mission05"));
    battle.RunUntil(719000);
    EXPECT_EQ(battle.Form(1, "Fatimid_Leader"), nullptr);
    battle.RunUntil(722000);
    EXPECT_NE(battle.Log().find("Fatimid army has appeared"), std::string::npos);
    CForm* pLeader = battle.Form(1, "Fatimid_Leader");
    ASSERT_NE(pLeader, nullptr);
    ASSERT_NE(pLeader->GetHero(), nullptr);
    // The form is looked up as "Fatimid_Leader", while its own name reads "fatamida"; the two are
    // separate and must not be mixed up in a search.
    EXPECT_STREQ(pLeader->GetName().GetString(), "fatamida");
    // Along its route to its end beyond the west edge, some ten minutes' walk for the horsemen. A
    // form escapes at the field's south-west corner only while its army still marches: the army
    // arrives as its own body reaches the end, and its forms of real size come up behind it. So
    // the leader is put into the corner on the army's last leg.
    CArmy* pArmy = pLeader->GetArmy();
    ASSERT_NE(pArmy, nullptr);
    // Both conditions are needed: the position tells the last leg from the earlier ones, and the
    // state rules out an army that has already arrived.
    const auto onLastLeg = [&] { return pArmy->GetState() == CArmy::STATE_MOVING && pArmy->GetPosition().y < 400.0f; };
    // Ten frames at a time keep the stop close to the moment the last leg begins. The time limit
    // ends the loop if that never happens, and the assertion after it tells the two ways out
    // apart.
    while (battle.GameTime() < 1380000 && !onLastLeg())
        battle.RunFrames(10);
    ASSERT_TRUE(onLastLeg());
    const VECTOR vCorner(-7500.0f, -1200.0f, 0.0f);
    SendForm(battle, pLeader, vCorner);
    battle.RunFrames(60);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Fatimid army has appeared", "A fatimid form has escaped",
                                          "Enemy Leader objective failed"}),
              "");
    // An escaped form is marked as routed; the check on the late form further down relies on this
    // state to tell that it has not escaped.
    EXPECT_EQ(pLeader->GetState(), CForm::STATE_ROUTED);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(11)->GetState(), CObjective::STATE_FAILED);
    EXPECT_EQ(CountOf(Requests(battle), Message(3445)), 1);
    // Once the army stands at its end, the corner lets no form escape any more.
    battle.RunUntil(1380000);
    EXPECT_NE(battle.Log().find("Fatimid army reached last waypoint"), std::string::npos);
    ASSERT_EQ(pArmy->GetState(), CArmy::STATE_IDLE);
    // Other forms may have escaped on the way, so the count is taken now and compared again at the
    // end, rather than expecting a fixed number.
    const size_t nEscapes = Occurrences(battle.Log(), "A fatimid form has escaped");
    CForm* pLate = nullptr;
    // Leaves out the leader and every form that is already routed, since those could not show
    // whether a new escape takes place. With several left, the last one in the army's list is
    // used.
    for (CForm* pForm : pArmy->GetForms())
        if (pForm != pLeader && pForm->GetState() != CForm::STATE_ROUTED)
            pLate = pForm;
    ASSERT_NE(pLate, nullptr);
    // The target is (-7500, -900), still inside the corner. The two position checks below prove
    // that the form really got there; without them a form that had stopped short would pass as one
    // that was not let go.
    SendForm(battle, pLate, vCorner + VECTOR(0.0f, 300.0f, 0.0f));
    battle.RunFrames(60);
    EXPECT_LT(pLate->GetPosition().x, -7400.0f);
    EXPECT_LT(pLate->GetPosition().y, -400.0f);
    EXPECT_NE(pLate->GetState(), CForm::STATE_ROUTED);
    EXPECT_EQ(Occurrences(battle.Log(), "A fatimid form has escaped"), nEscapes);
}

// The first battle has a scope of its own, so that it is destroyed before the mission's global
// values are checked and the second battle starts.
TEST(Mission05, TheLostCampOrTheMainHeroLosesAndTheAlliedHerosDeathFailsHisObjective)
{
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission05"));
        battle.RunUntil(3000);
        KillForm(battle.Player(2)->GetForm(2));
        battle.RunUntil(5000);
        EXPECT_NE(battle.Log().find("Varandel hero is dead, objective failed"), std::string::npos);
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(9)->GetState(), CObjective::STATE_FAILED);
        EXPECT_EQ(CountOf(Requests(battle), Message(2629)), 1);
        // The allied hero's death fails his own objective only; the battle is lost when the rest
        // of the camp falls too.
        EXPECT_FALSE(battle.Player(1)->HasWon());
        // Walks through all of the ally's forms, including the hero's, which is already dead. The
        // list must keep its dead forms, or the loop would skip some of the living.
        for (int i = 0; i < battle.Player(2)->GetFormCount(); ++i)
            KillForm(battle.Player(2)->GetForm(i));
        battle.RunUntil(7000);
        EXPECT_NE(battle.Log().find("Varandel camp is lost, human also"), std::string::npos);
        EXPECT_EQ(CountOf(Requests(battle), Message(2545)), 1);
        EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(),
                  CMissionObjective::STATE_FAILED);
        EXPECT_TRUE(battle.Player(1)->HasWon());
    }
    // The mission's values are globals and outlive a battle object. They must be back at rest
    // here, or the next battle would begin with the last one's state.
    EXPECT_FALSE(gbMission05BeaconLit);
    EXPECT_EQ(giMission05FirstAttackTimer, static_cast<DWORD>(-1));
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission05"));
    battle.RunUntil(3000);
    KillForm(battle.Form(0, "Knights"));
    battle.RunUntil(5000);
    EXPECT_NE(battle.Log().find("Main hero is dead, AI has won"), std::string::npos);
    // This message has -1 where the others have 15000, so Message() cannot build it.
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2546 -1 53"), 1);
    EXPECT_TRUE(battle.Player(1)->HasWon());
}

TEST(Mission05, SavedMidMissionItGoesOnToTheSameVerdict)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    // Runs for 3000 ms from the current game time instead of to a fixed one, so the same steps
    // serve the original battle and the loaded one.
    auto win = [](CScriptBattle& battle)
    {
        KillForm(Enemy(battle, 10));
        KillEnemyForms(battle, 13, 9);
        battle.RunUntil(battle.GameTime() + 3000);
    };
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission05"));
        battle.RunUntil(3000);
        SendForm(battle, battle.Form(0, "Knights"), VECTOR(-6000.0f, 1500.0f, 0.0f));
        battle.RunUntil(6000); // the first wave has gone, its counter runs
        ASSERT_NE(giMission05FirstAttackTimer, static_cast<DWORD>(-1));
        // The save, the clock and the hash are all taken before win() changes the battle, so they
        // describe the same moment.
        save = battle.Save();
        nSavedAt = battle.RealMs();
        nHash = battle.Hash();
        win(battle);
        ASSERT_TRUE(battle.Player(0)->HasWon());
    }
    // With the counter at rest again after the first battle, the running value found after the
    // load can only have come from the save.
    EXPECT_EQ(giMission05FirstAttackTimer, static_cast<DWORD>(-1));
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission05"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    // Equal hashes show that the load restored the saved state before any further step is played.
    EXPECT_EQ(battle.Hash(), nHash);
    EXPECT_NE(giMission05FirstAttackTimer, static_cast<DWORD>(-1));
    const CScriptMission05MainArmy* pMain =
        FindScript<CScriptMission05MainArmy>(battle, SOTID_MISSION05_MAINARMY);
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->GetPhase(), 1u);
    win(battle);
    EXPECT_NE(battle.Log().find("All mission objectives accomplished, human has won"), std::string::npos);
    EXPECT_TRUE(battle.Player(0)->HasWon());
}

TEST(Mission05, OlderSavesAtTheGatesLoadTheFieldsTheyHold)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission05"));
    struct SCase
    {
        const char* pszCase;
        int nVersion;
        // A maker instead of a finished object, so that each script is created after the core has
        // been set to the case's version.
        std::function<IScriptBase*()> make;
        std::vector<BYTE> abData;
    };
    // Holds the four values that version 155 stored. The flag of 156 and the counter of 172 are
    // missing, since 155 lies before both.
    const std::vector<BYTE> abRescue = Stored(
        [](CSLBuffer& out)
        {
            out.PutULong(0);
            out.PutUInt(0);
            out.PutInt(-1);
            out.PutInt(-1);
        });
    const SCase CASES[] = {
        {"the Fatamid force came with 156", 155, [] { return new CScriptMission05FatamidArmy(); }, {}},
        {"the relief's flag came with 156 and its counter with 172", 155,
         [] { return new CScriptMission05RescueArmy(); }, abRescue},
        {"the leader objective's reserved word came with 142",
         141,
         [] { return new CScriptMission05ObjKillLeader(); },
         {}},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.pszCase);
        // Each version is the last one before a gate: 155 for 156 and 141 for 142. The script must
        // then skip the newer fields, for which the data has no bytes.
        battle.Core().SetSaveVersion(c.nVersion);
        std::unique_ptr<IScriptBase> pScript(c.make());
        SLoadStream in(c.abData);
        pScript->Serialize(in.stream);
        bool bMore = false;
        // The read has to fail because the stream is used up. If Serialize had left a byte behind,
        // it would succeed and show a field that was not read.
        EXPECT_FALSE(in.stream.GetBool(bMore)); // everything was read
    }
    // Puts the current version back, so that nothing after the cases works with an old one.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
}

TEST(Mission05, ABattleWithoutTheMissionsFormsGivesTheAbortTexts)
{
    // Built by hand instead of from the mission's battle: each side has one form, two of them
    // under names the mission knows, so the scripts run but their searches come up short.
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddPlayer(false);
    battle.AddForm(0, {"Knights", 8, 0, -7000});
    battle.AddForm(1, {"Ut_ijasz_1", 8, 5000, 0});
    battle.AddForm(2, {"Ordovan_gyalogos_1", 8, -2000, 2000});
    // StartMission is not used here, so the loader is entered by its key; it then adds the other
    // scripts, whose abort texts are checked below.
    battle.AddScriptKey("SOTID_MISSION05_LOADER");
    ASSERT_TRUE(battle.Start());
    battle.RunUntil(3000);
    EXPECT_EQ(FirstMissing(battle.Log(), {"A footman form is not found", "Cannot get AI",
                                          "Create leader army failed", "skirmisher archers not found",
                                          "Skirmisher script init failed", "Guard army creation failed"}),
              "");
    // The battle has been given no mission objectives, so the count falls short of three.
    EXPECT_NE(battle.Log().find("Objective count is less then 3"), std::string::npos);
    EXPECT_NE(battle.Form(2, "Ordovan_gyalogos_1")->GetEngageRadius(), 1600); // none set without all eight
    // Scripts that give up must leave the battle undecided, with a victory for neither side.
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}
