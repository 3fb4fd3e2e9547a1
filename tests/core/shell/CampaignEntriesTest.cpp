// The host's campaign entries on a constructed game: a new campaign and its first management,
// the offers, the battle of the current mission started with the campaign's forms and left for
// management, a save and a load by name, the report, and the names that are refused.

#include "tests/core/shell/GameFixture.h"
#include "tests/support/CampaignState.h"

#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/campaign/fractions/Fraction.h"
#include "system/core/CampaignEntries.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace
{
// This type must belong to a hero in the roster. The report gives it back as nMainHeroType, and
// form 0 gives it back as its captain's type.
constexpr int MAIN_HERO_TYPE = 24;

bool SameReport(const SCampaignReport& a, const SCampaignReport& b)
{
    // The comparison is by bytes, so a number added to the report later is covered without a
    // change here.
    return std::memcmp(&a, &b, sizeof(SCampaignReport)) == 0;
}

class CampaignEntriesTest : public CGameFixture
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on a
    // constructed game.
    void SetUp() override
    {
        ASSERT_TRUE(Construct());
        // This fills the level list and the hero roster. It needs the constructed game, and the
        // campaign takes its main hero from those heroes.
        m_facade.InitializeMainMenu();
        // The fixture's folder holds just the start-up configuration and the demo set-up, so the
        // battle of mission 0 needs its files brought in.
        ASSERT_TRUE(CopyMissionBattleFiles(0));
    }
};
} // namespace

TEST_F(CampaignEntriesTest, ACampaignStartsFightsItsFirstBattleAndIsSavedAndLoadedByName)
{
    // The refused type comes first, so the valid start after it also shows that a refusal does not
    // block the next call.
    EXPECT_FALSE(VarandelsStartCampaign(-5));
    ASSERT_TRUE(VarandelsStartCampaign(MAIN_HERO_TYPE));
    SCampaignReport start;
    ASSERT_TRUE(VarandelsGetCampaignReport(&start));
    EXPECT_EQ(start.nMission, 0);
    EXPECT_EQ(start.nForms, 6);
    EXPECT_EQ(start.nGold, 300);
    EXPECT_EQ(start.nFaith, 6);
    // The count to match was reported before this call: at the start of a campaign the call
    // returns the number already listed as taken.
    EXPECT_EQ(VarandelsTakeOnOffers(), start.nTakenObjectives);

    ASSERT_TRUE(VarandelsStartCampaignBattle());
    EXPECT_EQ(gpGameShell->GetMode(), GSM_BATTLE);
    EXPECT_FALSE(gpMissionManager->GetBattleForms().empty());
    // Twenty frames let the battle run without forcing a result, so the outcome is read below and
    // not assumed.
    for (int i = 0; i < 20; ++i)
        m_facade.RunOneFrame();
    // This is read before the battle is left, while its players can still be asked. If both
    // players are marked as winners, it counts as not won, and the mission index is then expected
    // to stay 0.
    const bool bWon = gpCore->GetPlayer(0)->HasWon() && !gpCore->GetPlayer(1)->HasWon();
    ASSERT_TRUE(VarandelsLeaveBattle());
    // The first call already went back to management, so a second one finds no battle to leave and
    // returns false.
    EXPECT_FALSE(VarandelsLeaveBattle());
    SCampaignReport after;
    ASSERT_TRUE(VarandelsGetCampaignReport(&after));
    // The turn settled the battle: the next mission after a win, else the same again.
    EXPECT_EQ(after.nMission, bWon ? 1 : 0);

    // The name mixes capitals, underscores and a digit, all of which are allowed. It becomes the
    // file's name with .sav added, in SaveGame under the working folder.
    ASSERT_TRUE(VarandelsSaveCampaign("After_Battle_1"));
    EXPECT_TRUE(std::filesystem::exists("SaveGame/After_Battle_1.sav"));
    ASSERT_TRUE(VarandelsLoadCampaign("After_Battle_1"));
    SCampaignReport loaded;
    ASSERT_TRUE(VarandelsGetCampaignReport(&loaded));
    // Loading must give back the state the battle left, so each figure in the report has to match
    // the one taken before the save.
    EXPECT_TRUE(SameReport(loaded, after));
    EXPECT_FALSE(VarandelsLoadCampaign("Missing"));
    EXPECT_FALSE(VarandelsGetCampaignReport(nullptr));
}

