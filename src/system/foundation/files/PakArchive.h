#pragma once
// The "Files.PAK" pack archives: read-only containers of game files, found by walking from a
// missing file's folder upward and kept open for the rest of the run. A file is known inside an
// archive only by the hash of its normalised path (upper case, forward slashes), never by name.
//
// Archive layout: a reserved u32, the directory length L (u32), the directory in the packed
// save/load encoding (count, then name, size and hash per entry), then the entries' bytes one
// after another. Every count, offset and size is checked against the file's length before use.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/SharedHelpers.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

struct SPAKFileDesc
{
    static constexpr int NAME_LENGTH = 260;

    char m_szName[NAME_LENGTH] = {}; // the stored name, cut to 259 characters; not used to look up
    UINT m_nHash = 0;                // PakHashName of the entry's normalised path
    UINT m_nSize = 0;                // the entry's length in bytes
};

class CPakArchive
{
public:
    enum EMode
    {
        MODE_READ = 0,
        MODE_CREATE = 1,
        MODE_UPDATE = 2,
        MODE_CLOSED = 3
    };

    CPakArchive() { Reset(); }
    ~CPakArchive() { Reset(); }

    CPakArchive(const CPakArchive&) = delete;
    CPakArchive& operator=(const CPakArchive&) = delete;

    // Opens the file in the mode and, unless creating, reads the directory.
    bool Open(const CString& sPath, int nMode);
    // False when the file is not open, any read falls short, or the directory does not fit
    // the file; a broken archive is logged.
    bool ReadDirectory();
    // Closes the file and forgets everything.
    void Reset();

    bool Contains(const CString& sPath) const;
    bool ContainsHash(UINT nHash) const { return m_index.count(nHash) > 0; }

    // The entry's bytes in a new C-heap buffer owned by the caller; false (null, 0) when the
    // entry is not here or does not read whole.
    bool ReadFile(const CString& sPath, BYTE*& pData, UINT& nSize);
    bool ReadEntry(UINT nHash, BYTE*& pData, UINT& nSize);

    int GetMode() const { return m_nMode; }
    const CString& GetPath() const { return m_sPath; }
    const AArray<SPAKFileDesc>& GetDirectory() const { return m_aDirectory; }

private:
    bool ReadHeader(std::uint64_t nFileSize, UINT& nDirectoryLength);
    bool LoadDirectory(const std::vector<BYTE>& aBytes);
    bool PlaceEntries(std::uint64_t nFileSize);

    int m_nMode = MODE_CLOSED;
    CString m_sPath;
    AArray<SPAKFileDesc> m_aDirectory;
    UINT m_nDataStart = 0;
    std::FILE* m_pFile = nullptr;
    std::map<UINT, int> m_index;           // hash -> directory index; the later of equal hashes
    std::vector<std::uint64_t> m_aOffsets; // each entry's start in the file
};

// Upper case, "\" to "/", and no "//" left.
void PakNormalizePath(CString& sPath);
// h = h * 65599 + c over the bytes, in unsigned 32-bit arithmetic.
UINT PakHashName(const char* pszText);

// A file that is not on disk, from the first archive that holds it: the archives already open
// (by ascending archive-path hash), then "Files.PAK" in the file's folder and each folder
// above it. The buffer is the caller's.
bool ReadFromPak(const CString& sPath, BYTE*& pData, UINT& nSize);
// Closes every open archive; archives that failed stay remembered.
void ClosePakArchives();

// Moves one folder up; false when there is none.
bool ParentDirectory(CString& sDirectory);

// The process-wide tables, keyed by the hash of an archive's normalised path.
extern std::map<UINT, std::unique_ptr<CPakArchive>> gOpenPakArchives;
extern std::map<UINT, bool> gFailedPakArchives;
