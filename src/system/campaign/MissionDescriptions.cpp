// The missions' files, descriptions and texts by mission index (CMissionManager, in part).

#include "system/campaign/MissionManager.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/foundation/StringTable.h"

#include <iterator>
#include <string>

namespace
{
// Scenario indexes run from 100 to 104, but their files are numbered from 0, so 102 names
// Scenario2.
constexpr int FIRST_SCENARIO = 100;
constexpr int LAST_SCENARIO = 104;

struct SDescPoint
{
    LONG x;
    LONG y;
};

// nPointCount says how many of the five points are filled. The rest are zero-initialised and would
// become points at (0, 0) if the count were too high.
struct SDescObjective
{
    UINT nTitle;
    UINT nDescription;
    int nPointCount;
    SDescPoint aPoints[5];
};

struct SDescMarker
{
    LONG x;
    LONG y;
    UINT nText;
};

// The counts must match the entries written in the arrays, since unwritten entries are zero and
// look like data. A mission with more than three objectives or four markers needs larger arrays
// here.
struct SDescRow
{
    int nMission;
    UINT nTitle; // 0: the mission's title and description ids by index
    UINT nDescription;
    int nObjectiveCount;
    SDescObjective aObjectives[3];
    int nMaxForms;
    int nMarkerCount;
    SDescMarker aMarkers[4];
};

// Rows are found by nMission, not by position. Rows 0 to 14 leave both ids 0 and take them from
// MISSION_TEXT_IDS; rows from 100 up carry their own.
constexpr SDescRow DESCRIPTIONS[] = {
    {0, 0, 0, 1, {{2664, 2665, 1, {{1326, 400}}}}, -1, 0, {}},
    {1, 0, 0, 1, {{2936, 2937, 1, {{1426, 240}}}}, -1, 0, {}},
    {2, 0, 0, 1, {{2516, 2517, 3, {{1476, 140}, {1416, 360}, {1056, 550}}}}, -1, 0, {}},
    {3, 0, 0, 1, {{2520, 2521, 1, {{1326, 400}}}}, 6, 0, {}},
    {4, 0, 0, 2, {{2524, 2525, 1, {{1326, 410}}}, {2528, 2529, 1, {{1236, 370}}}}, -1, 0, {}},
    {5, 0, 0, 3, {{2618, 2619, 1, {{1306, 290}}}, {2620, 2621, 1, {{1116, 510}}}, {2622, 2623, 1, {{1116, 350}}}}, -1, 0, {}},
    {6, 0, 0, 1, {{2642, 2643, 2, {{1096, 190}, {1116, 550}}}}, -1, 0, {}},
    {7, 0, 0, 1, {{2717, 2718, 1, {{1296, 180}}}}, -1, 0, {}},
    {8, 0, 0, 2, {{2785, 2833, 1, {{1316, 120}}}, {2786, 2787, 1, {{1216, 550}}}}, -1, 0, {}},
    {9, 0, 0, 2, {{1933, 1934, 4, {{1216, 190}, {1096, 370}, {1066, 500}, {1426, 350}}}, {1936, 1937, 1, {{1136, 190}}}},
     -1, 1, {{1026, 500, 3181}}},
    {10, 0, 0, 2, {{2829, 2831, 1, {{1186, 220}}}, {2830, 2832, 1, {{1196, 380}}}}, 6, 1, {{1026, 630, 2886}}},
    {11, 0, 0, 2, {{2928, 2929, 1, {{1326, 340}}}, {2930, 2931, 1, {{1096, 500}}}}, -1, 0, {}},
    {12, 0, 0, 2,
     {{3074, 3075, 5, {{1136, 320}, {1076, 500}, {1236, 490}, {1396, 470}, {1426, 340}}}, {3076, 3077, 0, {}}},
     -1, 0, {}},
    {13, 0, 0, 1, {{3091, 3092, 1, {{1266, 300}}}}, -1, 4,
     {{1136, 335, 3280}, {1196, 245, 3280}, {1286, 190, 3280}, {1336, 300, 3280}}},
    {14, 0, 0, 2, {{3211, 3212, 1, {{1125, 305}}}, {3213, 3214, 4, {{1185, 150}, {1225, 290}, {1250, 405}, {1085, 430}}}},
     -1, 0, {}},
    {100, 3173, 3174, 1, {{3175, 3176, 1, {{1231, 400}}}}, -1, 0, {}},
    {101, 1945, 1949, 1, {{1943, 1944, 5, {{1091, 220}, {1241, 250}, {1301, 380}, {1381, 550}, {1201, 490}}}}, -1, 0, {}},
    {102, 3332, 3333, 2, {{2435, 3329, 1, {{1161, 370}}}, {3330, 3331, 4, {{1181, 570}, {1071, 250}, {1311, 170}, {1411, 370}}}},
     -1, 0, {}},
    {103, 2634, 2796, 1, {{2510, 2578, 1, {{1081, 170}}}}, -1, 0, {}},
    {104, 3413, 3414, 1, {{3415, 3416, 1, {{1532, 540}}}}, -1, 3, {{1166, 350, 3417}, {1341, 315, 3417}, {1246, 220, 3418}}},
    {200, 3209, 3210, 0, {}, -1, 0, {}},
};

// Title and description ids of the campaign missions 0 to 14 and of the end of the campaign.
constexpr UINT MISSION_TEXT_IDS[][2] = {
    {2666, 2667}, {2938, 2939}, {2518, 2519}, {2522, 2523}, {2526, 2527}, {2624, 2625},
    {2644, 2645}, {2719, 2720}, {2788, 2789}, {2262, 2263}, {2827, 2828}, {2932, 2933},
    {3078, 3079}, {3093, 3094}, {3215, 3216}, {2431, 2432},
};

// Two texts by key: (text, title) of the loading screen, (title, text) of the journals.
struct SKeyedTexts
{
    int nKey;
    UINT nFirst;
    UINT nSecond;
};

// Looked up by GetLoadingTextKey, not directly by mission index, so row 15 serves a won mission
// 14. Keys from 102 up have no row and yield empty strings.
constexpr SKeyedTexts LOADING_TEXTS[] = {
    {0, 2287, 2288},   {1, 2670, 2669},   {2, 2508, 2511},   {3, 2512, 2513},   {4, 2514, 2515},
    {5, 2626, 2627},   {6, 2646, 2647},   {7, 2648, 2649},   {8, 2650, 2651},   {9, 2652, 2653},
    {10, 2841, 2856},  {11, 2842, 2857},  {12, 2843, 2858},  {13, 2844, 2859},  {14, 2845, 2860},
    {15, 2430, 2429},  {100, 3184, 3185}, {101, 3328, 3327},
};

// Names use only the first id; the second is 0 in every row to fit SKeyedTexts.
constexpr SKeyedTexts MISSION_NAMES[] = {
    {0, 2579, 0},  {1, 2580, 0},  {2, 2581, 0},  {3, 2582, 0},  {4, 2583, 0},    {5, 2584, 0},
    {6, 2585, 0},  {7, 2586, 0},  {8, 2587, 0},  {9, 2588, 0},  {10, 2851, 0},   {11, 2852, 0},
    {12, 2853, 0}, {13, 2854, 0}, {14, 2855, 0}, {100, 3182, 0}, {101, 1951, 0}, {102, 3448, 0},
    {103, 3449, 0}, {104, 3450, 0},
};

// The main hero's four journal stories: the hero's unit types, then per mission (title, text).
struct SHeroJournalRow
{
    int nUnitType;
    int nMountedType;
    SKeyedTexts aStories[4];
};

constexpr SHeroJournalRow HERO_JOURNALS[] = {
    {23, 114, {{0, 3296, 3297}, {4, 3298, 3299}, {5, 3300, 3301}, {9, 3302, 3303}}},
    {24, 113, {{0, 1912, 1914}, {5, 1915, 1916}, {8, 1917, 1919}, {9, 1920, 1921}}},
    {25, 115, {{0, 3288, 3289}, {5, 3290, 3291}, {7, 3292, 3293}, {9, 3294, 3295}}},
    {26, 112, {{0, 3304, 3305}, {3, 3306, 3307}, {5, 3308, 3309}, {9, 3310, 3311}}},
    {44, 116, {{0, 1922, 3281}, {5, 3282, 3283}, {9, 3284, 3285}, {11, 3286, 3287}}},
};

// Per fraction index the bands that carry a story: (band, title, text).
constexpr SKeyedTexts FRACTION_BANDS[CMissionManager::FRACTION_COUNT][3] = {
    {{5, 1900, 1901}, {8, 1902, 1903}, {16, 1904, 1905}},
    {{5, 1888, 1889}, {8, 1890, 1891}, {16, 1892, 1893}},
    {{5, 1906, 1907}, {12, 1908, 1909}, {16, 1910, 1911}},
    {{5, 1894, 1895}, {8, 1896, 1897}, {16, 1898, 1899}},
};

// By objective kind: the journal's text when accomplished, and when not.
constexpr UINT OBJECTIVE_RESULTS[][2] = {
    {2265, 1954}, {2266, 1955}, {2267, 1957}, {2396, 1958}, {2298, 2105}, {2397, 2122}, {2398, 2123},
    {2400, 2149}, {2401, 2150}, {2402, 2162}, {2403, 2163}, {2404, 2164}, {2405, 2165}, {2406, 2167},
    {2407, 2168}, {2408, 2169}, {2409, 2170}, {2410, 2172}, {2411, 2173}, {2412, 2174}, {2413, 2175},
    {2415, 2178}, {2416, 2179}, {2417, 2180}, {2418, 2182}, {2419, 2183}, {2420, 2184}, {2421, 2185},
    {2422, 2187}, {2264, 1953}, {2423, 2188}, {2424, 2189}, {2425, 2190}, {2426, 2191}, {2427, 2239},
    {2428, 2240}, {2414, 2177},
};

// Returns the first row with the key, or null. Taking the table by reference keeps the array's
// length, so one search serves tables of different sizes. The row lies in a constant table, so the
// pointer stays valid.
template <typename Table> const SKeyedTexts* FindKeyed(const Table& table, int nKey)
{
    for (const SKeyedTexts& row : table)
        if (row.nKey == nKey)
            return &row;
    return nullptr;
}

// Id 0 stands for no text, so it gives an empty string without a string table lookup.
CString TextOrEmpty(UINT nText)
{
    return nText == 0 ? CString() : LoadDllString(nText);
}

// Adds to the description without clearing it, so desc must be freshly made. An objective may have
// no points: mission 12's second one has nPointCount 0 and is added with its texts alone.
void FillDescription(CMissionDesc& desc, const SDescRow& row)
{
    for (int i = 0; i < row.nObjectiveCount; ++i)
    {
        const SDescObjective& source = row.aObjectives[i];
        CMissionObjective objective;
        objective.SetTitleId(source.nTitle);
        objective.SetDescriptionId(source.nDescription);
        for (int j = 0; j < source.nPointCount; ++j)
            objective.AddPoint(source.aPoints[j].x, source.aPoints[j].y);
        desc.AddObjective(objective);
    }
    desc.SetMaxFormCount(row.nMaxForms);
    for (int i = 0; i < row.nMarkerCount; ++i)
        desc.AddMapInfo(row.aMarkers[i].x, row.aMarkers[i].y, row.aMarkers[i].nText, false, 0.0f, 0.0f);
}

// Either unit type of a row matches, so types 24 and 113 lead to the same stories. Null for no
// hero or a type without a row.
const SHeroJournalRow* FindHeroJournal(const CHero* pHero)
{
    if (!pHero)
        return nullptr;
    const int nType = static_cast<int>(pHero->m_Properties.m_eType);
    for (const SHeroJournalRow& row : HERO_JOURNALS)
        if (row.nUnitType == nType || row.nMountedType == nType)
            return &row;
    return nullptr;
}

// Finds the hero's row by unit type, then the mission in it. Type 113 with mission 8 finds {8,
// 1917, 1919}; mission 7 gives null, as that row has only 0, 5, 8 and 9.
const SKeyedTexts* FindHeroStory(const CHero* pHero, int nMission)
{
    const SHeroJournalRow* pRow = FindHeroJournal(pHero);
    return pRow ? FindKeyed(pRow->aStories, nMission) : nullptr;
}

// The fraction index is checked first because it subscripts the table. The band must match
// exactly: fraction 2 has stories for 5, 12 and 16, so band 8 gives null there.
const SKeyedTexts* FindFractionBand(int nFraction, int nBand)
{
    if (nFraction < 0 || nFraction >= CMissionManager::FRACTION_COUNT)
        return nullptr;
    return FindKeyed(FRACTION_BANDS[nFraction], nBand);
}
} // namespace

