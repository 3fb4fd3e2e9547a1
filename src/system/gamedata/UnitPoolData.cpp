/*
 * Holds both levels to one shared limit and streams them directly after the set-up record, armour
 * first in both directions.
 */
#include "system/gamedata/UnitPoolData.h"

#include "system/gamedata/CampaignStream.h"

void CUnitPoolData::SetWeaponryLevel(BYTE nLevel)
{
    if (nLevel <= MAX_LEVEL)
        m_nWeaponryLevel = nLevel;
}

void CUnitPoolData::SetArmourLevel(BYTE nLevel)
{
    if (nLevel <= MAX_LEVEL)
        m_nArmourLevel = nLevel;
}

void CUnitPoolData::Serialize(CSLBuffer& buffer)
{
    m_FormMapData.Serialize(buffer);
    if (!buffer.IsStoring())
        m_FormMapData.m_pHeroTemplate.MakeOwn();
    if (buffer.IsStoring())
    {
        buffer.PutByte(m_nArmourLevel);
        buffer.PutByte(m_nWeaponryLevel);
        return;
    }
    BYTE nArmour = 0;
    BYTE nWeaponry = 0;
    RequireRead(buffer.GetByte(nArmour) && buffer.GetByte(nWeaponry), "CUnitPoolData::Serialize");
    // Loaded levels pass through the setters, so a stored 5 is ignored and the object keeps the
    // level it had before the load.
    SetArmourLevel(nArmour);
    SetWeaponryLevel(nWeaponry);
}
