/*
 * Holds a file's whole content in one C-heap buffer between disk and caller. Opening for reading
 * takes the bytes from disk or, failing that, from the archive, then decrypts and unzips them by
 * what the content shows, not by the caller's flags. Writing only fills the buffer; Close zips,
 * encrypts and saves it. Each packing stage replaces the buffer with its result, so the stages
 * depend on their order, and a dropped write is remembered so that the save is refused.
 */
#include "system/foundation/files/CryptedFile.h"

#include "system/foundation/Logger.h"

#include "platform/win32/PathResolver.h"
#include "system/foundation/files/FileCipher.h"
#include "system/foundation/files/PakArchive.h"
#include "system/foundation/files/ZipMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace
{
// Sizes and positions are kept as UINT, so lengths are computed in 64 bits and tested against this
// before they are narrowed.
constexpr std::uint64_t kMaxFileSize = std::numeric_limits<UINT>::max();

// The path on disk, or empty with a log line when the path is refused.
std::string ResolveOrLog(const CString& sPath)
{
    std::string sDisk;
    const EPathVerdict eVerdict = ResolvePath(sPath, EPathOrigin::Program, sDisk);
    if (eVerdict == EPathVerdict::Ok)
        return sDisk;
    CoreLog(LOG_KERNEL, 0, "CCryptedFile: refused \"%s\": %s", sPath.GetString(),
            DescribePathVerdict(eVerdict));
    return std::string();
}

// Writes the whole block to a temporary file beside the target and moves it over the target
// only when everything reached the disk, so a failed save keeps the old file.
bool WriteWholeFile(const std::string& sDisk, const BYTE* pData, UINT nSize)
{
    std::string sTemp;
    std::FILE* pFile = CreateTemporaryBeside(sDisk, sTemp);
    if (!pFile)
        return false;
    // An empty block may come with a null pointer, so fwrite is skipped and counts as success.
    const bool bWritten = nSize == 0 || std::fwrite(pData, 1, nSize, pFile) == nSize;
    return ReplaceWithTemporary(pFile, sTemp, sDisk, bWritten);
}
} // namespace

CCryptedFile::~CCryptedFile()
{
    // In write mode this still saves, but the result is lost; a caller that must know whether the
    // save worked calls Close itself.
    if (m_pData)
        Close();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool CCryptedFile::Open(const CString& sPath, BYTE bRead, BYTE bEncrypt, BYTE bZip)
{
    if (m_pData || sPath.IsEmpty() || ResolveOrLog(sPath).empty())
        return false;
    // The encrypt and zip flags matter to Save alone; loading looks at the content instead.
    m_bReadMode = bRead;
    m_bEncrypt = bEncrypt;
    m_bZip = bZip;
    m_sPath = sPath;
    m_nSize = m_nCapacity = m_nPosition = 0;
    m_bWriteFailed = false;
    if (!bRead)
        return true;
    // Decrypt comes before Unzip because Save zips first and encrypts last: the archive is visible
    // only once the cipher layer is off.
    if (!LoadFile() || !Decrypt() || !Unzip())
    {
        FreeBuffer();
        return false;
    }
    m_nPosition = 0;
    return true;
}

bool CCryptedFile::Close()
{
    if (m_bReadMode)
    {
        FreeBuffer();
        return true;
    }
    // With no buffer there is nothing to save and no file is created. That is a success unless the
    // very first write failed to get memory, which also leaves the pointer null.
    if (!m_pData)
        return !m_bWriteFailed;
    const bool bOk = Save();
    FreeBuffer();
    return bOk;
}

void CCryptedFile::FreeBuffer()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = m_nCapacity = m_nPosition = 0;
}

void CCryptedFile::AdoptBuffer(BYTE* pData, UINT nSize)
{
    std::free(m_pData);
    // Empty content is represented by a null pointer, so a zero-sized buffer is freed at once. An
    // empty file therefore opens successfully while IsOpen answers false.
    m_pData = nSize > 0 ? pData : nullptr;
    if (nSize == 0)
        std::free(pData);
    m_nSize = m_nCapacity = nSize;
    m_nPosition = 0;
}

