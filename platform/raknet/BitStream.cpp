/*
 * Packs bits onto the end of a byte vector and unpacks them from a separate read offset, so reads
 * and writes on one stream do not disturb each other. A stream laid over outside bytes reads them
 * in place until the first write, which copies them into the vector and drops the pointer.
 */
#include "platform/raknet/BitStream.h"

namespace RakNet
{
BitStream::BitStream(unsigned char* pData, unsigned int nLengthInBytes, bool bCopyData)
    : m_nBitsUsed(nLengthInBytes * 8)
{
    if (bCopyData)
        m_aBytes.assign(pData, pData + nLengthInBytes);
    else
        m_pExternal = pData;
}

void BitStream::WriteBits(const unsigned char* pInput, unsigned int nBits)
{
    if (m_pExternal)
    {
        m_aBytes.assign(m_pExternal, m_pExternal + GetNumberOfBytesUsed());
        m_pExternal = nullptr;
    }
    for (unsigned int i = 0; i < nBits; ++i)
    {
        const bool bBit = (pInput[i / 8] >> (7 - i % 8)) & 1;
        // A zeroed byte is added at each byte boundary, so only the one bits need setting. With 10
        // bits used, the next goes into byte 1 under mask 0x20.
        if (m_nBitsUsed % 8 == 0)
            m_aBytes.push_back(0);
        if (bBit)
            m_aBytes[m_nBitsUsed / 8] |= static_cast<unsigned char>(0x80u >> (m_nBitsUsed % 8));
        ++m_nBitsUsed;
    }
}

void BitStream::Write(std::uint32_t nValue)
{
    const unsigned char ab[4] = {static_cast<unsigned char>(nValue), static_cast<unsigned char>(nValue >> 8),
                                 static_cast<unsigned char>(nValue >> 16), static_cast<unsigned char>(nValue >> 24)};
    WriteBits(ab, 32);
}

bool BitStream::ReadBits(unsigned char* pOutput, unsigned int nBits)
{
    if (nBits > GetNumberOfUnreadBits())
        return false;
    const unsigned char* pData = GetData();
    for (unsigned int i = 0; i < nBits; ++i)
    {
        // Clearing each byte on arrival leaves a partial last byte left-aligned over zeros: the
        // bits 101 give 0xA0.
        if (i % 8 == 0)
            pOutput[i / 8] = 0;
        const unsigned int nAt = m_nReadOffset + i;
        if ((pData[nAt / 8] >> (7 - nAt % 8)) & 1)
            pOutput[i / 8] |= static_cast<unsigned char>(0x80u >> (i % 8));
    }
    m_nReadOffset += nBits;
    return true;
}

bool BitStream::Read(std::uint32_t& nValue)
{
    unsigned char ab[4];
    if (!ReadBits(ab, 32))
        return false;
    nValue = static_cast<std::uint32_t>(ab[0]) | static_cast<std::uint32_t>(ab[1]) << 8 |
             static_cast<std::uint32_t>(ab[2]) << 16 | static_cast<std::uint32_t>(ab[3]) << 24;
    return true;
}

void BitStream::IgnoreBits(unsigned int nBits)
{
    // Clamping keeps the offset within m_nBitsUsed, so the unread count cannot wrap.
    m_nReadOffset += nBits < GetNumberOfUnreadBits() ? nBits : GetNumberOfUnreadBits();
}
} // namespace RakNet
