// The game shell's management mode: a named save is loaded and no turn runs; without a name
// the campaign turn runs before the battle's players go; a save that does not load returns to
// the main menu with its failure text and leaves the campaign as it was.

#include "tests/core/shell/GameFixture.h"

#include "engine/scene/HeadlessCampaignPresentation.h"
#include "system/campaign/MissionManager.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace
{
constexpr int HADREL = 26;

// Gives the campaign's state as bytes, so that two moments can be compared in everything Serialize
// writes. The bytes are copied out because the buffer ends with the function.
std::vector<BYTE> StoreCampaign()
{
    CSLMemBuffer buffer(true, true);
    gpMissionManager->Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

class ManagementModeTest : public CGameFixture
{
protected:
    // The game must be constructed before the campaign can start, since gpMissionManager is
    // checked only after it. The headless presentation is shared between tests, so it is reset
    // here and again in TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(Construct());
        m_facade.InitializeMainMenu();
        HeadlessCampaignPresentation().Reset();
        ASSERT_NE(gpMissionManager, nullptr);
        gpMissionManager->StartNewCampaign(GetHeroByUnitType(HADREL));
    }
    void TearDown() override { HeadlessCampaignPresentation().Reset(); }

    // SetMode names the next mode and SwitchGameMode carries it out, so both are needed. A null
    // pointer, not an empty name, means that no save was chosen.
    static void EnterManagement(const char* pszSave)
    {
        gpGameShell->SetMode(GSM_MANAGEMENT, 0, pszSave ? new CString(pszSave) : nullptr);
        gpGameShell->SwitchGameMode();
    }
};
} // namespace

TEST_F(ManagementModeTest, WithoutASaveTheTurnRunsAndTheMainHeroIsShown)
{
    EnterManagement(nullptr);
    // The 40 heroes are the trace of the turn: a campaign just started has none, as the tests that
    // run no turn show.
    EXPECT_EQ(gpMissionManager->GetAvailableHeroes().GetCount(), 40);
    EXPECT_NE(gpMissionManager->FindMissionDesc(), nullptr);
    ASSERT_FALSE(HeadlessCampaignPresentation().GetFigures().empty());
    EXPECT_EQ(HeadlessCampaignPresentation().GetFigures().back().pHero, GetHeroByUnitType(HADREL));
    EXPECT_EQ(m_presentation.m_aCores.back(), "Management");
}

TEST_F(ManagementModeTest, ANamedSaveIsLoadedInPlaceOfATurn)
{
    const int nGold = gpMissionManager->GetGold();
    const int nForms = gpMissionManager->GetFormCount();
    ASSERT_TRUE(gpMissionManager->SaveManagement("SaveGame\\Mine.sav"));
    // The running campaign must differ from the save. Without these 100 gold, the check below
    // would pass even if nothing had been loaded.
    gpMissionManager->AddGold(100);
    EnterManagement("SaveGame\\Mine.sav");
    EXPECT_EQ(gpMissionManager->GetGold(), nGold);
    EXPECT_EQ(gpMissionManager->GetFormCount(), nForms);
    EXPECT_EQ(gpMissionManager->GetMainHero(), GetHeroByUnitType(HADREL));
    // No turn: the captains are not filled in.
    EXPECT_EQ(gpMissionManager->GetAvailableHeroes().GetCount(), 0);
    EXPECT_EQ(gpGameShell->GetMode(), GSM_MANAGEMENT);
}

TEST_F(ManagementModeTest, ASaveThatDoesNotLoadShowsTheMainMenuAndLeavesTheCampaign)
{
    std::filesystem::create_directories("SaveGame");
    // The temporary stream is closed at the end of the statement, so the two bytes are on disk
    // before the load. One name therefore has unusable content and the other has no file.
    std::ofstream("SaveGame/Bad.sav") << "xx";
    const std::vector<BYTE> before = StoreCampaign();
    // Pointer and bytes are both kept, because a failed load could either put another manager in
    // place or change the present one.
    CMissionManager* pBefore = gpMissionManager;
    for (const char* pszName : {"SaveGame\\Bad.sav", "SaveGame\\Missing.sav"})
    {
        // Cleared in each round, so that the single message box expected below belongs to this
        // save and not to the one before.
        HeadlessCampaignPresentation().Reset();
        EnterManagement(pszName);
        EXPECT_EQ(gpGameShell->GetMode(), GSM_MAINMENU) << pszName;
        ASSERT_EQ(HeadlessCampaignPresentation().GetMessageBoxes().size(), 1u);
        EXPECT_EQ(HeadlessCampaignPresentation().GetMessageBoxes()[0], CGameShell::MANAGEMENT_LOAD_FAILED_TEXT);
        EXPECT_EQ(gpMissionManager, pBefore);
        EXPECT_EQ(StoreCampaign(), before);
        EXPECT_EQ(gpMissionManager->GetAvailableHeroes().GetCount(), 0);
    }
    // After the failure the shell's mode is the main menu; this further switch must end with the
    // menu's screen core.
    gpGameShell->SwitchGameMode();
    EXPECT_EQ(m_presentation.m_aCores.back(), "Menu");
}

TEST(ManagementAutoSave, TheSwitchTurnsTheAutosaveOffForTheCampaignAndItsLoads)
{
    for (const char* pszCommandLine : {"", "MgmtAutoSaveOff"})
    {
        // Each command line needs a newly constructed game, so the fixture is made by hand in a
        // plain TEST and destroyed at the end of the round. TestBody must be overridden because it
        // is pure virtual, and the framework does not call SetUp for such an object.
        struct CGame : CGameFixture
        {
            void TestBody() override {}
            bool Start(const char* pszLine) { return Construct(pszLine); }
        } game;
        ASSERT_TRUE(game.Start(pszCommandLine));
        ASSERT_NE(gpMissionManager, nullptr);
        const bool bExpected = pszCommandLine[0] == 0;
        EXPECT_EQ(gpMissionManager->IsAutoSave(), bExpected) << pszCommandLine;
        gpMissionManager->StartNewCampaign(GetHeroByUnitType(HADREL));
        ASSERT_TRUE(gpMissionManager->SaveManagement("SaveGame\\Switch.sav"));
        ASSERT_TRUE(CMissionManager::LoadManagement("SaveGame\\Switch.sav"));
        // Checked again after the load, since a loaded campaign must follow the command line too
        // and not fall back to a default.
        EXPECT_EQ(gpMissionManager->IsAutoSave(), bExpected) << pszCommandLine;
    }
}