TEST_F(CampaignEntriesTest, ANameThatIsNotLettersDigitsAndUnderscoresIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(VarandelsStartCampaign(MAIN_HERO_TYPE));
    // This is one character over the limit. The last line of the test saves under 64 characters,
    // the longest name that is accepted.
    const std::string sLong(65, 'a');
    // The cases cover the empty name, both kinds of slash, dots with and without a path, a blank
    // and the overlong name. Saving and loading must refuse the same ones.
    for (const char* pszName : {"", "../Escape", "a/b", "a\\b", "..", "dot.name", "with space", sLong.c_str()})
    {
        EXPECT_FALSE(VarandelsSaveCampaign(pszName)) << pszName;
        EXPECT_FALSE(VarandelsLoadCampaign(pszName)) << pszName;
    }
    EXPECT_FALSE(VarandelsSaveCampaign(nullptr));
    // Joined to the save folder, "../Escape" would give SaveGame/../Escape.sav, which is
    // Escape.sav in the working folder. That is where a name let through would show up.
    EXPECT_FALSE(std::filesystem::exists("Escape.sav"));
    // A refused name must not even create the folder. This has to be checked before the accepted
    // save below, which writes into it.
    EXPECT_FALSE(std::filesystem::exists("SaveGame"));
    EXPECT_TRUE(VarandelsSaveCampaign(std::string(64, 'b').c_str()));
}

TEST_F(CampaignEntriesTest, TheReportListsFormsRelicsAndBandsAndRefusesWhatIsOutOfRange)
{
    ASSERT_TRUE(VarandelsStartCampaign(MAIN_HERO_TYPE));
    SCampaignReport report;
    ASSERT_TRUE(VarandelsGetCampaignReport(&report));
    EXPECT_EQ(report.nMainHeroType, MAIN_HERO_TYPE);
    // One index runs over the forms in service and the reserve together, so the count is the sum
    // of both.
    ASSERT_EQ(VarandelsGetCampaignFormCount(), report.nForms + report.nReserveForms);
    SCampaignFormReport hero;
    ASSERT_TRUE(VarandelsGetCampaignForm(0, &hero));
    EXPECT_FALSE(hero.bReserve);
    EXPECT_EQ(hero.nCaptainType, MAIN_HERO_TYPE);
    EXPECT_GT(hero.nSoldiers, 0);
    // The soldiers are compared with the mission manager's own form 0, which ties the report's
    // index to the manager's.
    EXPECT_EQ(hero.nSoldiers, gpMissionManager->GetForm(0)->GetFormMapData().m_nUnitNumber);
    SCampaignFormReport other;
    ASSERT_TRUE(VarandelsGetCampaignForm(1, &other));
    // A form without a captain reports -1, so -1 must not be taken for a unit type.
    EXPECT_EQ(other.nCaptainType, -1);
    EXPECT_NE(other.nIdentity, hero.nIdentity);

    // The start row's own relic and the fraction's threshold relic, owned and carried by nobody.
    ASSERT_EQ(VarandelsGetCampaignRelicCount(), report.nOwnedRelics);
    // The relic index of the report follows the manager's list of owned relics, so both sides can
    // be read with the same i.
    for (int i = 0; i < VarandelsGetCampaignRelicCount(); ++i)
    {
        SCampaignRelicReport relic;
        ASSERT_TRUE(VarandelsGetCampaignRelic(i, &relic));
        EXPECT_EQ(relic.nState, CAMPAIGN_RELIC_OWNED);
        EXPECT_EQ(relic.nNumber, gpMissionManager->GetOwnedRelic(i)->GetNumber());
    }
    for (int nFraction = 0; nFraction < CMissionManager::FRACTION_COUNT; ++nFraction)
    {
        const auto& mapBands = gpMissionManager->GetFraction(nFraction)->GetBandMissions();
        ASSERT_EQ(VarandelsGetCampaignBandCount(nFraction), static_cast<int>(mapBands.size()));
        // The index counts along in the container's own order. The entry must list the bands in
        // that order for the pairs to match.
        int nIndex = 0;
        for (const auto& [nBand, nMission] : mapBands)
        {
            // Both start at -1 so that a call returning true without writing them does not pass on
            // values left from the band before.
            int nReportedBand = -1;
            int nReportedMission = -1;
            ASSERT_TRUE(VarandelsGetCampaignBand(nFraction, nIndex++, &nReportedBand, &nReportedMission));
            EXPECT_EQ(nReportedBand, nBand);
            EXPECT_EQ(nReportedMission, nMission);
        }
    }

    int nBand = 0;
    int nMission = 0;
    int nForm = 0;
    int nBattleForm = 0;
    char szName[8] = {};
    SCampaignRelicReport relic;
    EXPECT_FALSE(VarandelsGetCampaignForm(-1, &hero));
    // The count is one past the last valid index. With -1 above, both ends of the range are tried.
    EXPECT_FALSE(VarandelsGetCampaignForm(VarandelsGetCampaignFormCount(), &hero));
    EXPECT_FALSE(VarandelsGetCampaignForm(0, nullptr));
    EXPECT_FALSE(VarandelsGetCampaignRelic(VarandelsGetCampaignRelicCount(), &relic));
    EXPECT_FALSE(VarandelsGetCampaignRelic(0, nullptr));
    // These are the nearest values outside the range on either side. The count answers 0 for them,
    // so a loop over it does nothing, while the band entry itself returns false.
    for (int nFraction : {-1, CMissionManager::FRACTION_COUNT})
    {
        EXPECT_EQ(VarandelsGetCampaignBandCount(nFraction), 0);
        EXPECT_FALSE(VarandelsGetCampaignBand(nFraction, 0, &nBand, &nMission));
    }
    EXPECT_FALSE(VarandelsGetCampaignBand(0, 0, nullptr, &nMission));
    EXPECT_FALSE(VarandelsGetCampaignStateHash(nullptr, nullptr));
    // Management has no battle: no slots.
    EXPECT_EQ(VarandelsGetCampaignBattleFormCount(), 0);
    EXPECT_FALSE(VarandelsGetCampaignBattleForm(0, &nForm, &nBattleForm, szName, sizeof(szName)));
}

