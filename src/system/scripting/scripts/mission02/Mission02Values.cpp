/*
 * Defines the mission's shared state, with both counters at NO_COUNTER, which the scripts read as
 * "not yet happened".
 */
#include "system/scripting/scripts/mission02/Mission02Values.h"

#include "system/scripting/MissionPatterns.h"
#include "system/forces/players/FormLink.h"

DWORD giMission02CrossingCounter = MissionScript::NO_COUNTER;
DWORD giMission02DepartureCounter = MissionScript::NO_COUNTER;
CFormLink gpMission02RenegadeForm;
