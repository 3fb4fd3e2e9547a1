// The battle start from the campaign: the prepared slots of the human player's set-up, forms
// that do not fit, the battle-slot copy with its weaponry and armour spells, the loader
// scripts, the machine-level scaling, the battle-crossing save and the autosave, a set-up that
// does not load, scenarios, the two-player battle's set-up and the battle forms' keys.

#include "tests/campaign/CampaignFixture.h"

#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/options/UserOptions.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/MapData.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
constexpr int HADREL = 26;

// The tests rely on these values: 40 units become 20 when scaled, and position 100 shows that a
// slot keeps its placement.
SFormMapData SlotEntry(const char* pszName)
{
    SFormMapData entry;
    entry.m_sName = pszName;
    entry.m_sUnitTemplateName = "c_vassals";
    entry.m_sFormationName = "fal";
    entry.m_sRankName = "RANG1";
    entry.m_nUnitNumber = 40;
    entry.m_nPositionX = 100;
    entry.m_nPositionY = 200;
    // Runs once the names are set, since the templates are resolved from them. EXPECT is used
    // because gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(entry.ResolveTemplates());
    return entry;
}

// A computer player first, then the human player with the prepared slots.
void MakeSetup(CMapData& setup, int nSlots)
{
    // The order fixes the indices used throughout: m_aPlayers[0] is the computer and m_aPlayers[1]
    // the human player.
    SPlayerMapData computer;
    computer.m_bComputer = true;
    computer.m_aForms.Add(SlotEntry("Enemy"));
    setup.m_aPlayers.Add(computer);
    SPlayerMapData human;
    for (int i = 0; i < nSlots; ++i)
    {
        char szName[16];
        std::snprintf(szName, sizeof(szName), "S%d", i);
        human.m_aForms.Add(SlotEntry(szName));
    }
    setup.m_aPlayers.Add(human);
}

class CampaignBattleStart : public CCampaignFixture
{
protected:
    // The form goes to the manager, and the tests don't delete it afterwards. Forms that are never
    // handed over are deleted by the test that made them.
    CFormData* AddNamedForm(const char* pszName, int nSoldiers, CHero* pCaptain = nullptr)
    {
        CFormData* pForm = MakeForm("c_archers", nSoldiers, pCaptain);
        pForm->GetFormMapData().m_sName = pszName;
        Manager().AddForm(pForm);
        return pForm;
    }

    // The mission's set-up and map as the game finds them, from the data folder.
    static void CopyMissionSetup(int nMission)
    {
        // The target path is relative, so the copy lands under the working directory. This form of
        // copy_file throws when the source is missing, which fails the test at once.
        const std::filesystem::path data =
            std::filesystem::path(VARANDELS_TEST_DATA).parent_path().parent_path().parent_path() / "data";
        char szSetup[32];
        std::snprintf(szSetup, sizeof(szSetup), "MAPS/Mission%d.cfg", nMission);
        const std::string sSetup = szSetup;
        std::filesystem::create_directories("MAPS");
        std::filesystem::copy_file(data / sSetup, sSetup, std::filesystem::copy_options::overwrite_existing);
    }
};
} // namespace

