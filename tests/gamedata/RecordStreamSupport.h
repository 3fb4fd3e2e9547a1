#pragma once
// Helpers of the set-up and campaign record tests: a record stored and loaded in either stream
// mode; the files and the logging core come from the shared test helpers.

#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/foundation/constants/ConstTestSupport.h"
#include "tests/gamedata/GameDataTestSupport.h"

#include <vector>

// The bytes a record stores.
template <typename T> std::vector<BYTE> Store(T& record, bool bPacked)
{
    CSLMemBuffer out(true, bPacked);
    record.Serialize(out);
    return StreamBytes(out);
}

// Loads a record from bytes in the given mode.
template <typename T> void Load(T& record, const std::vector<BYTE>& aBytes, bool bPacked)
{
    CSLMemBuffer in(false, bPacked);
    LoadFromBytes(in, aBytes);
    record.Serialize(in);
}

template <typename T> void RoundTrip(T& source, T& target, bool bPacked)
{
    Load(target, Store(source, bPacked), bPacked);
}