// An index in neither range gives an empty string, which LoadMissionMapData takes as an invalid
// mission.
CString CMissionManager::GetMissionSetupFile(int nMission)
{
    if (nMission >= 0 && nMission <= LAST_CAMPAIGN_MISSION)
        return ("MAPS\\Mission" + std::to_string(nMission) + ".cfg").c_str();
    if (nMission >= FIRST_SCENARIO && nMission <= LAST_SCENARIO)
        return ("MAPS\\Scenario" + std::to_string(nMission - FIRST_SCENARIO) + ".cfg").c_str();
    return CString();
}

// Tests the same two ranges as GetMissionSetupFile, so an index with a set-up name also has a map
// name. Index 102 gives k = 2 and the folder SCENARIO_MAP2.
CString CMissionManager::GetMissionMapFile(int nMission)
{
    if (nMission >= 0 && nMission <= LAST_CAMPAIGN_MISSION)
    {
        const std::string n = std::to_string(nMission);
        return (".\\Terepek\\VARANDE_MAP" + n + "\\Varande_Map" + n + ".KTF").c_str();
    }
    if (nMission >= FIRST_SCENARIO && nMission <= LAST_SCENARIO)
    {
        const std::string k = std::to_string(nMission - FIRST_SCENARIO);
        return (".\\Terepek\\SCENARIO_MAP" + k + "\\Scenario_Map" + k + ".KTF").c_str();
    }
    return CString();
}

