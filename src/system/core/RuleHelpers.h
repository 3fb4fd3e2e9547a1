#pragma once
// Small rule functions that several subsystems share: experience levels of forms and heroes,
// the texts of ground types, the unit types the campaign screens map to, and making the folder
// of a file path. They read the constant table and the string table and nothing of a battle.

#include "platform/mfc/String.h"

// Experience needed for hero level n: the multiplier x (n - 1) x n.
int GetHeroLevelXP(int nLevel);
// Experience needed for form level n: n x (n + 1) x 50.
int GetLevelXP(int nLevel);
// The highest form level from 10 down to 1 that the experience reaches; 0 below level 1.
int GetLevelForXP(int nXP);

class CUnit;
// The factor of a unit's experience level: 1.0 below level 4 and for none, then its level-4
// factor up to level 9 and its level-10 factor from level 10.
float GetUnitLevelFactor(const CUnit* pUnit);

// Ground types 0 to 16; any other value has an empty text.
constexpr int TERRAIN_TYPE_COUNT = 17;
// The string-table numbers of a ground type's name and description; 0 for no such type.
unsigned int GetTerrainTypeNameID(int nType);
unsigned int GetTerrainTypeDescriptionID(int nType);
CString GetTerrainTypeName(int nType);
CString GetTerrainTypeDescription(int nType);

// The unit type that a special value and an upgradeable unit type stand for; 121 (none) for
// every other value.
int MapSpecialUnitType(int nValue);
int MapUpgradeUnitType(int nType);

// Creates the folder of a path (the part before its last slash or backslash, with the parents
// it needs); false when the path names no folder or the folder cannot be made.
bool MakeFolderForPath(const CString& sPath);
