#pragma once
// What the texts, the battle set-up and the campaign records take from their neighbours: the
// string table, the key=value reader, the unit-type templates, the weapon record, the formation
// capacities and the logger. One place, so that the records do not depend on how those
// neighbours store them.

#include "platform/mfc/String.h"
#include "system/foundation/files/KeyValueFile.h"
#include "system/foundation/Logger.h"
#include "system/foundation/StringTable.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTypes.h"
#include "system/gamedata/WeaponDesc.h"

// Unit types as the set-up records count them.
constexpr int UNIT_TYPES = static_cast<int>(UNIT_TYPE_COUNT);
constexpr int NO_UNIT_TYPE = static_cast<int>(UNIT_TYPE_NONE);

// True for 0 to 120; the unsigned comparison makes negative values fall outside too.
inline bool IsUnitType(int nType)
{
    return static_cast<unsigned int>(nType) < UNIT_TYPE_COUNT;
}

// The shared template of a unit type 0 to 120; null for any other value.
const CEgysegtulajdonsag* UnitTemplateOfType(int nType);
// The number of slots of a formation type 0 to 12; 0 for any other value.
int FormationCapacity(int nFormationType);
