#pragma once
// CJournal: the journal a hero carries, made and destroyed with the hero and not part of his
// record.

#include "system/campaign/strategy/JournalLogItem.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <vector>

class CJournal : public ISerializable
{
public:
    // An i32 entry count, then each entry's record; a load replaces the entries.
    void Serialize(CSLBuffer& buffer) override;
    void Add(const CJournalLogItem& item) { m_aItems.push_back(item); }
    int GetCount() const { return static_cast<int>(m_aItems.size()); }
    const CJournalLogItem& GetAt(int i) const { return m_aItems[static_cast<size_t>(i)]; }

private:
    std::vector<CJournalLogItem> m_aItems;
};
