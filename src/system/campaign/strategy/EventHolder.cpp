/*
 * Owns, stores and loads the strategic events. A kind precedes each record because a load must
 * create the object before it can read itself; CreateEvent returns null for every kind, so a load
 * completes only with a count of 0.
 */
#include "system/campaign/strategy/EventHolder.h"

#include "platform/mfc/String.h"
#include "system/campaign/strategy/StrategyStream.h"

CEventHolder::~CEventHolder()
{
    DeleteEvents();
}

void CEventHolder::DeleteEvents()
{
    for (CStrategyEvent* pEvent : m_aEvents)
        delete pEvent;
    m_aEvents.RemoveAll();
}

CStrategyEvent* CEventHolder::CreateEvent(ULONG)
{
    return nullptr;
}

void CEventHolder::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(m_aEvents.GetCount());
        for (CStrategyEvent* pEvent : m_aEvents)
        {
            buffer.PutULong(pEvent->GetKind());
            pEvent->Serialize(buffer);
        }
        return;
    }
    DeleteEvents();
    int nCount = 0;
    buffer.GetInt(nCount);
    // Tested before the cast to UINT, which would turn -1 into 4294967295.
    if (nCount < 0)
        throw CString("EventHolder: a negative event count");
    RequireStrategyCount(buffer, static_cast<UINT>(nCount), 4, "EventHolder");
    for (int i = 0; i < nCount; ++i)
    {
        ULONG nKind = 0;
        buffer.GetULong(nKind);
        CStrategyEvent* pEvent = CreateEvent(nKind);
        // Its record's length is not stored: nothing behind an unknown kind can be read.
        if (!pEvent)
        {
            CString sText;
            sText.Format("EventHolder: event kind %lu has no class", static_cast<unsigned long>(nKind));
            throw sText;
        }
        // Added before its record is read, so the holder already owns the event if Serialize
        // throws.
        m_aEvents.Add(pEvent);
        pEvent->Serialize(buffer);
    }
}
