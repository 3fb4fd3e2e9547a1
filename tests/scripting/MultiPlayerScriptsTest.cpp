// The scripts of a two-player battle on a small battle: the loader's scripts and objective by
// the number of victory locations, the verdict by elimination (player 0's first when both sides
// fall together) and by held locations, the latched winner that ends the battle, the aborts, the
// skirmish style's forms given back on a capture, and the scripts inside a whole battle save.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/ScriptFactory.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/ScriptingModule.h"
#include "system/scripting/scripts/multiplayer/MultiPlayerTacticMode.h"
#include "system/scripting/scripts/multiplayer/MultiPlayerWin.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The style under which the loader adds the tactic-mode script beside the verdict; the cases with
// style 0 and 2 get the verdict alone.
constexpr int SKIRMISH = 1;
// Far from every form, so that no location changes hands unless a test says so.
VECTOR LocationPlace(int nIndex)
{
    // The locations stand in a column at x 2000, midway between the sides at 600 and 3400: number
    // 0 at y 400, number 5 at y 1900.
    return VECTOR(2000.0f, 400.0f + 300.0f * static_cast<float>(nIndex), 0.0f);
}

// Filled by position, so the order of the fields matters: {4, SKIRMISH, true} is four locations,
// the skirmish style and the first location under the raiders.
struct SBattleShape
{
    int nLocations = 4;
    int nStyle = 0;
    // A location at the raiders' feet, taken by them after the capture time.
    bool bLocationUnderRaiders = false;
};

// Two players: the human (0) with the knights, the squires and the guards, the other (1) with
// the raiders and the riders, the two sides far apart; the set-up names the multiplayer loader.
bool SetUpBattle(CScriptBattle& battle, const SBattleShape& shape)
{
    battle.MissionManager().SetMissionIndex(CMissionManager::CUSTOM_BATTLE_MISSION);
    // Style and locations are set before the start, because the loader runs inside Start and
    // chooses the scripts and the objective by them.
    gpGameShell->SetMultiPlayerStyle(shape.nStyle);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    // The order of these calls is the slot order in the tactic mode: the knights have slot 0, the
    // squires 1 and the guards 2. The capture tests count on it.
    battle.AddForm(0, {"Knights", 8, 600, 600});
    battle.AddForm(0, {"Squires", 6, 600, 1000});
    battle.AddForm(0, {"Guards", 6, 600, 1400});
    battle.AddForm(1, {"Raiders", 8, 3400, 3400});
    battle.AddForm(1, {"Riders", 8, 3400, 3000});
    for (int i = 0; i < shape.nLocations; ++i)
        battle.AddVictoryLocation(0, shape.bLocationUnderRaiders && i == 0 ? VECTOR(3400.0f, 3400.0f, 0.0f) : LocationPlace(i));
    battle.AddScriptKey("SOTID_MULTIPLAYER_LOADER");
    return battle.Start();
}

// The dead form stays in its player's list, so form indexes do not move and form counts include
// it.
void WipeOut(CForm* pForm)
{
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        pForm->GetUnit(i)->Kill();
}

void WipeOutPlayer(CPlayer* pPlayer)
{
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        WipeOut(pPlayer->GetForm(i));
}

// The types in the module's order. An empty list means that the scripts have ended, which is how
// the tests see that a verdict or an abort is over.
std::vector<int> ScriptTypes(CCore& core)
{
    std::vector<int> aTypes;
    const CScriptingModule& module = core.GetScriptingModule();
    for (int i = 0; i < module.GetScriptCount(); ++i)
        aTypes.push_back(module.GetScript(i)->GetTypeId());
    return aTypes;
}

// The battle is not started in SetUp, because the shape differs from test to test: each calls
// Start with its own first.
class MultiPlayerScripts : public ::testing::Test
{
protected:
    bool Start(const SBattleShape& shape = {}) { return SetUpBattle(m_battle, shape); }

