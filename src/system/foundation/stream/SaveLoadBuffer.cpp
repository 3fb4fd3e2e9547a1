/*
 * Turns typed values into runs of bits and back, over a file or a growing memory block. Puts end
 * in WriteBits, which gathers bits in m_nPendingByte and passes full bytes through Sink to the
 * virtual Write; gets end in ReadBits, which walks m_pData. m_nBitCount serves both directions:
 * bits filled in the pending byte when storing, bits used of the current byte when loading. Flush
 * or the destructor pads the last byte and closes the sink. The stream does not record its packed
 * mode, so a reader must repeat the writer's calls in the same order and mode.
 */
#include "system/foundation/stream/SaveLoadBuffer.h"

#include "platform/win32/PathResolver.h"
#include "system/foundation/files/ZipMemory.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace
{
// The size tags sit in the top three bits, where ReadBits also leaves them, so a tag read back
// compares directly with these constants.
constexpr BYTE TAG_8 = 0x00;  // 000
constexpr BYTE TAG_16 = 0x20; // 001
constexpr BYTE TAG_32 = 0x60; // 011
constexpr BYTE TAG_64 = 0xE0; // 111

// Up to 8 bits starting at bit offset nBit of the source, as the low bits of the result.
BYTE ExtractBits(const BYTE* pSource, std::uint64_t nBit, UINT nBits)
{
    // Two neighbouring bytes are laid out as a 16-bit word and the run is shifted down. For nBit 6
    // and nBits 4, the shift is 16 - 6 - 4 = 6 and the mask is 0xF: two bits come from each byte.
    const std::uint64_t nByte = nBit / 8;
    const UINT nShift = static_cast<UINT>(nBit % 8);
    unsigned int nWord = static_cast<unsigned int>(pSource[nByte]) << 8;
    // The second byte is touched only when the run crosses into it, so a run that ends with the
    // last byte of the data does not read past it.
    if (nShift + nBits > 8)
        nWord |= pSource[nByte + 1];
    return static_cast<BYTE>((nWord >> (16 - nShift - nBits)) & ((1u << nBits) - 1));
}

template <typename T> void ToLittleEndian(T nValue, BYTE* pOut)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        pOut[i] = static_cast<BYTE>(static_cast<std::uint64_t>(nValue) >> (8 * i));
}

template <typename T> T FromLittleEndian(const BYTE* pIn)
{
    std::uint64_t n = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        n |= static_cast<std::uint64_t>(pIn[i]) << (8 * i);
    return static_cast<T>(n);
}

