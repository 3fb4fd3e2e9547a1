/*
 * Appends to a growing vector on the write side and copies out in order on the read side,
 * advancing a position that is mutable because reads are const.
 */
#include "platform/physx/NxStream.h"

#include <cstring>

NxStream& MemoryWriteBuffer::storeBuffer(const void* pBuffer, NxU32 nSize)
{
    const auto* p = static_cast<const NxU8*>(pBuffer);
    data.insert(data.end(), p, p + nSize);
    return *this;
}

bool MemoryReadBuffer::readBuffer(void* pBuffer, NxU32 nSize) const
{
    // The position never passes the size, so this subtraction cannot wrap.
    if (nSize > m_nSize - m_nPosition)
    {
        std::memset(pBuffer, 0, nSize);
        m_nPosition = m_nSize;
        return false;
    }
    if (nSize)
        std::memcpy(pBuffer, m_pData + m_nPosition, nSize);
    m_nPosition += nSize;
    return true;
}