TEST_F(CampaignBattleStart, SixteenSlotsTakeTheSelectedAndTheFortificationFormsAndTheRestGo)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(3);
    for (const char* pszName : {"F0", "F1", "F2", "F3", "F4"})
        AddNamedForm(pszName, 20);
    // The order of selection matters, not the index: form 4 is chosen first and so gets the first
    // slot given to a selected form.
    for (int i : {4, 0, 2})
        ASSERT_TRUE(m.SelectForm(i));
    m.AddFortificationForm(MakeForm("c_archers", 11));
    m.AddFortificationForm(MakeForm("c_archers", 12));
    CMapData setup;
    MakeSetup(setup, 16);

    m.PrepareCampaignSetup(setup);

    const SPlayerMapData& human = setup.m_aPlayers[1];
    // Two prepared slots stay, three selected forms and two fortification forms follow, which
    // makes 7. The other 9 of the 16 slots are removed.
    ASSERT_EQ(human.m_aForms.GetCount(), 7);
    EXPECT_EQ(human.m_aForms[0].m_sName, CString("S0"));
    EXPECT_EQ(human.m_aForms[1].m_sName, CString("S1"));
    EXPECT_EQ(human.m_aForms[2].m_sName, CString("F4"));
    EXPECT_EQ(human.m_aForms[3].m_sName, CString("F0"));
    EXPECT_EQ(human.m_aForms[4].m_sName, CString("F2"));
    EXPECT_EQ(human.m_aForms[5].m_nUnitNumber, 11);
    EXPECT_EQ(human.m_aForms[6].m_nUnitNumber, 12);
    // The placement stays as the map prepared it.
    EXPECT_EQ(human.m_aForms[2].m_nPositionX, 100);
    EXPECT_EQ(human.m_aForms[2].m_sUnitTemplateName, CString("c_archers"));
    // Maps a form's index in the campaign to its slot in the set-up, so form 4 sits in slot 2.
    // Fortification forms get no entry.
    const std::map<int, int> expected = {{4, 2}, {0, 3}, {2, 4}};
    EXPECT_EQ(m.GetBattleForms(), expected);
    EXPECT_EQ(setup.m_aPlayers[0].m_aForms.GetCount(), 1);
    EXPECT_EQ(setup.m_aScriptNames[setup.m_aScriptNames.GetCount() - 1], CString("SOTID_MISSION03_LOADER"));
    EXPECT_GT(setup.GetUnitCountOfType(2), 0);
}

TEST_F(CampaignBattleStart, FormsThatDoNotFitStayHomeWithALogLine)
{
    CMissionManager& m = Manager();
    for (const char* pszName : {"F0", "F1", "F2", "F3"})
        AddNamedForm(pszName, 20);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m.SelectForm(i));
    m.AddFortificationForm(MakeForm("c_archers", 11));
    CMapData setup;
    MakeSetup(setup, 3);
    m.PrepareCampaignSetup(setup);
    ASSERT_EQ(setup.m_aPlayers[1].m_aForms.GetCount(), 3);
    // With three slots none is kept for the map's own forms: F0, F1 and F2 fill slots 0 to 2,
    // while the sixteen-slot set-up keeps S0 and S1.
    EXPECT_EQ(setup.m_aPlayers[1].m_aForms[2].m_sName, CString("F2"));
    EXPECT_EQ(m.GetBattleForms().size(), 3u);
    const std::string sLog = m_pBattle->Log();
    EXPECT_NE(sLog.find("no slot for form 3, it stays home"), std::string::npos);
    // Fortification forms are placed after the selected ones, so they are left out as well once
    // the slots run out.
    EXPECT_NE(sLog.find("no slot for a fortification form, it stays home"), std::string::npos);
}

