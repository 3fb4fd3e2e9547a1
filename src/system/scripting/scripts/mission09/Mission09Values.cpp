/*
 * Defines the shared values, which start as no army and not fleeing.
 */
#include "system/scripting/scripts/mission09/Mission09Values.h"
#include "system/forces/players/ArmyLink.h"

CArmyLink gpMission09FatamidArmy;
bool gbMission09FatamidArmyFleeing = false;
