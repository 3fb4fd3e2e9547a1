/*
 * Gives the shared values their starting state: no counter, trap not fired.
 */
#include "system/scripting/scripts/mission06/Mission06Values.h"

#include "system/scripting/MissionPatterns.h"

DWORD giMission06CampTimer = MissionScript::NO_COUNTER;
bool gbMission06TrapFired = false;
