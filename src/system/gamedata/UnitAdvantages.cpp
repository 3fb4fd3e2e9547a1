/*
 * Finds the group that contains the requested unit type and turns that group's text numbers into
 * loaded strings. The types of a group share the same lines, and the first group that matches
 * decides, so a type listed in a second group would never get that group's lines.
 */
#include "system/gamedata/UnitAdvantages.h"

#include "system/gamedata/GameDataLinks.h"

#include <initializer_list>

namespace
{
struct SAdvantageLine
{
    unsigned int nText;
    bool bAdvantage;
};

struct SAdvantageGroup
{
    // An initializer_list only refers to its elements. They last here because kAdvantageGroups is
    // a namespace-scope object; a group created as a local would lose them with its scope.
    std::initializer_list<int> aTypes;
    std::initializer_list<SAdvantageLine> aLines;
};

constexpr bool PLUS = true;
constexpr bool MINUS = false;

const SAdvantageGroup kAdvantageGroups[] = {
    {{0, 7, 17, 20, 59, 60, 61, 107, 108, 109, 110, 111}, {{3024, PLUS}, {3025, PLUS}, {3026, MINUS}}},
    {{1, 2, 53, 73}, {{1826, PLUS}, {2282, MINUS}}},
    {{4, 21}, {{1828, PLUS}, {1829, PLUS}, {1830, PLUS}}},
    {{10, 41, 74, 75, 118}, {{2283, PLUS}, {2284, PLUS}, {2285, MINUS}}},
    {{11, 77}, {{1831, PLUS}, {1946, MINUS}}},
    {{12, 13, 14, 15, 49, 52, 58}, {{1947, PLUS}, {2286, PLUS}, {1948, MINUS}}},
    {{16, 120}, {{3059, PLUS}, {3060, PLUS}}},
    {{19, 38, 119}, {{1947, PLUS}, {1948, MINUS}}},
    {{36}, {{1826, PLUS}, {1827, PLUS}, {2282, MINUS}}},
    {{37, 42}, {{1563, PLUS}, {1564, PLUS}, {1565, PLUS}}},
    {{39}, {{1947, PLUS}, {1956, PLUS}, {1948, MINUS}}},
    {{54}, {{3024, PLUS}, {1946, PLUS}}},
    {{72}, {{1947, PLUS}, {1950, PLUS}, {1948, MINUS}}},
};

const SAdvantageGroup* FindGroup(int nType)
{
    for (const SAdvantageGroup& group : kAdvantageGroups)
        for (int nGroupType : group.aTypes)
            if (nGroupType == nType)
                return &group;
    return nullptr;
}
} // namespace

AArray<SUnitAdvantageDescription> BuildUnitAdvantageList(int nType)
{
    AArray<SUnitAdvantageDescription> aLines;
    const SAdvantageGroup* pGroup = FindGroup(nType);
    // Type 36 gives texts 1826 and 1827 as strengths and 2282 as a weakness, while type 3 is in no
    // group and gives an empty list.
    if (!pGroup)
        return aLines;
    for (const SAdvantageLine& line : pGroup->aLines)
    {
        SUnitAdvantageDescription desc;
        desc.m_sText = LoadDllString(line.nText);
        desc.m_bAdvantage = line.bAdvantage;
        aLines.Add(desc);
    }
    return aLines;
}
