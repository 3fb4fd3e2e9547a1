/*
 * Both lookups check the range of a type number first, so an unknown one yields null or a capacity
 * of 0 instead of indexing past the records.
 */
#include "system/gamedata/GameDataLinks.h"

#include "system/foundation/Logger.h"
#include "system/gamedata/FormationLayout.h"

#include <cstdarg>

const CEgysegtulajdonsag* UnitTemplateOfType(int nType)
{
    return IsUnitType(nType) ? GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nType)) : nullptr;
}

int FormationCapacity(int nFormationType)
{
    if (nFormationType < 0 || nFormationType >= FORMATION_TYPE_COUNT)
        return 0;
    return gFormationData[nFormationType].m_nCapacity;
}
