// Mission 10 driven on its test battle by stepping the game: the sand storm and its clearing,
// the ambush, the enemy hero's walk, the lost troops, the allied hero, the objectives and the
// verdicts of a won and a lost run; saved while the storm clears it goes on to the same state,
// older script streams load at their gates, and missing forms and locations end their scripts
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
#include "system/scripting/scripts/mission10/Mission10AuxiliaryTroops.h"
#include "system/scripting/scripts/mission10/Mission10EnemyHero.h"
#include "system/scripting/scripts/mission10/Mission10ObjVarandelHeroSurvives.h"
#include "system/scripting/scripts/mission10/Mission10SandStorm.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"
#include "system/scripting/scripts/mission10/Mission10Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/CampaignObjectives.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The reference shows the live list, so a request made by a later RunUntil counts too, unless
// ClearRequests has emptied the list in between.
const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

// The objective is looked up by kind, not by position, and used unchecked, so the kind must
// already be offered. Its states are CObjective's, a different enum from the CMissionObjective
// states of Entry.
int ObjectiveState(CScriptBattle& battle, int nKind)
{
    return battle.MissionManager().FindOfferedMission(nKind)->GetState();
}

// Entries are addressed by position in the mission description: in these tests 0 is fulfilled by
// the temple defenders' deaths, and 1 is the village entry that later becomes the hunt.
CMissionObjective* Entry(CScriptBattle& battle, int nIndex)
{
    return battle.MissionManager().GetMissionDesc()->GetObjective(nIndex);
}

CVictoryLocationBase* Village(CScriptBattle& battle)
{
    return battle.Core().GetVictoryLocations()[0];
}

// Counts how many of the computer's forms 4 to 13 carry the flag, so the result runs from 0 to 10.
// The fixed range relies on the order of the forms on the Mission10 map.
int ShownAmbushers(CScriptBattle& battle)
{
    int nShown = 0;
    for (int i = 4; i < 14; ++i)
        nShown += battle.Player(1)->GetForm(i)->GetFlag(CForm::FLAG_HIDING_ALLOWED) ? 1 : 0;
    return nShown;
}

// Null means the script is no longer running, or has no army. The search loop in the found-troops
// test uses that as its end condition, so callers that need the army check or assert first.
CArmy* LostTroops(CScriptBattle& battle)
{
    const auto* pScript =
        FindScript<CScriptMission10AuxiliaryTroops>(battle, SOTID_MISSION10_AUXILIARY_TROOPS);
    return pScript ? pScript->GetArmy() : nullptr;
}

// The human starts taking the village: the storm clears over thirty seconds.
void ClearTheStorm(CScriptBattle& battle)
{
    // Naming a capturing player is enough to start the clearing; the owner does not change here,
    // and the won run sets it later as a separate step.
    Village(battle)->SetCapturingPlayer(battle.Player(0));
    // The change of weather takes 30000 ms, so 33000 leaves three seconds for the script steps
    // before and after it.
    battle.RunUntil(battle.GameTime() + 33000);
    // A failed ASSERT in a helper leaves only the helper: the calling test is marked failed but
    // runs on.
    ASSERT_TRUE(gbMission10SandStormGone);
}
} // namespace

