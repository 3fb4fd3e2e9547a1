#pragma once
// The small helpers that the missiles' files share: a read check and the unit an index record
// names. Private to this folder: only its own files include it.

#include "system/core/Core.h"
#include "system/foundation/stream/IndexRecords.h"

// A failed read throws its line, which the failure text carries.
inline void Check(bool bOk, int nLine)
{
    if (!bOk)
        throw nLine;
}

inline CUnit* UnitOf(const SUnitFormPlayerIndex& index)
{
    return gpCore ? gpCore->FindUnitByIndex(index) : nullptr;
}
