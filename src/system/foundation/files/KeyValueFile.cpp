/*
 * Turns text lines into map entries and back, one line at a time through CCryptedFile. Reading
 * hands each line to TakeLine, which edits the line buffer in place before storing the pair. The
 * blank lines written between key groups contain no "=", so reading them back adds nothing.
 */
#include "system/foundation/files/KeyValueFile.h"

#include "system/foundation/files/CryptedFile.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kLineLimit = 999;

// Stores one line's entry; comment lines and lines without "=" give none.
void TakeLine(char* pszLine, int nLength, AMap<CString, CString, CString>& map)
{
    // Only a "#" in the very first column makes a comment; after a space it is part of the key.
    if (pszLine[0] == '#')
        return;
    char* pszEquals = std::strchr(pszLine, '=');
    if (!pszEquals)
        return;
    while (nLength > 0 && (pszLine[nLength - 1] == '\n' || pszLine[nLength - 1] == '\r'))
        pszLine[--nLength] = '\0';
    *pszEquals = '\0';
    // The line "a=b=c" gives key "a" and value "b=c", and "a=" gives an empty value.
    map[CString(pszLine)] = CString(pszEquals + 1);
}

CString GroupPrefix(const CString& sKey, int nGroupLength)
{
    // A key shorter than the group length forms its own prefix.
    return sKey.GetLength() < nGroupLength ? sKey : sKey.Left(nGroupLength);
}

int ParseInt(const char* pszText)
{
    return static_cast<int>(std::strtol(pszText, nullptr, 10));
}
} // namespace

bool ReadKeyValueFile(const char* pszPath, AMap<CString, CString, CString>& map)
{
    CCryptedFile file;
    if (!file.Open(pszPath, 1))
        return false;
    char szLine[kLineLimit + 1];
    while (!file.IsEOF())
    {
        const int nLength = file.ReadLine(szLine, kLineLimit);
        TakeLine(szLine, nLength, map);
    }
    file.Close();
    return map.GetCount() > 0;
}

bool WriteKeyValueFile(const char* pszPath, AMap<CString, CString, CString>& map, int nGroupLength)
{
    CCryptedFile file;
    if (!file.Open(pszPath, 0, 0, 0))
        return false;
    CString sPreviousPrefix;
    bool bFirst = true;
    // Walked in key order directly: a replay text holds tens of thousands of keys.
    for (const auto& [sKey, sValue] : map)
    {
        if (nGroupLength > 0)
        {
            const CString sPrefix = GroupPrefix(sKey, nGroupLength);
            // With a group length of 3, the keys A01x, A01y and B02z get one empty line, before
            // B02z. bFirst keeps the file from starting with one.
            if (!bFirst && sPrefix != sPreviousPrefix)
                file.Printf("\n");
            sPreviousPrefix = sPrefix;
        }
        bFirst = false;
        file.Printf("%s=%s\n", sKey.GetString(), sValue.GetString());
    }
    return file.Close();
}

CString FormatIntPair(int a, int b)
{
    CString sText;
    sText.Format("%d;%d", a, b);
    return sText;
}

bool ParseIntPair(const char* pszText, int& a, int& b)
{
    if (!pszText)
        return false;
    const char* pszSemicolon = std::strchr(pszText, ';');
    if (!pszSemicolon || pszSemicolon[1] == '\0')
        return false;
    // "12;-5" gives 12 and -5. Text that is not a number counts as 0, and parsing stops at the
    // first non-digit, so "1;2;3" gives 1 and 2.
    a = ParseInt(CString(pszText, static_cast<int>(pszSemicolon - pszText)));
    b = ParseInt(pszSemicolon + 1);
    return true;
}
