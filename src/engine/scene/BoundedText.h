#pragma once
// Texts of bounded length in records: a reader keeps at most the bound's characters and
// consumes the rest of a longer text up to its terminator, so the next field stays in place; a
// writer writes at most one character less than the bound, followed by one NUL.

#include "platform/mfc/String.h"
#include "system/foundation/files/CryptedFile.h"

// Throws the file's end-of-file exception when no character is left.
inline CString ReadBoundedText(CCryptedFile& file, int nBound)
{
    CString sText;
    file.ReadLineString(sText);
    return sText.GetLength() > nBound ? sText.Left(nBound) : sText;
}

inline void WriteBoundedText(CCryptedFile& file, const CString& sText, int nBound)
{
    const int nLength = sText.GetLength() < nBound ? sText.GetLength() : nBound - 1;
    file.Write(sText.GetString(), static_cast<UINT>(nLength));
    file.WriteChar('\0');
}
