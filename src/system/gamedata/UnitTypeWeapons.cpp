/*
 * Finds a unit type's weapon records by building their names from a template key, after mapping
 * variants to the type whose records they share.
 */
#include "system/gamedata/UnitTypeWeapons.h"

#include "system/gamedata/SetupNames.h"
#include "system/gamedata/UnitTexts.h"

namespace
{
// A run of unit types that carry the records of the first type of the run.
struct SSharedWeapons
{
    int nOwner;
    int nFirst;
    int nLast;
};

// Type 45 needs two rows because 72 to 78 lie between its variants. No owner falls inside a listed
// range, so one lookup suffices.
const SSharedWeapons kSharedWeapons[] = {
    {12, 111, 111}, {14, 110, 110}, {19, 119, 119}, {22, 84, 88},  {23, 114, 114}, {24, 113, 113},
    {25, 115, 115}, {26, 112, 112}, {32, 89, 93},   {44, 116, 116}, {45, 68, 71},  {45, 79, 83},
    {49, 108, 108}, {52, 107, 107}, {58, 109, 109}, {74, 118, 118}, {97, 98, 101}, {102, 103, 106},
};

constexpr int LAST_UNIT_TYPE = 120;

int WeaponOwner(int nUnitType)
{
    for (const SSharedWeapons& shared : kSharedWeapons)
        if (nUnitType >= shared.nFirst && nUnitType <= shared.nLast)
            return shared.nOwner;
    return nUnitType;
}
} // namespace

bool GetUnitTypeWeapons(int nUnitType, const SWeaponDesc*& pPrimary, const SWeaponDesc*& pSecondary)
{
    pPrimary = nullptr;
    pSecondary = nullptr;
    if (nUnitType < 0 || nUnitType > LAST_UNIT_TYPE)
        return false;
    const CString sName = "f_" + GetUnitTypeTemplateName(WeaponOwner(nUnitType));
    // The plain name is tried first; only without it are the bow and dagger names. A missing
    // secondary stays null and the result is still true.
    if ((pPrimary = FindWeaponTemplateByName(sName)) != nullptr)
        pSecondary = FindWeaponTemplateByName(sName + "_kozelharc");
    else if ((pPrimary = FindWeaponTemplateByName(sName + "_ij")) != nullptr)
        pSecondary = FindWeaponTemplateByName(sName + "_tor");
    return pPrimary != nullptr;
}