bool CMissionManager::LoadMissionMapData()
{
    const CString sSetup = GetMissionSetupFile(m_nMissionIndex);
    if (sSetup.IsEmpty())
    {
        CoreLog(LOG_KERNEL, 0, "Can't get mapdata cause of invalid mission index");
        return false;
    }
    if (!m_MapData.LoadBattleMapSetup(sSetup.GetString()))
    {
        CoreLog(LOG_KERNEL, 0, "The battle set-up %s of mission %d could not be read", sSetup.GetString(), m_nMissionIndex);
        return false;
    }
    // The map name comes from the mission index and replaces whatever the set-up read left there;
    // after a failed read this is not reached.
    m_MapData.m_sMapName = GetMissionMapFile(m_nMissionIndex);
    return true;
}

// Builds the description on first use, so the result is not null. One already held is returned
// without checking which mission it belongs to; GetMissionDescription is what rebuilds it for the
// current index.
CMissionDesc* CMissionManager::GetMissionDesc()
{
    if (!m_pMissionDesc)
        GetMissionDescription();
    return m_pMissionDesc.get();
}

// Returns nothing but replaces m_pMissionDesc, so pointers from earlier GetMissionDesc calls no
// longer hold. For an index without a row the new description stays as constructed.
void CMissionManager::GetMissionDescription()
{
    m_pMissionDesc = std::make_unique<CMissionDesc>();
    for (const SDescRow& row : DESCRIPTIONS)
    {
        if (row.nMission != m_nMissionIndex)
            continue;
        // A zero title id decides for both texts: mission 3 takes 2522 and 2523 from
        // MISSION_TEXT_IDS, while mission 100 uses its own 3173 and 3174.
        const bool bByIndex = row.nTitle == 0;
        m_pMissionDesc->SetTitleId(bByIndex ? GetMissionTitleId(m_nMissionIndex) : row.nTitle);
        m_pMissionDesc->SetDescriptionId(bByIndex ? GetMissionDescriptionId(m_nMissionIndex) : row.nDescription);
        FillDescription(*m_pMissionDesc, row);
        return;
    }
}

