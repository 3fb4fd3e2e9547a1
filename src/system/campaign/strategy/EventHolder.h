#pragma once
// CEventHolder: the strategic events, owned. Stored as an i32 count and, per event, its kind
// (w32) and its record; the factory knows no kind, so a stored event fails the load.

#include "platform/win32/Types.h"
#include "system/campaign/strategy/StrategyEvent.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CEventHolder : public ISerializable
{
public:
    CEventHolder() = default;
    ~CEventHolder() override;
    CEventHolder(const CEventHolder&) = delete;
    CEventHolder& operator=(const CEventHolder&) = delete;

    // A failed load throws its text, "EventHolder: ..."; the events read so far are kept.
    void Serialize(CSLBuffer& buffer) override;
    // None for every kind.
    static CStrategyEvent* CreateEvent(ULONG nKind);
    int GetEventCount() const { return m_aEvents.GetCount(); }

private:
    void DeleteEvents();

    AArray<CStrategyEvent*> m_aEvents;
};
