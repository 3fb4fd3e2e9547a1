#pragma once
// CCryptedFile: the whole-file stream through which every data file is read and written. A
// file is loaded whole into one buffer (from disk, or from a "Files.PAK" archive when it is not
// on disk), unpacked when its content is encrypted or zipped, and then served by typed, raw and
// line reads; a file being written collects everything in memory and reaches the disk in one go
// on Close, zipped and encrypted when asked, without touching the old file until the new one is
// complete.
//
// Values are raw little-endian bytes without tags or gaps; a string field is its characters and
// one NUL. A typed read past the end throws CFileException (endOfFile, with the path) by value.

#include "platform/mfc/FileException.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"

#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <type_traits>

class CFileCipher;

static_assert(std::endian::native == std::endian::little, "file images are copied as little-endian bytes");

class CCryptedFile
{
public:
    static constexpr UINT DEFAULT_GROW_STEP = 0x28000;

    CCryptedFile() = default;
    ~CCryptedFile();

    CCryptedFile(const CCryptedFile&) = delete;
    CCryptedFile& operator=(const CCryptedFile&) = delete;

    // Lifetime. Open fails when a buffer is held or the path is empty or refused. Reading loads
    // and unpacks the whole file; writing touches no file until Close.
    bool Open(const CString& sPath, BYTE bRead, BYTE bEncrypt = 0, BYTE bZip = 0);
    // Reading: frees the buffer. Writing: packs and saves; false when anything written was
    // dropped or the file could not be written whole (the old file then stays as it was).
    bool Close();

    UINT GetSize() const { return m_nSize; }
    UINT GetPosition() const { return m_nPosition; }
    bool IsEOF() const { return m_nPosition >= m_nSize; }
    CString GetPath() const { return m_sPath; }
    bool IsOpen() const { return m_pData != nullptr; }

