/*
 * Defines the state that the mission 05 scripts share, with both counters starting as not running.
 */
#include "system/scripting/scripts/mission05/Mission05Values.h"

#include "system/scripting/MissionPatterns.h"

bool gbMission05BeaconLit = false;
DWORD giMission05FirstAttackTimer = MissionScript::NO_COUNTER;
DWORD giMission05RescueTimer = MissionScript::NO_COUNTER;
const D3DXVECTOR2 gMission05BeaconPoint(-5388.0f, -4513.0f);
