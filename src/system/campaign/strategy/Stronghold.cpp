/*
 * Ties a stronghold to its fields and partition and moves its state through a save buffer. Store
 * and Load must keep the same order: marker, field index, name, entry count, then key and value
 * pairs. Load attaches through the strategic map, so the map and its partitions have to be in
 * place first.
 */
#include "system/campaign/strategy/Stronghold.h"

#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/strategy/Partition.h"
#include "system/campaign/strategy/StrategyStream.h"

void CStronghold::AttachToField(CHexaField* pField)
{
    if (!pField)
        return;
    // The centre is kept even when the field has no partition; in that case nothing is marked.
    m_pCentreField = pField;
    m_pPartition = pField->GetPartition();
    if (!m_pPartition)
        return;
    m_pPartition->SetStronghold(this);
    pField->SetStronghold(this);
    for (int s = 0; s < CHexaField::NEIGHBOURS; ++s)
        if (CHexaField* pNeighbour = pField->GetNeighbour(s))
            pNeighbour->SetStronghold(this);
}

void CStronghold::Serialize(CSLBuffer& buffer)
{
    try
    {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    }
    catch (int nNumber)
    {
        // A wrong marker arrives here as 353 and leaves as "Stronghold 353 line".
        CString sText;
        sText.Format("Stronghold %d line", nNumber);
        throw sText;
    }
    catch (const CString&)
    {
        // Without this handler the catch-all below would replace the inner text.
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CStronghold::Serialize");
    }
}

void CStronghold::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_pCentreField ? m_pCentreField->GetIndex() : -1);
    buffer.PutString(m_sName);
    buffer.PutUInt(static_cast<UINT>(m_mapValues.size()));
    for (const auto& [nKey, nValue] : m_mapValues)
    {
        buffer.PutBlock(&nKey, sizeof(nKey));
        buffer.PutBlock(&nValue, sizeof(nValue));
    }
}

void CStronghold::Load(CSLBuffer& buffer)
{
    if (!CheckSerializeMarker(buffer))
        throw FAIL_MARKER;
    int nIndex = -1;
    buffer.GetInt(nIndex);
    AttachToField(gpHexaMap ? gpHexaMap->GetField(nIndex) : nullptr);
    buffer.GetString(m_sName);
    m_mapValues.clear();
    UINT nCount = 0;
    buffer.GetUInt(nCount);
    // A pair takes 8 bytes: with 40 bytes left, a count of 6 throws before any entry is read.
    RequireStrategyCount(buffer, nCount, 8, "Stronghold");
    for (UINT i = 0; i < nCount; ++i)
    {
        DWORD nKey = 0;
        DWORD nValue = 0;
        if (!buffer.GetBlock(&nKey, sizeof(nKey)) || !buffer.GetBlock(&nValue, sizeof(nValue)))
            throw CString("Stronghold: an entry is missing");
        // A repeated key keeps its last value.
        m_mapValues[nKey] = nValue;
    }
}
