#pragma once
// CReplayIO: the system replay, the executed commands of a battle in execution order. Besides
// its stream form it has a text form, base name + ".sys": key=value lines, one block of keys
// per item, which a person can read and edit and the replay player reads back.
//
// The text comes from outside: the reader skips, with a log line, every item that lacks a
// required key, holds a number it cannot read or names an unknown command type, and never
// trusts a count beyond what the file holds.

#include "platform/mfc/String.h"
#include "system/core/commands/ReplayItem.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"

class CReplayIO : public ISerializable
{
public:
    using TextMap = AMap<CString, CString, CString>;

    int GetCount() const { return m_aItems.GetCount(); }
    CReplayItem& GetAt(int i) { return m_aItems[i]; }
    const CReplayItem& GetAt(int i) const { return m_aItems[i]; }
    void Add(const CReplayItem& item) { m_aItems.Add(item); }
    // Later items move up.
    void RemoveAt(int i) { m_aItems.RemoveAt(i); }
    // The first nCount items in one move.
    void RemoveFirst(int nCount) { m_aItems.RemoveRange(0, nCount); }
    // How many items from the front fall due by the game time.
    int CountDue(DWORD nGameTime) const;
    void RemoveAll() { m_aItems.RemoveAll(); }

    // The count, then each item; loading fails on a count the stream cannot hold.
    void Serialize(CSLBuffer& buffer) override;

    // Writes base name + ".sys"; false when the file could not be written whole.
    bool WriteText(const CString& sBaseName) const;
    // Empties the list and reads base name + ".sys"; false when the file gives no "Count".
    bool ReadText(const CString& sBaseName);

    // The same two on the key=value map of the file.
    void BuildTextMap(TextMap& map) const;
    bool ReadTextMap(const TextMap& map);

private:
    AArray<CReplayItem> m_aItems;
};
