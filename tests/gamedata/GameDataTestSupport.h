#pragma once
// Helpers of the game-data tests: stream round trips in both modes; the files and the logging
// core come from the shared test helpers.

#include "system/foundation/SaveLoadBuffer.h"
#include "tests/foundation/ConstTestSupport.h"

#include <vector>

// What a storing stream holds, its last partial byte flushed.
inline std::vector<BYTE> Bytes(CSLMemBuffer& out)
{
    out.Flush();
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}

// The bytes a record stores.
template <typename T> std::vector<BYTE> Store(T& record, bool bPacked)
{
    CSLMemBuffer out(true, bPacked);
    record.Serialize(out);
    return Bytes(out);
}

// Loads a record from bytes in the given mode.
template <typename T> void Load(T& record, const std::vector<BYTE>& aBytes, bool bPacked)
{
    CSLMemBuffer in(false, bPacked);
    in.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    record.Serialize(in);
}

template <typename T> void RoundTrip(T& source, T& target, bool bPacked)
{
    Load(target, Store(source, bPacked), bPacked);
}
