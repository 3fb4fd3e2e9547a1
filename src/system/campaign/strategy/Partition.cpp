/*
 * Builds a partition, manages what it owns and moves its designer's part to and from the map file.
 * Saving builds the record in a memory buffer and puts its length in front; loading cuts out that
 * many bytes and parses them by the map's version. StoreMapRecord and LoadMapRecord must keep the
 * same order of values. Fields are named in the record by number only, so a load leaves a
 * main-field position and a list of pending indices, to be resolved once the fields exist.
 */
#include "system/campaign/strategy/Partition.h"

#include "system/campaign/strategy/Disease.h"
#include "system/campaign/strategy/Facility.h"
#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/RoyalCity.h"
#include "system/campaign/strategy/Stronghold.h"
#include "system/campaign/strategy/StrategyStream.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/time/RandomGenerator.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Map versions from which the parts of the map-file record are read.
constexpr BYTE V_DROPPED_FLOATS = 29;
// Each limit is the first version with the part, or for the V_NO_ names the first without it.
constexpr BYTE V_DESIGNER_INTS = 29;
constexpr BYTE V_FACTORS = 44;
constexpr BYTE V_UNIT_TYPES = 82;
constexpr BYTE V_NO_DROPPED_FLOATS = 84;
constexpr BYTE V_TEXTS = 90;
constexpr BYTE V_SECOND_FIELDS = 93;
constexpr BYTE V_DESCRIPTION = 101;
constexpr BYTE V_NO_EXTRA_WORD = 111;

constexpr DWORD COLOUR_ALPHA = 0x5F;

// Packs alpha, red, green and blue from the top byte down: red 16, green 32 and blue 48 give
// 0x5F102030. Red is drawn with half the bound of the others.
DWORD DrawColour()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const int nRed = random.RandInt(RANDOM_VISUALS, 128, "Partition", 70);
    const int nGreen = random.RandInt(RANDOM_VISUALS, 256, "Partition", 71);
    const int nBlue = random.RandInt(RANDOM_VISUALS, 256, "Partition", 72);
    return (COLOUR_ALPHA << 24) | (static_cast<DWORD>(nRed) << 16) | (static_cast<DWORD>(nGreen) << 8) |
           static_cast<DWORD>(nBlue);
}

// Reads a signed number into an unsigned slot, so a stored -1 is kept as 0xFFFFFFFF. It is the
// counterpart of the PutInt casts in StoreMapRecord.
void GetSigned(CSLBuffer& buffer, ULONG& nValue)
{
    int n = static_cast<int>(nValue);
    buffer.GetInt(n);
    nValue = static_cast<ULONG>(n);
}
} // namespace

CPartition::CPartition()
{
    // Slot 0 is unused, so D1 is 2, D4 is 1, D5 is 20000, D6 is 10000 and D9 is 1. Maps before
    // version 44 carry neither D5 nor D9, and a new partition loaded from one keeps these.
    m_anDesigner = {0, 2, 0, 0, 1, 20000, 10000, 0, 0, 1};
    m_mapFactors[0] = 1.0f;
    m_nColour = DrawColour();
    ResetValues();
}

CPartition::~CPartition()
{
    DeleteFacilities();
}

// The partition owns its facilities. The list is emptied as well, so that a reload followed by the
// destructor does not delete them twice.
void CPartition::DeleteFacilities()
{
    for (CFacility* pFacility : m_aFacilities)
        delete pFacility;
    m_aFacilities.RemoveAll();
}

CFacility* CPartition::CreateFacility(ULONG)
{
    return nullptr;
}

void CPartition::SetDisease(CDisease* pDisease)
{
    m_pDisease.reset(pDisease);
}

void CPartition::SetRoyalCity(CRoyalCity* pRoyalCity)
{
    m_pRoyalCity.reset(pRoyalCity);
}

void CPartition::SetOwnStronghold(CStronghold* pStronghold)
{
    // The comparison must come before the reset, while the old pointer is still held. A stronghold
    // of another partition set through SetStronghold differs from the own one and stays.
    if (m_pStronghold == m_pOwnStronghold.get())
        m_pStronghold = pStronghold;
    m_pOwnStronghold.reset(pStronghold);
}

