#pragma once
// Reads of the constant table for the spell classes' properties. A spell may be built before
// the table exists (a prototype asked for its name), so a missing table reads as 0.

#include "system/foundation/constants/ConstCatalogue.h"

int SpellConstInt(int nIndex);
unsigned int SpellConstUInt(int nIndex);
// The table keeps cooldowns in seconds; spells keep them in milliseconds.
unsigned int SpellCooldownMs(int nIndex);

// Keys the constant table never registers: the slots keep the table's initial 0, so the
// defensive-strategy and heavy-infantry bonuses are 0 unless a slot is given a value.
enum EUnregisteredSpellConst : int
{
    SPELL_DEFENSIVE_STRATEGY_ARMOUR_BONUS_DEFAULT = 2390,
    SPELL_DEFENSIVE_STRATEGY_ARMOUR_BONUS_UPGRADE_PER_LEVEL = 2391,
    SPELL_DEFENSIVE_STRATEGY_SHOOTING_ARMOUR_BONUS_DEFAULT = 2392,
    SPELL_DEFENSIVE_STRATEGY_SHOOTING_ARMOUR_BONUS_UPGRADE_PER_LEVEL = 2393,
    SPELL_DEFENSIVE_STRATEGY_RESISTANCE_BONUS_DEFAULT = 2394,
    SPELL_DEFENSIVE_STRATEGY_RESISTANCE_BONUS_UPGRADE_PER_LEVEL = 2395,
    SPELL_HEAVYINFANTRY_ARMOUR_BONUS_PERCENT = 2396,
    SPELL_HEAVYINFANTRY_DAMAGE_BONUS_PERCENT = 2397
};
