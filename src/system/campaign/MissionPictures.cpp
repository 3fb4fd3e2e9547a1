// The pictures shown around a mission, chosen by the mission index (CMissionManager, in part).

#include "system/campaign/MissionManager.h"

#include <algorithm>
#include <iterator>

namespace
{
// Builds the picture paths for loading screens, maps, the journal and scenario troops from
// m_nMissionIndex. Campaign missions use low indices and scenarios 100 to 104, so both share one
// key space. Paths come either from a table through FindPicture or from a numbered file name, and
// an index without a picture yields an empty string that callers must expect.
constexpr int FIRST_SCENARIO = 100;
constexpr int LAST_SCENARIO = 104;
// One beyond the last battle picture, because winning mission 14 leads to management screen 15.
constexpr int LAST_MANAGEMENT_SCREEN = 15;

// Links a mission or scenario index to its picture path.
struct SPictureRow
{
    int nKey;
    const char* pszPath;
};

// Scenarios share the pictures of the missions they were made from.
constexpr SPictureRow BATTLE_LOADING_SCREENS[] = {
    {0, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission0.dds"},
    {1, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission1.dds"},
    {2, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission2.dds"},
    {3, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission3.dds"},
    {4, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission4.dds"},
    {100, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission4.dds"},
    {5, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission5.dds"},
    {6, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission6.dds"},
    {101, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission6.dds"},
    {7, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission7.dds"},
    {102, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission7.dds"},
    {8, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission8.dds"},
    {9, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission9.dds"},
    {103, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission9.dds"},
    {10, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission10.dds"},
    {11, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission11.dds"},
    {12, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission12.dds"},
    {13, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission13.dds"},
    {104, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission13.dds"},
    {14, ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission14.dds"},
};

// Index 15 reuses the map of mission 14, while the scenarios have pictures of their own. An index
// that gets no row here has no map picture.
constexpr SPictureRow MISSION_MAP_PICTURES[] = {
    {0, "UI\\Management\\Mission\\The_Crossroads_of_Two_Worlds_terkep.tga"},
    {1, "UI\\Management\\Mission\\The_Watchtower_terkep.tga"},
    {2, "UI\\Management\\Mission\\Dawn_at_the_Bosporus_terkep.tga"},
    {3, "UI\\Management\\Mission\\In_the_Dead_of_the_Night_terkep.tga"},
    {4, "UI\\Management\\Mission\\The_Siege_of_Nicea_terkep.tga"},
    {5, "UI\\Management\\Mission\\Ambush_at_Doryleum_terkep.tga"},
    {6, "UI\\Management\\Mission\\The_Long_March_terkep.tga"},
    {7, "UI\\Management\\Mission\\The_Battle_for_Antioch_terkep.tga"},
    {8, "UI\\Management\\Mission\\The_Holy_Lance_terkep.tga"},
    {9, "UI\\Management\\Mission\\Scorched_Land_terkep.tga"},
    {10, "UI\\Management\\Mission\\The_Rage_of_the_Desert_terkep.tga"},
    {11, "UI\\Management\\Mission\\The_Rage_of_the_Varandels_terkep.tga"},
    {12, "UI\\Management\\Mission\\Map12_terkep.tga"},
    {13, "UI\\Management\\Mission\\Map13_terkep.tga"},
    {14, "UI\\Management\\Mission\\Map14_terkep.tga"},
    {15, "UI\\Management\\Mission\\Map14_terkep.tga"},
    {100, "UI\\Management\\Scenario\\Scenario_0.dds"},
    {101, "UI\\Management\\Scenario\\Scenario_1.dds"},
    {102, "UI\\Management\\Scenario\\Scenario_2.dds"},
    {103, "UI\\Management\\Scenario\\Scenario_3.dds"},
    {104, "UI\\Management\\Scenario\\Scenario_4.dds"},
};

// Searches from the front and takes the first match, so the rows need no sorting and a scenario
// can stand beside the mission whose picture it shares. A key without a row gives an empty string.
CString FindPicture(const SPictureRow* pBegin, const SPictureRow* pEnd, int nKey)
{
    for (const SPictureRow* pRow = pBegin; pRow != pEnd; ++pRow)
        if (pRow->nKey == nKey)
            return pRow->pszPath;
    return CString();
}

// Both ends belong to the range, so 100 and 104 count as scenarios.
bool IsScenario(int nKey)
{
    return nKey >= FIRST_SCENARIO && nKey <= LAST_SCENARIO;
}
} // namespace

CString CMissionManager::GetManagementLoadingScreen() const
{
    // After a win the index still names the mission just fought, because UpdatesAfterFight raises
    // it later. Adding 1 shows the screen of the mission being prepared: a win at index 4 loads
    // Mission5. Once m_bBattleWon is cleared, the raised index alone gives the same number.
    const int nKey = m_nMissionIndex + (m_bBattleWon ? 1 : 0);
    CString sPath;
    if (nKey >= 0 && nKey <= LAST_MANAGEMENT_SCREEN)
        sPath.Format(".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission%d.dds", nKey);
    else if (IsScenario(nKey))
        sPath = ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission0.dds";
    return sPath;
}

// Looks the index up as it stands, without the step for a win, since the picture belongs to the
// battle about to be fought. Index 15 has no row and gives an empty path.
CString CMissionManager::GetBattleLoadingScreen() const
{
    return FindPicture(std::begin(BATTLE_LOADING_SCREENS), std::end(BATTLE_LOADING_SCREENS), m_nMissionIndex);
}

CString CMissionManager::GetMissionMapPicture() const
{
    return FindPicture(std::begin(MISSION_MAP_PICTURES), std::end(MISSION_MAP_PICTURES), m_nMissionIndex);
}

CString CMissionManager::GetJournalMapPicture() const
{
    CString sPath;
    // Scenarios fall outside this range and get no journal map. Indices past the last campaign
    // mission reuse its map, and the number is padded to two digits, so 3 becomes 03.
    if (m_nMissionIndex >= 0 && m_nMissionIndex <= LAST_MANAGEMENT_SCREEN)
        sPath.Format("UI\\Management\\Journal\\Journal_terkep_%02d.tga", std::min(m_nMissionIndex, LAST_CAMPAIGN_MISSION));
    return sPath;
}

// Only scenarios have a troops picture. The file number counts from 0, so index 102 loads
// Scenario_2_csapatok.dds, and a campaign mission gives an empty path.
CString CMissionManager::GetScenarioTroopsPicture() const
{
    CString sPath;
    if (IsScenario(m_nMissionIndex))
        sPath.Format(".\\UI\\Management\\Scenario\\Scenario_%d_csapatok.dds", m_nMissionIndex - FIRST_SCENARIO);
    return sPath;
}