// -1 asks for the current mission. An index outside the table, such as a scenario's 100, gives 0,
// which TextOrEmpty turns into an empty string.
UINT CMissionManager::GetMissionTitleId(int nMission) const
{
    const int n = nMission == -1 ? m_nMissionIndex : nMission;
    return n >= 0 && n < static_cast<int>(std::size(MISSION_TEXT_IDS)) ? MISSION_TEXT_IDS[n][0] : 0;
}

UINT CMissionManager::GetMissionDescriptionId(int nMission) const
{
    const int n = nMission == -1 ? m_nMissionIndex : nMission;
    return n >= 0 && n < static_cast<int>(std::size(MISSION_TEXT_IDS)) ? MISSION_TEXT_IDS[n][1] : 0;
}

CString CMissionManager::GetMissionTitleText(int nMission) const
{
    return TextOrEmpty(GetMissionTitleId(nMission));
}

CString CMissionManager::GetMissionName() const
{
    if (m_nMissionIndex == CUSTOM_BATTLE_MISSION)
        return m_sCustomBattleTitle;
    const SKeyedTexts* pRow = FindKeyed(MISSION_NAMES, m_nMissionIndex);
    return pRow ? TextOrEmpty(pRow->nFirst) : CString();
}

// A won battle moves the key on by one: index 3 gives text 2512 and title 2513 before the win, and
// 2514 and 2515 after it.
int CMissionManager::GetLoadingTextKey() const
{
    return m_nMissionIndex + (m_bBattleWon ? 1 : 0);
}

