/*
 * Defines the flag mission 07's scripts share, false at first.
 */
#include "system/scripting/scripts/mission07/Mission07Values.h"

bool gbMission07SecondArmyArrived = false;
