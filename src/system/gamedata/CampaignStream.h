#pragma once
// Reads of the campaign records: a read that fails means the campaign save is cut short or out
// of step, so it is thrown as a text that the campaign save's own handling logs.

#include "platform/mfc/String.h"

inline void RequireRead(bool bRead, const char* pszClassAndStep)
{
    if (!bRead)
        throw CString(pszClassAndStep) + ": the stream ended early";
}
