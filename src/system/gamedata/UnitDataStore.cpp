/*
 * Keeps the factor records in a map that a reset or a load replaces as a whole. Lookups go through
 * Find, which adds no entry, so asking for an unknown type does not change what is saved later.
 */
#include "system/gamedata/UnitDataStore.h"

#include "system/gamedata/CampaignStream.h"
#include "system/gamedata/GameDataLinks.h"

CUnitDataStore::CUnitDataStore()
{
    Reset();
}

void CUnitDataStore::Reset()
{
    m_mapUnitData.RemoveAll();
    for (int t = 0; t < UNIT_TYPES; ++t)
        m_mapUnitData[t] = CUnitData();
}

CUnitData* CUnitDataStore::GetUnitData(int nType)
{
    const auto it = m_mapUnitData.Find(nType);
    return it == m_mapUnitData.end() ? nullptr : &it->second;
}

const CUnitData* CUnitDataStore::GetUnitData(int nType) const
{
    const auto it = m_mapUnitData.Find(nType);
    return it == m_mapUnitData.end() ? nullptr : &it->second;
}

void CUnitDataStore::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutUInt(static_cast<UINT>(m_mapUnitData.GetCount()));
        for (auto& [nType, data] : m_mapUnitData)
        {
            const int nKey = nType;
            buffer.PutBlock(&nKey, sizeof(nKey));
            data.Serialize(buffer);
        }
        return;
    }
    m_mapUnitData.RemoveAll();
    UINT nCount = 0;
    if (!buffer.GetUInt(nCount))
        return;
    for (UINT i = 0; i < nCount; ++i)
    {
        CUnitData data;
        int nKey = 0;
        RequireRead(buffer.GetBlock(&nKey, sizeof(nKey)), "CUnitDataStore::Serialize");
        if (!IsUnitType(nKey))
            throw CString("CUnitDataStore::Serialize: unit type out of range");
        data.Serialize(buffer);
        // A repeated key overwrites the earlier record. A type absent from the save stays absent
        // after the load, so GetUnitData then gives null for it.
        m_mapUnitData[nKey] = data;
    }
}