    CMissionDesc& Desc() { return *m_battle.MissionManager().GetMissionDesc(); }
    const std::vector<std::string>& Requests() { return m_battle.Presentation().GetBattleCore().GetRequests(); }
    int CountRequests(const std::string& sPrefix)
    {
        return static_cast<int>(std::count_if(Requests().begin(), Requests().end(),
                                              [&](const std::string& s) { return s.rfind(sPrefix, 0) == 0; }));
    }
    // Changes the holder at once, without a form standing there for the capture time; the scripts
    // notice it when they next run.
    void SetOwner(int nLocation, int nPlayer)
    {
        m_battle.Core().GetVictoryLocations()[nLocation]->SetOwner(m_battle.Player(nPlayer));
    }
    // Past the next scripting pass.
    void RunASecond() { m_battle.RunFrames(1000 / CScriptBattle::FRAME_MS + 1); }
    bool Logged(const char* pszText) { return m_battle.Log().find(pszText) != std::string::npos; }

    CScriptBattle m_battle;
};

// One player's slot map of a tactic-mode script, read by slot.
struct IntMapView
{
    const CScriptMultiPlayerTacticMode& script;
    int nPlayer;
    // A slot missing from the map reads as -2, so a check fails with a number instead of reading
    // past the end.
    int operator()(int nSlot) const
    {
        const auto it = script.GetSlotMap(nPlayer).Find(nSlot);
        return it == script.GetSlotMap(nPlayer).end() ? -2 : it->second;
    }
};
} // namespace

TEST(MultiPlayerBattles, TheLoaderAddsTheVerdictAndTheObjectiveOfTheRequiredLocations)
{
    // The required number in these cases is one less than the locations, but at least three: 4
    // gives 3, 5 gives 4, 6 gives 5. With none or one on the map three cannot be reached, which
    // leaves elimination.
    struct
    {
        int nLocations;
        int nStyle;
        int nRequired;
        UINT nText;
        std::vector<int> aScripts;
    } cases[] = {
        {0, 0, 3, 3469, {SOTID_MULTIPLAYER_WIN}},
        {1, 0, 3, 3469, {SOTID_MULTIPLAYER_WIN}},
        {3, 0, 3, 3469, {SOTID_MULTIPLAYER_WIN}},
        {4, SKIRMISH, 3, 3469, {SOTID_MULTIPLAYER_WIN, SOTID_MULTIPLAYER_TACTIC_MODE}},
        {5, 0, 4, 3470, {SOTID_MULTIPLAYER_WIN}},
        {6, 2, 5, 3470, {SOTID_MULTIPLAYER_WIN}},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(SetUpBattle(battle, {c.nLocations, c.nStyle}));
        // The loader is no longer in the list: it has ended by the time the battle is started.
        EXPECT_EQ(ScriptTypes(battle.Core()), c.aScripts) << c.nLocations;
        EXPECT_EQ(CScriptMultiPlayerWin::GetRequiredLocations(), c.nRequired) << c.nLocations;
        CMissionDesc* pDesc = battle.MissionManager().GetMissionDesc();
        ASSERT_EQ(pDesc->GetObjectiveCount(), 1) << c.nLocations;
        EXPECT_EQ(pDesc->GetObjective(0)->GetTitleId(), c.nText) << c.nLocations;
        EXPECT_EQ(pDesc->GetObjective(0)->GetDescriptionId(), c.nText) << c.nLocations;
        EXPECT_EQ(pDesc->GetObjective(0)->GetState(), CMissionObjective::STATE_OPEN) << c.nLocations;
        EXPECT_NE(battle.Log().find("Script SOTID_MULTIPLAYER_WIN added"), std::string::npos);
    }
}

TEST(MultiPlayerBattles, ACustomBattlesDescriptionHasItsFixedTextsAndNoObjectiveOfItsOwn)
{
    // A manager alone, with no battle and so no loader: the objective found after a start in the
    // test above is the loader's.
    CMissionManager manager;
    manager.SetMissionIndex(CMissionManager::CUSTOM_BATTLE_MISSION);
    CMissionDesc* pDesc = manager.GetMissionDesc();
    ASSERT_NE(pDesc, nullptr);
    EXPECT_EQ(pDesc->GetObjectiveCount(), 0);
    EXPECT_EQ(pDesc->GetMaxFormCount(), -1);
    EXPECT_EQ(manager.GetMissionDesc(), pDesc); // built once
    EXPECT_EQ(pDesc->GetTitleId(), 3209u);
    EXPECT_EQ(pDesc->GetDescriptionId(), 3210u);
    // A campaign's first mission has its own objective.
    CMissionManager campaign;
    EXPECT_EQ(campaign.GetMissionDesc()->GetObjectiveCount(), 1);
}

