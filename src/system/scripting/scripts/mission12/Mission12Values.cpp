/*
 * Defines the shared sunset counter, which starts out as NO_COUNTER.
 */
#include "system/scripting/scripts/mission12/Mission12Values.h"

#include "system/scripting/MissionPatterns.h"

DWORD giMission12SunsetTimer = MissionScript::NO_COUNTER;
