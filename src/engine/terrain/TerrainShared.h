#pragma once
// The small file helpers that the terrain's readers and writers share. Private to this folder:
// only its own files include it.

#include "platform/mfc/String.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

// The characters and one zero byte, none when the text ends in a line feed; never a format.
inline void WriteText(CCryptedFile& file, const CString& sText)
{
    file.Write(static_cast<const char*>(sText), static_cast<UINT>(sText.GetLength()));
    if (sText.IsEmpty() || sText[sText.GetLength() - 1] != '\n')
        file.WriteChar('\0');
}

// What is left to read; none past the end.
inline std::uint64_t BytesLeft(const CCryptedFile& file)
{
    return file.GetSize() > file.GetPosition() ? file.GetSize() - file.GetPosition() : 0;
}
