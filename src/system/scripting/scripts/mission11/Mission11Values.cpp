/*
 * Both flags start false and are shared by the mission's scripts.
 */
#include "system/scripting/scripts/mission11/Mission11Values.h"

bool gbMission11CatapultDone = false;
bool gbMission11CampAttacked = false;
