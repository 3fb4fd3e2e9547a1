/*
 * Defines the two shared values in their idle state: no counter, no invasion.
 */
#include "system/scripting/scripts/mission01/Mission01Values.h"

#include "system/scripting/MissionPatterns.h"

DWORD giMission01AllyCounter = MissionScript::NO_COUNTER;
bool gbMission01Invasion = false;
