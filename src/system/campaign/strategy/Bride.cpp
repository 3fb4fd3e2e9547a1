/*
 * Reads and writes a bride's record in one fixed field order, and ties her to a hero only when
 * that hero already names her as his bride.
 */
#include "system/campaign/strategy/Bride.h"

#include "system/campaign/strategy/StrategyStream.h"
#include "system/forces/units/Hero.h"

void CBride::Serialize(CSLBuffer& buffer)
{
    SerializeMagic(buffer);
    if (buffer.IsStoring())
    {
        PutBlockList(buffer, m_aAbilities);
        buffer.PutULong(m_nKindValue);
        buffer.PutString(m_sFirstText);
        buffer.PutString(m_sSecondText);
        buffer.PutInt(m_nValue);
        return;
    }
    GetBlockList(buffer, m_aAbilities, "Bride abilities");
    buffer.GetULong(m_nKindValue);
    buffer.GetString(m_sFirstText);
    buffer.GetString(m_sSecondText);
    buffer.GetInt(m_nValue);
}

void CBride::LinkToHero(CHero* pHero)
{
    // A null hero, or one with another bride, leaves the earlier link as it is.
    if (pHero && pHero->GetBride() == this)
        m_pHero = pHero;
}
