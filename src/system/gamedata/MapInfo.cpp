/*
 * Writes or reads a marker's six fields; both branches must keep the same order and types, and the
 * read chain stops at the first field that fails and passes false to RequireRead.
 */
#include "system/gamedata/MapInfo.h"

#include "system/gamedata/CampaignStream.h"

void SMapInfo::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutLong(m_nX);
        buffer.PutLong(m_nY);
        buffer.PutUInt(m_nText);
        buffer.PutBool(m_bWorldPosition);
        buffer.PutFloat(m_fWorldX);
        buffer.PutFloat(m_fWorldY);
        return;
    }
    RequireRead(buffer.GetLong(m_nX) && buffer.GetLong(m_nY) && buffer.GetUInt(m_nText) &&
                    buffer.GetBool(m_bWorldPosition) && buffer.GetFloat(m_fWorldX) &&
                    buffer.GetFloat(m_fWorldY),
                "SMapInfo::Serialize");
}