TEST(MultiPlayerBattles, AWipedOutSideLosesAndBothGoneTogetherIsPlayerZerosLossOnEveryPeer)
{
    // The winner does not depend on who looks; the log line, the message and the objective's state
    // do. With both sides gone player 1 wins in either seat, because player 0's elimination is
    // decided first: seat 0 sees 2545 and a failed objective, seat 1 sees 2544 and an accomplished
    // one.
    struct
    {
        const char* pszCase;
        int nLocal;
        std::vector<int> aWiped;
        int nWinner;
        const char* pszLog;
        int nText;
        int nState;
    } cases[] = {
        {"the enemy gone", 0, {1}, 0, "Human has WON", 2544, CMissionObjective::STATE_ACCOMPLISHED},
        {"the human gone", 0, {0}, 1, "Human has lost( eliminated )", 2545, CMissionObjective::STATE_FAILED},
        {"both, seen by player 0", 0, {0, 1}, 1, "Human has lost( eliminated )", 2545, CMissionObjective::STATE_FAILED},
        {"both, seen by player 1", 1, {0, 1}, 1, "Human has WON", 2544, CMissionObjective::STATE_ACCOMPLISHED},
        {"player 0 gone, seen by player 1", 1, {0}, 1, "Human has WON", 2544, CMissionObjective::STATE_ACCOMPLISHED},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(SetUpBattle(battle, {}));
        battle.Core().SetLocalPlayerIndex(c.nLocal);
        battle.RunFrames(5);
        for (int nPlayer : c.aWiped)
            WipeOutPlayer(battle.Player(nPlayer));
        // 1000 / 50 + 1 is 21 frames, just over a second, so that a scripting pass lies in
        // between.
        battle.RunFrames(1000 / CScriptBattle::FRAME_MS + 1);
        EXPECT_TRUE(battle.Player(c.nWinner)->HasWon()) << c.pszCase;
        EXPECT_FALSE(battle.Player(1 - c.nWinner)->HasWon()) << c.pszCase;
        EXPECT_NE(battle.Log().find(c.pszLog), std::string::npos) << c.pszCase;
        const auto& requests = battle.Presentation().GetBattleCore().GetRequests();
        const std::string sShown = "ShowMessage " + std::to_string(c.nText) + " " +
                                   std::to_string(gpConstArray->GetInt(BATTLE_COMMON_MESSAGE_SHOW_TIME_IN_MILLISEC)) + " 53";
        EXPECT_EQ(std::count(requests.begin(), requests.end(), sShown), 1) << c.pszCase;
        EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(), c.nState) << c.pszCase;
        EXPECT_TRUE(ScriptTypes(battle.Core()).empty()) << c.pszCase;
        EXPECT_EQ(battle.Core().FindWinner(), c.nWinner) << c.pszCase;
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY) << c.pszCase;
    }
}

TEST(MultiPlayerBattles, HoldingTheRequiredLocationsWinsAndFewerDecideNothing)
{
    // Two of three, or two each of four, decide nothing. Three of four do, and they need not be
    // neighbours: the last case leaves out location 1.
    struct
    {
        int nLocations;
        std::vector<int> aOwners; // by location; -1 nobody
        int nWinner;              // -1 none yet
    } cases[] = {
        {0, {}, -1},
        {1, {0}, -1},
        {3, {0, 0, -1}, -1},
        {3, {0, 0, 0}, 0},
        {3, {1, 1, 1}, 1},
        {4, {0, 0, 1, 1}, -1},
        {4, {0, 0, 0, -1}, 0},
        {4, {1, -1, 1, 1}, 1},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(SetUpBattle(battle, {c.nLocations}));
        for (int i = 0; i < c.nLocations; ++i)
            battle.Core().GetVictoryLocations()[i]->SetOwner(c.aOwners[i] < 0 ? nullptr : battle.Player(c.aOwners[i]));
        battle.RunFrames(2 * 1000 / CScriptBattle::FRAME_MS + 1);
        int nWinner = -1;
        battle.Core().GetWinner(nWinner);
        EXPECT_EQ(nWinner, c.nWinner) << c.nLocations << " locations";
        // The list is empty in exactly the cases with a winner; until then the verdict's script
        // stays and keeps looking.
        EXPECT_EQ(ScriptTypes(battle.Core()).empty(), c.nWinner >= 0) << c.nLocations << " locations";
        // A battle lost by locations logs the elimination's line too. With no winner the same line
        // is chosen, and the check below expects it to be missing.
        const char* pszVerdict = c.nWinner == 0 ? "Human has WON" : "Human has lost( eliminated )";
        EXPECT_EQ(battle.Log().find(pszVerdict) != std::string::npos, c.nWinner >= 0) << c.nLocations << " locations";
    }
}

