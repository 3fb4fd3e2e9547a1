// The missions' files, descriptions, texts and pictures by mission index.

#include "system/foundation/StringTable.h"
#include "tests/campaign/CampaignFixture.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// One row holds what a single mission index must yield. The three nFirst and aFirst fields
// describe objective 0 alone and are read only when nObjectives is above zero, so a row without
// objectives can leave them at 0 and empty.
struct SDescriptionCase
{
    int nMission;
    const char* pszSetup; // "" for an index without files
    const char* pszMap;
    // String table ids, not texts: the test compares them with the ids the description reports and
    // loads no string.
    UINT nTitle;
    UINT nDescription;
    int nObjectives;
    UINT nFirstTitle;
    UINT nFirstDescription;
    // Order counts, because the points are compared position by position.
    std::vector<CPoint> aFirstPoints;
    // -1 is also what an index without a description reports, so only the 6 of missions 3 and 10
    // is a value of their own.
    int nMaxForms;
    int nMarkers;
};

// The ids can't be derived from one another and have to be entered one by one: mission 8 has 2785
// for its first objective's title but 2833 for its description. Indices 100 to 104 go with the
// files Scenario0 to Scenario4. Index 200 has a title and a description but no files and no
// objectives.
const SDescriptionCase DESCRIPTION_CASES[] = {
    {0, "MAPS\\Mission0.cfg", ".\\Terepek\\VARANDE_MAP0\\Varande_Map0.KTF", 2666, 2667, 1, 2664, 2665, {{1326, 400}}, -1, 0},
    {1, "MAPS\\Mission1.cfg", ".\\Terepek\\VARANDE_MAP1\\Varande_Map1.KTF", 2938, 2939, 1, 2936, 2937, {{1426, 240}}, -1, 0},
    {2, "MAPS\\Mission2.cfg", ".\\Terepek\\VARANDE_MAP2\\Varande_Map2.KTF", 2518, 2519, 1, 2516, 2517,
     {{1476, 140}, {1416, 360}, {1056, 550}}, -1, 0},
    {3, "MAPS\\Mission3.cfg", ".\\Terepek\\VARANDE_MAP3\\Varande_Map3.KTF", 2522, 2523, 1, 2520, 2521, {{1326, 400}}, 6, 0},
    {4, "MAPS\\Mission4.cfg", ".\\Terepek\\VARANDE_MAP4\\Varande_Map4.KTF", 2526, 2527, 2, 2524, 2525, {{1326, 410}}, -1, 0},
    {5, "MAPS\\Mission5.cfg", ".\\Terepek\\VARANDE_MAP5\\Varande_Map5.KTF", 2624, 2625, 3, 2618, 2619, {{1306, 290}}, -1, 0},
    {6, "MAPS\\Mission6.cfg", ".\\Terepek\\VARANDE_MAP6\\Varande_Map6.KTF", 2644, 2645, 1, 2642, 2643,
     {{1096, 190}, {1116, 550}}, -1, 0},
    {7, "MAPS\\Mission7.cfg", ".\\Terepek\\VARANDE_MAP7\\Varande_Map7.KTF", 2719, 2720, 1, 2717, 2718, {{1296, 180}}, -1, 0},
    {8, "MAPS\\Mission8.cfg", ".\\Terepek\\VARANDE_MAP8\\Varande_Map8.KTF", 2788, 2789, 2, 2785, 2833, {{1316, 120}}, -1, 0},
    {9, "MAPS\\Mission9.cfg", ".\\Terepek\\VARANDE_MAP9\\Varande_Map9.KTF", 2262, 2263, 2, 1933, 1934,
     {{1216, 190}, {1096, 370}, {1066, 500}, {1426, 350}}, -1, 1},
    {10, "MAPS\\Mission10.cfg", ".\\Terepek\\VARANDE_MAP10\\Varande_Map10.KTF", 2827, 2828, 2, 2829, 2831, {{1186, 220}}, 6, 1},
    {11, "MAPS\\Mission11.cfg", ".\\Terepek\\VARANDE_MAP11\\Varande_Map11.KTF", 2932, 2933, 2, 2928, 2929, {{1326, 340}}, -1, 0},
    {12, "MAPS\\Mission12.cfg", ".\\Terepek\\VARANDE_MAP12\\Varande_Map12.KTF", 3078, 3079, 2, 3074, 3075,
     {{1136, 320}, {1076, 500}, {1236, 490}, {1396, 470}, {1426, 340}}, -1, 0},
    {13, "MAPS\\Mission13.cfg", ".\\Terepek\\VARANDE_MAP13\\Varande_Map13.KTF", 3093, 3094, 1, 3091, 3092, {{1266, 300}}, -1, 4},
    {14, "MAPS\\Mission14.cfg", ".\\Terepek\\VARANDE_MAP14\\Varande_Map14.KTF", 3215, 3216, 2, 3211, 3212, {{1125, 305}}, -1, 0},
    {100, "MAPS\\Scenario0.cfg", ".\\Terepek\\SCENARIO_MAP0\\Scenario_Map0.KTF", 3173, 3174, 1, 3175, 3176, {{1231, 400}}, -1, 0},
    {101, "MAPS\\Scenario1.cfg", ".\\Terepek\\SCENARIO_MAP1\\Scenario_Map1.KTF", 1945, 1949, 1, 1943, 1944,
     {{1091, 220}, {1241, 250}, {1301, 380}, {1381, 550}, {1201, 490}}, -1, 0},
    {102, "MAPS\\Scenario2.cfg", ".\\Terepek\\SCENARIO_MAP2\\Scenario_Map2.KTF", 3332, 3333, 2, 2435, 3329, {{1161, 370}}, -1, 0},
    {103, "MAPS\\Scenario3.cfg", ".\\Terepek\\SCENARIO_MAP3\\Scenario_Map3.KTF", 2634, 2796, 1, 2510, 2578, {{1081, 170}}, -1, 0},
    {104, "MAPS\\Scenario4.cfg", ".\\Terepek\\SCENARIO_MAP4\\Scenario_Map4.KTF", 3413, 3414, 1, 3415, 3416, {{1532, 540}}, -1, 3},
    {200, "", "", 3209, 3210, 0, 0, 0, {}, -1, 0},
};