TEST_F(CampaignBattleStart, TheSlotCopyAddsOneWeaponryAndOneArmourSpellByLevel)
{
    struct SCase
    {
        BYTE nWeaponry;
        BYTE nArmour;
        std::vector<unsigned long> aAdded;
    };
    // Weaponry level n adds spell 294 + n and armour level n adds 289 + n, weaponry first: levels
    // 1 and 4 give 295 and 293. Level 0 adds nothing.
    const SCase aCases[] = {{3, 0, {297}}, {0, 0, {}}, {1, 4, {295, 293}}, {4, 1, {298, 290}}, {0, 2, {291}}};
    for (const SCase& c : aCases)
    {
        CFormData* pForm = MakeForm("c_archers", 20, Hero(HADREL));
        ASSERT_TRUE(pForm->AddSpell(7, false));
        pForm->SetWeaponryLevel(c.nWeaponry);
        pForm->SetArmourLevel(c.nArmour);
        pForm->SetExperience(1234);
        SFormMapData slot = SlotEntry("S");
        CMissionManager::CopyFormToSlot(*pForm, slot, true);
        AArray<unsigned long> aExpected;
        // The form's own spell comes first and the level spells are appended after it. The arrays
        // are compared in order.
        aExpected.Add(7);
        for (unsigned long nSpell : c.aAdded)
            aExpected.Add(nSpell);
        EXPECT_EQ(slot.m_aSpells, aExpected) << int(c.nWeaponry) << " " << int(c.nArmour);
        EXPECT_EQ(slot.m_pUnitProperties->m_nExperience, 1234);
        ASSERT_NE(slot.m_pHeroTemplate, nullptr);
        // The slot gets its own hero template instead of sharing the form's, so it doesn't depend
        // on the form deleted at the end of the pass.
        EXPECT_TRUE(slot.m_pHeroTemplate.IsOwn());
        EXPECT_NE(slot.m_pHeroTemplate.Get(), pForm->GetFormMapData().m_pHeroTemplate.Get());
        delete pForm;
    }
    // Without a captain the campaign battle keeps the slot's hero, the two-player battle clears it.
    CFormData* pPlain = MakeForm("c_archers", 20);
    SFormMapData slot = SlotEntry("S");
    // Gives the slot a hero before the copy. The call with true must leave it there, so that the
    // call with false has something to clear.
    slot.m_pHeroTemplate = GetUnitTypeProperties(HADREL);
    slot.m_sHeroName = "gpC_x";
    CMissionManager::CopyFormToSlot(*pPlain, slot, true);
    EXPECT_NE(slot.m_pHeroTemplate, nullptr);
    CMissionManager::CopyFormToSlot(*pPlain, slot, false);
    EXPECT_EQ(slot.m_pHeroTemplate, nullptr);
    EXPECT_TRUE(slot.m_sHeroName.IsEmpty());
    delete pPlain;
}

TEST_F(CampaignBattleStart, EachMissionGetsItsLoaderScript)
{
    struct SCase
    {
        int nMission;
        const char* pszLoader; // null: none
    };
    // Missions 0 to 14 are covered by the two-digit loader names; 15 and the scenario index 101
    // get no script.
    const SCase aCases[] = {{0, "SOTID_MISSION00_LOADER"},
                            {9, "SOTID_MISSION09_LOADER"},
                            {14, "SOTID_MISSION14_LOADER"},
                            {15, nullptr},
                            {101, nullptr}};
    for (const SCase& c : aCases)
    {
        Manager().SetMissionIndex(c.nMission);
        // A new set-up for each case, so the script count shows what this one call added.
        CMapData setup;
        MakeSetup(setup, 2);
        Manager().PrepareCampaignSetup(setup);
        if (c.pszLoader)
        {
            ASSERT_EQ(setup.m_aScriptNames.GetCount(), 1) << c.nMission;
            EXPECT_EQ(setup.m_aScriptNames[0], CString(c.pszLoader));
        }
        else
            EXPECT_EQ(setup.m_aScriptNames.GetCount(), 0) << c.nMission;
    }
}

