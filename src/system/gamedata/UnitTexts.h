#pragma once
// The fixed lookups from the numbers of the game data (unit types, unit categories, key
// commands, ability types) to the texts the player reads and the objects that belong to them.
// The tables hold text numbers only; every text is loaded from the string table when asked for.

#include "platform/mfc/String.h"

#include <utility>

class CHero;

// Unit types 0 to 120; any other value gives an empty text.
CString GetUnitTypeName(int nType);
CString GetUnitTypeDescription(int nType);
// The personal name of the 72 hero types; empty for every other value.
CString GetHeroName(int nType);
// The key under which set-up files ask for the type's template; empty outside 0 to 120.
CString GetUnitTypeTemplateName(int nType);
// "gpC_" and the hero's template key without "c_x_", first letter upper-cased; "Unknown" for
// every type that is no hero.
CString GetHeroVariableName(int nType);
// True for the types whose template key begins with "c_x_".
bool IsHeroUnitType(int nType);

// The mounted variant of a unit type; 121 (none) for every type without one.
int MountedVariantOfUnitType(int nType);

// The game shell's hero object of a hero type; null for other types and while no roster exists.
CHero* GetHeroByUnitType(int nType);

// TIPUS bit values and the combinations 0, 60 and 255; any other value gives an empty text.
CString GetUnitCategoryName(int nCategory);
// Key-command codes 0 to 79; any other value gives "Error".
CString GetCommandKeyName(int nCode);
// (name, description) of an ability type; placeholders for the types without texts.
std::pair<CString, CString> GetAbilityDescription(int nAbility);
