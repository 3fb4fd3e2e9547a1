#pragma once
// SKeptSection: a section of the map file whose owner does not interpret it yet. It is framed
// as a u32 byte count and the bytes, read whole and written back unchanged, so that a map
// passes through load and save without loss.

#include "platform/win32/Types.h"

#include <vector>

class CCryptedFile;

struct SKeptSection
{
    // False, with nothing kept, when the count runs past the data.
    bool Read(CCryptedFile& file);
    void Write(CCryptedFile& file) const;
    void Clear() { m_aBytes.clear(); }

    std::vector<BYTE> m_aBytes;
};
