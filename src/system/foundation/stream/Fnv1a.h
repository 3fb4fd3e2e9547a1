#pragma once
// CFnv1a: the 64-bit FNV-1a hash over bytes, the state hash that saves, replays and the
// determinism checks compare. It starts from the offset the state hash has always used, not
// the published one: logged hashes are compared across builds and must not move.

#include <cstddef>
#include <cstdint>

class CFnv1a
{
public:
    void Add(const void* pData, std::size_t nSize)
    {
        const auto* pBytes = static_cast<const unsigned char*>(pData);
        for (std::size_t i = 0; i < nSize; ++i)
        {
            m_nHash ^= pBytes[i];
            m_nHash *= 1099511628211ull;
        }
    }
    // The value's eight bytes from the lowest, whatever the machine's byte order.
    void AddInt64(std::int64_t nValue)
    {
        for (int i = 0; i < 8; ++i)
        {
            m_nHash ^= static_cast<std::uint64_t>(nValue >> (8 * i)) & 0xFF;
            m_nHash *= 1099511628211ull;
        }
    }
    std::uint64_t Get() const { return m_nHash; }

private:
    std::uint64_t m_nHash = 1469598103934665603ull;
};
