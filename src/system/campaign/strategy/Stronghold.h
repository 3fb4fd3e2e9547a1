#pragma once
// CStronghold: a stronghold of a partition, centred on a field: it marks its field, the
// field's neighbours and the field's partition.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CHexaField;
class CPartition;

class CStronghold : public ISerializable
{
public:
    static constexpr int FAIL_MARKER = 353;

    // A marker, the centre field's index (-1 while not attached), the name and the map. A load
    // attaches the stronghold to the strategic map's field of the index (nothing for none). A
    // failure throws "Stronghold <number> line" or an inner text.
    void Serialize(CSLBuffer& buffer) override;
    // Nothing for no field. Otherwise the field becomes the centre and its partition this
    // one's; with a partition, the partition, the field and each neighbour that exists are
    // marked with this stronghold.
    void AttachToField(CHexaField* pField);

    CHexaField* GetCentreField() const { return m_pCentreField; }
    CPartition* GetPartition() const { return m_pPartition; }
    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }
    std::map<DWORD, DWORD>& GetValues() { return m_mapValues; }

private:
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);

    CHexaField* m_pCentreField = nullptr; // not owned
    CPartition* m_pPartition = nullptr;   // not owned
    CString m_sName;
    std::map<DWORD, DWORD> m_mapValues;
};
