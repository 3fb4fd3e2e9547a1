/*
 * Gives the mission's shared flags their storage, both false at start.
 */
#include "system/scripting/scripts/mission08/Mission08Values.h"

bool gbMission08GlobalAlarm = false;
bool gbMission08MainArmyGivenToAI = false;