const char* FileNameOf(const char* pszPath)
{
    // Both separators count, whichever the path uses: "a/b\Foo.cpp" gives "Foo.cpp", and a path
    // without a separator comes back whole.
    const char* pszName = pszPath;
    for (const char* p = pszPath; *p; ++p)
        if (*p == '/' || *p == '\\')
            pszName = p + 1;
    return pszName;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CSLBuffer::CSLBuffer(bool bStoring, bool bPacked) : m_bStoring(bStoring), m_bPacked(bPacked) {}

CSLBuffer::CSLBuffer(const char* pszPath, bool bStoring, bool bPacked) : CSLBuffer(bStoring, bPacked)
{
    if (!pszPath)
        return;
    // Saves and replays are named with Windows habits like every data file.
    std::string sDisk;
    // A path that does not resolve leaves the stream without sink or data, so typed puts and gets
    // return false.
    if (ResolvePath(pszPath, EPathOrigin::Program, sDisk) != EPathVerdict::Ok)
        return;
    if (!bStoring)
    {
        LoadFile(sDisk.c_str());
        return;
    }
    m_sPath = sDisk.c_str();
    std::string sTemp;
    m_pFile = CreateTemporaryBeside(sDisk, sTemp);
    if (!m_pFile)
        return;
    m_sTempPath = sTemp.c_str();
    // The payload length is known only at the end, so four bytes are held for it here and Close
    // writes the real value over them. They are not counted in m_nLength.
    const BYTE aPlaceholder[4] = {0, 0, 0, 0};
    if (std::fwrite(aPlaceholder, 1, 4, m_pFile) != 4)
        m_bFailed = true;
    // Set last: CanPut stays false on the earlier returns, and FinishSink then has nothing to
    // close.
    m_bSinkOpen = true;
}

void CSLBuffer::LoadFile(const char* pszPath)
{
    // Any failure in here leaves m_pData null, which makes CanGet false. A payload of length zero
    // ends the same way.
    std::FILE* pFile = OpenRegularFile(pszPath, "rb");
    if (!pFile)
        return;
    BYTE aHeader[4];
    if (std::fread(aHeader, 1, 4, pFile) == 4 && std::fseek(pFile, 0, SEEK_END) == 0)
    {
        const long nRest = std::ftell(pFile) - 4;
        // nRest is tested for being negative before it is cast to unsigned, since a negative value
        // would turn into a huge one and pass the length test. Bytes beyond the stated length are
        // ignored.
        const ULONG nLength = FromLittleEndian<ULONG>(aHeader);
        // A header that claims more than the file holds, or more than any file may unpack to,
        // gives an empty stream.
        if (nRest >= 0 && nLength <= static_cast<std::uint64_t>(nRest) && nLength <= GetMaxUnzippedSize() &&
            std::fseek(pFile, 4, SEEK_SET) == 0)
        {
            m_aLoaded.resize(nLength);
            if (std::fread(m_aLoaded.data(), 1, nLength, pFile) == nLength)
            {
                m_pData = m_aLoaded.empty() ? nullptr : m_aLoaded.data();
                m_nLength = nLength;
            }
            else
                m_aLoaded.clear();
        }
    }
    std::fclose(pFile);
}

// By now a derived part is already destroyed, so Write and Close resolve to the versions of this
// class. A caller who needs the outcome of a save calls Flush and then Succeeded, as nothing can
// be asked after destruction.
CSLBuffer::~CSLBuffer() { FinishSink(); }

void CSLBuffer::FinishSink()
{
    // A second call, such as the destructor after a Flush, stops here because the sink is closed.
    if (!CanPut())
        return;
    if (m_nBitCount > 0)
    {
        // The unused low bits are already zero, so the byte goes out as it stands. The bit count
        // is cleared with it, which also lets CSLMemBuffer::GetLength report the real length
        // again.
        const BYTE nByte = m_nPendingByte;
        m_nPendingByte = 0;
        m_nBitCount = 0;
        Sink(&nByte, 1);
    }
    if (!Close())
        m_bFailed = true;
    m_bSinkOpen = false;
}

void CSLBuffer::Flush() { FinishSink(); }

ULONG CSLBuffer::GetLength() const { return m_nLength; }

std::uint64_t CSLBuffer::GetRemainingBits() const
{
    if (!CanGet())
        return 0;
    // Computed in 64 bits, as eight times a 32-bit length can overflow 32 bits. With 10 bytes
    // loaded, m_nReadPos 3 and m_nBitCount 5, it gives 80 - 29 = 51.
    return 8ull * m_nLength - (8ull * m_nReadPos + m_nBitCount);
}

// ---------------------------------------------------------------------------------------------
// The file sink

bool CSLBuffer::Write(const BYTE* pData, UINT nCount)
{
    if (!m_pFile)
        return false;
    // The length header has 32 bits, so a payload that would outgrow it is refused before anything
    // is written.
    if (static_cast<std::uint64_t>(m_nLength) + nCount > std::numeric_limits<ULONG>::max() ||
        std::fwrite(pData, 1, nCount, m_pFile) != nCount)
        return false;
    m_nLength += nCount;
    return true;
}

bool CSLBuffer::Close()
{
    if (!m_pFile)
        return false;
    BYTE aHeader[4];
    ToLittleEndian<ULONG>(m_nLength, aHeader);
    // After an earlier failure the header is not touched and bComplete is false. Otherwise the
    // length goes over the placeholder at the start of the file.
    const bool bComplete = !m_bFailed && std::fflush(m_pFile) == 0 && std::fseek(m_pFile, 0, SEEK_SET) == 0 &&
                           std::fwrite(aHeader, 1, 4, m_pFile) == 4;
    // The member is cleared before the handle is passed on, so a later Write or Close finds no
    // file and returns false.
    std::FILE* pFile = m_pFile;
    m_pFile = nullptr;
    // The old file stays until the new one is complete and on disk.
    return ReplaceWithTemporary(pFile, m_sTempPath.GetString(), m_sPath.GetString(), bComplete);
}

// ---------------------------------------------------------------------------------------------
// Bits

bool CSLBuffer::Sink(const BYTE* pData, UINT nCount)
{
    if (Write(pData, nCount))
        return true;
    // The flag is never cleared here, so one refused piece marks the whole stream incomplete even
    // if later pieces are accepted, and Close then sees an incomplete file.
    m_bFailed = true;
    return false;
}

bool CSLBuffer::WriteBits(const BYTE* pSource, UINT nBits)
{
    if (nBits == 0)
        return true;
    // Works in three stages: top up the pending byte, send the whole bytes, keep the rest as the
    // new pending byte. Packed, PutBool(true) leaves 0x80 with one bit used. PutPacked(5) then
    // brings the 12 bits 0x10 0x50: seven of them complete the byte 0x88, and the other five stay
    // pending as 0x28.
    std::uint64_t nSourceBit = 0;
    if (m_nBitCount > 0)
    {
        const UINT nTake = std::min<UINT>(nBits, 8u - m_nBitCount);
        const BYTE nTop = ExtractBits(pSource, 0, nTake);
        m_nPendingByte = static_cast<BYTE>(m_nPendingByte | (nTop << (8 - m_nBitCount - nTake)));
        m_nBitCount = static_cast<BYTE>(m_nBitCount + nTake);
        nBits -= nTake;
        nSourceBit = nTake;
        if (m_nBitCount == 8)
        {
            const BYTE nByte = m_nPendingByte;
            m_nPendingByte = 0;
            m_nBitCount = 0;
            if (!Sink(&nByte, 1))
                return false;
        }
    }
    const UINT nWhole = nBits / 8;
    if (nWhole > 0)
    {
        // When the pending byte took no bits, the source is still aligned to bytes and can go out
        // directly without shifting.
        if (nSourceBit == 0)
        {
            if (!Sink(pSource, nWhole))
                return false;
        }
        else
        {
            // Shifted through a stack buffer in pieces; one Write per piece.
            BYTE aPiece[512];
            for (UINT nDone = 0; nDone < nWhole;)
            {
                const UINT nCount = std::min<UINT>(nWhole - nDone, sizeof(aPiece));
                for (UINT i = 0; i < nCount; ++i)
                    aPiece[i] = ExtractBits(pSource, nSourceBit + 8ull * (nDone + i), 8);
                if (!Sink(aPiece, nCount))
                    return false;
                nDone += nCount;
            }
        }
        nSourceBit += 8ull * nWhole;
        nBits -= 8 * nWhole;
    }
    if (nBits > 0)
    {
        // The leftover bits are moved to the top of the byte, because the next call fills in below
        // them.
        m_nPendingByte = static_cast<BYTE>(ExtractBits(pSource, nSourceBit, nBits) << (8 - nBits));
        m_nBitCount = static_cast<BYTE>(nBits);
    }
    return true;
}

bool CSLBuffer::ReadBits(BYTE* pTarget, UINT nBits)
{
    // The whole run is checked before the target or the position changes, so a short stream fails
    // with both untouched.
    if (!CanGet() || GetRemainingBits() < nBits)
        return false;
    const UINT nWhole = nBits / 8;
    if (m_nBitCount == 0)
        std::memcpy(pTarget, m_pData + m_nReadPos, nWhole);
    else
        for (UINT i = 0; i < nWhole; ++i)
            pTarget[i] = ExtractBits(m_pData + m_nReadPos, m_nBitCount + 8ull * i, 8);
    m_nReadPos += nWhole;
    const UINT nRest = nBits % 8;
    if (nRest > 0)
    {
        // Leftover bits are returned at the top of the last target byte with zeros below. GetBool
        // and the tag decoding rely on that placement.
        pTarget[nWhole] = static_cast<BYTE>(ExtractBits(m_pData + m_nReadPos, m_nBitCount, nRest) << (8 - nRest));
        // The sum can reach 14, as when 7 bits were used and 7 more are taken; the division
        // carries a finished byte into m_nReadPos.
        const UINT nConsumed = m_nBitCount + nRest;
        m_nReadPos += nConsumed / 8;
        m_nBitCount = static_cast<BYTE>(nConsumed % 8);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Puts

bool CSLBuffer::PutBool(bool bValue)
{
    if (!CanPut())
        return false;
    // 0xFF serves both widths: packed mode takes only its top bit, unpacked mode stores the full
    // byte.
    return PutBits(bValue ? 0xFF : 0x00, m_bPacked ? 1 : 8);
}

bool CSLBuffer::PutByte(BYTE nValue) { return CanPut() && PutRaw(&nValue, 1); }

// Packed: the value widened to 64 bits (signed types with their sign); unpacked: its raw
// little-endian bytes.
template <typename T> bool CSLBuffer::PutInteger(T nValue)
{
    if (!CanPut())
        return false;
    if (m_bPacked)
        return PutPacked(static_cast<std::int64_t>(nValue));
    BYTE aBytes[sizeof(T)];
    ToLittleEndian(nValue, aBytes);
    return PutRaw(aBytes, sizeof(T));
}

bool CSLBuffer::PutWord(WORD nValue) { return PutInteger(nValue); }

bool CSLBuffer::PutInt(int nValue) { return PutInteger(nValue); }

bool CSLBuffer::PutUInt(UINT nValue) { return PutInteger(nValue); }

bool CSLBuffer::PutFloat(float fValue)
{
    if (!CanPut())
        return false;
    // The bit pattern is copied, not converted, and packed mode does not shrink it: a float takes
    // 32 bits in either mode.
    std::uint32_t nBits;
    std::memcpy(&nBits, &fValue, 4);
    BYTE aBytes[4];
    ToLittleEndian(nBits, aBytes);
    return PutRaw(aBytes, 4);
}

bool CSLBuffer::PutVector(const VECTOR& vValue)
{
    return PutFloat(vValue.x) && PutFloat(vValue.y) && PutFloat(vValue.z);
}

bool CSLBuffer::PutString(const CString& sValue)
{
    // The length goes first and no terminator follows. In packed mode "abc" takes 12 bits for the
    // length and 24 for the text.
    return PutBlock(sValue.GetString(), static_cast<UINT>(sValue.GetLength()));
}

bool CSLBuffer::PutBlock(const void* pData, UINT nSize)
{
    if (!PutUInt(nSize))
        return false;
    // With size zero only the count is stored and pData is not read, so it may be null.
    return nSize == 0 || PutRaw(pData, nSize);
}

bool CSLBuffer::PutPacked(std::int64_t nValue)
{
    if (!CanPut())
        return false;
    BYTE nTag;
    bool bSigned;
    UINT nBytes;
    // The narrowest fit wins, and signed is tried before unsigned at each width. The flag tells
    // apart values with equal bytes: -1 and 255 are both stored as 0xFF, the first with the flag
    // set and the second without.
    if (nValue >= -128 && nValue <= 127)
        nTag = TAG_8, bSigned = true, nBytes = 1;
    else if (nValue >= 0 && nValue <= 255)
        nTag = TAG_8, bSigned = false, nBytes = 1;
    else if (nValue >= -32768 && nValue <= 32767)
        nTag = TAG_16, bSigned = true, nBytes = 2;
    else if (nValue >= 0 && nValue <= 65535)
        nTag = TAG_16, bSigned = false, nBytes = 2;
    else if (nValue >= std::numeric_limits<std::int32_t>::min() && nValue <= std::numeric_limits<std::int32_t>::max())
        nTag = TAG_32, bSigned = true, nBytes = 4;
    else if (nValue >= 0 && nValue <= static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
        nTag = TAG_32, bSigned = false, nBytes = 4;
    else
        nTag = TAG_64, bSigned = true, nBytes = 8;
    BYTE aBytes[8];
    ToLittleEndian(static_cast<std::uint64_t>(nValue), aBytes);
    if (!m_bPacked)
        return PutBits(nTag, 3) && PutBool(bSigned) && PutRaw(aBytes, nBytes);
    // Tag, flag and value bits go to the sink in one piece: the four header bits, then the
    // value's little-endian bytes shifted four bits along.
    BYTE aField[9];
    // For 300 the tag is TAG_16 with the flag set and the bytes are 2C 01, so the field is 32 C0
    // 10, of which the first 20 bits are written.
    aField[0] = static_cast<BYTE>(nTag | (bSigned ? 0x10 : 0x00) | (aBytes[0] >> 4));
    for (UINT i = 1; i < nBytes; ++i)
        aField[i] = static_cast<BYTE>((aBytes[i - 1] << 4) | (aBytes[i] >> 4));
    aField[nBytes] = static_cast<BYTE>(aBytes[nBytes - 1] << 4);
    return WriteBits(aField, 4 + 8 * nBytes);
}

// ---------------------------------------------------------------------------------------------
// Gets

bool CSLBuffer::GetBool(bool& bValue)
{
    BYTE nByte = 0;
    if (!CanGet() || !ReadBits(&nByte, m_bPacked ? 1 : 8))
        return false;
    bValue = nByte != 0;
    return true;
}

bool CSLBuffer::GetByte(BYTE& nValue) { return CanGet() && GetRaw(&nValue, 1); }

// The narrower getters keep the low bits of a packed value.
template <typename T> bool CSLBuffer::GetInteger(T& nValue)
{
    if (!CanGet())
        return false;
    if (m_bPacked)
    {
        // Read into a local first, so that a failed get leaves the caller's value alone.
        std::int64_t n;
        if (!GetPacked(n))
            return false;
        nValue = static_cast<T>(n);
        return true;
    }
    BYTE aBytes[sizeof(T)];
    if (!GetRaw(aBytes, sizeof(T)))
        return false;
    nValue = FromLittleEndian<T>(aBytes);
    return true;
}

bool CSLBuffer::GetWord(WORD& nValue) { return GetInteger(nValue); }

bool CSLBuffer::GetInt(int& nValue) { return GetInteger(nValue); }

bool CSLBuffer::GetUInt(UINT& nValue) { return GetInteger(nValue); }

bool CSLBuffer::GetFloat(float& fValue)
{
    BYTE aBytes[4];
    if (!CanGet() || !GetRaw(aBytes, 4))
        return false;
    const std::uint32_t nBits = FromLittleEndian<std::uint32_t>(aBytes);
    float fRead = 0.0f;
    std::memcpy(&fRead, &nBits, 4);
    // The refused bits stay consumed, but that no longer matters: m_bFailed makes CanGet false for
    // the rest of the stream.
    if (!IsLoadableFloat(fRead))
    {
        m_bFailed = true;
        m_bFloatRefused = true;
        return false;
    }
    fValue = fRead;
    return true;
}

bool CSLBuffer::GetVector(VECTOR& vValue)
{
    // All 96 bits are required up front; otherwise a stream ending after x would fail with x
    // already consumed.
    if (!CanGet() || GetRemainingBits() < 96)
        return false;
    VECTOR v;
    if (!GetFloat(v.x) || !GetFloat(v.y) || !GetFloat(v.z))
        return false;
    vValue = v;
    return true;
}

bool CSLBuffer::GetString(CString& sValue)
{
    // The position is saved before the length is read, so a string that is cut short also gives
    // its length field back.
    const ULONG nPos = m_nReadPos;
    const BYTE nBit = m_nBitCount;
    UINT nLength;
    if (!GetUInt(nLength))
        return false;
    // A length past the end fails before anything is allocated for it.
    if (GetRemainingBits() < 8ull * nLength)
    {
        m_nReadPos = nPos;
        m_nBitCount = nBit;
        return false;
    }
    std::string s(nLength, '\0');
    GetRaw(s.data(), nLength);
    sValue = CString(std::move(s));
    return true;
}

bool CSLBuffer::GetBlock(void* pData, UINT nExpectedSize)
{
    const ULONG nPos = m_nReadPos;
    const BYTE nBit = m_nBitCount;
    UINT nSize;
    if (!GetUInt(nSize))
        return false;
    // Compared before any byte is copied, so a stored count cannot make the read overrun the
    // caller's memory.
    if (nSize != nExpectedSize)
        return false;
    if (nSize > 0 && !GetRaw(pData, nSize))
    {
        m_nReadPos = nPos;
        m_nBitCount = nBit;
        return false;
    }
    return true;
}

bool CSLBuffer::GetFloatBlock(void* pData, UINT nExpectedSize)
{
    if (nExpectedSize % sizeof(float) != 0)
        return false;
    // The values are checked in a buffer of their own, so one bad float leaves the whole target
    // unchanged.
    std::vector<float> aValues(nExpectedSize / sizeof(float));
    // The cast to void* is essential: a float* would pick the GetBlock template for float records,
    // which calls this method again without end.
    if (!GetBlock(static_cast<void*>(aValues.data()), nExpectedSize))
        return false;
    for (const float f : aValues)
        if (!IsLoadableFloat(f))
        {
            m_bFailed = true;
            m_bFloatRefused = true;
            return false;
        }
    if (nExpectedSize > 0)
        std::memcpy(pData, aValues.data(), nExpectedSize);
    return true;
}

bool CSLBuffer::GetPacked(std::int64_t& nValue)
{
    if (!CanGet())
        return false;
    const ULONG nPos = m_nReadPos;
    const BYTE nBit = m_nBitCount;
    // The tag and the value are separate reads. If the tag is there but the value is cut short,
    // the position goes back to before the tag.
    if (GetPackedValue(nValue))
        return true;
    m_nReadPos = nPos;
    m_nBitCount = nBit;
    return false;
}

bool CSLBuffer::GetPackedValue(std::int64_t& nValue)
{
    BYTE nTag = 0;
    bool bSigned = false;
    if (m_bPacked)
    {
        // The tag and the one-bit flag in one read.
        BYTE nHeader = 0;
        if (!ReadBits(&nHeader, 4))
            return false;
        nTag = static_cast<BYTE>(nHeader & 0xE0);
        bSigned = (nHeader & 0x10) != 0;
    }
    else if (!ReadBits(&nTag, 3) || !GetBool(bSigned))
        return false;
    UINT nBytes;
    switch (nTag)
    {
    case TAG_8:
        nBytes = 1;
        break;
    case TAG_16:
        nBytes = 2;
        break;
    case TAG_32:
        nBytes = 4;
        break;
    case TAG_64:
        nBytes = 8;
        // Eight bytes already carry the sign in their top bit, so there is nothing to extend.
        bSigned = false;
        break;
    default: // tags that are never written carry no value
        nValue = 0;
        return true;
    }
    BYTE aBytes[8] = {};
    if (!GetRaw(aBytes, nBytes))
        return false;
    std::uint64_t n = FromLittleEndian<std::uint64_t>(aBytes);
    // Copies the sign into the upper bytes. The byte 0x80 gives -128 with the flag and 128 without
    // it. The width test also keeps the shift below 64, where it would be undefined.
    if (bSigned && nBytes < 8 && (aBytes[nBytes - 1] & 0x80))
        n |= ~std::uint64_t{0} << (8 * nBytes);
    nValue = static_cast<std::int64_t>(n);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Memory stream

CSLMemBuffer::CSLMemBuffer(bool bStoring, bool bPacked) : CSLBuffer(bStoring, bPacked) { m_bSinkOpen = true; }

// The base destructor runs next and calls FinishSink; with m_bStoring false, CanPut fails there
// and it returns at once.
CSLMemBuffer::~CSLMemBuffer()
{
    // Nothing may be written once the block is going away.
    m_bStoring = false;
}

bool CSLMemBuffer::Reserve(std::uint64_t nCapacity)
{
    if (nCapacity > std::numeric_limits<ULONG>::max())
        return false;
    // An allocation failure returns false with the old block still in place, which lets Write try
    // again with a smaller size.
    std::unique_ptr<BYTE[]> pBlock(new (std::nothrow) BYTE[static_cast<size_t>(nCapacity)]);
    if (!pBlock)
        return false;
    if (m_nLength > 0)
        std::memcpy(pBlock.get(), m_pBlock.get(), m_nLength);
    m_pBlock = std::move(pBlock);
    m_nCapacity = static_cast<ULONG>(nCapacity);
    // m_pData must follow the new block, since the gets and GetData read through it. Pointers
    // taken from GetData earlier are no longer valid after growth.
    m_pData = m_pBlock.get();
    return true;
}

bool CSLMemBuffer::Write(const BYTE* pData, UINT nCount)
{
    const std::uint64_t nNeeded = static_cast<std::uint64_t>(m_nLength) + nCount;
    if (nNeeded > m_nCapacity)
    {
        const std::uint64_t nStep = m_nGrowStep > 0 ? m_nGrowStep : DEFAULT_GROW_STEP;
        // Rounds the growth up to whole steps: from capacity 0, a need of 1500 bytes with step
        // 1024 gives 2 steps, or 2048 bytes. If that much cannot be had, the exact size is tried.
        const std::uint64_t nSteps = (nNeeded - m_nCapacity + nStep - 1) / nStep;
        if (!Reserve(m_nCapacity + nSteps * nStep) && !Reserve(nNeeded))
            return false;
    }
    std::memcpy(m_pBlock.get() + m_nLength, pData, nCount);
    m_nLength = static_cast<ULONG>(nNeeded);
    return true;
}

void CSLMemBuffer::SetData(const BYTE* pData, ULONG nCount)
{
    // The old block is released before the copy, so pData must not point into it. The read
    // position is left as it is.
    m_pBlock.reset(nCount > 0 ? new BYTE[nCount] : nullptr);
    if (nCount > 0)
        std::memcpy(m_pBlock.get(), pData, nCount);
    m_pData = m_pBlock.get();
    m_nLength = nCount;
    m_nCapacity = nCount;
}

bool CSLMemBuffer::SerializeArchive(CArchive& ar)
{
    // The direction comes from the archive, not from this stream's own m_bStoring.
    if (ar.IsStoring())
    {
        BYTE aHeader[4];
        // A pending partial byte makes GetLength return 0 and the record would be written empty,
        // so Flush comes first.
        ToLittleEndian<ULONG>(GetLength(), aHeader);
        ar.Write(aHeader, 4);
        if (GetLength() > 0)
            ar.Write(m_pData, GetLength());
        return true;
    }
    BYTE aHeader[4];
    if (ar.Read(aHeader, 4) != 4)
        return false;
    const ULONG nLength = FromLittleEndian<ULONG>(aHeader);
    std::vector<BYTE> aBytes;
    // Read in bounded pieces so that a hostile length cannot allocate more than is there.
    BYTE aPiece[4096];
    for (ULONG nLeft = nLength; nLeft > 0;)
    {
        const UINT nWant = std::min<ULONG>(nLeft, sizeof(aPiece));
        if (ar.Read(aPiece, nWant) != nWant)
            return false;
        aBytes.insert(aBytes.end(), aPiece, aPiece + nWant);
        nLeft -= nWant;
    }
    // Reached only when all the bytes have arrived; a short archive leaves the present block as it
    // was.
    SetData(aBytes.data(), nLength);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Markers and the failure convention

bool WriteSerializeMarker(CSLBuffer& buffer) { return buffer.PutULong(CSLBuffer::SERIALIZE_MARKER); }

bool CheckSerializeMarker(CSLBuffer& buffer)
{
    ULONG nValue = 0;
    // In packed mode the marker takes 36 bits: it is above the signed 32-bit range, so it is
    // stored with TAG_32 and the flag clear.
    return buffer.GetULong(nValue) && nValue == CSLBuffer::SERIALIZE_MARKER;
}

void RethrowSerializeFailure(const char* pszSourceFile, const char* pszClassAndStep)
{
    // Must be called from inside a catch block, because a bare throw with no exception in flight
    // ends the program.
    try
    {
        throw;
    }
    catch (int nLine)
    {
        CString sText;
        // A line number 120 thrown in "src/x/Foo.cpp" becomes "Foo.cpp::120".
        sText.Format("%s::%d", FileNameOf(pszSourceFile), nLine);
        throw sText;
    }
    catch (const CString&)
    {
        // When one Serialize calls another, the inner one has already made the text; passing it on
        // unchanged keeps the innermost place of failure.
        throw;
    }
    catch (const char* pszText)
    {
        throw CString(pszText);
    }
    catch (...)
    {
        throw CString(CString("Unexpected exception in ") + pszClassAndStep);
    }
}
