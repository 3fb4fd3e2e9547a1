/*
 * Owns a list of partitions through raw pointers and carries it to and from a map file as a count
 * followed by the records in list order. Loading empties the list first, then fills it as it
 * reads. A partition's position in the list is its identity: the fields of the hexagonal net name
 * partitions by that index, so RelinkFields belongs after loading.
 */
#include "engine/terrain/PartitionContainer.h"

#include "system/battlenet/HexaHalo.h"
#include "system/battlenet/NetRecords.h"
#include "system/campaign/strategy/Partition.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

CPartitionContainer::~CPartitionContainer()
{
    DeleteAll();
}

void CPartitionContainer::DeleteAll()
{
    for (CPartition* pPartition : m_aPartitions)
        delete pPartition;
    m_aPartitions.RemoveAll();
}

void CPartitionContainer::Append(CPartition* pPartition)
{
    if (pPartition)
        m_aPartitions.Add(pPartition);
}

CPartition* CPartitionContainer::AddNew(CPartition** ppPartition)
{
    CPartition* pPartition = new CPartition();
    m_aPartitions.Add(pPartition);
    if (ppPartition)
        *ppPartition = pPartition;
    return pPartition;
}

CPartition* CPartitionContainer::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    CPartition* pPartition = m_aPartitions[i];
    // The entries behind it move down by one, so indexes held elsewhere, such as those in the
    // net's fields, no longer match them.
    m_aPartitions.RemoveAt(i);
    return pPartition;
}

void CPartitionContainer::Save(CCryptedFile& file, BYTE nVersion) const
{
    file.WriteDWord(static_cast<DWORD>(GetCount()));
    for (CPartition* pPartition : m_aPartitions)
        pPartition->SaveToMapFile(file, nVersion);
}

bool CPartitionContainer::Load(CCryptedFile& file, BYTE nVersion)
{
    DeleteAll();
    const int nCount = file.GetInt();
    if (nCount <= 0)
        return true;
    // A count that the rest of the file cannot hold is refused before any partition is allocated.
    if (!NetCountFits(file, static_cast<std::uint64_t>(nCount), 4))
    {
        CoreLog(LOG_KERNEL, 0, "Partitions: count %d runs past the end of %s", nCount, file.GetPath().GetString());
        return false;
    }
    for (int i = 0; i < nCount; ++i)
    {
        auto* pPartition = new CPartition();
        // Added before its record is read, so a failed read or an exception leaves the object with
        // the container instead of leaking it.
        m_aPartitions.Add(pPartition);
        if (!pPartition->LoadFromMapFile(file, nVersion))
            return false;
    }
    return true;
}

void CPartitionContainer::RelinkFields(const CHexaHalo& hexaHalo)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CPartition* pPartition = m_aPartitions[i];
        // Emptied first, so that relinking again does not list a field twice.
        pPartition->ClearFields();
        for (int f = 0; f < hexaHalo.GetFieldCount(); ++f)
        {
            if (!hexaHalo.GetField(f)->m_aPartitions.Contains(i))
                continue;
            if (CHexaField* pField = hexaHalo.GetStrategicField(f))
                pPartition->AddField(pField);
        }
    }
}
