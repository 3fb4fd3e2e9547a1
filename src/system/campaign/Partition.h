#pragma once
// CPartition: a named region of the strategic map, a set of hexagonal fields with a main
// field. The map file carries one record per partition, framed by its byte length, so that a
// reader past the record does not depend on how much of it was understood.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CCryptedFile;
class CHexaField;

class CPartition : public ISerializable
{
public:
    // The record of the current map version.
    void Serialize(CSLBuffer& buffer) override { Serialize(buffer, false, 125); }
    // The map-file record (all this class holds of it is the name), then, unless only the
    // map-file part is asked for, the game state (none kept yet).
    void Serialize(CSLBuffer& buffer, bool bMapFileOnly, BYTE nVersion);
    // A u32 byte length and the record's bytes.
    void SaveToMapFile(CCryptedFile& file, BYTE nVersion);
    // The length and that many bytes; false (logged) when the length runs past the data.
    bool LoadFromMapFile(CCryptedFile& file, BYTE nVersion);

    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }

    // Own fields (not owned)
    void ClearFields() { m_aFields.RemoveAll(); }
    // Appends the field unless it is listed; either way it becomes the main field.
    void AddField(CHexaField* pField);
    int IndexOfField(const CHexaField* pField) const;
    CHexaField* GetField(int i) const { return m_aFields[i]; }
    int GetFieldCount() const { return m_aFields.GetCount(); }
    CHexaField* GetMainField() const { return m_pMainField; }

private:
    CString m_sName;
    AArray<CHexaField*> m_aFields;
    CHexaField* m_pMainField = nullptr;
};
