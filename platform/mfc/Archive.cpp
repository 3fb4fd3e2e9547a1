/*
 * Copies bytes to and from the memory file at one shared position, which each call moves on.
 */
#include "platform/mfc/Archive.h"

#include <algorithm>
#include <cstring>

UINT CMemFile::Read(void* pBuffer, UINT nCount)
{
    const size_t available = m_nPosition < m_aData.size() ? m_aData.size() - m_nPosition : 0;
    const size_t n = std::min<size_t>(nCount, available);
    if (n > 0)
        std::memcpy(pBuffer, m_aData.data() + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* pBuffer, UINT nCount)
{
    if (nCount == 0)
        return;
    // Overwrites in place and grows only for the excess: 4 bytes at position 8 of 10 make the
    // length 12.
    if (m_aData.size() < m_nPosition + nCount)
        m_aData.resize(m_nPosition + nCount);
    std::memcpy(m_aData.data() + m_nPosition, pBuffer, nCount);
    m_nPosition += nCount;
}
