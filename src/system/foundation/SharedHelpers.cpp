/*
 * Stateless helpers for paths, colours, text tests and float bits; results depend on the arguments
 * alone.
 */
#include "system/foundation/SharedHelpers.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float INVERSE_255 = 0.003921569f;
} // namespace

void SplitPath(const CString& sPath, CString& sDirectory, CString& sFileName)
{
    // ReverseFind gives -1 for a missing separator, so max picks the later one: "a\b/c.txt" splits
    // into "a\b/" and "c.txt".
    const int nSeparator = std::max(sPath.ReverseFind('\\'), sPath.ReverseFind('/'));
    if (nSeparator < 0)
    {
        sDirectory.Empty();
        sFileName = sPath;
        return;
    }
    sDirectory = sPath.Left(nSeparator + 1);
    sFileName = sPath.Mid(nSeparator + 1);
}

DWORD ModulateColor(DWORD nColor1, DWORD nColor2)
{
    DWORD nResult = 0;
    for (int nShift = 0; nShift < 32; nShift += 8)
    {
        const float a = static_cast<float>((nColor1 >> nShift) & 0xFFu) * INVERSE_255;
        const float b = static_cast<float>((nColor2 >> nShift) & 0xFFu) * INVERSE_255;
        // Two channels of 128 give 128 * 128 / 255 = 64.25, stored as 64.
        const DWORD nChannel = static_cast<DWORD>(a * b * 255.0f);
        nResult |= std::min<DWORD>(nChannel, 0xFFu) << nShift;
    }
    return nResult;
}

bool StringEquals(const CString& a, const CString& b)
{
    return a.Compare(b) == 0;
}

bool ContainsSubstring(const char* pszText, const char* pszPart)
{
    if (!pszText || !pszPart)
        return false;
    // An empty part is found in any text, since strstr then returns the text itself.
    return std::strstr(pszText, pszPart) != nullptr;
}

DWORD FloatToDword(float f)
{
    DWORD n = 0;
    std::memcpy(&n, &f, sizeof(n));
    return n;
}
