/*
 * Loads and stores a map section as a 32-bit count and that many uninterpreted bytes.
 */
#include "engine/effects/KeptSection.h"

#include "system/foundation/files/CryptedFile.h"

bool SKeptSection::Read(CCryptedFile& file)
{
    // Cleared first, so a refused count leaves no bytes from an earlier read.
    m_aBytes.clear();
    DWORD nBytes = 0;
    file.ReadDWord(nBytes);
    if (nBytes > file.GetSize() - file.GetPosition())
        return false;
    m_aBytes.resize(nBytes);
    if (nBytes)
        file.Read(m_aBytes.data(), nBytes);
    return true;
}

void SKeptSection::Write(CCryptedFile& file) const
{
    file.WriteDWord(static_cast<DWORD>(m_aBytes.size()));
    if (!m_aBytes.empty())
        file.Write(m_aBytes.data(), static_cast<UINT>(m_aBytes.size()));
}