bool CCryptedFile::LoadFile()
{
    const std::string sDisk = ResolveOrLog(m_sPath);
    if (sDisk.empty())
        return false;
    // A path that is there but no regular file (a FIFO, a device) is refused, not waited on.
    std::error_code error;
    const std::filesystem::file_type eType = std::filesystem::status(sDisk, error).type();
    if (eType != std::filesystem::file_type::not_found && eType != std::filesystem::file_type::regular)
    {
        CoreLog(LOG_KERNEL, 0, "CCryptedFile: \"%s\" is not a regular file", m_sPath.GetString());
        return false;
    }
    // Any failure to open leads to the archive, not just a missing file.
    std::FILE* pFile = OpenRegularFile(sDisk, "rb");
    if (!pFile)
        return LoadFromPak();
    struct stat info
    {
    };
    // The path may have changed since the status test, so type and length are taken from the
    // handle actually opened.
    bool bOk = ::fstat(fileno(pFile), &info) == 0 && S_ISREG(info.st_mode);
    const std::uint64_t nLength = bOk ? static_cast<std::uint64_t>(info.st_size) : 0;
    // What a file holds unpacks to no more than the bound that zipped entries have.
    if (nLength > kMaxFileSize || nLength > GetMaxUnzippedSize())
    {
        CoreLog(LOG_KERNEL, 0, "CCryptedFile: \"%s\" is too large to load (%llu bytes, at most %u)",
                m_sPath.GetString(), static_cast<unsigned long long>(nLength), GetMaxUnzippedSize());
        bOk = false;
    }
    if (bOk && nLength > 0)
    {
        BYTE* pData = static_cast<BYTE*>(std::malloc(nLength));
        // A short read fails the load, so a partly filled buffer is never adopted.
        bOk = pData && std::fread(pData, 1, nLength, pFile) == nLength;
        if (bOk)
            AdoptBuffer(pData, static_cast<UINT>(nLength));
        else
            std::free(pData);
    }
    std::fclose(pFile);
    return bOk;
}

bool CCryptedFile::Save()
{
    // After a dropped write the buffer lacks bytes the caller meant to store, so saving stops
    // before the old file is touched.
    if (m_bWriteFailed)
    {
        CoreLog(LOG_KERNEL, 0, "CCryptedFile: \"%s\" not saved: a write could not grow the buffer",
                m_sPath.GetString());
        return false;
    }
    const std::string sDisk = ResolveOrLog(m_sPath);
    if (sDisk.empty())
        return false;
    // Zip must run first: Unzip on loading expects the archive inside the cipher layer. Both
    // replace m_pData and m_nSize, which the final write then uses.
    if ((m_bZip && !Zip()) || (m_bEncrypt && !Encrypt()))
    {
        CoreLog(LOG_KERNEL, 0, "CCryptedFile: \"%s\" not saved: packing failed", m_sPath.GetString());
        return false;
    }
    return WriteWholeFile(sDisk, m_pData, m_nSize);
}

// ---------------------------------------------------------------------------------------------
// Writing

void CCryptedFile::Write(const void* pSource, UINT nCount)
{
    if (m_bReadMode || nCount == 0)
        return;
    const std::uint64_t nEnd = static_cast<std::uint64_t>(m_nPosition) + nCount;
    // The first write sizes the buffer exactly; later ones grow it by whole steps.
    const bool bRoom = m_pData ? (nEnd < m_nCapacity || Reserve(nEnd)) : Reserve(nCount, nCount);
    if (!bRoom)
    {
        // The flag stays set until the next Open, so later writes that succeed cannot hide the
        // gap.
        m_bWriteFailed = true;
        return;
    }
    std::memcpy(m_pData + m_nPosition, pSource, nCount);
    m_nPosition += nCount;
    if (m_nPosition > m_nSize)
        m_nSize = m_nPosition;
}

bool CCryptedFile::Reserve(std::uint64_t nEnd)
{
    // Rounds up to whole steps, and an exact fit still adds one. After a first write of 10 bytes
    // the capacity is 10; writing 4 more gives nEnd 14, (14 - 10) / 163840 + 1 = 1 step, and a
    // capacity of 163850.
    const std::uint64_t nSteps = (nEnd - m_nCapacity) / m_nGrowStep + 1;
    return Reserve(nEnd, m_nCapacity + nSteps * m_nGrowStep);
}

