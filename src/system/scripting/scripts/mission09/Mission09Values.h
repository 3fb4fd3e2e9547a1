#pragma once

#include "system/forces/players/ArmyLink.h"
// What the scripts of mission 09 share: the Fatamid army, once the Fatamida script has made it,
// and whether it flees. The win script owns, saves and resets them.

class CArmy;

extern CArmyLink gpMission09FatamidArmy; // player 2's; not owned
extern bool gbMission09FatamidArmyFleeing;
