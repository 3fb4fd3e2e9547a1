#pragma once
// The formation-pair tables of the forms: the distance at which an attacking form counts as
// arrived, and its approach factor, by its own and its enemy's formation type. Each pair has a
// table for the stronger and one for the weaker of the two forms.

#include "system/gamedata/UnitTypes.h"

extern const float gafAttackDistanceStronger[FORMATION_TYPE_COUNT][FORMATION_TYPE_COUNT];
extern const float gafAttackDistanceWeaker[FORMATION_TYPE_COUNT][FORMATION_TYPE_COUNT];
extern const float gafApproachStronger[FORMATION_TYPE_COUNT][FORMATION_TYPE_COUNT];
extern const float gafApproachWeaker[FORMATION_TYPE_COUNT][FORMATION_TYPE_COUNT];
