#pragma once
// What the scripts of mission 05, the allied camp's defence and the counter-attack, share: the
// watch tower's signal fire, the game-clock counters of the first attack and of the relief
// force's turn on the leader (-1 while not started), where the fire stands, and the forms by
// index and name. The win script saves the values and its destructor resets them.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"

extern bool gbMission05BeaconLit;
extern DWORD giMission05FirstAttackTimer;
extern DWORD giMission05RescueTimer;
extern const D3DXVECTOR2 gMission05BeaconPoint;

namespace Mission05
{
constexpr int MISSION = 5;
constexpr int CAMP_PLAYER = 2;
constexpr int TOWER_GUARD_FIRST = 8;
constexpr int TOWER_GUARD_COUNT = 2;
constexpr int LEADER_FORM = 10;
constexpr int LEADER_ARMY_COUNT = 3;
constexpr int MAIN_ARMY_FIRST = 13;
constexpr int MAIN_ARMY_COUNT = 12;
constexpr int ALLIED_HERO_FORM = 2;
constexpr int OBJECTIVE_HERO_SURVIVES = 9;
constexpr int OBJECTIVE_WATCHTOWER = 10;
constexpr int OBJECTIVE_KILL_LEADER = 11;
constexpr int WIDE_ENGAGE_RADIUS = 3500;
constexpr const char* FATAMID_LEADER = "Fatimid_Leader";
// Unit types and formation types of the game data.
constexpr int FATAMID_HORSEMEN = 17;
constexpr int SELJUK_INFANTRY_HERO = 6;
constexpr int VARANDEL_KNIGHTS = 59;
constexpr int FORMATION_BLOCK = 0;
constexpr int FORMATION_WEDGE = 1;
} // namespace Mission05
