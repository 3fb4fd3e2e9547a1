/*
 * Turns numbers of the game data into texts, template keys, hero objects and mounted variants by
 * way of constant tables. The unit type itself is the index into its text table, so those lookups
 * test the range first. Categories, key commands, abilities and mounted variants are searched row
 * by row instead, and a number without a row ends in a fallback value. Whether a type is a hero
 * rests on one column of the type table, on which the hero functions build. Nothing is cached: a
 * text is loaded anew at each call.
 */
#include "system/gamedata/UnitTexts.h"

#include "system/foundation/ShellServices.h"
#include "system/gamedata/GameDataLinks.h"

#include <cctype>

namespace
{
// Type name and hero name are separate numbers and may differ: type 6 has 2147 and 1079, while
// type 3 uses 3230 for both.
struct SUnitTypeTexts
{
    unsigned int nName;
    unsigned int nDescription;
    unsigned int nHeroName; // 0: the type is no hero
};

// The row position is the unit type; the trailing numbers are mere comments. A row inserted or
// removed in the middle would shift the texts of every later type. Rows may repeat: 12 and its
// mounted variant 111 both hold 1969 and 1962.
const SUnitTypeTexts kUnitTypeTexts[UNIT_TYPES] = {
    {3061, 3062, 0},    // 0
    {1154, 3167, 0},    // 1
    {1966, 1959, 0},    // 2
    {3230, 2104, 3230}, // 3
    {1967, 1960, 0},    // 4
    {3058, 2533, 3058}, // 5
    {2147, 2143, 1079}, // 6
    {701, 702, 0},      // 7
    {1009, 199, 0},     // 8
    {3027, 2533, 3027}, // 9
    {2249, 2245, 0},    // 10
    {1968, 1961, 0},    // 11
    {1969, 1962, 0},    // 12
    {1969, 1962, 0},    // 13
    {1969, 1962, 0},    // 14
    {1971, 1963, 0},    // 15
    {2137, 2144, 0},    // 16
    {3161, 2763, 0},    // 17
    {3162, 2533, 3162}, // 18
    {1972, 1964, 0},    // 19
    {2753, 2759, 0},    // 20
    {3229, 1960, 0},    // 21
    {2106, 2104, 2106}, // 22
    {1175, 1115, 1079}, // 23
    {2132, 2128, 2124}, // 24
    {2133, 2129, 2125}, // 25
    {2134, 2130, 2126}, // 26
    {3231, 2145, 3231}, // 27
    {2813, 2533, 2813}, // 28
    {2876, 2533, 2876}, // 29
    {2814, 2533, 2814}, // 30
    {2869, 2131, 2869}, // 31
    {2138, 2145, 2138}, // 32
    {2810, 2533, 2810}, // 33
    {2531, 2533, 2531}, // 34
    {2877, 2878, 2877}, // 35
    {3163, 3168, 0},    // 36
    {2767, 2760, 0},    // 37
    {3164, 1964, 0},    // 38
    {1973, 1965, 0},    // 39
    {2250, 2246, 1079}, // 40
    {2251, 2247, 0},    // 41
    {1594, 1574, 0},    // 42
    {2565, 2564, 0},    // 43
    {2135, 2131, 2127}, // 44
    {2139, 2146, 2139}, // 45
    {2811, 2533, 2811}, // 46
    {2816, 2533, 2816}, // 47
    {2252, 2248, 1079}, // 48
    {1969, 1962, 0},    // 49
    {1009, 199, 0},     // 50
    {2812, 2533, 2812}, // 51
    {1969, 1962, 0},    // 52
    {3165, 3167, 0},    // 53
    {2294, 1961, 0},    // 54
    {2335, 2131, 2335}, // 55
    {2334, 1115, 2334}, // 56
    {2532, 2534, 0},    // 57
    {1969, 1962, 0},    // 58
    {2754, 2761, 0},    // 59
    {2755, 2762, 0},    // 60
    {2756, 2763, 0},    // 61
    {3232, 2104, 3232}, // 62
    {3233, 2104, 3233}, // 63
    {3234, 2104, 3234}, // 64
    {3235, 2145, 3235}, // 65
    {3236, 2145, 3236}, // 66
    {3237, 2145, 3237}, // 67
    {3238, 2146, 3238}, // 68
    {3239, 2146, 3239}, // 69
    {3240, 2146, 3240}, // 70
    {3241, 2146, 3241}, // 71
    {2757, 2764, 0},    // 72
    {2758, 2765, 0},    // 73
    {2817, 2247, 0},    // 74
    {2818, 2247, 0},    // 75
    {2819, 2131, 2819}, // 76
    {2820, 1961, 0},    // 77
    {3166, 2564, 0},    // 78
    {3242, 2146, 3242}, // 79
    {3243, 2146, 3243}, // 80
    {3244, 2146, 3244}, // 81
    {3245, 2146, 3245}, // 82
    {3246, 2146, 3246}, // 83
    {3258, 2104, 3258}, // 84
    {3259, 2104, 3259}, // 85
    {3260, 2104, 3260}, // 86
    {3261, 2104, 3261}, // 87
    {3262, 2104, 3262}, // 88
    {3247, 2145, 3247}, // 89
    {3248, 2145, 3248}, // 90
    {3249, 2145, 3249}, // 91
    {3250, 2145, 3250}, // 92
    {3251, 2145, 3251}, // 93
    {3252, 3255, 3252}, // 94
    {3253, 3256, 3253}, // 95
    {3254, 3257, 3254}, // 96
    {3263, 3273, 3263}, // 97
    {3264, 3273, 3264}, // 98
    {3265, 3273, 3265}, // 99
    {3266, 3273, 3266}, // 100
    {3267, 3273, 3267}, // 101
    {3268, 3274, 3268}, // 102
    {3269, 3274, 3269}, // 103
    {3270, 3274, 3270}, // 104
    {3271, 3274, 3271}, // 105
    {3272, 3274, 3272}, // 106
    {1969, 1962, 0},    // 107
    {1969, 1962, 0},    // 108
    {1969, 1962, 0},    // 109
    {1969, 1962, 0},    // 110
    {1969, 1962, 0},    // 111
    {2134, 2130, 2126}, // 112
    {2132, 2128, 2124}, // 113
    {1175, 1115, 1079}, // 114
    {2133, 2129, 2125}, // 115
    {2135, 2131, 2127}, // 116
    {1009, 199, 0},     // 117
    {3393, 2247, 0},    // 118
    {3394, 1964, 0},    // 119
    {3447, 2144, 0},    // 120
};

struct SCategoryText
{
    int nCategory;
    unsigned int nText;
};

// Matched by exact value, not by bits: 60 has its own row, but another mix such as 12 (4 + 8)
// finds none.
const SCategoryText kCategoryTexts[] = {
    {0, 1721},  {1, 1712},  {2, 1713},  {4, 1714},  {8, 1715},
    {16, 1716}, {32, 1717}, {60, 1719}, {64, 1718}, {255, 1720},
};

struct SAbilityTexts
{
    int nAbility;
    unsigned int nName;
    unsigned int nDescription;
};

// The ability numbers have gaps (4, 22 to 29, 37 to 44), so the table is searched by number and
// must not be indexed.
const SAbilityTexts kAbilityTexts[] = {
    {0, 272, 273},    {1, 290, 291},    {2, 296, 297},    {3, 308, 309},    {5, 1204, 2161},
    {6, 356, 2166},   {7, 198, 2171},   {8, 208, 2176},   {9, 340, 2181},   {10, 1776, 2186},
    {11, 2887, 2890}, {12, 2891, 2892}, {13, 2893, 2894}, {14, 2895, 2896}, {15, 2897, 2898},
    {16, 2899, 2900}, {17, 3199, 3200}, {18, 3201, 3202}, {19, 3203, 3204}, {20, 3205, 3206},
    {21, 3207, 3208}, {30, 212, 213},   {31, 218, 219},   {32, 224, 225},   {33, 230, 231},
    {34, 236, 237},   {35, 242, 243},   {36, 248, 249},   {45, 2192, 2193},
};

// Key commands in ranges: codes nFirst to nLast take the texts from nFirstText on.
struct SCommandKeyTexts
{
    int nFirst;
    int nLast;
    unsigned int nFirstText;
};

// The ranges cover 0 to 79 without gap or overlap. Code 64 needs a row of its own because its
// text, 3016, comes after those of 65 to 76 (3004 to 3015).
const SCommandKeyTexts kCommandKeyTexts[] = {
    {0, 63, 2940}, {64, 64, 3016}, {65, 76, 3004}, {77, 77, 1941}, {78, 78, 1942}, {79, 79, 3466},
};

struct SMountedVariant
{
    int nType;
    int nMounted;
};

// One way only: 12 leads to 111, but 111 has no row and so counts as having no mounted variant.
const SMountedVariant kMountedVariants[] = {
    {12, 111}, {14, 110}, {23, 114}, {24, 113}, {25, 115},
    {26, 112}, {44, 116}, {49, 108}, {52, 107}, {58, 109},
};

} // namespace

