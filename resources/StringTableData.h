#pragma once
// The texts compiled into the library from resources/strings/*.tsv, sorted by number.

struct SStringTableEntry
{
    unsigned int nNumber;
    const char* pszText;
};

extern const SStringTableEntry gaStringTableEntries[];
extern const unsigned int gnStringTableEntryCount;