// A set-up file the reader takes: one human player without forms.
void WriteSetup(const std::string& sFile, const char* pszMapName)
{
    // An output stream creates the file but not its folder, so MAPS has to exist first. The call
    // accepts a folder that is already there, which lets a second set-up be written beside the
    // first. The path is relative and so depends on the current directory.
    std::filesystem::create_directories(std::filesystem::path(sFile).parent_path());
    // The stream is a temporary that is flushed and closed at the end of the statement, so the
    // file is complete when the caller loads it.
    std::ofstream(sFile) << "MapName=" << pszMapName << "\nPlayerNum=1\nPlayer0IsComputer=0\nPlayer0AIID=-1\n"
                         << "Player0Name=Human\nPlayer0EnemyNum=0\nPlayer0FormNum=0\nPlayer0ArmyNum=0\nScriptNum=0\n";
}

// Returning a std::string makes the expectations compare characters. Two bare char pointers in
// EXPECT_EQ would be compared as addresses.
std::string Text(UINT nText)
{
    return LoadDllString(nText).GetString();
}
} // namespace

// Adds nothing to the campaign fixture; it only gives these tests a suite name of their own.
class MissionDescriptions : public CCampaignFixture
{
};

// Walks the table through one manager, so each row also shows that nothing of the previous
// mission's description is left behind. The two file names are asked for by index, while the
// description follows the index set on the manager.
TEST_F(MissionDescriptions, EveryIndexHasItsFilesAndItsDescription)
{
    CMissionManager& m = Manager();
    for (const SDescriptionCase& c : DESCRIPTION_CASES)
    {
        // Adds the mission index to each failure message of this pass, since the expectations
        // themselves don't show which row they belong to.
        SCOPED_TRACE(c.nMission);
        EXPECT_STREQ(CMissionManager::GetMissionSetupFile(c.nMission).GetString(), c.pszSetup);
        EXPECT_STREQ(CMissionManager::GetMissionMapFile(c.nMission).GetString(), c.pszMap);
        m.SetMissionIndex(c.nMission);
        // Called for its effect on the manager, with the result unused. It has to come after
        // SetMissionIndex and before GetMissionDesc, and is repeated after each change of index.
        m.GetMissionDescription();
        const CMissionDesc* pDesc = m.GetMissionDesc();
        ASSERT_NE(pDesc, nullptr);
        EXPECT_EQ(pDesc->GetTitleId(), c.nTitle);
        EXPECT_EQ(pDesc->GetDescriptionId(), c.nDescription);
        EXPECT_EQ(pDesc->GetMaxFormCount(), c.nMaxForms);
        EXPECT_EQ(pDesc->GetMapInfos().GetCount(), c.nMarkers);
        // A wrong count ends the whole test here, before objective 0 is asked for; the rows after
        // it are then not checked.
        ASSERT_EQ(pDesc->GetObjectiveCount(), c.nObjectives);
        // Index 200 takes this way out, as it has no objective 0 to look at.
        if (c.nObjectives == 0)
            continue;
        // The const is dropped only for the call to GetObjective. The result is held as a pointer
        // to const again and only read.
        const CMissionObjective* pFirst = const_cast<CMissionDesc*>(pDesc)->GetObjective(0);
        EXPECT_EQ(pFirst->GetTitleId(), c.nFirstTitle);
        EXPECT_EQ(pFirst->GetDescriptionId(), c.nFirstDescription);
        // Equal counts keep the index of the loop below inside both lists. Mission 2, for
        // instance, compares three pairs, beginning with 1476, 140.
        ASSERT_EQ(pFirst->GetPoints().GetCount(), static_cast<int>(c.aFirstPoints.size()));
        for (int i = 0; i < pFirst->GetPoints().GetCount(); ++i)
        {
            EXPECT_EQ(pFirst->GetPoints()[i].x, c.aFirstPoints[static_cast<size_t>(i)].x);
            EXPECT_EQ(pFirst->GetPoints()[i].y, c.aFirstPoints[static_cast<size_t>(i)].y);
        }
    }
    // Mission 13's four markers of the same text, mission 14's second objective's four points.
    m.SetMissionIndex(13);
    // The loop left the manager at index 200, so the description has to be built again for mission
    // 13.
    m.GetMissionDescription();
    const AArray<SMapInfo> aMarkers = m.GetMissionDesc()->GetMapInfos();
    const LONG aMarkerX[] = {1136, 1196, 1286, 1336};
    // The bound of four matches the marker count in mission 13's row, which the loop above has
    // compared already.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(aMarkers[i].m_nX, aMarkerX[i]);
        EXPECT_EQ(aMarkers[i].m_nText, 3280u);
        EXPECT_FALSE(aMarkers[i].m_bWorldPosition);
    }
    m.SetMissionIndex(14);
    m.GetMissionDescription();
    // Objectives are counted from 0, so 1 is the second. The table can't hold this check, as its
    // rows carry the points of the first objective only.
    EXPECT_EQ(m.GetMissionDesc()->GetObjective(1)->GetPoints().GetCount(), 4);
}

