#include "system/gamedata/MissionObjective.h"

#include "system/gamedata/CampaignStream.h"
#include "system/gamedata/GameDataLinks.h"

CString CMissionObjective::GetTitle() const
{
    return LoadDllString(m_nTitle);
}

CString CMissionObjective::GetDescription() const
{
    return LoadDllString(m_nDescription);
}

void CMissionObjective::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutULong(static_cast<ULONG>(m_nState));
        buffer.PutUInt(m_nTitle);
        buffer.PutUInt(m_nDescription);
        buffer.PutUInt(static_cast<UINT>(m_aPoints.GetCount()));
        for (const CPoint& point : m_aPoints)
        {
            const LONG anXY[2] = {point.x, point.y};
            buffer.PutBlock(anXY, sizeof(anXY));
        }
        return;
    }
    ULONG nState = 0;
    RequireRead(buffer.GetULong(nState) && buffer.GetUInt(m_nTitle) && buffer.GetUInt(m_nDescription),
                "CMissionObjective::Serialize");
    m_nState = static_cast<int>(nState);
    m_aPoints.RemoveAll();
    UINT nCount = 0;
    if (!buffer.GetUInt(nCount))
        return;
    for (UINT i = 0; i < nCount; ++i)
    {
        LONG anXY[2] = {0, 0};
        RequireRead(buffer.GetBlock(anXY, sizeof(anXY)), "CMissionObjective::Serialize");
        m_aPoints.Add(CPoint(anXY[0], anXY[1]));
    }
}