void CPartition::SetRulers(CRuler* pOwner, CRuler* pSecond, const AArray<CRuler*>& aRulers)
{
    m_pOwnerRuler = pOwner;
    m_pSecondRuler = pSecond;
    m_aRulers = aRulers;
}

// Field list

void CPartition::AddField(CHexaField* pField)
{
    if (IndexOfField(pField) < 0)
        m_aFields.Add(pField);
    m_pMainField = pField;
}

int CPartition::IndexOfField(const CHexaField* pField) const
{
    for (int i = 0; i < m_aFields.GetCount(); ++i)
        if (m_aFields[i] == pField)
            return i;
    return -1;
}

void CPartition::SetMainFieldFromStoredPosition()
{
    // The position counts within the partition's own fields, not the map's, so those must be
    // listed first. With three fields, 0 to 2 give a field, and -1 or 3 gives none.
    const int nPos = m_nStoredMainFieldPos;
    m_pMainField = (nPos >= 0 && nPos < GetFieldCount()) ? m_aFields[nPos] : nullptr;
}

// The map file

void CPartition::SaveToMapFile(CCryptedFile& file, BYTE nVersion)
{
    // The length goes in front of the record and is known only once the record is complete, hence
    // the buffer in memory.
    CSLMemBuffer buffer(true, false);
    Serialize(buffer, true, nVersion);
    buffer.Flush();
    file.WriteDWord(static_cast<DWORD>(buffer.GetLength()));
    file.Write(buffer.GetData(), static_cast<UINT>(buffer.GetLength()));
}

bool CPartition::LoadFromMapFile(CCryptedFile& file, BYTE nVersion)
{
    DWORD nLength = 0;
    file.ReadDWord(nLength);
    // Checked before the bytes are allocated, and against what is left: at position 900 of 1000, a
    // length of 200 exceeds 100 and is refused.
    if (nLength > file.GetSize() - file.GetPosition())
    {
        CoreLog(LOG_KERNEL, 0, "Partition: record length %u runs past the end of %s", nLength,
                file.GetPath().GetString());
        return false;
    }
    std::vector<BYTE> aBytes(nLength);
    if (nLength > 0)
        file.Read(aBytes.data(), nLength);
    // The whole record has been taken from the file by now, so a failed parse still leaves the
    // file at the end of this record. Values read before the failure stay in the partition.
    CSLMemBuffer buffer(false, false);
    if (nLength > 0)
        buffer.SetData(aBytes.data(), nLength);
    try
    {
        Serialize(buffer, true, nVersion);
    }
    catch (const CString& sText)
    {
        CoreLog(LOG_KERNEL, 0, "Partition: a record of %s cannot be read: %s", file.GetPath().GetString(),
                sText.GetString());
        return false;
    }
    return true;
}

void CPartition::Serialize(CSLBuffer& buffer, bool bMapFileOnly, BYTE nVersion)
{
    if (buffer.IsStoring())
        StoreMapRecord(buffer);
    else
        LoadMapRecord(buffer, nVersion);
    if (!bMapFileOnly)
        SerializeState(buffer);
}

void CPartition::StoreMapRecord(CSLBuffer& buffer)
{
    buffer.PutString(m_sName);
    buffer.PutUInt(m_anDesigner[6]);
    buffer.PutInt(static_cast<int>(m_anDesigner[7]));
    buffer.PutULong(m_anDesigner[4]);
    buffer.PutInt(static_cast<int>(m_anDesigner[8]));
    buffer.PutULong(m_anDesigner[3]);
    PutBlockList(buffer, m_aReferenceBases);
    buffer.PutULong(m_anDesigner[1]);
    buffer.PutInt(static_cast<int>(m_anDesigner[2]));
    // The main field goes out as its position in the own field list, -1 when it is not there,
    // while the second fields below go out as their own indices.
    buffer.PutInt(IndexOfField(m_pMainField));
    buffer.PutInt(m_aSecondFields.GetCount());
    for (CHexaField* pField : m_aSecondFields)
        buffer.PutInt(pField->GetIndex());
    PutBlockList(buffer, m_aDesignerInts);
    buffer.PutUInt(m_anDesigner[5]);
    buffer.PutInt(static_cast<int>(m_mapFactors.size()));
    for (const auto& [nKey, fFactor] : m_mapFactors)
    {
        buffer.PutULong(nKey);
        buffer.PutFloat(fFactor);
    }
    buffer.PutULong(m_anDesigner[9]);
    PutBlockList(buffer, m_aUnitTypes);
    buffer.PutInt(m_aTexts.GetCount());
    for (const CString& sText : m_aTexts)
        buffer.PutString(sText);
    buffer.PutString(m_sDescription);
}

