#pragma once
// Every mission script that is written, for the factory.

#include "system/scripting/scripts/mission01/Mission01Ally.h"
#include "system/scripting/scripts/mission01/Mission01Ambushers.h"
#include "system/scripting/scripts/mission01/Mission01InvasionArmy.h"
#include "system/scripting/scripts/mission01/Mission01Loader.h"
#include "system/scripting/scripts/mission01/Mission01ObjKillVillagers.h"
#include "system/scripting/scripts/mission01/Mission01Villagers.h"
#include "system/scripting/scripts/mission01/Mission01Win.h"
#include "system/scripting/scripts/mission00/Mission00IndependentEventInfos.h"
#include "system/scripting/scripts/mission00/Mission00Loader.h"
#include "system/scripting/scripts/mission00/Mission00Recapturers.h"
#include "system/scripting/scripts/mission00/Mission00Skirmishers.h"
#include "system/scripting/scripts/mission00/Mission00Win.h"
