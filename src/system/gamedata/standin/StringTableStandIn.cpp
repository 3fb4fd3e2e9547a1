/*
 * Looks up a text by number with a binary search, so the entries must be sorted by ascending
 * number.
 */
#include "platform/mfc/String.h"
#include "resources/StringTableData.h"

#include <algorithm>

// Stand-in for the string-table lookup until its owner lands.
CString LoadDllString(unsigned int nNumber)
{
    const SStringTableEntry* pEnd = gaStringTableEntries + gnStringTableEntryCount;
    const SStringTableEntry* p =
        std::lower_bound(gaStringTableEntries, pEnd, nNumber,
                         [](const SStringTableEntry& e, unsigned int n) { return e.nNumber < n; });
    // lower_bound may stop at the next higher number, hence the equality test.
    return (p != pEnd && p->nNumber == nNumber && p->pszText) ? CString(p->pszText) : CString();
}