TEST_F(MissionDescriptions, IndicesWithoutARowHaveAnEmptyDescription)
{
    CMissionManager& m = Manager();
    // Runs from the first index after the last mission, 14, to one past index 200. With the six
    // described indices skipped, 181 of the 187 are checked, including both neighbours of the
    // scenarios, 99 and 105.
    for (int nMission = 15; nMission <= 201; ++nMission)
    {
        // These indices have rows in DESCRIPTION_CASES and would fail the expectations below.
        if ((nMission >= 100 && nMission <= 104) || nMission == 200)
            continue;
        m.SetMissionIndex(nMission);
        m.GetMissionDescription();
        // The index is streamed into each message, as there is no trace in this loop.
        EXPECT_EQ(m.GetMissionDesc()->GetObjectiveCount(), 0) << nMission;
        EXPECT_EQ(m.GetMissionDesc()->GetTitleId(), 0u) << nMission;
        EXPECT_EQ(m.GetMissionDesc()->GetMaxFormCount(), -1) << nMission;
        EXPECT_TRUE(CMissionManager::GetMissionSetupFile(nMission).IsEmpty()) << nMission;
    }
    // After the last mission the title is the campaign's end, the description stays empty.
    EXPECT_EQ(m.GetMissionTitleId(15), 2431u);
    // The index is passed in here, while the manager still stands at 201 from the loop. Index 15
    // thus gets an id from this call although its built description reported title 0 above.
    EXPECT_EQ(m.GetMissionDescriptionId(15), 2432u);
    // Only 15 stands for the campaign's end; the next index has no title again.
    EXPECT_EQ(m.GetMissionTitleId(16), 0u);
    EXPECT_TRUE(m.GetMissionTitleText(99).IsEmpty());
}

