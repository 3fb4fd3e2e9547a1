#pragma once
// Key=value text files: one setting a line, "#" lines are comments, the first "=" splits the
// key from the value, nothing is trimmed, and a later key overwrites an earlier one. Read
// through CCryptedFile (so zipped, encrypted and archived files read too), written plain.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AMap.h"

// Adds every entry of the file to the map; true when the map then holds at least one entry.
bool ReadKeyValueFile(const char* pszPath, AMap<CString, CString, CString>& map);
// One "key=value" line per entry in key order; with nGroupLength > 0 an empty line separates
// keys whose first nGroupLength characters differ. The result of the file's Close.
bool WriteKeyValueFile(const char* pszPath, AMap<CString, CString, CString>& map, int nGroupLength);

// Two integers in one value: "a;b".
CString FormatIntPair(int a, int b);
// False, outputs untouched, when there is no ";" or it is the last character.
bool ParseIntPair(const char* pszText, int& a, int& b);
