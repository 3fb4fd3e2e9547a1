#pragma once
// What the texts, the battle set-up and the campaign records take from their neighbours: the
// string table, the unit-type templates, the weapon record and the formation capacities. One
// place, so that the records do not depend on how those neighbours store them.

#include "platform/mfc/String.h"
#include "system/foundation/AMap.h"
#include "system/gamedata/standin/UnitRecordStandIn.h"

CString LoadDllString(unsigned int nNumber);
bool ReadKeyValueFile(const char* pszPath, AMap<CString, CString, CString>& map);

// Logs an error of the game data on the kernel channel, through the game core's logger or,
// before a core exists, the game shell's; nothing when neither exists.
void LogGameDataError(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

constexpr int UNIT_TYPE_COUNT = 121;
constexpr int NO_UNIT_TYPE = 121;
constexpr int FORMATION_TYPE_COUNT = 13;

// The global template of a unit type 0 to 120; null for any other value.
CEgysegtulajdonsag* UnitTemplateOfType(int nType);
// The number of slots of a formation type 0 to 12; 0 for any other value.
int FormationCapacity(int nFormationType);

// The ten stored values of a weapon record, in field order.
struct SWeaponValues
{
    int aFirst[4];
    float fFifth;
    int nRange;
    int aLast[4];
};
SWeaponDesc MakeWeaponDesc(const SWeaponValues& values);