CString GetUnitTypeName(int nType)
{
    // The range test runs before the table is indexed, so a bad type never reads outside it.
    return IsUnitType(nType) ? LoadDllString(kUnitTypeTexts[nType].nName) : CString();
}

CString GetUnitTypeDescription(int nType)
{
    return IsUnitType(nType) ? LoadDllString(kUnitTypeTexts[nType].nDescription) : CString();
}

bool IsHeroUnitType(int nType)
{
    // Zero is the mark for "no hero" here, so text number 0 cannot serve as a hero's name.
    return IsUnitType(nType) && kUnitTypeTexts[nType].nHeroName != 0;
}

CString GetHeroName(int nType)
{
    return IsHeroUnitType(nType) ? LoadDllString(kUnitTypeTexts[nType].nHeroName) : CString();
}

CString GetUnitTypeTemplateName(int nType)
{
    // The key function returns null outside the range and takes an unsigned type, so negative and
    // too large values are turned away before the cast.
    return IsUnitType(nType) ? CString(GetUnitTemplateKey(static_cast<EGYSEGTIPUS>(nType))) : CString();
}

CString GetHeroVariableName(int nType)
{
    // Must come first: the cutting below relies on a hero key, with its four-character prefix and
    // at least one character after it.
    if (!IsHeroUnitType(nType))
        return "Unknown";
    // Drops the four characters "c_x_"; a key "c_x_abc" would end up as "gpC_Abc".
    CString sName = GetUnitTypeTemplateName(nType).Mid(4);
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // which letters outside ASCII can have.
    sName.SetAt(0, static_cast<char>(std::toupper(static_cast<unsigned char>(sName[0]))));
    return "gpC_" + sName;
}

