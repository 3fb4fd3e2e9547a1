#pragma once
// The bit-packed save/load stream that carries every persistent byte: battle and campaign
// saves, network packets, replay items and archive directories.
//
// What must hold:
// - The bit format is fixed for files and the network: bits fill each byte from the most
//   significant bit down; a raw field is its little-endian image; packed mode shrinks integers
//   to a 3-bit size tag, a sign flag and 8, 16, 32 or 64 value bits, and booleans to one bit.
// - Nothing read can make the stream read outside its data: every get checks the bits left
//   first, and a failed get consumes nothing and leaves its target unchanged.
// - A put that could not store everything reports false, so no save is reported good when
//   it was not written whole.

#include "platform/mfc/Archive.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "platform/d3d9/Math.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/math/Vector.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

class CSLBuffer;

// The records made of floats alone: a block of one of them is loaded through the float check.
template <typename T>
inline constexpr bool IS_FLOAT_RECORD = std::is_same_v<T, float> || std::is_same_v<T, VECTOR> ||
                                        std::is_same_v<T, D3DXVECTOR2> || std::is_same_v<T, D3DXVECTOR3> ||
                                        std::is_same_v<T, D3DXVECTOR4> || std::is_same_v<T, D3DXQUATERNION> ||
                                        std::is_same_v<T, D3DXMATRIX> ||
                                        std::is_same_v<T, SPositionDir>;

// Every persistent class: one operation that stores or loads, as the stream's direction says.
class ISerializable
{
public:
    virtual ~ISerializable() = default;
    virtual void Serialize(CSLBuffer& buffer) = 0;
};

// The stream over a file: a u32 little-endian payload length, then the payload.
class CSLBuffer
{
public:
    static constexpr ULONG SERIALIZE_MARKER = 0xAAFEEFBBu;

    // Storing writes to a temporary file beside the path and moves it over the path when
    // closed whole; loading reads the whole payload at once and closes the file.
    CSLBuffer(const char* pszPath, bool bStoring, bool bPacked);
    virtual ~CSLBuffer();

    CSLBuffer(const CSLBuffer&) = delete;
    CSLBuffer& operator=(const CSLBuffer&) = delete;

    // Direction and mode
    bool IsStoring() const { return m_bStoring; }
    bool IsPacked() const { return m_bPacked; }
    void SetPackedMode(bool bPacked) { m_bPacked = bPacked; }

    // Typed puts: false when the stream is not storing, has no open sink, or the sink
    // refused a byte.
    bool PutBool(bool bValue);
    bool PutByte(BYTE nValue);
    bool PutWord(WORD nValue);
    bool PutInt(int nValue);
    bool PutLong(LONG nValue) { return PutInt(nValue); }
    bool PutUInt(UINT nValue);
    bool PutULong(ULONG nValue) { return PutUInt(nValue); }
    bool PutFloat(float fValue);
    bool PutVector(const VECTOR& vValue);
    bool PutString(const CString& sValue);
    bool PutBlock(const void* pData, UINT nSize);
    bool PutPacked(std::int64_t nValue);

    // Every float a load brings in, alone or in a block, is finite and no larger than this:
    // no place, distance or time of a battle is, and what the rules compute from it stays in
    // range. Fields with narrower bounds check those themselves.
    static constexpr float MAX_LOADED_FLOAT = 1.0e9f;
    static bool IsLoadableFloat(float f) { return std::isfinite(f) && std::fabs(f) <= MAX_LOADED_FLOAT; }

    // Typed gets: false when the stream is not loading, has no data, or fewer bits remain
    // than the field needs; then nothing is consumed and the target keeps its value. A float
    // that is not loadable fails the whole stream: that get and every later one return false,
    // so the reading class reports its own failure.
    bool GetBool(bool& bValue);
    bool GetByte(BYTE& nValue);
    bool GetWord(WORD& nValue);
    bool GetInt(int& nValue);
    bool GetLong(LONG& nValue) { return GetInt(nValue); }
    bool GetUInt(UINT& nValue);
    bool GetULong(ULONG& nValue) { return GetUInt(nValue); }
    bool GetFloat(float& fValue);
    bool GetVector(VECTOR& vValue);
    bool GetString(CString& sValue);
    // Fails unless the stored count equals nExpectedSize; a count that differs is consumed
    // and the bytes are left unread, so the next marker check reports the stream out of step.
    bool GetBlock(void* pData, UINT nExpectedSize);
    // A block of float records (a vector, a point, a placement, a matrix, an array of them)
    // takes this overload by its type, so each of its floats passes the float check.
    template <typename T>
        requires IS_FLOAT_RECORD<T>
    bool GetBlock(T* pData, UINT nExpectedSize)
    {
        return GetFloatBlock(pData, nExpectedSize);
    }
    // The same for a block of floats alone whose type the caller no longer has.
    bool GetFloatBlock(void* pData, UINT nExpectedSize);
    bool GetPacked(std::int64_t& nValue);

