#pragma once
// The stream helpers the strategic layer's records share: a count checked against the data
// left, lists of 4-byte values stored as a u32 count and one 4-byte block per value, and rings
// stored as an i32 count and one 4-byte block per value, newest first.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/Ring.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cstdint>
#include <type_traits>

// A count whose entries, each at least nMinBytesPerEntry long, cannot all be in the data left
// throws the text, so nothing is made for it.
inline void RequireStrategyCount(const CSLBuffer& buffer, std::uint64_t nCount, std::uint64_t nMinBytesPerEntry,
                                 const char* pszWhat)
{
    if (nCount > buffer.GetRemainingBits() / 8 / nMinBytesPerEntry)
        throw CString(pszWhat) + ": a count runs past the data";
}

template <typename T>
void PutBlockList(CSLBuffer& buffer, const AArray<T>& aValues)
{
    static_assert(std::is_trivially_copyable_v<T>);
    buffer.PutUInt(static_cast<UINT>(aValues.GetCount()));
    for (const T& value : aValues)
        buffer.PutBlock(&value, sizeof(T));
}

// Empties the list first. A count that cannot be read leaves it empty; a count past the data
// or a block of another size throws the text.
template <typename T>
void GetBlockList(CSLBuffer& buffer, AArray<T>& aValues, const char* pszWhat)
{
    static_assert(std::is_trivially_copyable_v<T>);
    aValues.RemoveAll();
    UINT nCount = 0;
    if (!buffer.GetUInt(nCount))
        return;
    RequireStrategyCount(buffer, nCount, sizeof(T), pszWhat);
    for (UINT i = 0; i < nCount; ++i)
    {
        T value{};
        if (!buffer.GetBlock(&value, sizeof(T)))
            throw CString(pszWhat) + ": a list entry is missing";
        aValues.Add(value);
    }
}

template <typename T, int N>
void StoreRing(CSLBuffer& buffer, const CRing<T, N>& ring)
{
    static_assert(sizeof(T) == 4);
    buffer.PutInt(ring.GetCount());
    for (int i = 0; i < ring.GetCount(); ++i)
    {
        const T value = ring.GetAt(i);
        buffer.PutBlock(&value, sizeof(T));
    }
}

// Empties the ring first. False for a count outside 0 to the capacity (nothing more is read) or
// a value that is not there; the ring then holds nothing.
template <typename T, int N>
bool LoadRing(CSLBuffer& buffer, CRing<T, N>& ring)
{
    static_assert(sizeof(T) == 4);
    ring.RemoveAll();
    int nCount = 0;
    buffer.GetInt(nCount);
    if (nCount < 0 || nCount > N)
        return false;
    T aValues[N] = {};
    for (int i = 0; i < nCount; ++i)
        if (!buffer.GetBlock(&aValues[i], sizeof(T)))
            return false;
    // Oldest first, so the newest ends at the front again.
    for (int i = nCount - 1; i >= 0; --i)
        ring.Push(aValues[i]);
    return true;
}