TEST_F(MissionDescriptions, TheSetUpIsReadByIndexAndAnIndexWithoutFilesKeepsTheLastOne)
{
    CMissionManager& m = Manager();
    {
        // Lives only to the end of this block, so both set-ups are written and loaded while the
        // folder exists, and the log is read after it is gone.
        CTempDir folder;
        // The map name written here is deliberately unlike the expected one: after loading, the
        // name is the mission's map file by index and not "seven".
        WriteSetup("MAPS/Mission7.cfg", "seven");
        WriteSetup("MAPS/Scenario2.cfg", "scenario");
        m.SetMissionIndex(7);
        ASSERT_TRUE(m.LoadMissionMapData());
        EXPECT_STREQ(m.GetMapData().m_sMapName.GetString(), ".\\Terepek\\VARANDE_MAP7\\Varande_Map7.KTF");
        // This comes from the file, whose PlayerNum is 1.
        EXPECT_EQ(m.GetMapData().m_aPlayers.GetCount(), 1);
        m.SetMissionIndex(102);
        ASSERT_TRUE(m.LoadMissionMapData());
        EXPECT_STREQ(m.GetMapData().m_sMapName.GetString(), ".\\Terepek\\SCENARIO_MAP2\\Scenario_Map2.KTF");
        // A set-up that is not there is reported, and the last one stays.
        m.SetMissionIndex(3);
        // Mission 3 has a set-up name, but the test wrote no such file. The map name checked below
        // still being Scenario2's shows that the failed load didn't touch the data.
        EXPECT_FALSE(m.LoadMissionMapData());
        EXPECT_EQ(m.GetMapData().m_aPlayers.GetCount(), 1);
        EXPECT_STREQ(m.GetMapData().m_sMapName.GetString(), ".\\Terepek\\SCENARIO_MAP2\\Scenario_Map2.KTF");
    }
    // The log is the test folder's.
    EXPECT_NE(m_pBattle->Log().find("The battle set-up MAPS\\Mission3.cfg of mission 3 could not be read"),
              std::string::npos);
    // None of these has a set-up file name: 15 follows the last mission, 99 and 105 lie on either
    // side of the scenarios, 200 has a description only, and -1 is below the range. They are
    // refused with a different message from that of a file that can't be read.
    for (int nMission : {15, 99, 105, 200, -1})
    {
        m.SetMissionIndex(nMission);
        EXPECT_FALSE(m.LoadMissionMapData()) << nMission;
    }
    EXPECT_NE(m_pBattle->Log().find("Can't get mapdata cause of invalid mission index"), std::string::npos);
    // Scenario 2's data has now outlasted six failed loads.
    EXPECT_STREQ(m.GetMapData().m_sMapName.GetString(), ".\\Terepek\\SCENARIO_MAP2\\Scenario_Map2.KTF");
}

// Checks which texts depend on the battle's result. The name is the same before and after a
// victory, while the loading text and the title change with it.
TEST_F(MissionDescriptions, TheTextsOfAMission)
{
    CMissionManager& m = Manager();
    struct SCase
    {
        int nMission;
        bool bWon;
        // In all three ids 0 means that an empty text is expected.
        UINT nName;
        UINT nLoading;
        UINT nTitle;
    };
    // Mission 14 once won has the same loading text and title as index 15 not won, 2430 and 2429.
    const SCase CASES[] = {
        {0, false, 2579, 2287, 2288}, {0, true, 2579, 2670, 2669}, {9, false, 2588, 2652, 2653},
        {9, true, 2588, 2841, 2856},  {14, false, 2855, 2845, 2860}, {14, true, 2855, 2430, 2429},
        {100, false, 3182, 3184, 3185}, {100, true, 3182, 3328, 3327}, {104, false, 3450, 0, 0},
        {15, false, 0, 2430, 2429},   {101, true, 1951, 0, 0},
    };
    for (const SCase& c : CASES)
    {
        // Packs both keys into one number, the last digit being the victory: mission 9 won is
        // traced as 91, scenario 100 not won as 1000.
        SCOPED_TRACE(c.nMission * 10 + c.bWon);
        m.SetMissionIndex(c.nMission);
        // The flag stays in the manager from row to row, so it is set each time, and before any
        // text is read.
        m.SetBattleWon(c.bWon);
        // The choice between Text and "" yields a std::string, so the contents are compared.
        EXPECT_EQ(m.GetMissionName().GetString(), c.nName ? Text(c.nName) : "");
        EXPECT_EQ(m.GetLoadingText().GetString(), c.nLoading ? Text(c.nLoading) : "");
        EXPECT_EQ(m.GetMissionTitle().GetString(), c.nTitle ? Text(c.nTitle) : "");
    }
    // The last row left the battle won.
    m.SetBattleWon(false);
    // The name given here is what the custom battle index returns below; it doesn't come from the
    // string table.
    m.BuildNetworkBattleSetup(nullptr, "Two hills");
    m.SetMissionIndex(CMissionManager::CUSTOM_BATTLE_MISSION);
    EXPECT_STREQ(m.GetMissionName().GetString(), "Two hills");
    // The journal ids run in step with the missions: 0 gives 3312, 7 gives 3319 and 14 gives 3326.
    // Either side of 0 to 14 the text is empty.
    for (int nMission : {0, 7, 14})
        EXPECT_EQ(m.GetJournalText(nMission).GetString(), Text(3312 + nMission));
    EXPECT_TRUE(m.GetJournalText(15).IsEmpty());
    EXPECT_TRUE(m.GetJournalText(-1).IsEmpty());
}