TEST_F(CampaignEntriesTest, TheStateReadBackFromASaveHashesAsSavedAndTheBattleShowsItsSlots)
{
    ASSERT_TRUE(VarandelsStartCampaign(MAIN_HERO_TYPE));
    // Slot 0 is the state before the save, slot 1 the state after the load.
    std::uint64_t anHashes[2] = {};
    unsigned anSizes[2] = {};
    ASSERT_TRUE(VarandelsGetCampaignStateHash(&anHashes[0], &anSizes[0]));
    ASSERT_TRUE(VarandelsSaveCampaign("Hashed"));
    ASSERT_TRUE(VarandelsLoadCampaign("Hashed"));
    ASSERT_TRUE(VarandelsGetCampaignStateHash(&anHashes[1], &anSizes[1]));
    // Two empty states would also have equal sizes and hashes, so the first must hold something.
    EXPECT_GT(anSizes[0], 0u);
    EXPECT_EQ(anSizes[1], anSizes[0]);
    EXPECT_EQ(anHashes[1], anHashes[0]);

    VarandelsPlayRecordedOrders(true);
    EXPECT_TRUE(gReplayFlags & REPLAY_PLAY_SYSTEM);
    // The flags are global and the fixture clears them only at the end of the test, so the bit is
    // taken back before the battle below starts.
    VarandelsPlayRecordedOrders(false);
    EXPECT_FALSE(gReplayFlags & REPLAY_PLAY_SYSTEM);

    ASSERT_TRUE(VarandelsStartCampaignBattle());
    // The map leads from the campaign's form index to the form's index in the battle. It is read
    // after the battle has started, since management has no slots.
    const std::map<int, int>& mapSlots = gpMissionManager->GetBattleForms();
    ASSERT_EQ(VarandelsGetCampaignBattleFormCount(), static_cast<int>(mapSlots.size()));
    int nIndex = 0;
    // A std::map runs in ascending key order, so slot 0 is the form with the lowest campaign
    // index.
    for (const auto& [nCampaign, nBattle] : mapSlots)
    {
        int nForm = -1;
        int nBattleForm = -1;
        char szName[64] = {};
        ASSERT_TRUE(VarandelsGetCampaignBattleForm(nIndex++, &nForm, &nBattleForm, szName, sizeof(szName)));
        EXPECT_EQ(nForm, nCampaign);
        EXPECT_EQ(nBattleForm, nBattle);
        // The name is looked up through the battle index, which shows that this index really leads
        // to player 0's form.
        EXPECT_EQ(CString(szName), gpCore->GetPlayer(0)->GetForm(nBattle)->GetName());
    }
    int nForm = -1;
    int nBattleForm = -1;
    char szName[4] = {};
    // After the loop nIndex equals the number of slots, the first index out of range.
    EXPECT_FALSE(VarandelsGetCampaignBattleForm(nIndex, &nForm, &nBattleForm, szName, sizeof(szName)));
    // Slot 0 is a valid index, so it is the buffer length of 0 that is refused here.
    EXPECT_FALSE(VarandelsGetCampaignBattleForm(0, &nForm, &nBattleForm, szName, 0));
    EXPECT_TRUE(VarandelsLeaveBattle());
}