CHero* GetHeroByUnitType(int nType)
{
    IShellServices* pShell = GetShellServices();
    // The shell may be absent, so callers must expect null even for a valid hero type.
    if (!IsHeroUnitType(nType) || !pShell)
        return nullptr;
    return pShell->GetHeroByUnitType(nType);
}

int MountedVariantOfUnitType(int nType)
{
    for (const SMountedVariant& row : kMountedVariants)
        if (row.nType == nType)
            return row.nMounted;
    return NO_UNIT_TYPE;
}

CString GetUnitCategoryName(int nCategory)
{
    // A linear search is enough for ten rows; their order does not matter, as no category occurs
    // twice.
    for (const SCategoryText& row : kCategoryTexts)
        if (row.nCategory == nCategory)
            return LoadDllString(row.nText);
    return CString();
}

CString GetCommandKeyName(int nCode)
{
    // Both ends of a range belong to it. Code 70 falls in 65 to 76 and gives text 3004 + (70 - 65)
    // = 3009.
    for (const SCommandKeyTexts& row : kCommandKeyTexts)
        if (nCode >= row.nFirst && nCode <= row.nLast)
            return LoadDllString(row.nFirstText + static_cast<unsigned int>(nCode - row.nFirst));
    return "Error";
}

std::pair<CString, CString> GetAbilityDescription(int nAbility)
{
    for (const SAbilityTexts& row : kAbilityTexts)
        if (row.nAbility == nAbility)
            return {LoadDllString(row.nName), LoadDllString(row.nDescription)};
    // Reached by ability 4, for example; the caller gets two non-empty strings and cannot tell
    // from them that the lookup failed.
    return {" Hianyzik ", " meg nincs info ehhez a kepesseghez "};
}