bool CCryptedFile::Reserve(std::uint64_t nEnd, std::uint64_t nCapacity)
{
    if (nEnd > kMaxFileSize)
        return false;
    // Only the rounding is cut back here; nEnd has already passed the limit, so the clamped
    // capacity still holds it.
    nCapacity = std::min(nCapacity, kMaxFileSize);
    BYTE* pGrown = static_cast<BYTE*>(std::realloc(m_pData, nCapacity));
    // A failed realloc leaves the old block valid, so m_pData and its capacity stay as they were.
    if (!pGrown)
        return false;
    m_pData = pGrown;
    m_nCapacity = static_cast<UINT>(nCapacity);
    return true;
}

void CCryptedFile::Printf(const char* pszFormat, ...)
{
    CString sText;
    va_list args;
    va_start(args, pszFormat);
    sText.FormatV(pszFormat, args);
    va_end(args);
    const UINT nLength = static_cast<UINT>(sText.GetLength());
    Write(sText.GetString(), nLength);
    // "abc" is stored as four bytes, the last a NUL; "abc\n" is also four, with no NUL. An empty
    // text stores just the NUL.
    if (nLength == 0 || sText[static_cast<int>(nLength) - 1] != '\n')
        WriteChar('\0');
}

// ---------------------------------------------------------------------------------------------
// Reading

UINT CCryptedFile::Read(void* pTarget, UINT nCount)
{
    if (!m_pData || m_nPosition >= m_nSize)
        return 0;
    // The subtraction cannot wrap, because the test above guarantees that the position lies below
    // the size.
    const UINT nCopied = std::min(nCount, m_nSize - m_nPosition);
    std::memcpy(pTarget, m_pData + m_nPosition, nCopied);
    m_nPosition += nCopied;
    return nCopied;
}

void CCryptedFile::ThrowEndOfFile() const
{
    throw CFileException(CFileException::endOfFile, -1, m_sPath);
}

bool CCryptedFile::ReadBool(bool& bValue)
{
    BYTE nByte = 0;
    ReadValue(nByte);
    bValue = nByte != 0;
    return true;
}

namespace
{
// One line of 8-bit or 16-bit units: stops at 10 or 0 (consumed), the end, or nMax units.
template <typename TUnit>
int ReadLineUnits(const BYTE* pData, UINT nSize, UINT& nPosition, TUnit* pszBuffer, int nMax)
{
    // When nMax is reached first, the terminator stays unread: "ab\n" with nMax 2 returns 2, and
    // the next call consumes the newline and returns 0.
    int nCopied = 0;
    while (nCopied < nMax && nSize - nPosition >= sizeof(TUnit))
    {
        TUnit unit;
        // Copied rather than cast, since a 16-bit unit may start at an odd offset.
        std::memcpy(&unit, pData + nPosition, sizeof(TUnit));
        nPosition += sizeof(TUnit);
        if (unit == TUnit('\n') || unit == TUnit(0))
            break;
        pszBuffer[nCopied++] = unit;
    }
    // A last odd byte cannot form a unit; it is passed over so that the end is reached.
    if (nSize - nPosition < sizeof(TUnit))
        nPosition = nSize;
    pszBuffer[nCopied] = TUnit(0);
    return nCopied;
}
} // namespace

int CCryptedFile::ReadLine(char* pszBuffer, int nMax)
{
    // At the end the target is left untouched, without even a NUL. An empty line also returns 0
    // but does store one; IsEOF, asked beforehand, tells the two apart.
    if (!m_pData || m_nPosition >= m_nSize)
        return 0;
    return ReadLineUnits(m_pData, m_nSize, m_nPosition, pszBuffer, nMax);
}

int CCryptedFile::ReadLine(char16_t* pszBuffer, int nMax)
{
    if (!m_pData || m_nPosition >= m_nSize)
        return 0;
    return ReadLineUnits(m_pData, m_nSize, m_nPosition, pszBuffer, nMax);
}

