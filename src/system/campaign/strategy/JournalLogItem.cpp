/*
 * Stores or loads one journal entry, its text before its value both ways.
 */
#include "system/campaign/strategy/JournalLogItem.h"

void CJournalLogItem::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutString(m_sText);
        buffer.PutUInt(m_nValue);
        return;
    }
    buffer.GetString(m_sText);
    buffer.GetUInt(m_nValue);
}
