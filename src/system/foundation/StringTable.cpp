/*
 * Finds a text by binary search, which needs the table sorted by ascending nNumber.
 */
#include "system/foundation/StringTable.h"

#include "resources/StringTableData.h"

#include <algorithm>

CString LoadDllString(UINT nID)
{
    const SStringTableEntry* pBegin = gaStringTableEntries;
    const SStringTableEntry* pEnd = gaStringTableEntries + gnStringTableEntryCount;
    const SStringTableEntry* pEntry =
        std::lower_bound(pBegin, pEnd, nID, [](const SStringTableEntry& e, UINT n) { return e.nNumber < n; });
    // lower_bound stops at the first number not below nID, so a gap in the numbers lands on a
    // neighbour.
    if (pEntry == pEnd || pEntry->nNumber != nID || !pEntry->pszText)
        return CString();
    return CString(pEntry->pszText);
}
