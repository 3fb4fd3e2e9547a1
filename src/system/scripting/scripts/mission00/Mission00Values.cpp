/*
 * Defines mission 00's four shared counters, which hold NO_COUNTER until a script starts them.
 */
#include "system/scripting/scripts/mission00/Mission00Values.h"

#include "system/scripting/MissionPatterns.h"

DWORD giMission00HiddenSpottedTimer = MissionScript::NO_COUNTER;
DWORD giMission00HiddenDestroyedTimer = MissionScript::NO_COUNTER;
DWORD giMission00PassTakenTimer = MissionScript::NO_COUNTER;
DWORD giMission00FordDestroyedTimer = MissionScript::NO_COUNTER;
