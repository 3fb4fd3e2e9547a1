/*
 * Experience thresholds are computed by formula, while ground texts and unit types come from fixed
 * tables searched or indexed on each call. Table lookups check their input first and answer a
 * fallback for values outside the table. The folder helper stands apart: it resolves a path before
 * touching the disk.
 */
#include "system/core/RuleHelpers.h"

#include "platform/win32/PathResolver.h"
#include "system/foundation/StringTable.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
constexpr int NO_UNIT_TYPE = 121;
constexpr int MAX_FORM_LEVEL = 10;

// Ground types 14 to 16 were added after the first fourteen and took numbers of their own.
constexpr unsigned int TERRAIN_NAME_IDS[TERRAIN_TYPE_COUNT] = {
    1836, 1839, 1842, 1845, 1848, 1851, 1854, 1857, 1860, 1863, 1866, 1869, 1872, 1875, 2102, 2103, 3441,
};
// Runs parallel to the name table: the same index must mean the same ground type in both. An
// initialiser left out at the end would compile and become 0.
constexpr unsigned int TERRAIN_DESCRIPTION_IDS[TERRAIN_TYPE_COUNT] = {
    1837, 1840, 1843, 1846, 1849, 1852, 1855, 1858, 1861, 1864, 1867, 1870, 1873, 1876, 2100, 2101, 3442,
};

struct STypeMapping
{
    int nFrom;
    int nTo;
};

constexpr STypeMapping SPECIAL_UNIT_TYPES[] = {
    {112, 26}, {113, 24}, {114, 23}, {115, 25}, {116, 44},
};

constexpr STypeMapping UPGRADE_UNIT_TYPES[] = {
    {2, 73}, {10, 41}, {13, 15}, {39, 15}, {72, 15}, {20, 60}, {59, 60}, {42, 37},
};

// The first matching row wins and its result is not looked up again, so 13 gives 15 in a single
// step.
template <size_t N> int MapType(const STypeMapping (&table)[N], int nValue)
{
    for (const STypeMapping& row : table)
        if (row.nFrom == nValue)
            return row.nTo;
    return NO_UNIT_TYPE;
}

bool IsTerrainType(int nType)
{
    return nType >= 0 && nType < TERRAIN_TYPE_COUNT;
}
} // namespace

int GetHeroLevelXP(int nLevel)
{
    return gpConstArray->GetInt(HERO_LEVEL_XP_MULTIPLIER) * (nLevel - 1) * nLevel;
}

int GetLevelXP(int nLevel)
{
    return nLevel * (nLevel + 1) * 50;
}

// Searching downward makes the first threshold met the highest one: 299 misses level 2 (300) but
// meets level 1 (100), so the answer is 1.
int GetLevelForXP(int nXP)
{
    for (int nLevel = MAX_FORM_LEVEL; nLevel >= 1; --nLevel)
        if (GetLevelXP(nLevel) <= nXP)
            return nLevel;
    return 0;
}

float GetUnitLevelFactor(const CUnit* pUnit)
{
    if (!pUnit || pUnit->m_Properties.m_nRank < 4)
        return 1.0f;
    return pUnit->m_Properties.m_nRank < 10 ? pUnit->m_Properties.m_fRankFactor4 : pUnit->m_Properties.m_fRankFactor10;
}

unsigned int GetTerrainTypeNameID(int nType)
{
    return IsTerrainType(nType) ? TERRAIN_NAME_IDS[nType] : 0;
}

unsigned int GetTerrainTypeDescriptionID(int nType)
{
    return IsTerrainType(nType) ? TERRAIN_DESCRIPTION_IDS[nType] : 0;
}

CString GetTerrainTypeName(int nType)
{
    return IsTerrainType(nType) ? LoadDllString(TERRAIN_NAME_IDS[nType]) : CString();
}

CString GetTerrainTypeDescription(int nType)
{
    return IsTerrainType(nType) ? LoadDllString(TERRAIN_DESCRIPTION_IDS[nType]) : CString();
}

int MapSpecialUnitType(int nValue)
{
    return MapType(SPECIAL_UNIT_TYPES, nValue);
}

int MapUpgradeUnitType(int nType)
{
    return MapType(UPGRADE_UNIT_TYPES, nType);
}

bool MakeFolderForPath(const CString& sPath)
{
    // ReverseFind gives -1 for a missing separator, so the larger result is the last separator of
    // either kind.
    const int nSlash = std::max(sPath.ReverseFind('\\'), sPath.ReverseFind('/'));
    if (nSlash < 0)
        return false;
    const CString sFolder = sPath.Left(nSlash);
    // A path such as "/file" has its only slash at 0, which leaves no folder part.
    if (sFolder.IsEmpty())
        return false;
    std::string sResolved;
    if (ResolvePath(static_cast<const char*>(sFolder), EPathOrigin::Program, sResolved) != EPathVerdict::Ok)
        return false;
    std::error_code error;
    const std::filesystem::path folder(sResolved);
    std::filesystem::create_directories(folder, error);
    // The result of create_directories is not used because it is also false for a folder that
    // already exists. The error is tested first, since is_directory overwrites it.
    return !error && std::filesystem::is_directory(folder, error);
}
