#pragma once
// The 121 unit-type templates: one read-only CEgysegtulajdonsag per unit type, built at library
// load, each with its template key (the name under which set-up files ask for it). Apart from
// the formation lists, which the core's start fills, a template never changes; every soldier,
// hero and form works on a copy.

#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTypes.h"

// The template of a unit type; any value outside 0 to 120, 121 included, gives type 13's.
// Never null; the template is shared and must not be changed.
const CEgysegtulajdonsag* GetUnitTypeProperties(EGYSEGTIPUS eType);

// The template key of a unit type ("c_seljuk_light_horsemen" for 0, ...); null outside 0 to 120.
const char* GetUnitTemplateKey(EGYSEGTIPUS eType);

// The writable template, for the rule-table builders of the core's start alone; null outside
// 0 to 120.
CEgysegtulajdonsag* GetUnitTemplateForBuild(EGYSEGTIPUS eType);
