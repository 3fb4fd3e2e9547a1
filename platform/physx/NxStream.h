#pragma once
// The cooking library's streams: the cooked bytes of convex and cloth meshes go into a
// MemoryWriteBuffer and are read back by the SDK through a MemoryReadBuffer over them.

#include "platform/physx/NxFoundation.h"

#include <cstddef>
#include <vector>

class NxStream
{
public:
    virtual ~NxStream() = default;
    virtual NxStream& storeBuffer(const void* pBuffer, NxU32 nSize) = 0;
    // Copies nSize bytes out; false when fewer are left (the rest is zeroed).
    virtual bool readBuffer(void* pBuffer, NxU32 nSize) const = 0;

    NxStream& storeDword(NxU32 n) { return storeBuffer(&n, sizeof(n)); }
    NxStream& storeFloat(NxReal f) { return storeBuffer(&f, sizeof(f)); }
    bool readDword(NxU32& n) const { return readBuffer(&n, sizeof(n)); }
    bool readFloat(NxReal& f) const { return readBuffer(&f, sizeof(f)); }
};

class MemoryWriteBuffer : public NxStream
{
public:
    NxStream& storeBuffer(const void* pBuffer, NxU32 nSize) override;
    bool readBuffer(void* pBuffer, NxU32 nSize) const override { return false; }
    void clear() { data.clear(); }

    std::vector<NxU8> data;
};

// Reads over bytes it does not own; the size bounds every read.
class MemoryReadBuffer : public NxStream
{
public:
    MemoryReadBuffer(const NxU8* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    explicit MemoryReadBuffer(const MemoryWriteBuffer& buffer) : MemoryReadBuffer(buffer.data.data(), buffer.data.size()) {}
    NxStream& storeBuffer(const void* pBuffer, NxU32 nSize) override { return *this; }
    bool readBuffer(void* pBuffer, NxU32 nSize) const override;
    std::size_t getRemaining() const { return m_nSize - m_nPosition; }

private:
    const NxU8* m_pData;
    std::size_t m_nSize;
    mutable std::size_t m_nPosition = 0;
};