TEST_F(MissionDescriptions, TheJournalsStoriesFollowTheMainHeroAndTheFractionsBands)
{
    CMissionManager& m = Manager();
    // Has to come before SetMainHero, as it covers the state without a main hero.
    EXPECT_TRUE(m.GetHeroJournalTitle(0).IsEmpty());
    m.SetMainHero(Hero(112));
    ASSERT_NE(m.GetMainHero(), nullptr);
    // The mounted hero has the stories of his unmounted type 26.
    const struct
    {
        int nMission;
        UINT nTitle;
        UINT nText;
    } STORIES[] = {{0, 3304, 3305}, {3, 3306, 3307}, {5, 3308, 3309}, {9, 3310, 3311}};
    for (const auto& s : STORIES)
    {
        EXPECT_EQ(m.GetHeroJournalTitle(s.nMission).GetString(), Text(s.nTitle)) << s.nMission;
        EXPECT_EQ(m.GetHeroJournalText(s.nMission).GetString(), Text(s.nText)) << s.nMission;
    }
    // Mission 4 lies between two missions with stories, so a mission without one gives an empty
    // title and doesn't fall back to an earlier story.
    EXPECT_TRUE(m.GetHeroJournalTitle(4).IsEmpty());
    // Replacing the hero is enough to switch the stories; nothing else is reset in between.
    m.SetMainHero(Hero(44));
    EXPECT_EQ(m.GetHeroJournalTitle(11).GetString(), Text(3286));
    EXPECT_EQ(m.GetHeroJournalText(0).GetString(), Text(3281));

    // Both arguments select the text: 2 has a title with 12 but none with 8. A first argument of 4
    // or -1 gives an empty text even with 5, which has a title beside 1.
    EXPECT_EQ(m.GetFractionBandTitle(2, 12).GetString(), Text(1908));
    EXPECT_EQ(m.GetFractionBandText(3, 16).GetString(), Text(1899));
    EXPECT_EQ(m.GetFractionBandTitle(1, 5).GetString(), Text(1888));
    EXPECT_TRUE(m.GetFractionBandTitle(2, 8).IsEmpty());
    EXPECT_TRUE(m.GetFractionBandText(4, 5).IsEmpty());
    EXPECT_TRUE(m.GetFractionBandText(-1, 5).IsEmpty());
}

TEST_F(MissionDescriptions, EveryObjectiveKindHasItsResultTexts)
{
    // The position is the kind's number, so the order must not be sorted by id: kind 29 has 2264
    // and kind 36 has 2414, although the ids around them are larger. FAILED is laid out the same
    // way.
    const UINT ACCOMPLISHED[] = {2265, 2266, 2267, 2396, 2298, 2397, 2398, 2400, 2401, 2402, 2403, 2404, 2405,
                                 2406, 2407, 2408, 2409, 2410, 2411, 2412, 2413, 2415, 2416, 2417, 2418, 2419,
                                 2420, 2421, 2422, 2264, 2423, 2424, 2425, 2426, 2427, 2428, 2414};
    const UINT FAILED[] = {1954, 1955, 1957, 1958, 2105, 2122, 2123, 2149, 2150, 2162, 2163, 2164, 2165,
                           2167, 2168, 2169, 2170, 2172, 2173, 2174, 2175, 2178, 2179, 2180, 2182, 2183,
                           2184, 2185, 2187, 1953, 2188, 2189, 2190, 2191, 2239, 2240, 2177};
    CMissionManager& m = Manager();
    // The bound has to match the length of both arrays.
    for (int nKind = 0; nKind < 37; ++nKind)
    {
        EXPECT_EQ(m.GetObjectiveResultText(nKind, true).GetString(), Text(ACCOMPLISHED[nKind])) << nKind;
        EXPECT_EQ(m.GetObjectiveResultText(nKind, false).GetString(), Text(FAILED[nKind])) << nKind;
    }
    // 37 is the first number past the last kind.
    EXPECT_TRUE(m.GetObjectiveResultText(37, true).IsEmpty());
    EXPECT_TRUE(m.GetObjectiveResultText(-1, false).IsEmpty());
}

