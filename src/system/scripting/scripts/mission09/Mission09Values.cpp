#include "system/scripting/scripts/mission09/Mission09Values.h"

CArmy* gpMission09FatamidArmy = nullptr;
bool gbMission09FatamidArmyFleeing = false;