// The stages build on each other in one battle: weather, then village, then temple, then
// ambushers. Each change is made by hand and followed by a RunUntil, because the scripts react
// only when the game steps.
TEST(Mission10, TheWonRunClearsTheStormSpringsTheAmbushAndDestroysIt)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission10"));
    StopTheComputersAIs(battle);
    // FirstMissing gives back a line it did not find, so comparing with the empty string makes a
    // failure name the missing script.
    EXPECT_EQ(
        FirstMissing(
            battle.Log(),
            {"Script SOTID_MISSION10_WIN added", "Script SOTID_MISSION10_SANDSTORM added",
             "Script SOTID_MISSION10_AMBUSH added", "Script SOTID_MISSION10_AUXILIARY_TROOPS added",
             "Script SOTID_MISSION10_ENEMY_HERO added", "Script SOTID_MISSION10_TEMPLE_DEFENDERS added",
             "Script SOTID_MISSION10_VL_DEFENDERS added",
             "Script SOTID_MISSION10_OBJ_VARANDEL_HERO_SURVIVES added",
             "Script SOTID_MISSION10_OBJ_ALL_FORM_SURVIVE added",
             "Script SOTID_MISSION10_OBJ_CAPTURE_TEMPLE added", "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
             "Script deleted, name: SOTID_MISSION10_LOADER"}),
        "");
    // These are the storm's values; the same precipitation getter must read 0 once the storm has
    // cleared.
    EXPECT_EQ(battle.Core().GetPrecipitation(), 3u);
    EXPECT_EQ(battle.Core().GetWind(), 2u);
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_OPEN);
    EXPECT_EQ(ObjectiveState(battle, 24), CObjective::STATE_OPEN);
    EXPECT_EQ(ObjectiveState(battle, 23), 0);

    // The lost troops wander hidden, not the human's to command; the allied hero marches in.
    battle.RunUntil(1000);
    CArmy* pTroops = LostTroops(battle);
    ASSERT_NE(pTroops, nullptr);
    ASSERT_EQ(pTroops->GetFormCount(), 3);
    EXPECT_FALSE(pTroops->GetForm(0)->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_FALSE(pTroops->GetForm(0)->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    CForm* pAlly = battle.Form(0, "Varandel Hero");
    ASSERT_NE(pAlly, nullptr);
    ASSERT_NE(pAlly->GetHero(), nullptr);
    EXPECT_FALSE(pAlly->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    // The ambushers lie hidden; of the two near the scouts a step shows only the first in the
    // list, so the second stays hidden while the first is near.
    for (int i = 4; i < 14; ++i)
        battle.Player(1)->GetForm(i)->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
    // RunUntil takes an absolute battle time, so a relative wait has to add GameTime itself.
    battle.RunUntil(battle.GameTime() + 1000);
    // The flag was cleared by hand just above, so finding it set proves that a script step did it.
    EXPECT_TRUE(battle.Player(1)->GetForm(4)->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    battle.RunUntil(4000);
    EXPECT_EQ(ShownAmbushers(battle), 1);
    EXPECT_FALSE(battle.Player(1)->GetForm(5)->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m10_1.KSCF 0:2861"), 1);
    ASSERT_EQ(Entry(battle, 1)->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(Entry(battle, 1)->GetWorldPoints()[0], D3DXVECTOR2(2100.0f, 500.0f));
    // The road shrinks as the hero walks, so fewer than five points left shows progress without
    // fixing his exact position.
    const int nRoadLeft =
        FindScript<CScriptMission10EnemyHero>(battle, SOTID_MISSION10_ENEMY_HERO)->GetRoad().GetCount();
    EXPECT_LT(nRoadLeft, 5); // the hero is on his way

    ClearTheStorm(battle);
    // The second number is the length of the change in milliseconds, the thirty seconds that
    // ClearTheStorm waits for. A count of 1 also proves that later steps do not ask for the change
    // again.
    EXPECT_EQ(CountOf(battle.Presentation().GetWeather().GetChanges(), "ChangeTo 1 30000"), 1);
    EXPECT_EQ(battle.Core().GetPrecipitation(), 0u);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Sandstorm gone", "Time for ambush!"}), "");
    EXPECT_NE(battle.Log().find("Auxiliary troops spotted"), std::string::npos); // at once, nobody near
    EXPECT_TRUE(pTroops->GetForm(0)->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    // With the storm gone nearness no longer matters: the count goes from 1 to all 10.
    EXPECT_EQ(ShownAmbushers(battle), 10);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2873 15000 53"), 1);
    battle.RunUntil(battle.GameTime() + 5000);
    // The lost troops' marker follows them until they are found.
    ASSERT_EQ(battle.MissionManager().GetMissionDesc()->GetMapInfos().GetCount(), 1);
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetMapInfos()[0].m_nText, 2886u);

    // The village taken: the second entry becomes the raiders' hunt, the ally joins.
    Village(battle)->SetOwner(battle.Player(0));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_NE(battle.Log().find("VL is occupied by human, changing mission objective"), std::string::npos);
    EXPECT_EQ(Entry(battle, 1)->GetTitleId(), 2870u);
    EXPECT_EQ(Entry(battle, 1)->GetDescriptionId(), 2871u);
    EXPECT_EQ(Entry(battle, 1)->GetState(), 0);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2872 15000 53"), 1);
    EXPECT_TRUE(pAlly->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));

    // The temple's defenders dead: objective 24.
    for (int i = 14; i < 17; ++i)
        KillForm(battle.Player(1)->GetForm(i));
    // The hero's form is killed along with forms 14 to 16, so this one wait covers both the temple
    // objective and the log line about his death.
    KillForm(battle.Form(1, "Hos"));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_EQ(ObjectiveState(battle, 24), CObjective::STATE_ACCOMPLISHED);
    EXPECT_NE(battle.Log().find("Enemy hero has been killed"), std::string::npos);
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    // An accomplished entry also loses its points on the map, not just its open state.
    EXPECT_EQ(Entry(battle, 0)->GetWorldPoints().GetCount(), 0);
    // Entry 0 alone does not win the battle. The ten ambushers are still alive here, and the
    // verdict comes only after they die below.
    EXPECT_FALSE(battle.Player(0)->HasWon());
    for (int i = 4; i < 14; ++i)
        KillForm(battle.Player(1)->GetForm(i));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_NE(battle.Log().find("All trap attackers are dead, human has won"), std::string::npos);
    EXPECT_EQ(Entry(battle, 1)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    // The verdict also moves the game out of GS_RUNNING, the state the last test expects when
    // nobody has won.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

// The losses are staged in separate steps, at 2000, 3000, 4000 and 6000 ms, so that each
// objective's state can be read before the next death could change it.
TEST(Mission10, TheLostRunLosesTheTroopsTheAllyAndTheMainHero)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission10"));
    StopTheComputersAIs(battle);
    battle.RunUntil(2000);
    // The all-forms objective counts the forms that came from the campaign's forms, never the
    // map's own: a lost troop of the map dies and it still holds. Then one of the lost troops
    // stands for a campaign form, as the battle start records them, and its death fails it.
    ASSERT_GE(LostTroops(battle)->GetFormCount(), 3);
    CForm* pMapForm = LostTroops(battle)->GetForm(2);
    CForm* pCampaignForm = LostTroops(battle)->GetForm(1);
    // The second number of the pair is the form's index in the battle. With this single record
    // form 1 of the troops counts as a campaign form, while form 2, which has no record, stays the
    // map's own.
    battle.MissionManager().SetBattleForms({{0, pCampaignForm->GetIndex()}});
    EXPECT_TRUE(battle.MissionManager().IsMapProvidedForm(pMapForm));
    EXPECT_FALSE(battle.MissionManager().IsMapProvidedForm(pCampaignForm));
    // The computer's form has no record either, yet it is not reported as map-provided: a missing
    // record alone does not decide it.
    EXPECT_FALSE(battle.MissionManager().IsMapProvidedForm(battle.Player(1)->GetForm(0)));
    KillForm(pMapForm);
    battle.RunUntil(3000);
    EXPECT_EQ(ObjectiveState(battle, 23), CObjective::STATE_HOLDING);
    // The allied hero counts for his own objective.
    KillForm(pCampaignForm);
    // Both deaths fall before the same RunUntil, so the two objectives must fail independently,
    // each with its own message.
    battle.Form(0, "Varandel Hero")->GetHero()->Kill();
    battle.RunUntil(4000);
    EXPECT_EQ(ObjectiveState(battle, 23), CObjective::STATE_FAILED);
    EXPECT_EQ(ObjectiveState(battle, 25), CObjective::STATE_FAILED);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2868 15000 53"), 1);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2866 15000 53"), 1);
    KillForm(battle.Form(0, "Knights"));
    battle.RunUntil(6000);
    EXPECT_NE(battle.Log().find("Main hero is dead, AI has won"), std::string::npos);
    // This message is requested with -1 where the others carry 15000, and still just once although
    // the battle runs on after the death.
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2546 -1 53"), 1);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
}

TEST(Mission10, TheLostTroopsAreFoundFromAThousand)
{
    CScriptBattle battle;
    // At the full machine level: the battle start halves the computer's forms at level 1, and the
    // halved ambushers by the scouts hold them in a running fight.
    ASSERT_TRUE(battle.StartMission("Mission10"));
    StopTheComputersAIs(battle);
    ClearTheStorm(battle);
    CArmy* pTroops = LostTroops(battle);
    ASSERT_NE(pTroops, nullptr);
    // The form pointers are copied out while the script still runs. By the end of the loop the
    // script is gone and the forms have left the army, so the checks below go through this copy
    // and not through pTroops.
    AArray<CForm*> aTroops = pTroops->GetForms();
    // The centre is worked out once, at the time of the order; the scouts are not sent again if
    // the troops move on.
    SendForm(battle, battle.Form(0, "Scouts"), pTroops->GetFormsCentre());
    // Runs in two-second steps until the script has ended, or until 400000 ms at the latest. If
    // the troops are never found the loop still stops, and the expectations below report it.
    for (DWORD nMs = battle.GameTime() + 2000; LostTroops(battle) && nMs < 400000; nMs += 2000)
        battle.RunUntil(nMs);
    EXPECT_NE(battle.Log().find("Auxiliary troops found"), std::string::npos);
    EXPECT_EQ(FindScript<CScriptMission10AuxiliaryTroops>(battle, SOTID_MISSION10_AUXILIARY_TROOPS), nullptr);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2885 15000 53"), 1);
    EXPECT_TRUE(aTroops[0]->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(aTroops[0]->GetArmy(), nullptr);
    // The map marker, present while the troops are being sought, must disappear with the script.
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetMapInfos().GetCount(), 0);
}

TEST(Mission10, SavedWhileTheStormClearsItGoesOnToTheSameState)
{
    std::vector<BYTE> save;
    // Two clocks are kept: nSavedAt is real time, which Load needs, and nSaveTime is battle time,
    // from which both runs measure their last stretch.
    DWORD nSavedAt = 0;
    DWORD nSaveTime = 0;
    std::uint64_t nHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission10"));
        StopTheComputersAIs(battle);
        battle.RunUntil(3000);
        Village(battle)->SetCapturingPlayer(battle.Player(0));
        // Ten seconds after the capture starts the thirty-second change is still under way, so the
        // save catches the script halfway through.
        battle.RunUntil(13000);
        ASSERT_FALSE(gbMission10SandStormGone);
        nSaveTime = battle.GameTime();
        save = battle.Save();
        nSavedAt = battle.RealMs();
        // About twenty seconds of clearing remain, so 40000 ms takes in the end of the storm and
        // what follows. The loaded battle must stop at the same time, or the hashes could not be
        // compared.
        battle.RunUntil(nSaveTime + 40000);
        ASSERT_TRUE(gbMission10SandStormGone);
        nHash = battle.Hash();
    }
    EXPECT_FALSE(gbMission10SandStormGone); // reset with the battle's scripts
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission10"));
    StopTheComputersAIs(battle);
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    // The AIs are stopped again after the load, so that the loaded battle runs under the same
    // conditions as the first one.
    StopTheComputersAIs(battle);
    const auto* pStorm = FindScript<CScriptMission10SandStorm>(battle, SOTID_MISSION10_SANDSTORM);
    ASSERT_NE(pStorm, nullptr);
    // The highest DWORD value would mean that no timer is set; any other value shows that the
    // running countdown came back with the save.
    EXPECT_NE(pStorm->GetTimer(), static_cast<DWORD>(-1));
    ASSERT_NE(LostTroops(battle), nullptr);
    // Emptied so that the count below covers only what the loaded battle requests: the ambush
    // message must still come, and come once.
    battle.Presentation().GetBattleCore().ClearRequests();
    battle.RunUntil(nSaveTime + 40000);
    EXPECT_TRUE(gbMission10SandStormGone);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2873 15000 53"), 1);
    EXPECT_EQ(battle.Hash(), nHash);
}

TEST(Mission10, OlderStreamsLoadTheFieldsOfTheirVersions)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission10"));
    StopTheComputersAIs(battle);
    // Builds a stream of nCount true values. A flag that reads true was therefore loaded, and one
    // still false was not read or was dropped.
    auto bools = [](int nCount)
    {
        return Stored(
            [nCount](CSLBuffer& out)
            {
                for (int i = 0; i < nCount; ++i)
                    out.PutBool(true);
            });
    };
    // The win script: the camera flag from 144, the storm's flag from 151.
    const struct
    {
        int nVersion;
        int nBools;
        bool bStorm;
    } wins[] = {{143, 1, false}, {150, 2, false}, {151, 3, true}};
    // At 143 the one bool is the changed objective; at 150 a second is read but the storm's flag
    // stays false; at 151 the third sets it.
    for (const auto& c : wins)
    {
        // Serialize writes to this global, so it is cleared for each case; otherwise a value from
        // an earlier one could pass for a loaded one.
        gbMission10SandStormGone = false;
        battle.Core().SetSaveVersion(c.nVersion);
        CScriptMission10Win script;
        SLoadStream in(bools(c.nBools));
        script.Serialize(in.stream);
        EXPECT_TRUE(script.IsObjectiveChanged()) << c.nVersion;
        EXPECT_EQ(gbMission10SandStormGone, c.bStorm) << c.nVersion;
        bool bMore = false;
        // This read must fail: it proves that the script consumed exactly nBools values and left
        // nothing over for whatever follows in a save.
        EXPECT_FALSE(in.stream.GetBool(bMore)) << c.nVersion;
    }
    // The allied hero's joined flag: a dropped bool up to 150, a u32 from 151.
    battle.Core().SetSaveVersion(150);
    CScriptMission10ObjVarandelHeroSurvives old;
    SLoadStream oldIn(bools(1));
    old.Serialize(oldIn.stream);
    // The stored value was true, so false here shows that it was read past and not kept.
    EXPECT_FALSE(old.IsJoined());
    battle.Core().SetSaveVersion(151);
    CScriptMission10ObjVarandelHeroSurvives current;
    SLoadStream currentIn(Stored([](CSLBuffer& out) { out.PutULong(1); }));
    current.Serialize(currentIn.stream);
    EXPECT_TRUE(current.IsJoined());
    // The lost troops' spotted flag from 153.
    const std::vector<BYTE> abTroops = Stored(
        [](CSLBuffer& out)
        {
            SArmyPlayerIndex none;
            none.Serialize(out);
            out.PutBool(true);
        });
    // Both versions get the same bytes. At 152 the trailing bool is left unread and the flag stays
    // false; at 153 it is read as true.
    for (int nVersion : {152, 153})
    {
        battle.Core().SetSaveVersion(nVersion);
        CScriptMission10AuxiliaryTroops troops;
        SLoadStream in(abTroops);
        troops.Serialize(in.stream);
        EXPECT_EQ(troops.IsSpotted(), nVersion >= 153) << nVersion;
    }
    // The global flag outlives this battle's streams, so it is put back to false, and the save
    // version back to the current one.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    gbMission10SandStormGone = false;
}

TEST(Mission10, MissingFormsAndLocationEndTheirScriptsWithTheirTexts)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    CScriptBattle::SForm knights{"Knights", 8, 0, -6000};
    knights.nHeroType = 6;
    battle.AddForm(0, knights);
    battle.AddForm(1, {"Tower", 4, 2000, 1000});
    // The loader's key is all that this bare battle shares with the map: the mission's scripts
    // start, but find neither their forms nor a village.
    battle.AddScriptKey("SOTID_MISSION10_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    // Two empty entries are added because the mission's scripts work with entries 0 and 1.
    pDesc->AddObjective(CMissionObjective());
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    for (int nKind : {23, 24, 25})
        TakeOnObjective(battle.MissionManager(), nKind);
    ASSERT_TRUE(battle.Start());
    // The main hero can be named only after Start, once the form and its hero can be fetched from
    // the battle.
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    battle.Player(1)->SetAI(new CLevel0AI());
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    for (const char* pszLine : {"Can't get enemy hero, script aborted", "Can't get from, script aborted",
                                "Temple defender army creation failed", "VL defender army creation failed",
                                "Can't get VL, script aborted"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    // Aborted scripts must not decide the battle: it runs on, and neither side is given the win
    // for forms that never existed.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}