    // Bit access: the first nBits of the source, most significant bit of each byte first.
    bool WriteBits(const BYTE* pSource, UINT nBits);
    bool ReadBits(BYTE* pTarget, UINT nBits);

    // Hands a pending partial byte to the sink (zero-padded) and closes the sink.
    void Flush();
    // False when the stream, or the file it wrote, is not complete.
    bool Succeeded() const { return !m_bFailed; }
    // The stream failed on a float that was not loadable, so a reader can say why.
    bool RefusedAFloat() const { return m_bFloatRefused; }

    // Loading: bytes in the data block and bits not yet read.
    ULONG GetLength() const;
    std::uint64_t GetRemainingBits() const;

protected:
    // Constructor for derived streams with a sink of their own.
    CSLBuffer(bool bStoring, bool bPacked);

    virtual bool Write(const BYTE* pData, UINT nCount);
    virtual bool Close();

    bool CanPut() const { return m_bStoring && m_bSinkOpen; }
    bool CanGet() const { return !m_bStoring && m_pData != nullptr && !m_bFailed; }

    bool m_bStoring;
    bool m_bPacked;
    BYTE* m_pData = nullptr; // the loaded payload, or the bytes written so far to memory
    ULONG m_nLength = 0;
    ULONG m_nReadPos = 0;
    bool m_bSinkOpen = false;
    BYTE m_nPendingByte = 0;
    BYTE m_nBitCount = 0;
    bool m_bFailed = false;
    bool m_bFloatRefused = false;

private:
    void FinishSink();
    // Hands bytes to Write and remembers a refusal, so the stream reports itself incomplete.
    bool Sink(const BYTE* pData, UINT nCount);
    void LoadFile(const char* pszPath);
    bool PutRaw(const void* pValue, UINT nBytes) { return WriteBits(static_cast<const BYTE*>(pValue), nBytes * 8); }
    bool GetRaw(void* pValue, UINT nBytes) { return ReadBits(static_cast<BYTE*>(pValue), nBytes * 8); }
    template <typename T> bool PutInteger(T nValue);
    template <typename T> bool GetInteger(T& nValue);
    bool PutBits(BYTE nTopBits, UINT nBits) { return WriteBits(&nTopBits, nBits); }
    bool GetPackedValue(std::int64_t& nValue);

    std::FILE* m_pFile = nullptr;
    CString m_sPath;
    CString m_sTempPath;
    std::vector<BYTE> m_aLoaded;
};

// The same stream over a growable memory block: the payload alone, no length prefix.
class CSLMemBuffer : public CSLBuffer
{
public:
    static constexpr UINT DEFAULT_GROW_STEP = 1024;
    static constexpr UINT SAVE_GROW_STEP = 0x20000;

    CSLMemBuffer(bool bStoring, bool bPacked);
    ~CSLMemBuffer() override;

    void SetGrowStep(UINT nBytes) { m_nGrowStep = nBytes; }
    const BYTE* GetData() const { return m_pData; }
    // 0 while a partial byte is pending: callers Flush first.
    ULONG GetLength() const { return m_nBitCount == 0 ? m_nLength : 0; }
    ULONG GetCapacity() const { return m_nCapacity; }
    // Replaces the block with a copy of the bytes; a loading stream gets its data before its
    // first read.
    void SetData(const BYTE* pData, ULONG nCount);
    // Storing writes the u32 length and the bytes into the archive; loading reads them back.
    bool SerializeArchive(CArchive& ar);

protected:
    bool Write(const BYTE* pData, UINT nCount) override;
    bool Close() override { return true; }

private:
    bool Reserve(std::uint64_t nCapacity);

    std::unique_ptr<BYTE[]> m_pBlock;
    ULONG m_nCapacity = 0;
    UINT m_nGrowStep = DEFAULT_GROW_STEP;
};

// The marker that brackets every persistent class's fields.
bool WriteSerializeMarker(CSLBuffer& buffer);
bool CheckSerializeMarker(CSLBuffer& buffer);

// A failed marker check throws its own source line, which the class's Serialize turns into
// "<source file>::<line>".
#define CHECK_SERIALIZE_MARKER(buffer)                                                                   \
    do                                                                                                   \
    {                                                                                                    \
        if (!CheckSerializeMarker(buffer))                                                               \
            throw static_cast<int>(__LINE__);                                                            \
    } while (0)

// Called from a Serialize's catch-all: rethrows what is in flight as the failure text (a line
// number becomes "<file name>::<line>", a text passes unchanged, anything else becomes
// "Unexpected exception in <class and step>"). The text is thrown as a CString.
[[noreturn]] void RethrowSerializeFailure(const char* pszSourceFile, const char* pszClassAndStep);

// Runs a Serialize body under the failure convention above.
template <typename Body>
void GuardSerialize(const char* pszSourceFile, const char* pszClassAndStep, Body&& body)
{
    try
    {
        body();
    }
    catch (...)
    {
        RethrowSerializeFailure(pszSourceFile, pszClassAndStep);
    }
}