CString CMissionManager::GetLoadingText() const
{
    const SKeyedTexts* pRow = FindKeyed(LOADING_TEXTS, GetLoadingTextKey());
    return pRow ? TextOrEmpty(pRow->nFirst) : CString();
}

CString CMissionManager::GetMissionTitle() const
{
    const SKeyedTexts* pRow = FindKeyed(LOADING_TEXTS, GetLoadingTextKey());
    return pRow ? TextOrEmpty(pRow->nSecond) : CString();
}

// Journal text ids are consecutive, so mission 3 uses JOURNAL_TEXT_BASE + 3.
CString CMissionManager::GetJournalText(int nMission) const
{
    return nMission >= 0 && nMission <= LAST_CAMPAIGN_MISSION ? TextOrEmpty(JOURNAL_TEXT_BASE + nMission) : CString();
}

// Empty without a main hero, as after ResetCampaign, and for missions the hero has no story for.
CString CMissionManager::GetHeroJournalTitle(int nMission) const
{
    const SKeyedTexts* pRow = FindHeroStory(m_pMainHero, nMission);
    return pRow ? TextOrEmpty(pRow->nFirst) : CString();
}

CString CMissionManager::GetHeroJournalText(int nMission) const
{
    const SKeyedTexts* pRow = FindHeroStory(m_pMainHero, nMission);
    return pRow ? TextOrEmpty(pRow->nSecond) : CString();
}

CString CMissionManager::GetFractionBandTitle(int nFraction, int nBand) const
{
    const SKeyedTexts* pRow = FindFractionBand(nFraction, nBand);
    return pRow ? TextOrEmpty(pRow->nFirst) : CString();
}

CString CMissionManager::GetFractionBandText(int nFraction, int nBand) const
{
    const SKeyedTexts* pRow = FindFractionBand(nFraction, nBand);
    return pRow ? TextOrEmpty(pRow->nSecond) : CString();
}

// The kind is the row number in OBJECTIVE_RESULTS, so its rows must keep their order. Kind 4 gives
// 2298 when accomplished and 2105 when not; kinds outside 0 to 36 give an empty string.
CString CMissionManager::GetObjectiveResultText(int nKind, bool bAccomplished) const
{
    if (nKind < 0 || nKind >= static_cast<int>(std::size(OBJECTIVE_RESULTS)))
        return CString();
    return TextOrEmpty(OBJECTIVE_RESULTS[nKind][bAccomplished ? 0 : 1]);
}
