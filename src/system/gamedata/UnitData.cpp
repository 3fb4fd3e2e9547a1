/*
 * Stores or loads the two factors in one fixed order; loading passes each read's result to
 * RequireRead with the method's name.
 */
#include "system/gamedata/UnitData.h"

#include "system/gamedata/CampaignStream.h"

void CUnitData::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutFloat(m_fRecruitPriceFactor);
        buffer.PutFloat(m_fReplenishPriceFactor);
        return;
    }
    RequireRead(buffer.GetFloat(m_fRecruitPriceFactor), "CUnitData::Serialize");
    RequireRead(buffer.GetFloat(m_fReplenishPriceFactor), "CUnitData::Serialize");
}
