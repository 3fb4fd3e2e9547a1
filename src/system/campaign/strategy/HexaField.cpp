/*
 * Keeps a field's type in step with its passability and moves the field through the save stream.
 * Serialize picks Store or Load and turns failures into texts; each of the two hands the ruin
 * levels to its own helper. Store and Load must list the same values in the same order. Neighbours
 * are saved as indices, and a load only parks them as pending numbers.
 */
#include "system/campaign/strategy/HexaField.h"

#include "platform/mfc/String.h"
#include "system/campaign/strategy/StrategyStream.h"

void CHexaField::SetType(int nType)
{
    m_nType = nType;
    // Type 5 makes the field passable and 6 blocks it; a type outside the range, such as 7 or -1,
    // is kept but leaves passability as it was.
    if (nType >= 0 && nType <= TYPE_IMPASSABLE)
        m_bPassable = nType < TYPE_IMPASSABLE;
}

void CHexaField::Serialize(CSLBuffer& buffer)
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
        // The marker is checked before the index is read, so a marker failure on field 3 names the
        // index set earlier: "HexaField::264 (FieldIndex: 3)".
        CString sText;
        sText.Format("HexaField::%d (FieldIndex: %d)", nNumber, m_nIndex);
        throw sText;
    }
    catch (const CString&)
    {
        // Passes texts such as those of the ruin levels on unchanged; otherwise the handler below
        // would replace them.
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in HexaField::Serialize");
    }
}

void CHexaField::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_nIndex);
    buffer.PutBool(m_bF1);
    buffer.PutFloat(m_fF2);
    buffer.PutInt(m_nF3);
    buffer.PutULong(static_cast<ULONG>(m_nNameTextId));
    buffer.PutULong(static_cast<ULONG>(m_nDescriptionTextId));
    buffer.PutByte(m_nCellByteB);
    buffer.PutByte(m_nCellByteA);
    buffer.PutBool(m_bPassable);
    buffer.PutBlock(&m_vPosition, sizeof(m_vPosition));
    buffer.PutULong(static_cast<ULONG>(m_nType));
    buffer.PutULong(m_nF5);
    StoreRuinLevels(buffer);
    for (CHexaField* pNeighbour : m_apNeighbours)
        buffer.PutInt(pNeighbour ? pNeighbour->GetIndex() : -1);
}

void CHexaField::Load(CSLBuffer& buffer)
{
    if (!CheckSerializeMarker(buffer))
        throw FAIL_MARKER;
    buffer.GetInt(m_nIndex);
    buffer.GetBool(m_bF1);
    buffer.GetFloat(m_fF2);
    buffer.GetInt(m_nF3);
    // The ids are int but travel as ULONG: -1, the default, goes out as 4294967295 and is cast
    // back to -1.
    ULONG nValue = static_cast<ULONG>(m_nNameTextId);
    buffer.GetULong(nValue);
    m_nNameTextId = static_cast<int>(nValue);
    nValue = static_cast<ULONG>(m_nDescriptionTextId);
    buffer.GetULong(nValue);
    m_nDescriptionTextId = static_cast<int>(nValue);
    buffer.GetByte(m_nCellByteB);
    buffer.GetByte(m_nCellByteA);
    buffer.GetBool(m_bPassable);
    buffer.GetBlock(&m_vPosition, sizeof(m_vPosition));
    nValue = static_cast<ULONG>(m_nType);
    buffer.GetULong(nValue);
    // Set directly, not through SetType, so the passable flag read above stands even where it
    // differs from what the type implies.
    m_nType = static_cast<int>(nValue);
    buffer.GetULong(m_nF5);
    LoadRuinLevels(buffer);
    for (int& nPending : m_anPendingNeighbours)
        buffer.GetInt(nPending);
    // Buildings come later in the map's stream and set this pointer again as they load.
    m_pBuilding = nullptr;
    m_nF4 = 0;
}

// Each list as its u32 count and one 4-byte block per level.
void CHexaField::StoreRuinLevels(CSLBuffer& buffer) const
{
    buffer.PutUInt(static_cast<UINT>(m_mapRuinLevels.size()));
    for (const auto& [nKey, aLevels] : m_mapRuinLevels)
    {
        buffer.PutBlock(&nKey, sizeof(nKey));
        buffer.PutUInt(static_cast<UINT>(aLevels.GetCount()));
        for (ERuinLevel eLevel : aLevels)
        {
            const DWORD nLevel = eLevel;
            buffer.PutBlock(&nLevel, sizeof(nLevel));
        }
    }
}

void CHexaField::LoadRuinLevels(CSLBuffer& buffer)
{
    m_mapRuinLevels.clear();
    UINT nEntries = 0;
    buffer.GetUInt(nEntries);
    // 8 matches the 4-byte key and u32 count that open each entry.
    RequireStrategyCount(buffer, nEntries, 8, "HexaField ruin levels");
    for (UINT i = 0; i < nEntries; ++i)
    {
        int nKey = 0;
        if (!buffer.GetBlock(&nKey, sizeof(nKey)))
            throw CString("HexaField ruin levels: a key is missing");
        // A key that occurs twice reuses its entry; emptying it lets the later list replace the
        // earlier one.
        AArray<ERuinLevel>& aLevels = m_mapRuinLevels[nKey];
        aLevels.RemoveAll();
        UINT nLevels = 0;
        buffer.GetUInt(nLevels);
        RequireStrategyCount(buffer, nLevels, 4, "HexaField ruin levels");
        for (UINT k = 0; k < nLevels; ++k)
        {
            DWORD nLevel = 0;
            // The level is checked as a DWORD before the cast, so 256 is refused, not cut down to
            // fit.
            if (!buffer.GetBlock(&nLevel, sizeof(nLevel)) || nLevel > 0xFF)
                throw CString("HexaField ruin levels: a level is missing or out of range");
            aLevels.Add(static_cast<ERuinLevel>(nLevel));
        }
    }
}