bool CCryptedFile::ReadLineString(CString& sText)
{
    if (!m_pData || m_nPosition >= m_nSize)
        ThrowEndOfFile();
    const BYTE* pStart = m_pData + m_nPosition;
    const void* pEnd = std::memchr(pStart, '\n', m_nSize - m_nPosition);
    const BYTE* pStop = pEnd ? static_cast<const BYTE*>(pEnd) : m_pData + m_nSize;
    // The NUL search stays within the line, so reading a file line by line is one pass.
    if (const void* pNul = std::memchr(pStart, '\0', static_cast<size_t>(pStop - pStart)))
        pStop = static_cast<const BYTE*>(pNul);
    sText = CString(reinterpret_cast<const char*>(pStart), static_cast<int>(pStop - pStart));
    // Steps over the terminator if there is one. For "ab\ncd" the first call yields "ab" and moves
    // to 3; the second yields "cd" and stops at 5, the size, with nothing to skip.
    m_nPosition = static_cast<UINT>(pStop - m_pData);
    if (m_nPosition < m_nSize)
        ++m_nPosition;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Packing

bool CCryptedFile::LoadFromPak()
{
    BYTE* pData = nullptr;
    UINT nSize = 0;
    if (!ReadFromPak(m_sPath, pData, nSize))
        return false;
    // Archive content passes through the same Decrypt and Unzip as a disk file, since Open runs
    // them after either source.
    AdoptBuffer(pData, nSize);
    return true;
}

// Copies the cipher's result into a C-heap buffer of our own. The bytes it was made from go
// first, so no more than the cipher's work and this one copy are held at once.
bool CCryptedFile::TakeCipherResult(CFileCipher& cipher)
{
    // From here the source bytes are gone, so if the allocation below fails the stream is left
    // empty.
    FreeBuffer();
    const UINT nSize = cipher.GetResultSize();
    BYTE* pData = nSize > 0 ? static_cast<BYTE*>(std::malloc(nSize)) : nullptr;
    if (nSize > 0 && !pData)
        return false;
    cipher.CopyResult(pData);
    AdoptBuffer(pData, nSize);
    return true;
}

bool CCryptedFile::Decrypt()
{
    // Content that is empty, too short or without the magic counts as plain and passes unchanged.
    // The length test must come first to keep memcmp inside the buffer.
    if (!m_pData || m_nSize < CRYPTED_FILE_MAGIC_LENGTH ||
        std::memcmp(m_pData, GetCryptedFileMagic(), CRYPTED_FILE_MAGIC_LENGTH) != 0)
        return true;
    CFileCipher cipher;
    if (cipher.Decrypt(m_pData, m_nSize, BuildCryptPassPhrase()) && TakeCipherResult(cipher))
        return true;
    CoreLog(LOG_KERNEL, 0, "CCryptedFile: \"%s\" does not decrypt", m_sPath.GetString());
    return false;
}

bool CCryptedFile::Unzip()
{
    BYTE* pEntry = nullptr;
    UINT nEntrySize = 0;
    switch (UnzipFirstEntry(m_pData, m_nSize, pEntry, nEntrySize))
    {
    // Plain content is no error: the buffer stays as loaded. Only an archive that is recognised
    // but cannot be unpacked fails the Open.
    case EUnzipResult::NotZip:
        return true;
    case EUnzipResult::Ok:
        AdoptBuffer(pEntry, nEntrySize);
        return true;
    case EUnzipResult::Broken:
        break;
    }
    CoreLog(LOG_KERNEL, 0, "CCryptedFile: \"%s\" is a broken zip archive", m_sPath.GetString());
    return false;
}

bool CCryptedFile::Zip()
{
    BYTE* pArchive = nullptr;
    UINT nArchiveSize = 0;
    // The archive is built in a separate buffer, so on failure the unzipped content is still in
    // place.
    if (!ZipSingleEntry(m_sPath, m_pData, m_nSize, pArchive, nArchiveSize))
        return false;
    AdoptBuffer(pArchive, nArchiveSize);
    return true;
}

bool CCryptedFile::Encrypt()
{
    CFileCipher cipher;
    // The result is taken only after the cipher succeeds, because taking it frees the bytes it was
    // made from.
    return cipher.Encrypt(m_pData, m_nSize, BuildCryptPassPhrase()) && TakeCipherResult(cipher);
}
