#include "system/scripting/scripts/mission13/Mission13Values.h"

#include "system/scripting/MissionPatterns.h"

bool gbMission13SecondAttackStarted = false;
bool gbMission13FourthAttackStarted = false;
DWORD giMission13ThirdAttackTimer = MissionScript::NO_COUNTER;
CForm* gpMission13RelicCarrier = nullptr;
