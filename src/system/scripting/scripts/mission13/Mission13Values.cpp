/*
 * Gives the shared values their starting state: no attack begun, no counter running and no
 * carrier.
 */
#include "system/scripting/scripts/mission13/Mission13Values.h"

#include "system/scripting/MissionPatterns.h"
#include "system/forces/players/FormLink.h"

bool gbMission13SecondAttackStarted = false;
bool gbMission13FourthAttackStarted = false;
DWORD giMission13ThirdAttackTimer = MissionScript::NO_COUNTER;
CFormLink gpMission13RelicCarrier;
