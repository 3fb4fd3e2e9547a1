#pragma once
// Every mission script that is written, for the factory.

#include "system/scripting/scripts/mission01/Mission01Ally.h"
#include "system/scripting/scripts/mission01/Mission01Ambushers.h"
#include "system/scripting/scripts/mission01/Mission01InvasionArmy.h"
#include "system/scripting/scripts/mission01/Mission01Loader.h"
#include "system/scripting/scripts/mission01/Mission01ObjKillVillagers.h"
#include "system/scripting/scripts/mission01/Mission01Villagers.h"
#include "system/scripting/scripts/mission01/Mission01Win.h"
#include "system/scripting/scripts/mission07/Mission07Corwyn.h"
#include "system/scripting/scripts/mission07/Mission07FatamidDeputy.h"
#include "system/scripting/scripts/mission07/Mission07Loader.h"
#include "system/scripting/scripts/mission07/Mission07MainArmies.h"
#include "system/scripting/scripts/mission07/Mission07ObjDefendCorwyn.h"
#include "system/scripting/scripts/mission07/Mission07ObjFindFatamidDeputy.h"
#include "system/scripting/scripts/mission07/Mission07ObjKillFatamidDeputy.h"
#include "system/scripting/scripts/mission07/Mission07SubArmy.h"
#include "system/scripting/scripts/mission07/Mission07Win.h"