TEST_F(CampaignBattleStart, ASinglePlayerSetupIsScaledByTheMachineLevel)
{
    // The options object is shared by the whole test process, so its level is kept here and put
    // back at the end.
    const int nOption = CUserOptions::GetInstance()->GetMachineLevel();
    CUserOptions::GetInstance()->SetMachineLevel(1);
    // The manager takes over the level through this call, so it must come after the option is set
    // and before the set-up is prepared.
    Manager().ApplyMachineLevel();
    CMapData setup;
    MakeSetup(setup, 3);
    // Picks counts that show the rounding and the lower limit: 3 halves to 1, 1 stays 1 instead of
    // dropping to 0, and the untouched 40 becomes 20.
    setup.m_aPlayers[0].m_aForms[0].m_nUnitNumber = 3;
    setup.m_aPlayers[1].m_aForms[0].m_nUnitNumber = 1;
    Manager().PrepareCampaignSetup(setup);
    EXPECT_EQ(setup.m_aPlayers[0].m_aForms[0].m_nUnitNumber, 1);
    EXPECT_EQ(setup.m_aPlayers[1].m_aForms[0].m_nUnitNumber, 1);
    EXPECT_EQ(setup.m_aPlayers[1].m_aForms[1].m_nUnitNumber, 20);
    // The checks above are EXPECTs, so this clean-up runs even when one fails. Level 3 is the last
    // one applied; the line after the next restores just the option value.
    CUserOptions::GetInstance()->SetMachineLevel(3);
    Manager().ApplyMachineLevel();
    CUserOptions::GetInstance()->SetMachineLevel(nOption);
}

TEST_F(CampaignBattleStart, TheCampaignBattleWritesItsSavesAndSwitchesTheShellToTheBattle)
{
    // The battle start loads the set-up from this relative path, so the file must be in place
    // before StartCampaignBattle.
    CopyMissionSetup(0);
    CMissionManager& m = Manager();
    m.StartNewCampaign(Hero(HADREL));
    m.AddFortificationForm(MakeForm("c_archers", 11));
    ASSERT_TRUE(m.StartCampaignBattle(false));
    // Temp.sav and Temp.inf carry the campaign across the battle; the autosave is a separate file
    // named after the mission, M00 for mission 0.
    EXPECT_TRUE(std::filesystem::exists("SaveGame/Temp/Temp.sav"));
    EXPECT_TRUE(std::filesystem::exists("SaveGame/Temp/Temp.inf"));
    EXPECT_TRUE(std::filesystem::exists("SaveGame/Autosave_M00.sav"));
    // Unbought fortification forms go.
    EXPECT_EQ(m.GetFortificationFormCount(), 0);
    // The test selects nothing itself, so equal counts mean that the start selected every form.
    EXPECT_EQ(m.GetSelectedFormCount(), m.GetFormCount());
    // The mission's set-up has fewer slots than the campaign has forms.
    EXPECT_FALSE(m.GetBattleForms().empty());
    EXPECT_LE(static_cast<int>(m.GetBattleForms().size()), m.GetFormCount());
    EXPECT_EQ(gpGameShell->GetMode(), GSM_BATTLE);
    // The shell gets a pointer to the manager's own map data, not a copy, so that data has to stay
    // valid while the shell is in battle mode.
    EXPECT_EQ(gpGameShell->GetModeData(), &m.GetMapData());
    EXPECT_FALSE(gpGameShell->GetModeFlag());
    EXPECT_EQ(m_pBattle->Core().GetGameState(), CCore::GS_QUIT);

    // A restart passes the resume flag: neither save is written again.
    std::filesystem::remove_all("SaveGame");
    // Autosave is switched on and the folder removed first, so a missing folder afterwards can be
    // put down to the resume flag alone.
    m.SetAutoSave(true);
    // Recorded before the restart, so that the check below shows the start itself dropping the
    // record.
    m.RecordSpell(m.GetForm(0), 5);
    ASSERT_TRUE(m.StartCampaignBattle(true));
    EXPECT_FALSE(std::filesystem::exists("SaveGame"));
    // The visit's records can no longer be taken back.
    EXPECT_FALSE(m.WasSpellAddedThisTurn(m.GetForm(0), 5));
    EXPECT_TRUE(gpGameShell->GetModeFlag());
}

TEST_F(CampaignBattleStart, TheAutosaveSwitchLeavesOnlyTheBattleCrossingSave)
{
    CopyMissionSetup(0);
    CMissionManager& m = Manager();
    m.StartNewCampaign(Hero(HADREL));
    // The switch covers just the autosave. The crossing save is still written, since it doesn't
    // depend on this setting.
    m.SetAutoSave(false);
    ASSERT_TRUE(m.StartCampaignBattle(false));
    EXPECT_TRUE(std::filesystem::exists("SaveGame/Temp/Temp.sav"));
    EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M00.sav"));
}