TEST_F(MissionDescriptions, ThePicturesOfAMission)
{
    // An empty string means that the mission has no such picture. Paths are compared literally, so
    // a leading ".\\" matters.
    struct SCase
    {
        int nMission;
        bool bWon;
        const char* pszManagement;
        const char* pszBattle;
        const char* pszMap;
        const char* pszJournal;
        const char* pszTroops;
    };
    // A victory moves the management screen on to the next mission, so 14 won shows Mission15, and
    // 15 won has none. The battle screen ignores the result. Index 15 keeps mission 14's two maps.
    // Scenarios borrow the battle screens of campaign missions, such as Mission7 for 102, and have
    // a troops picture in place of a journal map.
    const SCase CASES[] = {
        {0, false, ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission0.dds",
         ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission0.dds",
         "UI\\Management\\Mission\\The_Crossroads_of_Two_Worlds_terkep.tga", "UI\\Management\\Journal\\Journal_terkep_00.tga", ""},
        {14, true, ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission15.dds",
         ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission14.dds", "UI\\Management\\Mission\\Map14_terkep.tga",
         "UI\\Management\\Journal\\Journal_terkep_14.tga", ""},
        {15, false, ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission15.dds", "",
         "UI\\Management\\Mission\\Map14_terkep.tga", "UI\\Management\\Journal\\Journal_terkep_14.tga", ""},
        {15, true, "", "", "UI\\Management\\Mission\\Map14_terkep.tga", "UI\\Management\\Journal\\Journal_terkep_14.tga", ""},
        {9, false, ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission9.dds",
         ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission9.dds", "UI\\Management\\Mission\\Scorched_Land_terkep.tga",
         "UI\\Management\\Journal\\Journal_terkep_09.tga", ""},
        {100, false, ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission0.dds",
         ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission4.dds", "UI\\Management\\Scenario\\Scenario_0.dds", "",
         ".\\UI\\Management\\Scenario\\Scenario_0_csapatok.dds"},
        {104, false, ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission0.dds",
         ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission13.dds", "UI\\Management\\Scenario\\Scenario_4.dds", "",
         ".\\UI\\Management\\Scenario\\Scenario_4_csapatok.dds"},
        {104, true, "", ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission13.dds",
         "UI\\Management\\Scenario\\Scenario_4.dds", "", ".\\UI\\Management\\Scenario\\Scenario_4_csapatok.dds"},
        {102, false, ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission0.dds",
         ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission7.dds", "UI\\Management\\Scenario\\Scenario_2.dds", "",
         ".\\UI\\Management\\Scenario\\Scenario_2_csapatok.dds"},
        {200, false, "", "", "", "", ""},
        {-1, false, "", "", "", "", ""},
    };
    CMissionManager& m = Manager();
    for (const SCase& c : CASES)
    {
        // The same packing as for the texts; index -1 not won is traced as -10.
        SCOPED_TRACE(c.nMission * 10 + c.bWon);
        m.SetMissionIndex(c.nMission);
        m.SetBattleWon(c.bWon);
        EXPECT_STREQ(m.GetManagementLoadingScreen().GetString(), c.pszManagement);
        EXPECT_STREQ(m.GetBattleLoadingScreen().GetString(), c.pszBattle);
        EXPECT_STREQ(m.GetMissionMapPicture().GetString(), c.pszMap);
        EXPECT_STREQ(m.GetJournalMapPicture().GetString(), c.pszJournal);
        EXPECT_STREQ(m.GetScenarioTroopsPicture().GetString(), c.pszTroops);
    }
}
