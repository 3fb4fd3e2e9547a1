// The host's campaign entries on a constructed game: a new campaign and its first management,
// the offers, the battle of the current mission started with the campaign's forms and left for
// management, a save and a load by name, the report, and the names that are refused.

#include "tests/core/shell/GameFixture.h"
#include "tests/support/CampaignState.h"

#include "system/campaign/MissionManager.h"
#include "system/core/CampaignEntries.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/players/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
constexpr int MAIN_HERO_TYPE = 24;

bool SameReport(const SCampaignReport& a, const SCampaignReport& b)
{
    return std::memcmp(&a, &b, sizeof(SCampaignReport)) == 0;
}

class CampaignEntriesTest : public CGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Construct());
        m_facade.InitializeMainMenu();
        ASSERT_TRUE(CopyMissionBattleFiles(0));
    }
};
} // namespace

TEST_F(CampaignEntriesTest, ACampaignStartsFightsItsFirstBattleAndIsSavedAndLoadedByName)
{
    EXPECT_FALSE(VarandelsStartCampaign(-5));
    ASSERT_TRUE(VarandelsStartCampaign(MAIN_HERO_TYPE));
    SCampaignReport start;
    ASSERT_TRUE(VarandelsGetCampaignReport(&start));
    EXPECT_EQ(start.nMission, 0);
    EXPECT_EQ(start.nForms, 6);
    EXPECT_EQ(start.nGold, 300);
    EXPECT_EQ(start.nFaith, 6);
    EXPECT_EQ(VarandelsTakeOnOffers(), start.nTakenObjectives);

    ASSERT_TRUE(VarandelsStartCampaignBattle());
    EXPECT_EQ(gpGameShell->GetMode(), GSM_BATTLE);
    EXPECT_FALSE(gpMissionManager->GetBattleForms().empty());
    for (int i = 0; i < 20; ++i)
        m_facade.RunOneFrame();
    const bool bWon = gpCore->GetPlayer(0)->HasWon() && !gpCore->GetPlayer(1)->HasWon();
    ASSERT_TRUE(VarandelsLeaveBattle());
    EXPECT_FALSE(VarandelsLeaveBattle());
    SCampaignReport after;
    ASSERT_TRUE(VarandelsGetCampaignReport(&after));
    // The turn settled the battle: the next mission after a win, else the same again.
    EXPECT_EQ(after.nMission, bWon ? 1 : 0);

    ASSERT_TRUE(VarandelsSaveCampaign("After_Battle_1"));
    EXPECT_TRUE(std::filesystem::exists("SaveGame/After_Battle_1.sav"));
    ASSERT_TRUE(VarandelsLoadCampaign("After_Battle_1"));
    SCampaignReport loaded;
    ASSERT_TRUE(VarandelsGetCampaignReport(&loaded));
    EXPECT_TRUE(SameReport(loaded, after));
    EXPECT_FALSE(VarandelsLoadCampaign("Missing"));
    EXPECT_FALSE(VarandelsGetCampaignReport(nullptr));
}

TEST_F(CampaignEntriesTest, ANameThatIsNotLettersDigitsAndUnderscoresIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(VarandelsStartCampaign(MAIN_HERO_TYPE));
    const std::string sLong(65, 'a');
    for (const char* pszName : {"", "../Escape", "a/b", "a\\b", "..", "dot.name", "with space", sLong.c_str()})
    {
        EXPECT_FALSE(VarandelsSaveCampaign(pszName)) << pszName;
        EXPECT_FALSE(VarandelsLoadCampaign(pszName)) << pszName;
    }
    EXPECT_FALSE(VarandelsSaveCampaign(nullptr));
    EXPECT_FALSE(std::filesystem::exists("Escape.sav"));
    EXPECT_FALSE(std::filesystem::exists("SaveGame"));
    EXPECT_TRUE(VarandelsSaveCampaign(std::string(64, 'b').c_str()));
}
