#pragma once
// Reads of the constant table for the spell classes' properties. A spell may be built before
// the table exists (a prototype asked for its name), so a missing table reads as 0.

#include "system/foundation/constants/ConstCatalogue.h"

int SpellConstInt(int nIndex);
unsigned int SpellConstUInt(int nIndex);
// The table keeps cooldowns in seconds; spells keep them in milliseconds.
unsigned int SpellCooldownMs(int nIndex);
