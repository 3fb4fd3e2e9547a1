/*
 * Keeps a partition's list of fields and moves its name to and from the map file as a length
 * followed by a buffer image. Saving and loading both go through the same Serialize, where the
 * buffer's direction decides between writing and reading. The fields and the main field are not
 * part of the record, so loading leaves them as they were.
 */
#include "system/campaign/Partition.h"

#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <vector>

void CPartition::Serialize(CSLBuffer& buffer, bool bMapFileOnly, BYTE nVersion)
{
    (void)bMapFileOnly;
    (void)nVersion;
    if (buffer.IsStoring())
        buffer.PutString(m_sName);
    else
        buffer.GetString(m_sName);
}

void CPartition::SaveToMapFile(CCryptedFile& file, BYTE nVersion)
{
    // The record is built in memory first, because its length has to stand in the file ahead of
    // its bytes.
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
    // Compared with the bytes left, before anything is allocated: with 10 bytes left, a length of
    // 11 is refused.
    if (nLength > file.GetSize() - file.GetPosition())
    {
        CoreLog(LOG_KERNEL, 0, "Partition: record length %u runs past the end of %s", nLength,
                file.GetPath().GetString());
        return false;
    }
    std::vector<BYTE> aBytes(nLength);
    if (nLength > 0)
        file.Read(aBytes.data(), nLength);
    CSLMemBuffer buffer(false, false);
    if (nLength > 0)
        buffer.SetData(aBytes.data(), nLength);
    Serialize(buffer, true, nVersion);
    return true;
}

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
