#pragma once
// What every record of the campaign stream checks while it reads: that a read succeeded, that a
// count fits into the bytes left, and which campaign save version is being read.

#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/CampaignStream.h"

#include <cstdint>

// A count whose entries, each at least nMinBitsPerEntry long, cannot all be in the data left
// fails the load before anything is made for it.
inline void RequireCount(const CSLBuffer& buffer, std::uint64_t nCount, std::uint64_t nMinBitsPerEntry,
                         const char* pszClassAndStep)
{
    if (nMinBitsPerEntry > 0 && nCount > buffer.GetRemainingBits() / nMinBitsPerEntry)
        throw CString(pszClassAndStep) + ": a count runs past the data";
}

// The campaign save version of the stream being read (the current one while storing).
ULONG CampaignStreamVersion();
