/*
 * Finds and reads files packed into archives. ReadFromPak hashes the wanted path, asks the
 * archives that are already open, then walks up the folders and opens archives not tried before.
 * Opening one reads its header, then its directory, and finally computes where each entry starts,
 * since the directory stores sizes but no offsets. The two global tables carry the outcome of each
 * attempt over to later searches, so an archive path is not opened twice while it is listed in
 * either.
 */
#include "system/foundation/files/PakArchive.h"

#include "system/foundation/Logger.h"

#include "platform/win32/PathResolver.h"
#include "system/foundation/files/ZipMemory.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>

std::map<UINT, std::unique_ptr<CPakArchive>> gOpenPakArchives;
std::map<UINT, bool> gFailedPakArchives;

namespace
{
constexpr const char* kArchiveName = "Files.PAK";
constexpr int kHeaderBytes = 8;
// Indexed by EMode, so the order must match MODE_READ, MODE_CREATE and MODE_UPDATE.
const char* const kModes[] = {"rb", "wb", "r+b"};

bool ReadBlock(std::FILE* pFile, void* pTarget, size_t nCount)
{
    // A count of 0 is a failure, so an archive with a directory length of 0 does not open and an
    // empty entry does not read.
    return nCount > 0 && std::fread(pTarget, nCount, 1, pFile) == 1;
}

UINT ReadU32(const BYTE* p)
{
    // The lowest byte comes first, whatever the machine's byte order: 10 27 00 00 in hex is
    // 0x2710, or 10000.
    return static_cast<UINT>(p[0]) | static_cast<UINT>(p[1]) << 8 | static_cast<UINT>(p[2]) << 16 |
           static_cast<UINT>(p[3]) << 24;
}

UINT NormalizedHash(const CString& sPath)
{
    CString sNormal = sPath;
    PakNormalizePath(sNormal);
    return PakHashName(sNormal);
}

int LastSeparator(const CString& sPath)
{
    return std::max(sPath.ReverseFind('\\'), sPath.ReverseFind('/'));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Paths and hashes

void PakNormalizePath(CString& sPath)
{
    sPath.MakeUpper();
    sPath.Replace('\\', '/');
    // One pass can leave pairs behind: "A////B" becomes "A//B" first and "A/B" on the second
    // round.
    while (sPath.Find("//") >= 0)
        sPath.Replace("//", "/");
}

UINT PakHashName(const char* pszText)
{
    UINT nHash = 0;
    // Bytes are taken as unsigned so that characters above 127 hash alike on every platform. "AB"
    // gives 65 * 65599 + 66 = 4264001. Changing this formula or the normalisation would lose every
    // entry in existing archives.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p; ++p)
        nHash = nHash * 65599u + *p;
    return nHash;
}

bool ParentDirectory(CString& sDirectory)
{
    if (sDirectory.IsEmpty())
        return false;
    const char chLast = sDirectory[sDirectory.GetLength() - 1];
    // The trailing separator must go first, or the search would find it again and never move up.
    // "data/maps/" becomes "data/", while "data/" has no separator left after trimming, so the
    // result is false and the directory stays as it was.
    CString sTrimmed =
        (chLast == '/' || chLast == '\\') ? sDirectory.Left(sDirectory.GetLength() - 1) : sDirectory;
    const int nSeparator = LastSeparator(sTrimmed);
    if (nSeparator < 0)
        return false;
    sDirectory = sTrimmed.Left(nSeparator + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// One archive

void CPakArchive::Reset()
{
    m_nMode = MODE_CLOSED;
    m_sPath.Empty();
    m_aDirectory.RemoveAll();
    m_index.clear();
    m_aOffsets.clear();
    m_nDataStart = 0;
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
}

bool CPakArchive::Open(const CString& sPath, int nMode)
{
    // Stored before the checks because ReadDirectory names m_sPath in its log messages. They stay
    // set when opening fails; ReadFromPak calls Reset before it reuses the object.
    m_nMode = nMode;
    m_sPath = sPath;
    // This check also keeps the kModes index in range, as MODE_CLOSED is 3.
    if (nMode < MODE_READ || nMode > MODE_UPDATE)
        return false;
    std::string sDisk;
    if (ResolvePath(sPath, EPathOrigin::Program, sDisk) != EPathVerdict::Ok)
        return false;
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = OpenRegularFile(sDisk, kModes[nMode]);
    if (!m_pFile)
        return false;
    return nMode == MODE_CREATE || ReadDirectory();
}

bool CPakArchive::ReadDirectory()
{
    struct stat info
    {
    };
    if (!m_pFile || ::fstat(fileno(m_pFile), &info) != 0 || std::fseek(m_pFile, 0, SEEK_SET) != 0)
        return false;
    const std::uint64_t nFileSize = static_cast<std::uint64_t>(info.st_size);
    UINT nLength = 0;
    if (!ReadHeader(nFileSize, nLength))
        return false;
    // ReadHeader has already held nLength against the file size, so a false length cannot cause an
    // allocation larger than the file.
    std::vector<BYTE> aBytes(nLength);
    if (!ReadBlock(m_pFile, aBytes.data(), nLength))
    {
        CoreLog(LOG_KERNEL, 0, "CPakArchive: \"%s\": the directory does not read", m_sPath.GetString());
        return false;
    }
    return LoadDirectory(aBytes) && PlaceEntries(nFileSize);
}

bool CPakArchive::ReadHeader(std::uint64_t nFileSize, UINT& nDirectoryLength)
{
    BYTE aReserved[4];
    BYTE aLength[4];
    if (!ReadBlock(m_pFile, aReserved, 4) || !ReadBlock(m_pFile, aLength, 4))
    {
        CoreLog(LOG_KERNEL, 0, "CPakArchive: \"%s\": the header is cut short", m_sPath.GetString());
        return false;
    }
    nDirectoryLength = ReadU32(aLength);
    // The sum is taken in 64 bits because in 32 bits a length of 0xFFFFFFFF plus 8 would wrap to 7
    // and pass. The second test makes sure that m_nDataStart fits a UINT.
    if (kHeaderBytes + static_cast<std::uint64_t>(nDirectoryLength) > nFileSize ||
        kHeaderBytes + static_cast<std::uint64_t>(nDirectoryLength) > std::numeric_limits<UINT>::max())
    {
        CoreLog(LOG_KERNEL, 0, "CPakArchive: \"%s\": the directory length %u runs past the end",
                m_sPath.GetString(), nDirectoryLength);
        return false;
    }
    m_nDataStart = nDirectoryLength + kHeaderBytes;
    return true;
}

bool CPakArchive::LoadDirectory(const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, true);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    m_aDirectory.RemoveAll();
    UINT nCount = 0;
    bool bOk = buffer.GetUInt(nCount);
    // Every entry takes bits of the directory, so a count the data cannot hold stops early.
    for (UINT i = 0; bOk && i < nCount; ++i)
    {
        SPAKFileDesc desc;
        CString sName;
        bOk = buffer.GetString(sName) && buffer.GetULong(desc.m_nSize) && buffer.GetULong(desc.m_nHash);
        std::strncpy(desc.m_szName, sName, SPAKFileDesc::NAME_LENGTH - 1);
        // Only complete entries are added, so the count in the log message below is the number
        // that read whole.
        if (bOk)
            m_aDirectory.Add(desc);
    }
    if (!bOk)
        CoreLog(LOG_KERNEL, 0, "CPakArchive: \"%s\": the directory ends after %d of %u entries",
                m_sPath.GetString(), m_aDirectory.GetCount(), nCount);
    return bOk;
}

// Entries lie back to back, so each start is the sum of what comes before. With data starting at
// 108 and sizes 50, 0 and 20, the offsets are 108, 158 and 158. m_aOffsets runs parallel to
// m_aDirectory. If one entry does not fit, both tables are emptied, so no entry can be found.
bool CPakArchive::PlaceEntries(std::uint64_t nFileSize)
{
    m_index.clear();
    m_aOffsets.clear();
    std::uint64_t nOffset = m_nDataStart;
    for (int i = 0; i < m_aDirectory.GetCount(); ++i)
    {
        const SPAKFileDesc& desc = m_aDirectory[i];
        if (nOffset + desc.m_nSize > nFileSize)
        {
            CoreLog(LOG_KERNEL, 0, "CPakArchive: \"%s\": entry %d (%s) runs past the end of the archive",
                    m_sPath.GetString(), i, desc.m_szName);
            m_index.clear();
            m_aOffsets.clear();
            return false;
        }
        m_aOffsets.push_back(nOffset);
        // An earlier entry with the same hash is no longer reachable, but it still takes up its
        // space in the offsets.
        m_index[desc.m_nHash] = i;
        nOffset += desc.m_nSize;
    }
    return true;
}

bool CPakArchive::Contains(const CString& sPath) const
{
    return ContainsHash(NormalizedHash(sPath));
}

bool CPakArchive::ReadFile(const CString& sPath, BYTE*& pData, UINT& nSize)
{
    return ReadEntry(NormalizedHash(sPath), pData, nSize);
}

bool CPakArchive::ReadEntry(UINT nHash, BYTE*& pData, UINT& nSize)
{
    const auto it = m_index.find(nHash);
    if (m_nMode == MODE_CREATE || !m_pFile || it == m_index.end())
        return false;
    const size_t nIndex = static_cast<size_t>(it->second);
    nSize = m_aDirectory[it->second].m_nSize;
    // An entry unpacks to no more than a zipped entry may.
    if (nSize > GetMaxUnzippedSize())
    {
        CoreLog(LOG_KERNEL, 0, "CPakArchive: an entry of %u bytes is over the bound of %u", nSize, GetMaxUnzippedSize());
        nSize = 0;
        pData = nullptr;
        return false;
    }
    // The buffer comes from malloc, so the caller must release it with free.
    pData = nSize > 0 ? static_cast<BYTE*>(std::malloc(nSize)) : nullptr;
    const bool bOk = pData && ::fseeko(m_pFile, static_cast<off_t>(m_aOffsets[nIndex]), SEEK_SET) == 0 &&
                     ReadBlock(m_pFile, pData, nSize);
    if (!bOk)
    {
        std::free(pData);
        pData = nullptr;
        nSize = 0;
    }
    return bOk;
}

// ---------------------------------------------------------------------------------------------
// The archive search

namespace
{
CString WithoutLeadingDot(const CString& sPath)
{
    // "./data/a.txt" must hash like "data/a.txt". A path starting with "../" is left alone, as its
    // second character is a dot.
    const bool bDotted = sPath.GetLength() >= 2 && sPath[0] == '.' && (sPath[1] == '/' || sPath[1] == '\\');
    return bDotted ? sPath.Mid(2) : sPath;
}

bool ReadFromOpenArchives(UINT nHash, BYTE*& pData, UINT& nSize, bool& bAnswered)
{
    for (auto& [nArchiveHash, pArchive] : gOpenPakArchives)
    {
        if (!pArchive->ContainsHash(nHash))
            continue;
        // The first archive that lists the hash settles the search even if its read fails;
        // bAnswered lets the caller tell that from a file no open archive knows.
        bAnswered = true;
        return pArchive->ReadEntry(nHash, pData, nSize);
    }
    bAnswered = false;
    return false;
}
} // namespace

bool ReadFromPak(const CString& sPath, BYTE*& pData, UINT& nSize)
{
    const CString sFile = WithoutLeadingDot(sPath);
    const UINT nHash = NormalizedHash(sFile);
    bool bAnswered = false;
    const bool bRead = ReadFromOpenArchives(nHash, pData, nSize, bAnswered);
    if (bAnswered)
        return bRead;

    CString sDirectory;
    CString sName;
    SplitPath(sFile, sDirectory, sName);
    auto pArchive = std::make_unique<CPakArchive>();
    // A continue in this loop still evaluates the condition, so skipping a candidate also moves
    // one folder up.
    do
    {
        const CString sCandidate = sDirectory + kArchiveName;
        const UINT nArchiveHash = NormalizedHash(sCandidate);
        // Archives already open were asked above or earlier in this walk, so they need no second
        // look.
        if (gOpenPakArchives.count(nArchiveHash) || gFailedPakArchives.count(nArchiveHash))
            continue;
        if (!pArchive->Open(sCandidate, CPakArchive::MODE_READ))
        {
            // Presence of the key is what marks a failure here; the stored value is not read. A
            // folder without an archive is remembered the same way, which spares later searches
            // the attempt.
            gFailedPakArchives[nArchiveHash] = false;
            pArchive->Reset();
            continue;
        }
        CPakArchive* pOpened = pArchive.get();
        // The archive is kept even when it lacks the wanted file, because later searches ask it
        // first. The move leaves pArchive empty, hence the new object before the next round.
        gOpenPakArchives[nArchiveHash] = std::move(pArchive);
        if (pOpened->ContainsHash(nHash) && pOpened->ReadEntry(nHash, pData, nSize))
            return true;
        pArchive = std::make_unique<CPakArchive>();
    } while (ParentDirectory(sDirectory));
    return false;
}

void ClosePakArchives()
{
    // Destroying each archive runs Reset, which closes its file.
    gOpenPakArchives.clear();
}
