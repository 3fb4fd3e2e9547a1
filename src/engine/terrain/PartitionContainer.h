#pragma once
// CPartitionContainer: the strategic map's partitions while the map file is written or read.
// The map file's partitions section is a count, then per partition its record framed by its
// byte length. The container owns what it holds.

#include "platform/engine/DeviceRestorable.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"

class CCryptedFile;
class CHexaHalo;
class CPartition;

class CPartitionContainer : public CDeviceRestorable
{
public:
    CPartitionContainer() = default;
    ~CPartitionContainer() override;
    CPartitionContainer(const CPartitionContainer&) = delete;
    CPartitionContainer& operator=(const CPartitionContainer&) = delete;

    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    int GetCount() const { return m_aPartitions.GetCount(); }
    CPartition* GetAt(int i) const { return (i < 0 || i >= GetCount()) ? nullptr : m_aPartitions[i]; }
    // Takes ownership.
    void Append(CPartition* pPartition);
    // A new default partition, appended; handed out too when asked.
    CPartition* AddNew(CPartition** ppPartition = nullptr);
    // Takes the entry out and hands it to the caller, who then owns it; null outside the list.
    CPartition* RemoveAt(int i);

    void Save(CCryptedFile& file, BYTE nVersion) const;
    // Deletes what it held, then reads the section. A count or record length past the data
    // fails (logged); a section that ends early throws the stream's end-of-data exception.
    bool Load(CCryptedFile& file, BYTE nVersion);
    // Each partition's fields anew: the strategic fields whose lists in the hexagonal net name
    // the partition's index, in field order.
    void RelinkFields(const CHexaHalo& hexaHalo);

private:
    void DeleteAll();

    AArray<CPartition*> m_aPartitions;
};
