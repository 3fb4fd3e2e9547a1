/*
 * Holds 13 formation capacities: 1 at index 5, 16 at index 11, 48 elsewhere.
 */
#include "system/gamedata/standin/UnitRecordStandIn.h"

const int gaFormationCapacityStandIn[13] = {48, 48, 48, 48, 48, 1, 48, 48, 48, 48, 48, 16, 48};
