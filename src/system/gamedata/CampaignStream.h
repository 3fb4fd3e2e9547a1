#pragma once
// Reads of the campaign records: a read that fails means the campaign save is cut short or out
// of step, so it is thrown as a text that the campaign save's own handling logs.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

inline void RequireRead(bool bRead, const char* pszClassAndStep)
{
    if (!bRead)
        throw CString(pszClassAndStep) + ": the stream ended early";
}

// Loads an array of plain values stored as its count and one block per element. A count that
// cannot be read leaves the array empty; an element that cannot be read fails the load, so a
// broken count never keeps the reader turning.
template <typename T> void LoadBlockArray(CSLBuffer& buffer, AArray<T>& aValues, const char* pszClassAndStep)
{
    aValues.RemoveAll();
    UINT nCount = 0;
    if (!buffer.GetUInt(nCount))
        return;
    for (UINT i = 0; i < nCount; ++i)
    {
        T value{};
        RequireRead(buffer.GetBlock(&value, sizeof(T)), pszClassAndStep);
        aValues.Add(value);
    }
}