TEST_F(CampaignBattleStart, ASetupThatDoesNotLoadStartsNothingAndLeavesManagementAsItWas)
{
    CMissionManager& m = Manager();
    m.StartNewCampaign(Hero(HADREL));
    // No set-up is copied for mission 5 in this test, so loading it fails.
    m.SetMissionIndex(5);
    m.AddFortificationForm(MakeForm("c_archers", 11));
    const int nMode = gpGameShell->GetMode();
    // The snapshot is taken before RecordSpell. The comparison below therefore also expects that
    // the visit's records are not part of the stored bytes.
    const std::vector<BYTE> before = Store(m);
    m.RecordSpell(m.GetForm(0), 5);
    EXPECT_FALSE(m.StartCampaignBattle(false));
    EXPECT_TRUE(m.WasSpellAddedThisTurn(m.GetForm(0), 5));
    EXPECT_EQ(Store(m), before);
    EXPECT_EQ(m.GetFortificationFormCount(), 1);
    // A successful start selects all forms; 0 here shows that the failed one gave up before
    // touching the selection.
    EXPECT_EQ(m.GetSelectedFormCount(), 0);
    EXPECT_FALSE(std::filesystem::exists("SaveGame"));
    EXPECT_EQ(gpGameShell->GetMode(), nMode);
    EXPECT_NE(m_pBattle->Log().find("the set-up of mission 5 could not be loaded"), std::string::npos);
}

TEST_F(CampaignBattleStart, AScenarioEnteredTwiceKeepsTheFirstCampaignIndexAndLeavingRestoresIt)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(6);
    m.EnterScenario(2);
    // A scenario's mission index is 100 plus its number, so 2 gives 102 and 4 gives 104.
    EXPECT_EQ(m.GetMissionIndex(), 102);
    EXPECT_EQ(m.GetBattleKind(), 1);
    m.EnterScenario(4);
    EXPECT_EQ(m.GetMissionIndex(), 104);
    // The second entry must not store 102 as the campaign index, or leaving would return to a
    // scenario instead of mission 6.
    EXPECT_EQ(m.GetCampaignMissionIndex(), 6);
    m.EnterScenario(5);
    // Scenario 5 is refused: the index stays 104 instead of becoming 105.
    EXPECT_EQ(m.GetMissionIndex(), 104);
    // Set just before leaving, so that the false result below shows LeaveScenario clearing it.
    m.SetBattleWon(true);
    m.LeaveScenario();
    EXPECT_EQ(m.GetMissionIndex(), 6);
    EXPECT_EQ(m.GetBattleKind(), 0);
    EXPECT_FALSE(m.IsBattleWon());
    EXPECT_EQ(m.GetAvailableHeroes().GetCount(), 40);

    m.StartCustomBattle();
    EXPECT_EQ(m.GetMissionIndex(), CMissionManager::CUSTOM_BATTLE_MISSION);
    EXPECT_EQ(m.GetBattleKind(), 2);
    // A custom battle also keeps the campaign index, still 6 after the mission index has changed.
    EXPECT_EQ(m.GetCampaignMissionIndex(), 6);
    EXPECT_EQ(m.GetFormCount(), 0);
}

