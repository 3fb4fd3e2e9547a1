#include "system/gamedata/SetupNames.h"

#include "system/foundation/NumberText.h"

#include "system/gamedata/UnitTexts.h"

#include <cstdlib>
#include <cstring>

const CString gsFormationTypeNames[13] = {
    "zart_tomb", "ek",        "pajzsfal", "gyemant",  "horda", "egyfoscsapat", "fal",
    "teknos",    "laza_tomb", "legyezo",  "szukulet", "sm",    "proba",
};

const CString gsRankNames[11] = {
    "RANG0", "RANG1", "RANG2", "RANG3", "RANG4", "RANG5", "RANG6", "RANG7", "RANG8", "RANG9", "RANG10",
};

const CString gsLineTypeNames[4] = {"sa_vonal", "sa_kor", "sa_felkor", "sa_egyedi"};

namespace
{
// In lookup order: type 5 comes second.
const int kUnitTemplateOrder[UNIT_TYPES] = {
    0,   5,   1,   2,   3,   4,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,
    21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,
    42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,
    63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,
    84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104,
    105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,
};

struct SHeroTemplateName
{
    const char* pszName;
    int nType;
};

const SHeroTemplateName gsHeroTemplateNames[72] = {
    {"gpC_Seljuk_infantry_hero", 6},
    {"gpC_Seljuk_spearmen_hero", 48},
    {"gpC_Infantry_captain", 22},
    {"gpC_Baskel", 23},
    {"gpC_Zavren", 34},
    {"gpC_Tervik", 24},
    {"gpC_Cadrin", 31},
    {"gpC_Fenwald", 25},
    {"gpC_Seljuk_archers_hero", 40},
    {"gpC_Light_infantry_captain", 32},
    {"gpC_Hadrel", 26},
    {"gpC_Orlec", 30},
    {"gpC_Temrik", 33},
    {"gpC_Light_infantry_captain2", 27},
    {"gpC_Istmar", 44},
    {"gpC_Archers_captain", 45},
    {"gpC_Yazkhan", 46},
    {"gpC_Halvard", 47},
    {"gpC_Corwyn", 51},
    {"gpC_Gostav", 56},
    {"gpC_Belmarch", 55},
    {"gpC_Infantry_captain2", 3},
    {"gpC_Light_infantry_captain3", 65},
    {"gpC_Light_infantry_captain4", 66},
    {"gpC_Light_infantry_captain5", 67},
    {"gpC_Infantry_captain3", 62},
    {"gpC_Infantry_captain4", 63},
    {"gpC_Infantry_captain5", 64},
    {"gpC_Sufaral", 28},
    {"gpC_Archers_captain2", 68},
    {"gpC_Archers_captain3", 69},
    {"gpC_Archers_captain4", 70},
    {"gpC_Archers_captain5", 71},
    {"gpC_Osgard", 76},
    {"gpC_Veskor_seik", 29},
    {"gpC_Faction_hero_french", 35},
    {"gpC_Nadrim", 9},
    {"gpC_Bakhtal", 5},
    {"gpC_Solvane", 18},
    {"gpC_Archers_captain6", 79},
    {"gpC_Archers_captain7", 80},
    {"gpC_Archers_captain8", 81},
    {"gpC_Archers_captain9", 82},
    {"gpC_Archers_captain10", 83},
    {"gpC_Infantry_captain6", 84},
    {"gpC_Infantry_captain7", 85},
    {"gpC_Infantry_captain8", 86},
    {"gpC_Infantry_captain9", 87},
    {"gpC_Infantry_captain10", 88},
    {"gpC_Light_infantry_captain6", 89},
    {"gpC_Light_infantry_captain7", 90},
    {"gpC_Light_infantry_captain8", 91},
    {"gpC_Light_infantry_captain9", 92},
    {"gpC_Light_infantry_captain10", 93},
    {"gpC_Faction_hero_normandy", 94},
    {"gpC_Faction_hero_provence", 95},
    {"gpC_Faction_hero_lotharingia", 96},
    {"gpC_Light_cavarly_captain", 97},
    {"gpC_Light_cavarly_captain2", 98},
    {"gpC_Light_cavarly_captain3", 99},
    {"gpC_Light_cavarly_captain4", 100},
    {"gpC_Light_cavarly_captain5", 101},
    {"gpC_Cavalry_captain", 102},
    {"gpC_Cavalry_captain2", 103},
    {"gpC_Cavalry_captain3", 104},
    {"gpC_Cavalry_captain4", 105},
    {"gpC_Cavalry_captain5", 106},
    {"gpC_Hadrel_lovas", 112},
    {"gpC_Tervik_lovas", 113},
    {"gpC_Baskel_lovas", 114},
    {"gpC_Fenwald_lovas", 115},
    {"gpC_Istmar_lovas", 116},
};

const char* const gsWeaponTemplateNames[94] = {
    "f_c_seljuk_light_horsemen",
    "f_c_x_fenwald",
    "f_c_x_faction_hero_french",
    "f_c_x_bakhtal",
    "f_c_cavalry",
    "f_c_x_light_infantry_captain2",
    "f_c_seljuk_swordsmen",
    "f_wasteland_warriors",
    "f_c_seljuk_archers_ij",
    "f_c_seljuk_archers_tor",
    "f_c_archers_ij",
    "f_c_archers_tor",
    "f_c_x_infantry_captain2",
    "f_c_assassins",
    "f_c_fatamid_horsemen",
    "f_c_fatamid_spearmen",
    "f_c_x_solvane",
    "f_c_varandels",
    "f_c_x_baskel",
    "f_c_x_infantry_captain",
    "f_c_x_seljuk_infantry_hero",
    "f_c_gendarme",
    "f_c_x_hadrel",
    "f_c_x_sufaral",
    "f_c_seljuk_spearmen",
    "f_c_x_tervik",
    "f_c_x_veskor_seik",
    "f_c_x_orlec",
    "f_c_fenwald_bodyguards",
    "f_c_x_zavren",
    "f_c_x_light_infantry_captain",
    "f_c_x_temrik",
    "f_c_light_cavarly",
    "f_c_x_cadrin",
    "f_c_istmar_bodyguards",
    "f_katapult",
    "f_c_x_nadrim",
    "f_c_vassals",
    "f_c_seljuk_warriors",
    "f_c_seljuk_mounted_archers_ij",
    "f_c_seljuk_mounted_archers_tor",
    "f_c_pilgrims",
    "f_c_fatamid_swordsmen",
    "f_c_foot_knights",
    "f_c_x_seljuk_archers_hero_ij",
    "f_c_x_seljuk_archers_hero_tor",
    "f_marksmen_ij",
    "f_marksmen_tor",
    "f_rust_warriors",
    "f_c_white_company",
    "f_c_spearmen",
    "f_c_szerzetes",
    "f_c_x_istmar",
    "f_c_x_archers_captain_tor",
    "f_c_x_yazkhan",
    "f_c_x_halvard",
    "f_c_x_seljuk_spearmen_hero",
    "f_c_prisoners",
    "f_c_tervik_bodyguards",
    "f_agyu",
    "f_agyu_kozelharc",
    "f_c_x_corwyn",
    "f_c_hadrel_bodyguards",
    "f_c_fatamid_archers_ij",
    "f_c_fatamid_archers_tor",
    "f_c_x_archers_captain_ij",
    "f_c_x_belmarch",
    "f_c_x_gostav",
    "f_c_papal_legate",
    "f_c_baskel_bodyguards",
    "f_c_varandel_knights",
    "f_c_chevaliers",
    "f_c_seljuk_horsemen",
    "f_c_x_infantry_captain3",
    "f_c_x_infantry_captain4",
    "f_c_x_infantry_captain5",
    "f_c_x_light_infantry_captain3",
    "f_c_x_light_infantry_captain4",
    "f_c_x_light_infantry_captain5",
    "f_c_men_at_arms",
    "f_c_normann_archers_ij",
    "f_c_normann_archers_tor",
    "f_c_venetian_swordsmen",
    "f_c_renegade_varandels",
    "f_c_x_osgard",
    "f_c_fatamid_warriors",
    "f_c_fatamid_envoy",
    "f_c_x_faction_hero_normandy",
    "f_c_x_faction_hero_provence",
    "f_c_x_faction_hero_lotharingia",
    "f_c_x_light_cavarly_captain",
    "f_c_x_cavalry_captain",
    "f_katapult_arab",
    "f_c_assassins_elite",
};

// The static weapon records, one per name in the same order; the squared range stays 0 until a
// record is copied.
SWeaponDesc gaWeaponTemplates[94] = {
    {60, 4, 5, 0, 3.0f, 40, 0, 0, 0, 15},          // f_c_seljuk_light_horsemen
    {1500, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_fenwald
    {1700, 4, 20, 2, 5.0f, 40, 0, 0, 0, 60},       // f_c_x_faction_hero_french
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 40},       // f_c_x_bakhtal
    {150, 4, 20, 2, 3.0f, 40, 0, 0, 0, 30},        // f_c_cavalry
    {1000, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_light_infantry_captain2
    {80, 4, 15, 2, 3.0f, 30, 0, 0, 0, 30},         // f_c_seljuk_swordsmen
    {70, 2, 18, 2, 2.5f, 30, 0, 0, 0, 45},         // f_wasteland_warriors
    {220, 2, 0, 0, 9.0f, 3000, 150, 40, 1, 15},    // f_c_seljuk_archers_ij
    {50, 4, 0, 0, 4.0f, 30, 0, 0, 0, 15},          // f_c_seljuk_archers_tor
    {200, 2, 0, 0, 9.0f, 3000, 150, 45, 1, 5},     // f_c_archers_ij
    {70, 4, 0, 0, 4.0f, 30, 0, 0, 0, 5},           // f_c_archers_tor
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_infantry_captain2
    {100, 4, 10, 0, 2.5f, 30, 0, 0, 0, 20},        // f_c_assassins
    {140, 4, 20, 2, 3.0f, 40, 0, 0, 0, 30},        // f_c_fatamid_horsemen
    {90, 1, 15, 1, 4.0f, 30, 0, 0, 0, 30},         // f_c_fatamid_spearmen
    {1000, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_solvane
    {110, 4, 15, 2, 3.0f, 30, 0, 0, 0, 30},        // f_c_varandels
    {1500, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_baskel
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_infantry_captain
    {1500, 4, 20, 2, 6.0f, 40, 0, 0, 0, 50},       // f_c_x_seljuk_infantry_hero
    {130, 4, 15, 2, 3.0f, 30, 0, 0, 0, 35},        // f_c_gendarme
    {1500, 4, 20, 1, 6.0f, 40, 0, 0, 0, 50},       // f_c_x_hadrel
    {1500, 4, 20, 2, 6.0f, 40, 0, 0, 0, 50},       // f_c_x_sufaral
    {65, 1, 10, 0, 4.0f, 30, 0, 0, 0, 30},         // f_c_seljuk_spearmen
    {1500, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_tervik
    {1000, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_veskor_seik
    {1700, 4, 20, 2, 5.0f, 40, 0, 0, 0, 60},       // f_c_x_orlec
    {180, 4, 20, 2, 4.0f, 30, 0, 0, 0, 30},        // f_c_fenwald_bodyguards
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_zavren
    {1000, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_light_infantry_captain
    {1700, 4, 20, 2, 5.0f, 40, 0, 0, 0, 60},       // f_c_x_temrik
    {90, 4, 5, 0, 3.0f, 40, 0, 0, 0, 15},          // f_c_light_cavarly
    {1900, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_cadrin
    {180, 4, 20, 2, 4.0f, 30, 0, 0, 0, 30},        // f_c_istmar_bodyguards
    {1000, 4, 0, 0, 14.0f, 5000, 50, 200, 2, 0},   // f_katapult
    {1000, 4, 15, 2, 4.0f, 40, 0, 0, 0, 40},       // f_c_x_nadrim
    {90, 4, 10, 1, 3.0f, 30, 0, 0, 0, 20},         // f_c_vassals
    {55, 4, 8, 1, 3.0f, 30, 0, 0, 0, 15},          // f_c_seljuk_warriors
    {300, 2, 5, 0, 9.0f, 2300, 150, 50, 1, 10},    // f_c_seljuk_mounted_archers_ij
    {60, 4, 5, 0, 4.0f, 30, 0, 0, 0, 10},          // f_c_seljuk_mounted_archers_tor
    {100, 1, 12, 2, 4.0f, 30, 0, 0, 0, 40},        // f_c_pilgrims
    {100, 4, 15, 2, 3.0f, 30, 0, 0, 0, 30},        // f_c_fatamid_swordsmen
    {180, 8, 15, 2, 5.0f, 30, 0, 0, 0, 20},        // f_c_foot_knights
    {1500, 2, 20, 1, 6.0f, 3000, 150, 100, 1, 50}, // f_c_x_seljuk_archers_hero_ij
    {1000, 4, 20, 1, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_seljuk_archers_hero_tor
    {120, 8, 5, 1, 6.0f, 1500, 150, 50, 3, 20},    // f_marksmen_ij
    {65, 4, 5, 1, 4.0f, 30, 0, 0, 0, 10},          // f_marksmen_tor
    {90, 4, 0, 2, 4.0f, 30, 0, 0, 0, 10},          // f_rust_warriors
    {110, 4, 10, 1, 3.0f, 30, 0, 0, 0, 20},        // f_c_white_company
    {80, 1, 8, 1, 4.0f, 30, 0, 0, 0, 20},          // f_c_spearmen
    {40, 4, 0, 0, 5.0f, 30, 0, 0, 0, 0},           // f_c_szerzetes
    {1500, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_istmar
    {1000, 4, 20, 1, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_archers_captain_tor
    {1700, 4, 20, 2, 5.0f, 40, 0, 0, 0, 60},       // f_c_x_yazkhan
    {1900, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_halvard
    {1500, 1, 20, 1, 6.0f, 40, 0, 0, 0, 50},       // f_c_x_seljuk_spearmen_hero
    {50, 4, 0, 0, 5.0f, 30, 0, 0, 0, 0},           // f_c_prisoners
    {180, 4, 20, 2, 4.0f, 30, 0, 0, 0, 30},        // f_c_tervik_bodyguards
    {1000, 4, 0, 0, 10.0f, 8000, 200, 200, 2, 0},  // f_agyu
    {0, 4, 0, 0, 10.0f, 10, 0, 0, 0, 0},           // f_agyu_kozelharc
    {1500, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_corwyn
    {180, 4, 20, 2, 4.0f, 30, 0, 0, 0, 30},        // f_c_hadrel_bodyguards
    {225, 2, 0, 0, 9.0f, 3000, 150, 50, 1, 20},    // f_c_fatamid_archers_ij
    {60, 4, 0, 0, 4.0f, 30, 0, 0, 0, 20},          // f_c_fatamid_archers_tor
    {1500, 2, 20, 1, 6.0f, 3000, 150, 100, 1, 50}, // f_c_x_archers_captain_ij
    {200, 4, 20, 2, 5.0f, 40, 0, 0, 0, 30},        // f_c_x_belmarch
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_gostav
    {80, 4, 10, 0, 3.0f, 40, 0, 0, 0, 30},         // f_c_papal_legate
    {180, 4, 20, 2, 4.0f, 30, 0, 0, 0, 30},        // f_c_baskel_bodyguards
    {240, 4, 20, 2, 3.0f, 40, 0, 0, 0, 30},        // f_c_varandel_knights
    {280, 4, 20, 2, 4.0f, 40, 0, 0, 0, 30},        // f_c_chevaliers
    {100, 4, 15, 2, 3.0f, 40, 0, 0, 0, 30},        // f_c_seljuk_horsemen
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_infantry_captain3
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_infantry_captain4
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_infantry_captain5
    {1000, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_light_infantry_captain3
    {1000, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_light_infantry_captain4
    {1000, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_light_infantry_captain5
    {100, 4, 15, 2, 3.0f, 30, 0, 0, 0, 45},        // f_c_men_at_arms
    {225, 2, 0, 0, 9.0f, 3000, 150, 50, 1, 5},     // f_c_normann_archers_ij
    {75, 4, 0, 0, 4.0f, 30, 0, 0, 0, 5},           // f_c_normann_archers_tor
    {60, 4, 10, 1, 3.0f, 30, 0, 0, 0, 20},         // f_c_venetian_swordsmen
    {60, 4, 10, 1, 3.0f, 30, 0, 0, 0, 20},         // f_c_renegade_varandels
    {200, 4, 20, 2, 5.0f, 40, 0, 0, 0, 30},        // f_c_x_osgard
    {80, 4, 10, 1, 3.0f, 30, 0, 0, 0, 15},         // f_c_fatamid_warriors
    {100, 4, 15, 2, 3.0f, 30, 0, 0, 0, 30},        // f_c_fatamid_envoy
    {1700, 4, 20, 2, 5.0f, 40, 0, 0, 0, 60},       // f_c_x_faction_hero_normandy
    {1900, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_faction_hero_provence
    {1900, 4, 20, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_faction_hero_lotharingia
    {1000, 4, 20, 1, 5.0f, 40, 0, 0, 0, 40},       // f_c_x_light_cavarly_captain
    {2000, 4, 30, 2, 5.0f, 40, 0, 0, 0, 50},       // f_c_x_cavalry_captain
    {1000, 4, 0, 0, 14.0f, 3500, 50, 200, 2, 0},   // f_katapult_arab
    {200, 4, 15, 0, 2.5f, 30, 0, 0, 0, 30},        // f_c_assassins_elite
};

template <int N> int IndexInTable(const CString (&aNames)[N], const CString& sName, int nDefault)
{
    for (int i = 0; i < N; ++i)
        if (aNames[i] == sName)
            return i;
    return nDefault;
}

// Splits at ';' into at most nMax values, each read as the C library reads a decimal number in
// the C locale (no number gives 0; beyond the float range is held to it).
// A value longer than 255 characters is cut there.
int ReadFloats(const char* pszText, float* pValues, int nMax)
{
    if (!pszText)
        return 0;
    int nRead = 0;
    const char* p = pszText;
    while (*p && nRead < nMax)
    {
        const char* pEnd = std::strchr(p, ';');
        const size_t nLength = pEnd ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        char szValue[256];
        const size_t nCopy = nLength < sizeof(szValue) - 1 ? nLength : sizeof(szValue) - 1;
        std::memcpy(szValue, p, nCopy);
        szValue[nCopy] = '\0';
        float fValue = 0.0f;
        ParseDataFloat(szValue, fValue);
        pValues[nRead++] = fValue;
        if (!pEnd)
            break;
        p = pEnd + 1;
    }
    return nRead;
}
} // namespace

int ParseFormationType(CString sName)
{
    return IndexInTable(gsFormationTypeNames, sName, NO_FORMATION_TYPE);
}

int ParseRankName(CString sName)
{
    return IndexInTable(gsRankNames, sName, 0);
}

int ParseLineType(CString sName)
{
    return IndexInTable(gsLineTypeNames, sName, 0);
}

int FindUnitTypeByName(const CString& sName)
{
    for (int nType : kUnitTemplateOrder)
        if (GetUnitTypeTemplateName(nType) == sName)
            return nType;
    return NO_UNIT_TYPE;
}

CEgysegtulajdonsag* CreateUnitPropertiesByName(CString sName)
{
    const CEgysegtulajdonsag* pTemplate = UnitTemplateOfType(FindUnitTypeByName(sName));
    if (!pTemplate)
        return nullptr;
    return new CEgysegtulajdonsag(*pTemplate);
}

const CEgysegtulajdonsag* FindHeroTemplateByName(CString sName)
{
    for (const SHeroTemplateName& row : gsHeroTemplateNames)
        if (sName == row.pszName)
            return UnitTemplateOfType(row.nType);
    return nullptr;
}

SWeaponDesc* FindWeaponTemplateByName(CString sName)
{
    for (int i = 0; i < 94; ++i)
        if (sName == gsWeaponTemplateNames[i])
            return &gaWeaponTemplates[i];
    return nullptr;
}

CString GetWeaponTemplateName(const SWeaponDesc* pWeapon)
{
    for (int i = 0; i < 94; ++i)
        if (pWeapon == &gaWeaponTemplates[i])
            return gsWeaponTemplateNames[i];
    return CString();
}

CString VectorToText(float x, float y, float z)
{
    CString sText;
    sText.Format("%f; %f; %f", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
    return sText;
}

VECTOR TextToVector(const char* pszText)
{
    float aValues[3] = {0.0f, 0.0f, 0.0f};
    ReadFloats(pszText, aValues, 3);
    return VECTOR(aValues[0], aValues[1], aValues[2]);
}

SColorValue TextToColor(const char* pszText)
{
    float aValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ReadFloats(pszText, aValues, 4);
    SColorValue color;
    color.a = aValues[0];
    color.r = aValues[1];
    color.g = aValues[2];
    color.b = aValues[3];
    return color;
}
