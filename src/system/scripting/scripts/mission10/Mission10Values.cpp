/*
 * Defines the shared storm flag, false until the storm script raises it.
 */
#include "system/scripting/scripts/mission10/Mission10Values.h"

bool gbMission10SandStormGone = false;