TEST_F(CampaignBattleStart, TheTwoPlayerSetupTakesBothSidesFormsUpToTheirSlots)
{
    CMissionManager& m = Manager();
    m.StartCustomBattle();
    AddNamedForm("Mine0", 20);
    AddNamedForm("Mine1", 21);
    AArray<CFormData> aPeer;
    for (int i = 0; i < 3; ++i)
    {
        CFormData* pForm = MakeForm("c_archers", 10 + i);
        // The array holds forms by value, so the original can be deleted right after the copy is
        // added.
        aPeer.Add(*pForm);
        delete pForm;
    }
    CFormData* pBad = MakeForm("c_archers", 10);
    // A unit count this large makes the form fail the check in SetCustomBattleForms. It is dropped
    // with a log line, and the three others are kept.
    pBad->GetFormMapData().m_nUnitNumber = 100000;
    aPeer.Add(*pBad);
    delete pBad;
    m.SetCustomBattleForms(aPeer);
    EXPECT_EQ(m.GetCustomBattleForms().GetCount(), 3);
    EXPECT_NE(m_pBattle->Log().find("SetCustomBattleForms: the peer's form"), std::string::npos);

    CMapData setup;
    MakeSetup(setup, 4);
    // Entry 0 starts with one slot; this second one makes room for both local forms.
    setup.m_aPlayers[0].m_aForms.Add(SlotEntry("E1"));
    m.BuildNetworkBattleSetup(&setup, "Duel");
    EXPECT_EQ(m.GetCustomBattleTitle(), CString("Duel"));
    // Single player counts as the host: the local forms go to entry 0.
    ASSERT_EQ(setup.m_aPlayers[0].m_aForms.GetCount(), 2);
    EXPECT_EQ(setup.m_aPlayers[0].m_aForms[1].m_sName, CString("Mine1"));
    // Three peer forms go into four slots and the unused slot is removed. The last has 10 + 2 = 12
    // units, so the peer's order is kept.
    ASSERT_EQ(setup.m_aPlayers[1].m_aForms.GetCount(), 3);
    EXPECT_EQ(setup.m_aPlayers[1].m_aForms[2].m_nUnitNumber, 12);
    // MakeSetup marks entry 0 as a computer player, so the flag must be cleared for the local
    // player to take that side.
    EXPECT_FALSE(setup.m_aPlayers[0].m_bComputer);
    EXPECT_EQ(setup.m_aPlayers[1].m_nDeployMode, 1);
    EXPECT_EQ(setup.m_aScriptNames[setup.m_aScriptNames.GetCount() - 1], CString("SOTID_MULTIPLAYER_LOADER"));
}

TEST_F(CampaignBattleStart, RegisteringABattleFormTakesTheSmallestFreeKeyOnce)
{
    const int nHuman = m_pBattle->AddPlayer(false);
    const int nComputer = m_pBattle->AddPlayer(true);
    CScriptBattle::SForm form;
    form.pszName = "A";
    m_pBattle->AddForm(nHuman, form);
    form.pszName = "B";
    form.x = 300;
    m_pBattle->AddForm(nHuman, form);
    form.pszName = "E";
    form.x = 3000;
    form.bHumanControl = false;
    m_pBattle->AddForm(nComputer, form);
    ASSERT_TRUE(m_pBattle->Start());
    CMissionManager& m = Manager();
    // Keys 0 and 2 are taken, which leaves 1 as the smallest free key for the next registered
    // form.
    m.SetBattleForms({{0, 7}, {2, 9}});
    m.RegisterBattleForm(m_pBattle->Form(0, "B"));
    m.RegisterBattleForm(m_pBattle->Form(0, "B"));
    m.RegisterBattleForm(m_pBattle->Form(1, "E"));
    // B gets key 1 once, although it is registered twice. The computer player's form E gets no
    // entry.
    const std::map<int, int> expected = {{0, 7}, {1, 1}, {2, 9}};
    EXPECT_EQ(m.GetBattleForms(), expected);

    // Takes all 2048 keys from 0 to 2047. With no key free in that range, registering A leaves the
    // map as it was instead of adding key 2048.
    std::map<int, int> full;
    for (int i = 0; i <= 2047; ++i)
        full[i] = 100 + i;
    m.SetBattleForms(full);
    m.RegisterBattleForm(m_pBattle->Form(0, "A"));
    EXPECT_EQ(m.GetBattleForms(), full);
}