TEST_F(MultiPlayerScripts, TheWinnerStaysTheOnlyOneAndTheCoreEndsTheBattleWithIt)
{
    ASSERT_TRUE(Start());
    for (int i = 0; i < 3; ++i)
        SetOwner(i, 0);
    RunASecond();
    ASSERT_TRUE(m_battle.Player(0)->HasWon());
    EXPECT_TRUE(Logged("Victory detected!"));
    EXPECT_EQ(m_battle.Core().FindWinner(), 0);
    // What follows changes nothing: the verdict has ended with its script.
    WipeOutPlayer(m_battle.Player(0));
    // Player 0 has no unit left and player 1 holds all four locations; either would make player 1
    // the winner if the verdict still ran.
    for (int i = 0; i < 4; ++i)
        SetOwner(i, 1);
    m_battle.RunFrames(60);
    EXPECT_FALSE(m_battle.Player(1)->HasWon());
    EXPECT_EQ(CountRequests("ShowMessage 2544 "), 1);
    EXPECT_EQ(CountRequests("ShowMessage 2545 "), 0);
    EXPECT_EQ(m_battle.Core().FindWinner(), 0);
    EXPECT_EQ(Desc().GetObjective(0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);

}

TEST(MultiPlayerBattles, AWinnerNamedBeforeTheVerdictIsTheOnlyOne)
{
    CScriptBattle battle;
    ASSERT_TRUE(SetUpBattle(battle, {}));
    // Wiping out player 1 would otherwise make player 0 the winner. With the flag already set, the
    // verdict names nobody else, logs no win and still ends its script.
    battle.Player(1)->SetWon(true);
    WipeOutPlayer(battle.Player(1));
    battle.RunFrames(1000 / CScriptBattle::FRAME_MS + 1);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(battle.Core().FindWinner(), 1);
    EXPECT_TRUE(ScriptTypes(battle.Core()).empty());
    EXPECT_EQ(battle.Log().find("Human has WON"), std::string::npos);
}

TEST(MultiPlayerBattles, WithoutObjectivePlayerOrEnemyTheVerdictAbortsWithItsLine)
{
    // Each case takes away one thing the verdict needs: the objective, the local player while
    // player 0 is still human, or player 0's enemies.
    struct
    {
        const char* pszLine;
        void (*pfnBreak)(CScriptBattle&);
    } cases[] = {
        {"No mission objectiv, script aborted",
         [](CScriptBattle& battle) { battle.MissionManager().SetMissionDesc(std::make_unique<CMissionDesc>()); }},
        {"Nincs jatekos", [](CScriptBattle& battle) { battle.Core().SetLocalPlayerIndex(-1); }},
        {"Nincs a jatokosnak ellensege", [](CScriptBattle& battle) { battle.Player(0)->ClearEnemies(); }},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(SetUpBattle(battle, {}));
        c.pfnBreak(battle);
        // Player 1 is wiped out in each case, so a verdict would be due; that nobody has won
        // afterwards shows the abort came first.
        WipeOutPlayer(battle.Player(1));
        battle.RunFrames(1000 / CScriptBattle::FRAME_MS + 1);
        EXPECT_NE(battle.Log().find(c.pszLine), std::string::npos) << c.pszLine;
        EXPECT_TRUE(ScriptTypes(battle.Core()).empty()) << c.pszLine;
        EXPECT_FALSE(battle.Player(0)->HasWon()) << c.pszLine;
        EXPECT_FALSE(battle.Player(1)->HasWon()) << c.pszLine;
    }
}

// Without a human player nobody sits at the keyboard: the verdict speaks from player 0's side,
// and the side left standing wins, whichever side it is.
TEST(MultiPlayerBattles, ABattleOfTwoComputerPlayersGetsItsWinnerFromPlayerZerosSide)
{
    for (int nBeaten : {0, 1})
    {
        CScriptBattle battle;
        ASSERT_TRUE(SetUpBattle(battle, {}));
        battle.Core().SetLocalPlayerIndex(-1);
        // This sets the case apart from the abort above, where the local index is -1 as well but
        // player 0 is still human.
        battle.Player(0)->SetComputer(true);
        WipeOutPlayer(battle.Player(nBeaten));
        battle.RunFrames(1000 / CScriptBattle::FRAME_MS + 1);
        EXPECT_EQ(battle.Log().find("Nincs jatekos"), std::string::npos) << nBeaten;
        EXPECT_NE(battle.Log().find(nBeaten == 1 ? "Human has WON" : "Human has lost( eliminated )"),
                  std::string::npos)
            << nBeaten;
        EXPECT_EQ(battle.Core().FindWinner(), 1 - nBeaten);
    }
}

TEST_F(MultiPlayerScripts, TheTacticModeNotesTheHoldersAndGivesEveryFormItsSlot)
{
    ASSERT_TRUE(Start({4, SKIRMISH}));
    // The script below is built after this and outside the module, so the checks see what its
    // constructor notes from the running battle.
    SetOwner(2, 1);
    const CScriptMultiPlayerTacticMode script;
    const auto& owners = script.GetLocationOwners();
    ASSERT_EQ(owners.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        int nKey = 0;
        int nOwner = 0;
        owners.GetAt(i, nKey, nOwner);
        EXPECT_EQ(nKey, i);
        EXPECT_EQ(nOwner, i == 2 ? 1 : CScriptMultiPlayerTacticMode::NOBODY);
    }
    ASSERT_EQ(script.GetSlotMapCount(), 2);
    for (int p = 0; p < 2; ++p)
    {
        // There is one map per player, with a slot for each form of the set-up, and slot j holds
        // form index j to begin with.
        ASSERT_EQ(script.GetSlotMap(p).GetCount(), p == 0 ? 3 : 2);
        for (int j = 0; j < script.GetSlotMap(p).GetCount(); ++j)
            EXPECT_EQ(script.GetSlotMap(p).Find(j)->second, j);
    }
}

TEST_F(MultiPlayerScripts, ACaptureGivesTheEnemiesTheirLowestLostFormsFromTheSetUp)
{
    ASSERT_TRUE(Start({4, SKIRMISH}));
    auto* pScript = dynamic_cast<CScriptMultiPlayerTacticMode*>(m_battle.Core().GetScriptingModule().GetScript(1));
    ASSERT_NE(pScript, nullptr);
    CPlayer* pHuman = m_battle.Player(0);
    const IntMapView slots{*pScript, 0};
    // The squires die first, yet the knights come back first: the slot number counts, not the
    // order of the deaths.
    WipeOut(m_battle.Form(0, "Squires"));
    WipeOut(m_battle.Form(0, "Knights"));
    RunASecond();
    EXPECT_EQ(slots(0), CScriptMultiPlayerTacticMode::LOST);
    EXPECT_EQ(slots(1), CScriptMultiPlayerTacticMode::LOST);
    EXPECT_EQ(slots(2), 2);

    // The enemy's capture: the lower slot, the knights, comes back as a new form at its place.
    const int nRebuilt = CountRequests("RebuildFormFlags");
    SetOwner(0, 1);
    RunASecond();
    // Four forms: the three of the set-up, two of them dead, and the new one at the end. Slot 0
    // now holds index 3 instead of the dead form 0.
    ASSERT_EQ(pHuman->GetFormCount(), 4);
    CForm* pBack = pHuman->GetForm(3);
    EXPECT_EQ(pBack->GetScriptName(), CString("Corwyn"));
    EXPECT_EQ(pBack->GetUnitCount(), 8);
    EXPECT_EQ(pBack->GetLivingUnitCount(), 8);
    EXPECT_TRUE(pBack->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_TRUE(pBack->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_NEAR(pBack->GetPosition().x, 600.0f, 1.0f);
    EXPECT_NEAR(pBack->GetPosition().y, 600.0f, 1.0f);
    EXPECT_EQ(slots(0), 3);
    EXPECT_EQ(slots(1), CScriptMultiPlayerTacticMode::LOST);
    EXPECT_EQ(CountRequests("RebuildFormFlags"), nRebuilt + 1);

    // The next capture brings the squires; the human's own capture and a location left empty
    // bring nothing, nor does a capture once nothing is lost; the enemy, who lost nothing, gets
    // nothing from the human's capture.
    SetOwner(1, 1);
    RunASecond();
    ASSERT_EQ(pHuman->GetFormCount(), 5);
    EXPECT_EQ(pHuman->GetForm(4)->GetUnitCount(), 6);
    EXPECT_EQ(slots(1), 4);
    SetOwner(2, 0);
    // Emptied so that player 1's next SetOwner is a capture again; it brings nothing, because no
    // slot is lost any more.
    m_battle.Core().GetVictoryLocations()[0]->SetOwner(nullptr);
    RunASecond();
    SetOwner(0, 1);
    RunASecond();
    EXPECT_EQ(pHuman->GetFormCount(), 5);
    EXPECT_EQ(m_battle.Player(1)->GetFormCount(), 2);
    EXPECT_EQ(pScript->GetLocationOwners().Find(0)->second, 1);
    EXPECT_EQ(pScript->GetLocationOwners().Find(2)->second, 0);

    // A form made later has no slot; a brought-back form that dies again is brought back again.
    CForm* pLater = pHuman->CreateForm();
    pLater->AddUnits(4, *GetUnitTypeProperties(10), nullptr, nullptr);
    pLater->SetInitialPosition(SPositionDir(600.0f, 1800.0f, 0.0f, 0.0f, 1.0f, 0.0f));
    WipeOut(pLater);
    WipeOut(pBack);
    RunASecond();
    EXPECT_EQ(slots(0), CScriptMultiPlayerTacticMode::LOST);
    // Location 0 is player 1's already. It is left empty for a whole pass, so that the next one
    // sees the holder change and takes it for a capture.
    m_battle.Core().GetVictoryLocations()[0]->SetOwner(nullptr);
    RunASecond();
    SetOwner(0, 1);
    RunASecond();
    // Three forms of the set-up, two brought back, the later one and the knights once more make
    // seven; slot 0 goes from form 3 to form 6.
    ASSERT_EQ(pHuman->GetFormCount(), 7);
    EXPECT_EQ(pHuman->GetFormIndex(pLater), 5);
    EXPECT_EQ(slots(0), 6);
    EXPECT_EQ(pScript->GetSlotMap(0).GetCount(), 3);
}

TEST_F(MultiPlayerScripts, ATrueCaptureBringsBackTheLostFormAndAWinnerEndsTheTacticMode)
{
    ASSERT_TRUE(Start({4, SKIRMISH, true}));
    WipeOut(m_battle.Form(0, "Knights"));
    // No owner is set by hand here: the raiders stand on location 0 and take it themselves, and 20
    // seconds leave time for the capture and the pass that answers it.
    m_battle.RunUntil(20000);
    EXPECT_EQ(m_battle.Core().GetVictoryLocations()[0]->GetOwner(), m_battle.Player(1));
    ASSERT_EQ(m_battle.Player(0)->GetFormCount(), 4);
    EXPECT_EQ(m_battle.Player(0)->GetForm(3)->GetLivingUnitCount(), 8);
    EXPECT_EQ(ScriptTypes(m_battle.Core()), (std::vector<int>{SOTID_MULTIPLAYER_WIN, SOTID_MULTIPLAYER_TACTIC_MODE}));
    WipeOutPlayer(m_battle.Player(1));
    m_battle.RunFrames(2 * 1000 / CScriptBattle::FRAME_MS + 1);
    EXPECT_TRUE(m_battle.Player(0)->HasWon());
    EXPECT_TRUE(ScriptTypes(m_battle.Core()).empty());
}

TEST(MultiPlayerScriptsSave, EachScriptGoesWithTheBattleSaveAndTheLoadedBattleComesToTheSameVerdict)
{
    constexpr int STEPPED = 50;
    CScriptBattle saved;
    ASSERT_TRUE(SetUpBattle(saved, {4, SKIRMISH}));
    // A lost slot and a held location in the tactic mode's state when the save is taken.
    WipeOut(saved.Form(0, "Knights"));
    saved.Core().GetVictoryLocations()[1]->SetOwner(saved.Player(0));
    // Twenty-five frames carry the battle past a scripting pass, so the script has noted the lost
    // slot and the holder when the save is taken.
    saved.RunFrames(25);
    const std::vector<BYTE> save = saved.Save();
    saved.RunFrames(1);
    // Read one frame after the save, as in the loaded battle below, so that both are compared at
    // the same point.
    const std::uint64_t nAtSave = saved.Hash();
    saved.Core().GetVictoryLocations()[0]->SetOwner(saved.Player(1));
    saved.RunFrames(STEPPED);
    const std::uint64_t nStepped = saved.Hash();
    // The fourth form is the knights, back through the capture. That happens after the save, so
    // the loaded battle has to bring them back from its stored state.
    ASSERT_EQ(saved.Player(0)->GetFormCount(), 4);
    WipeOutPlayer(saved.Player(1));
    saved.RunFrames(STEPPED);
    ASSERT_TRUE(saved.Player(0)->HasWon());
    const std::uint64_t nDecided = saved.Hash();

    CScriptBattle battle;
    // The fresh battle has its knights alive and no location held, so the lost slot and the holder
    // checked after the load must come from the save.
    ASSERT_TRUE(SetUpBattle(battle, {4, SKIRMISH}));
    ASSERT_TRUE(battle.Load(save, saved));
    EXPECT_EQ(ScriptTypes(battle.Core()), (std::vector<int>{SOTID_MULTIPLAYER_WIN, SOTID_MULTIPLAYER_TACTIC_MODE}));
    battle.RunFrames(1);
    EXPECT_EQ(battle.Hash(), nAtSave);
    const auto* pScript = dynamic_cast<const CScriptMultiPlayerTacticMode*>(battle.Core().GetScriptingModule().GetScript(1));
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pScript->GetSlotMap(0).Find(0)->second, CScriptMultiPlayerTacticMode::LOST);
    EXPECT_EQ(pScript->GetLocationOwners().Find(1)->second, 0);
    // The same change at the same frame as in the saved battle. The steps of both runs have to be
    // kept alike, or the hashes differ for reasons that have nothing to do with the save.
    battle.Core().GetVictoryLocations()[0]->SetOwner(battle.Player(1));
    battle.RunFrames(STEPPED);
    EXPECT_EQ(battle.Hash(), nStepped);
    EXPECT_EQ(battle.Player(0)->GetFormCount(), 4);
    WipeOutPlayer(battle.Player(1));
    battle.RunFrames(STEPPED);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(battle.Hash(), nDecided);
}

TEST(MultiPlayerScriptsSave, TheRecordsLayOutAsStoredAndOlderSavesHoldNoScripts)
{
    CScriptBattle battle;
    ASSERT_TRUE(SetUpBattle(battle, {2, SKIRMISH}));
    // Set before the script is built, since its constructor notes the holders.
    battle.Core().GetVictoryLocations()[1]->SetOwner(battle.Player(1));
    CScriptMultiPlayerTacticMode tactic;
    auto block = [](CSLBuffer& out, int nValue) { out.PutBlock(&nValue, 4); };
    // The holders come first: their count, then key and value for each location, so 0, -1 is
    // location 0 held by nobody and 1, 1 is location 1 held by player 1. The slot maps follow with
    // their own count, each as its size and its pairs of slot and form index.
    const std::vector<BYTE> abExpected = Stored([&](CSLBuffer& out) {
        out.PutUInt(2);
        for (int nValue : {0, -1, 1, 1})
            block(out, nValue);
        out.PutInt(2);
        for (int nForms : {3, 2})
        {
            out.PutUInt(static_cast<UINT>(nForms));
            for (int j = 0; j < nForms; ++j)
            {
                block(out, j);
                block(out, j);
            }
        }
    });
    EXPECT_EQ(Stored([&](CSLBuffer& out) { tactic.Serialize(out); }), abExpected);
    for (int nId : {SOTID_MULTIPLAYER_LOADER, SOTID_MULTIPLAYER_WIN})
    {
        std::unique_ptr<IScriptBase> pScript(CreateScript(nId));
        // The loader and the verdict keep no state in the save, so their records are empty.
        EXPECT_TRUE(Stored([&](CSLBuffer& out) { pScript->Serialize(out); }).empty()) << nId;
    }

    // The three in a module: read back whole, and from a save older than the script list not
    // at all.
    CScriptingModule module;
    module.AddScript(CreateScript(SOTID_MULTIPLAYER_LOADER));
    module.AddScript(CreateScript(SOTID_MULTIPLAYER_WIN));
    module.AddScript(new CScriptMultiPlayerTacticMode(tactic));
    const std::vector<BYTE> abModule = Stored([&](CSLBuffer& out) { module.Serialize(out); });
    battle.Core().GetVictoryLocations()[1]->SetOwner(nullptr); // a fresh script would differ
    CScriptingModule loaded;
    SLoadStream in(abModule);
    loaded.Serialize(in.stream);
    ASSERT_EQ(loaded.GetScriptCount(), 3);
    EXPECT_EQ(loaded.GetScript(0)->GetTypeId(), SOTID_MULTIPLAYER_LOADER);
    EXPECT_EQ(loaded.GetScript(1)->GetTypeId(), SOTID_MULTIPLAYER_WIN);
    EXPECT_EQ(Stored([&](CSLBuffer& out) { loaded.GetScript(2)->Serialize(out); }), abExpected);
    // One below the first version with the script list: the load reads no scripts and still drops
    // the three that the module held.
    battle.Core().SetSaveVersion(CScriptingModule::VERSION_SCRIPT_LIST - 1);
    SLoadStream old(abModule);
    loaded.Serialize(old.stream);
    EXPECT_EQ(loaded.GetScriptCount(), 0);
    // The first version with the list reads the same bytes as three scripts again.
    battle.Core().SetSaveVersion(CScriptingModule::VERSION_SCRIPT_LIST);
    SLoadStream gate(abModule);
    loaded.Serialize(gate.stream);
    EXPECT_EQ(loaded.GetScriptCount(), 3);
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
}

TEST(MultiPlayerScriptsSave, ABrokenTacticRecordFailsItsLoad)
{
    CScriptBattle battle;
    ASSERT_TRUE(SetUpBattle(battle, {2, SKIRMISH}));
    auto block = [](CSLBuffer& out, int nValue) { out.PutBlock(&nValue, 4); };
    struct
    {
        const char* pszCase;
        std::vector<BYTE> abData;
    } cases[] = {
        {"empty", {}},
        {"owners cut", Stored([&](CSLBuffer& out) {
             out.PutUInt(2);
             block(out, 0);
         })},
        {"owner count beyond the stream", Stored([&](CSLBuffer& out) { out.PutUInt(1u << 30); })},
        {"an eight-byte key", Stored([&](CSLBuffer& out) {
             const long long nKey = 0;
             out.PutUInt(1);
             out.PutBlock(&nKey, 8);
             block(out, 0);
         })},
        {"no map count", Stored([&](CSLBuffer& out) { out.PutUInt(0); })},
        {"negative map count", Stored([&](CSLBuffer& out) {
             // The empty holder map lets the reader get as far as the map count of -1.
             out.PutUInt(0);
             out.PutInt(-1);
         })},
        {"map count beyond the stream", Stored([&](CSLBuffer& out) {
             out.PutUInt(0);
             // The count promises 2 to the power of 30 maps with no bytes behind it, and the load
             // has to fail on that.
             out.PutInt(1 << 30);
         })},
        {"slot map cut", Stored([&](CSLBuffer& out) {
             out.PutUInt(0);
             out.PutInt(1);
             out.PutUInt(1);
             // The map promises one entry and ends after its key, without the form index.
             block(out, 0);
         })},
    };
    for (const auto& c : cases)
    {
        // A new script for each case, so that nothing read in the one before has a part in the
        // result.
        CScriptMultiPlayerTacticMode script;
        SLoadStream in(c.abData);
        bool bFailed = false;
        // Any kind of exception counts: the test asks that the load stops, not for a type of
        // error.
        try
        {
            script.Serialize(in.stream);
        }
        catch (...)
        {
            bFailed = true;
        }
        EXPECT_TRUE(bFailed) << c.pszCase;
    }
}