void CPartition::LoadMapRecord(CSLBuffer& buffer, BYTE nVersion)
{
    buffer.GetString(m_sName);
    buffer.GetUInt(m_anDesigner[6]);
    GetSigned(buffer, m_anDesigner[7]);
    buffer.GetULong(m_anDesigner[4]);
    GetSigned(buffer, m_anDesigner[8]);
    buffer.GetULong(m_anDesigner[3]);
    GetBlockList(buffer, m_aReferenceBases, "Partition reference bases");
    buffer.GetULong(m_anDesigner[1]);
    // The word is read only to reach the value behind it.
    if (nVersion < V_NO_EXTRA_WORD)
    {
        UINT nDropped = 0;
        buffer.GetUInt(nDropped);
    }
    GetSigned(buffer, m_anDesigner[2]);
    // G3 starts as D2; a state record loaded afterwards replaces it.
    m_anGame[3] = m_anDesigner[2];
    buffer.GetInt(m_nStoredMainFieldPos);
    if (nVersion >= V_SECOND_FIELDS)
    {
        int nCount = 0;
        buffer.GetInt(nCount);
        RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 4, "Partition second fields");
        for (int i = 0; i < nCount; ++i)
        {
            int nIndex = -1;
            buffer.GetInt(nIndex);
            m_aPendingSecondFields.Add(nIndex);
        }
    }
    // Versions 29 to 83 hold this list. Its floats are read and dropped to keep the following
    // parts in step.
    if (nVersion >= V_DROPPED_FLOATS && nVersion < V_NO_DROPPED_FLOATS)
    {
        int nCount = 0;
        buffer.GetInt(nCount);
        RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 4, "Partition old values");
        for (int i = 0; i < nCount; ++i)
        {
            float fDropped = 0.0f;
            buffer.GetFloat(fDropped);
        }
    }
    if (nVersion >= V_DESIGNER_INTS)
        GetBlockList(buffer, m_aDesignerInts, "Partition designer list");
    if (nVersion >= V_FACTORS)
    {
        buffer.GetUInt(m_anDesigner[5]);
        // Removes the constructor's entry for key 0, so that only the file's keys remain. A key
        // that occurs twice keeps its last factor.
        m_mapFactors.clear();
        int nCount = 0;
        buffer.GetInt(nCount);
        // Each entry takes 8 bytes, a 4-byte key and a 4-byte float.
        RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 8, "Partition factors");
        for (int i = 0; i < nCount; ++i)
        {
            ULONG nKey = 0;
            float fFactor = 0.0f;
            buffer.GetULong(nKey);
            buffer.GetFloat(fFactor);
            m_mapFactors[nKey] = fFactor;
        }
        buffer.GetULong(m_anDesigner[9]);
    }
    if (nVersion >= V_UNIT_TYPES)
        GetBlockList(buffer, m_aUnitTypes, "Partition unit types");
    if (nVersion >= V_TEXTS)
        LoadTexts(buffer);
    if (nVersion >= V_DESCRIPTION)
        buffer.GetString(m_sDescription);
}

// A text that cannot be read, or a count that cannot be there, ends the list; the record goes
// on with the description.
void CPartition::LoadTexts(CSLBuffer& buffer)
{
    int nCount = 0;
    // Each text is reckoned at 32 bits or more, so 640 remaining bits admit at most 20 texts.
    // Unlike the other lists, a bad count here does not throw.
    if (!buffer.GetInt(nCount) || nCount <= 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits() / 32)
        return;
    for (int i = 0; i < nCount; ++i)
    {
        CString sText;
        if (!buffer.GetString(sText))
            return;
        m_aTexts.Add(sText);
    }
}
