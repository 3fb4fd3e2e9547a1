/*
 * Saves and loads a journal as an entry count followed by the entries, each of which writes and
 * reads itself.
 */
#include "system/campaign/strategy/Journal.h"

#include "system/campaign/strategy/StrategyStream.h"

#include <algorithm>

void CJournal::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(GetCount());
        for (CJournalLogItem& item : m_aItems)
            item.Serialize(buffer);
        return;
    }
    m_aItems.clear();
    int nCount = 0;
    buffer.GetInt(nCount);
    // A negative count is checked as zero, and the loop below then reads no entries.
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "Journal");
    for (int i = 0; i < nCount; ++i)
    {
        CJournalLogItem item;
        item.Serialize(buffer);
        m_aItems.push_back(item);
    }
}
