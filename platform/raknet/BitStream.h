#pragma once
// RakNet::BitStream: a sequence of bits written and read most significant bit first within
// each byte, as raw bits and bytes. Built empty for writing, or over received bytes (copied or
// not) for reading. Multi-byte values are written little-endian, whatever the machine.

#include <cstdint>
#include <vector>

namespace RakNet
{
class BitStream
{
public:
    BitStream() = default;
    // Reads over the bytes; without a copy they must outlive the stream.
    BitStream(unsigned char* pData, unsigned int nLengthInBytes, bool bCopyData);

    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Writing
    void WriteBits(const unsigned char* pInput, unsigned int nBits);
    void Write(const char* pInput, unsigned int nBytes) { WriteBits(reinterpret_cast<const unsigned char*>(pInput), nBytes * 8); }
    void Write(std::uint8_t nValue) { WriteBits(&nValue, 8); }
    void Write(std::uint32_t nValue);

    // Reading: false when fewer bits are left; nothing is consumed then.
    bool ReadBits(unsigned char* pOutput, unsigned int nBits);
    bool Read(char* pOutput, unsigned int nBytes) { return ReadBits(reinterpret_cast<unsigned char*>(pOutput), nBytes * 8); }
    bool Read(std::uint8_t& nValue) { return ReadBits(&nValue, 8); }
    bool Read(std::uint32_t& nValue);
    void IgnoreBits(unsigned int nBits);

    // State
    const unsigned char* GetData() const { return m_pExternal ? m_pExternal : m_aBytes.data(); }
    unsigned int GetNumberOfBitsUsed() const { return m_nBitsUsed; }
    unsigned int GetNumberOfBytesUsed() const { return (m_nBitsUsed + 7) / 8; }
    unsigned int GetNumberOfUnreadBits() const { return m_nBitsUsed - m_nReadOffset; }
    unsigned int GetReadOffset() const { return m_nReadOffset; }

private:
    std::vector<unsigned char> m_aBytes;
    const unsigned char* m_pExternal = nullptr; // received bytes read in place
    unsigned int m_nBitsUsed = 0;
    unsigned int m_nReadOffset = 0;
};
} // namespace RakNet
