/*
 * Stores and loads what the kinds of building share: footprint, values, texts and the fields stood
 * on. Fields travel as indices and are looked up in gpHexaMap on load, so the map needs its fields
 * first. The two branches must keep the same order of values.
 */
#include "system/campaign/strategy/Building.h"

#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/strategy/StrategyStream.h"

#include <algorithm>

void CBuilding::SetDefaultLayout()
{
    m_Layout.Resize(1, 1);
    m_Layout.SetCell(0, 0, 1);
    m_Layout.SetOrigin(0, 0);
}

void CBuilding::Serialize(CSLBuffer& buffer)
{
    m_Layout.Serialize(buffer);
    if (buffer.IsStoring())
    {
        buffer.PutULong(m_nKind);
        buffer.PutInt(m_nB1);
        buffer.PutString(m_sName);
        buffer.PutInt(m_nB2);
        buffer.PutInt(m_nB3);
        buffer.PutInt(m_nB4);
        buffer.PutString(m_sSecondText);
        buffer.PutBool(m_bFlag);
        buffer.PutInt(m_aFields.GetCount());
        for (CHexaField* pField : m_aFields)
            buffer.PutInt(pField->GetIndex());
    }
    else
    {
        buffer.GetULong(m_nKind);
        buffer.GetInt(m_nB1);
        buffer.GetString(m_sName);
        buffer.GetInt(m_nB2);
        buffer.GetInt(m_nB3);
        buffer.GetInt(m_nB4);
        buffer.GetString(m_sSecondText);
        buffer.GetBool(m_bFlag);
        m_aFields.RemoveAll();
        int nCount = 0;
        buffer.GetInt(nCount);
        RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "Building fields");
        for (int i = 0; i < nCount; ++i)
        {
            int nIndex = -1;
            buffer.GetInt(nIndex);
            // Without a map, each index is still read to keep the stream in step, but no field is
            // linked.
            CHexaField* pField = gpHexaMap ? gpHexaMap->GetField(nIndex) : nullptr;
            if (!pField)
                continue;
            // Links both ways: the field points to the building and the building lists the field.
            pField->SetBuilding(this);
            m_aFields.Add(pField);
        }
    }
    OnSerialized();
}