    // Writing: each appends at the position; ignored in read mode.
    void Write(const void* pSource, UINT nCount);
    void WriteInt(int nValue) { WriteValue(nValue); }
    void WriteDWord(DWORD nValue) { WriteValue(nValue); }
    void WriteChar(char chValue) { WriteValue(chValue); }
    void WriteFloat(float fValue) { WriteValue(fValue); }
    void WriteBool(bool bValue) { WriteValue(static_cast<BYTE>(bValue ? 1 : 0)); }
    // VECTOR or any other three-float vector (the scene's D3DXVECTOR3).
    template <typename TVector> void WriteVector(const TVector& vValue)
    {
        static_assert(sizeof(TVector) == 12 && std::is_trivially_copyable_v<TVector>);
        WriteValue(vValue);
    }
    void WriteShort(short nValue) { WriteValue(nValue); }
    void WriteLong(LONG nValue) { WriteValue(nValue); }
    template <typename TVector2> void WriteVector2(const TVector2& vValue)
    {
        WriteFloat(vValue.x);
        WriteFloat(vValue.y);
    }
    // Any 64-byte matrix of 16 floats in memory order.
    template <typename TMatrix> void WriteMatrix(const TMatrix& mValue)
    {
        static_assert(sizeof(TMatrix) == 64 && std::is_trivially_copyable_v<TMatrix>);
        Write(&mValue, sizeof(TMatrix));
    }
    // Text lines and string fields: appends the formatted characters, then one NUL unless the
    // text ends in "\n". The whole text is written however long it is: no fixed area to overrun.
    void Printf(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Raw reading: copies what is there, never throws; the number of bytes copied.
    UINT Read(void* pTarget, UINT nCount);

    // Typed reads: throw CFileException when fewer bytes remain than the value needs; nothing
    // is stored then and the position stays.
    bool ReadInt(int& nValue) { return ReadValue(nValue); }
    bool ReadDWord(DWORD& nValue) { return ReadValue(nValue); }
    bool ReadChar(char& chValue) { return ReadValue(chValue); }
    bool ReadChar(unsigned char& chValue) { return ReadValue(chValue); }
    bool ReadFloat(float& fValue) { return ReadValue(fValue); }
    bool ReadBool(bool& bValue);
    bool ReadShort(short& nValue) { return ReadValue(nValue); }
    bool ReadLong(LONG& nValue) { return ReadValue(nValue); }
    // Multi-part values read part by part: an end met half-way leaves the parts read consumed.
    template <typename TVector2> bool ReadVector2(TVector2& vValue)
    {
        return ReadFloat(vValue.x) && ReadFloat(vValue.y);
    }
    // Stored alpha, red, green, blue; the record is ordered r, g, b, a.
    template <typename TColor> bool ReadColor(TColor& cValue)
    {
        return ReadFloat(cValue.a) && ReadFloat(cValue.r) && ReadFloat(cValue.g) && ReadFloat(cValue.b);
    }
    // A directional light: type, ambient, diffuse, specular, direction; the rest stays.
    template <typename TLight> bool ReadLight(TLight& light)
    {
        int nType = 0;
        ReadInt(nType);
        light.Type = static_cast<decltype(light.Type)>(nType);
        return ReadColor(light.Ambient) && ReadColor(light.Diffuse) && ReadColor(light.Specular) &&
               ReadFloat(light.Direction.x) && ReadFloat(light.Direction.y) && ReadFloat(light.Direction.z);
    }

    // Whole-block reads through Read: never throw, true only when every byte was there.
    template <typename TVector> bool ReadVector(TVector& vValue)
    {
        static_assert(sizeof(TVector) == 12 && std::is_trivially_copyable_v<TVector>);
        return Read(&vValue, sizeof(TVector)) == sizeof(TVector);
    }
    template <typename TMatrix> bool ReadMatrix(TMatrix& mValue)
    {
        static_assert(sizeof(TMatrix) == 64 && std::is_trivially_copyable_v<TMatrix>);
        return Read(&mValue, sizeof(TMatrix)) == sizeof(TMatrix);
    }

    // Value-returning reads: throw like the typed reads (GetVector and GetMatrix never throw).
    int GetInt() { return GetValue<int>(); }
    short GetShort() { return GetValue<short>(); }
    WORD GetWord() { return GetValue<WORD>(); }
    char GetChar() { return GetValue<char>(); }
    float GetFloat() { return GetValue<float>(); }
    template <typename TVector = VECTOR> TVector GetVector()
    {
        TVector v{};
        ReadVector(v);
        return v;
    }
    template <typename TMatrix> TMatrix GetMatrix()
    {
        TMatrix m{};
        ReadMatrix(m);
        return m;
    }

    // Line reads. ReadLine stops at "\n" or NUL (consumed, not stored), at the end or after
    // nMax characters, stores a NUL after them (the buffer holds nMax + 1) and returns the count;
    // 0 at once at the end. The wide form reads 16-bit units.
    int ReadLine(char* pszBuffer, int nMax);
    int ReadLine(char16_t* pszBuffer, int nMax);
    // The next line whole, carriage returns kept; throws at the end.
    bool ReadLineString(CString& sText);

private:
    // Typed values copy straight from and to the buffer when it has room; Write and the
    // end-of-file throw handle everything else.
    template <typename T> void WriteValue(const T& value)
    {
        if (m_pData && !m_bReadMode && static_cast<std::uint64_t>(m_nPosition) + sizeof(T) < m_nCapacity)
        {
            std::memcpy(m_pData + m_nPosition, &value, sizeof(T));
            m_nPosition += sizeof(T);
            m_nSize = m_nPosition > m_nSize ? m_nPosition : m_nSize;
            return;
        }
        Write(&value, sizeof(T));
    }
    template <typename T> bool ReadValue(T& value)
    {
        if (m_nPosition >= m_nSize || m_nSize - m_nPosition < sizeof(T))
            ThrowEndOfFile();
        std::memcpy(&value, m_pData + m_nPosition, sizeof(T));
        m_nPosition += sizeof(T);
        return true;
    }
    template <typename T> T GetValue()
    {
        T value{};
        ReadValue(value);
        return value;
    }
    [[noreturn]] void ThrowEndOfFile() const;

    bool LoadFile();
    bool LoadFromPak();
    bool Decrypt();
    bool TakeCipherResult(CFileCipher& cipher);
    bool Unzip();
    bool Zip();
    bool Encrypt();
    bool Save();
    void FreeBuffer();
    // Room for the bytes up to nEnd: grown by whole steps, or to exactly nCapacity.
    bool Reserve(std::uint64_t nEnd);
    bool Reserve(std::uint64_t nEnd, std::uint64_t nCapacity);
    // Takes ownership of a C-heap buffer as the whole content.
    void AdoptBuffer(BYTE* pData, UINT nSize);

    UINT m_nGrowStep = DEFAULT_GROW_STEP;
    BYTE m_bEncrypt = 0;
    BYTE m_bZip = 0;
    BYTE m_bReadMode = 0;
    BYTE* m_pData = nullptr; // C heap; null while nothing is open
    UINT m_nSize = 0;
    UINT m_nCapacity = 0;
    UINT m_nPosition = 0;
    CString m_sPath;
    bool m_bWriteFailed = false; // a write was dropped: Close must not report success
};
