#pragma once
// CReplayItem: one executed command of the system replay, in its index form, with the game
// time at which it ran.

#include "system/core/commands/CommandItemIO.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CReplayItem : public ISerializable
{
public:
    // The index form's stream form, then the start time.
    void Serialize(CSLBuffer& buffer) override;

    bool operator==(const CReplayItem& other) const { return io == other.io && dwStartTime == other.dwStartTime; }

    CCommandItemIO io;
    ULONG dwStartTime = 0; // game milliseconds
};
