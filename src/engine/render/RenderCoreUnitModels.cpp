/*
 * Looks a unit type up in this core's table and fills an empty slot through LoadCharacter; a
 * failed load stays null, so the next loading call tries again.
 */
#include "engine/render/RenderCore.h"

#include "engine/render/UnitModelTable.h"

CMasterUnitBase* C_RenderCore::GetOrLoadMasterUnit(int nUnitType, bool bLoad, bool, C_RenderUnit*)
{
    if (nUnitType < 0 || nUnitType >= UNIT_MODEL_TYPES)
        return nullptr;
    CMasterUnitBase*& pEntry = m_apMasterUnits[nUnitType];
    if (pEntry || !bLoad)
        return pEntry;
    pEntry = LoadCharacter(static_cast<EGYSEGTIPUS>(nUnitType), m_nCoreType);
    return pEntry;
}
