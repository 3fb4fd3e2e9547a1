/*
 * Gives spell code reads of the constant table that need no null test of gpConstArray at the call.
 */
#include "system/spells/SpellConstants.h"

#include "system/foundation/constants/ConstArray.h"

int SpellConstInt(int nIndex)
{
    return gpConstArray ? gpConstArray->GetInt(nIndex) : 0;
}

unsigned int SpellConstUInt(int nIndex)
{
    return gpConstArray ? gpConstArray->GetUInt(nIndex) : 0u;
}

unsigned int SpellCooldownMs(int nIndex)
{
    // A slot of 90 gives 90000; unsigned arithmetic wraps rather than fails for very large slots.
    return SpellConstUInt(nIndex) * 1000u;
}
