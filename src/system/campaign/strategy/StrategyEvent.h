#pragma once
// CStrategyEvent: an event of the strategic game, stored by its kind and its own record. The
// system defines no kind.

#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CStrategyEvent : public ISerializable
{
public:
    virtual ULONG GetKind() const = 0;
};
