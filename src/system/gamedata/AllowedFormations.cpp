#include "system/gamedata/AllowedFormations.h"

#include "system/gamedata/UnitTemplates.h"

#include <utility>
#include <vector>

namespace
{
struct SAllowedFormations
{
    std::vector<FORMTYPE> m_aEntries;
    std::vector<std::pair<EGYSEGTIPUS, EGYSEGTIPUS>> m_aTypeRanges; // inclusive ranges of unit types
};

// Entries in list order, then the unit types that take them. Formation types 3 and 6 to 12 occur
// in no list; "egyfoscsapat" (5) only for the cannon.
// clang-format off
const std::vector<SAllowedFormations> gaAllowedFormations = {
    {{1, 4},    {{0, 0}, {7, 7}, {17, 17}, {20, 20}, {57, 57}, {59, 61}}},
    {{4, 0},    {{1, 2}, {10, 11}, {41, 41}, {53, 54}, {73, 75}, {77, 77}, {118, 118}}},
    {{1, 4, 0}, {{4, 4}, {12, 12}, {14, 14}, {21, 21}, {38, 39}, {49, 49}, {52, 52}, {58, 58}, {107, 111}, {119, 119}}},
    {{4, 2, 0}, {{13, 13}, {19, 19}}},
    {{1, 4, 2}, {{15, 15}, {37, 37}, {42, 42}, {72, 72}}},
    {{4},       {{16, 16}, {36, 36}, {43, 43}, {78, 78}, {120, 120}}},
    {{5},       {{50, 50}}},
    {{0},       {{3, 3}, {5, 6}, {8, 9}, {18, 18}, {22, 35}, {40, 40}, {44, 48}, {51, 51}, {55, 56}, {62, 71}, {76, 76}, {79, 106}, {112, 117}}},
};
// clang-format on
} // namespace

void BuildAllowedFormations()
{
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
        GetUnitTemplateForBuild(eType)->m_aFormations.RemoveAll();
    for (const SAllowedFormations& row : gaAllowedFormations)
        for (const auto& [eFirst, eLast] : row.m_aTypeRanges)
            for (EGYSEGTIPUS eType = eFirst; eType <= eLast; ++eType)
                for (const FORMTYPE eFormation : row.m_aEntries)
                    GetUnitTemplateForBuild(eType)->m_aFormations.Add(eFormation);
}
