/*
 * Implements the Windows registry calls on top of one text file. Opening or creating a key reads
 * the file into a CHive, a flat list of keys, and gives the new handle its own copy of that key's
 * values. Queries and sets work on this copy, and a set is also noted in aWritten. RegFlushKey and
 * RegCloseKey commit the noted writes: they are merged into the file's current content and the
 * whole file is replaced. The open handles, the hive cache and the read counter are shared by the
 * process without a lock, so calls have to be made one at a time.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/PathResolver.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>
#include <vector>

// File form, one entry a line ("#" or ";" lines are comments):
//   [Software\Kelvane Games\Varandels\Options]
//   "MachineLevel"=dword:00000002
//   "Name"="text"                 REG_SZ without control characters
//   "Name"=hex:01,02              REG_BINARY
//   "Name"=hex(7):41,00           any other type, or a text that cannot be quoted
// A line that fits none of these is dropped; the next write leaves it out.

namespace
{
// An empty name is the key's default value, which callers reach with a null or empty name; its
// line in the file starts with ""=.
struct SValue
{
    std::string sName;
    DWORD dwType = REG_NONE;
    // The raw bytes, whatever the type. A text read from a quoted line includes its terminating
    // zero, so "ab" is the three bytes 61 62 00.
    std::vector<BYTE> data;
};

// Keys are not nested: sPath is the full path below the root, without a leading backslash, and
// parent and child are related just by comparing paths.
struct SKey
{
    std::string sPath;
    std::vector<SValue> aValues;
};

using CHive = std::vector<SKey>;

// Keys that exist on every machine, as on Windows.
const char* const kBuiltInKeys[] = {"Software"};

bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The character after the prefix must be a backslash: "Software" is a parent of "Software\A", but
// "Soft" is not one of "Software", where that character is "w". Deeper descendants count as well.
bool IsPrefixKey(const std::string& sParent, const std::string& sChild)
{
    return sChild.size() > sParent.size() && sChild[sParent.size()] == '\\' &&
           strncasecmp(sParent.c_str(), sChild.c_str(), sParent.size()) == 0;
}

bool HasControlCharacter(const std::string& s)
{
    for (const unsigned char c : s)
    {
        // c is unsigned, so bytes from 0x80 up, as in accented letters, are not taken for control
        // characters.
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// A key path: non-empty components, no control characters, no bracket that would end the section.
bool IsValidKeyPath(const std::string& sPath)
{
    if (sPath.empty() || sPath.front() == '\\' || sPath.back() == '\\' ||
        sPath.find("\\\\") != std::string::npos)
        return false;
    return !HasControlCharacter(sPath) && sPath.find(']') == std::string::npos;
}

const SKey* FindKey(const CHive& hive, const std::string& sPath)
{
    for (const SKey& key : hive)
    {
        if (SameName(key.sPath, sPath))
            return &key;
    }
    return nullptr;
}

// The cast gives back write access to a hive the caller already holds as non-const. The pointer
// goes stale when the hive grows.
SKey* FindKey(CHive& hive, const std::string& sPath)
{
    return const_cast<SKey*>(FindKey(static_cast<const CHive&>(hive), sPath));
}

// A key also exists when just a key below it has a section: with [Software\A\B] in the file,
// "Software\A" can be opened although it has no section of its own.
bool KeyExists(const CHive& hive, const std::string& sPath)
{
    for (const char* pszBuiltIn : kBuiltInKeys)
    {
        if (SameName(pszBuiltIn, sPath))
            return true;
    }
    for (const SKey& key : hive)
    {
        if (SameName(key.sPath, sPath) || IsPrefixKey(sPath, key.sPath))
            return true;
    }
    return false;
}

SValue* FindValue(std::vector<SValue>& aValues, const std::string& sName)
{
    for (SValue& value : aValues)
    {
        if (SameName(value.sName, sName))
            return &value;
    }
    return nullptr;
}

void StoreValue(std::vector<SValue>& aValues, const SValue& value)
{
    // An existing value keeps the spelling of its name, as on Windows.
    if (SValue* pExisting = FindValue(aValues, value.sName))
    {
        pExisting->dwType = value.dwType;
        pExisting->data = value.data;
    }
    else
        aValues.push_back(value);
}

// Reading the file

// A quoted text with \\ and \" escapes, starting at nPos; nPos ends after the closing quote.
bool ParseQuoted(const std::string& sLine, size_t& nPos, std::string& sText)
{
    if (nPos >= sLine.size() || sLine[nPos] != '"')
        return false;
    sText.clear();
    for (++nPos; nPos < sLine.size(); ++nPos)
    {
        const char c = sLine[nPos];
        if (c == '"')
        {
            ++nPos;
            return true;
        }
        // The backslash is stepped over and the next character taken as it is, so \" gives a plain
        // quote. Another character after it, or the end of the line, makes the text invalid.
        if (c == '\\')
        {
            if (++nPos >= sLine.size() || (sLine[nPos] != '\\' && sLine[nPos] != '"'))
                return false;
        }
        sText += sLine[nPos];
    }
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Callers pass at most 8 digits, so the shifts cannot push a digit out of the 32 bits. "1f" goes
// from 1 to 1 * 16 + 15 = 31. dwValue may hold a partial number when the result is false.
bool ParseHexNumber(const std::string& sText, size_t nMaxDigits, DWORD& dwValue)
{
    if (sText.empty() || sText.size() > nMaxDigits)
        return false;
    dwValue = 0;
    for (const char c : sText)
    {
        const int nDigit = HexDigit(c);
        if (nDigit < 0)
            return false;
        dwValue = (dwValue << 4) | static_cast<DWORD>(nDigit);
    }
    return true;
}

bool ParseHexBytes(const std::string& sText, std::vector<BYTE>& data)
{
    data.clear();
    // Empty data is valid: a value of no bytes is written as "hex:" and has to be readable again.
    if (sText.empty())
        return true;
    std::stringstream stream(sText);
    std::string sByte;
    while (std::getline(stream, sByte, ','))
    {
        DWORD dwByte = 0;
        if (!ParseHexNumber(sByte, 2, dwByte))
            return false;
        data.push_back(static_cast<BYTE>(dwByte));
    }
    // getline reports no empty part after a final comma, so "01," would pass the loop as one byte;
    // it is refused here. "01,,02" already fails at its empty middle part.
    return sText.back() != ',';
}

// Stores the low byte first, as a DWORD lies in memory on Windows: 2 becomes 02 00 00 00. GetDword
// is the inverse.
void PutDword(std::vector<BYTE>& data, DWORD dwValue)
{
    data = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
            static_cast<BYTE>(dwValue >> 24)};
}

// Needs at least four bytes and does not check; FormatValue tests the size before it calls.
DWORD GetDword(const std::vector<BYTE>& data)
{
    return static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
           static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
}

// The part after "=": dword:, a quoted text, hex: or hex(N):.
bool ParseData(const std::string& sText, SValue& value)
{
    DWORD dwNumber = 0;
    if (sText.rfind("dword:", 0) == 0)
    {
        if (!ParseHexNumber(sText.substr(6), 8, dwNumber))
            return false;
        value.dwType = REG_DWORD;
        PutDword(value.data, dwNumber);
        return true;
    }
    if (!sText.empty() && sText.front() == '"')
    {
        size_t nPos = 0;
        std::string sString;
        // Text after the closing quote makes the whole line invalid.
        if (!ParseQuoted(sText, nPos, sString) || nPos != sText.size())
            return false;
        value.dwType = REG_SZ;
        value.data.assign(sString.begin(), sString.end());
        value.data.push_back(0);
        return true;
    }
    if (sText.rfind("hex:", 0) == 0)
    {
        value.dwType = REG_BINARY;
        return ParseHexBytes(sText.substr(4), value.data);
    }
    // In "hex(7):41,00" the "):" is at 5, so the type is the one character from 4, "7", and the
    // bytes start at 7 with "41,00". The type number is hexadecimal, as FormatValue writes it.
    const size_t nClose = sText.find("):");
    if (sText.rfind("hex(", 0) != 0 || nClose == std::string::npos)
        return false;
    if (!ParseHexNumber(sText.substr(4, nClose - 4), 8, dwNumber))
        return false;
    value.dwType = dwNumber;
    return ParseHexBytes(sText.substr(nClose + 2), value.data);
}

bool ParseValueLine(const std::string& sLine, SValue& value)
{
    size_t nPos = 0;
    if (!ParseQuoted(sLine, nPos, value.sName) || HasControlCharacter(value.sName))
        return false;
    if (nPos >= sLine.size() || sLine[nPos] != '=')
        return false;
    return ParseData(sLine.substr(nPos + 1), value);
}

std::string Lowered(const std::string& sText)
{
    std::string sLower = sText;
    for (char& c : sLower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sLower;
}

// One pass over the text: keys and values are found through indexes by their lowered names,
// so a file of many keys or values parses in time linear in its size.
void ParseHive(const std::string& sText, CHive& hive)
{
    // Maps a lowered key path to its position in hive; valueIndexes runs parallel to hive, with
    // one map of value names for each key. Positions are stored rather than pointers because both
    // vectors grow. The hive must be empty on entry.
    std::unordered_map<std::string, size_t> keyIndex;
    std::vector<std::unordered_map<std::string, size_t>> valueIndexes;
    size_t nCurrent = SIZE_MAX;
    size_t nStart = 0;
    while (nStart < sText.size())
    {
        size_t nEnd = sText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = sText.size();
        std::string sLine = sText.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        if (sLine.empty() || sLine.front() == '#' || sLine.front() == ';')
            continue;
        if (sLine.front() == '[' && sLine.back() == ']' && sLine.size() >= 2)
        {
            const std::string sPath = sLine.substr(1, sLine.size() - 2);
            // SIZE_MAX means no current key. It is set before the check, so the values under an
            // invalid section header are dropped instead of landing in the key before it.
            nCurrent = SIZE_MAX;
            if (!IsValidKeyPath(sPath))
                continue;
            // When the path is already known, emplace inserts nothing and returns the old entry,
            // so a section that appears twice is merged into one key.
            const auto [it, bNew] = keyIndex.emplace(Lowered(sPath), hive.size());
            if (bNew)
            {
                hive.push_back(SKey{sPath, {}});
                valueIndexes.emplace_back();
            }
            nCurrent = it->second;
            continue;
        }
        SValue value;
        if (nCurrent == SIZE_MAX || !ParseValueLine(sLine, value))
            continue;
        std::vector<SValue>& aValues = hive[nCurrent].aValues;
        // The size is taken before the push, so it is the position the new value will get.
        const auto [it, bNew] = valueIndexes[nCurrent].emplace(Lowered(value.sName), aValues.size());
        if (bNew)
            aValues.push_back(std::move(value));
        else
        {
            // A repeated name keeps the spelling of its first line, as a later write would.
            aValues[it->second].dwType = value.dwType;
            aValues[it->second].data = std::move(value.data);
        }
    }
}

// What identifies one version of the file: a write replaces it (a new inode) or changes its
// time or size.
struct SFileVersion
{
    dev_t nDevice = 0;
    ino_t nInode = 0;
    off_t nSize = 0;
    long long nTime = 0;
    long long nTimeNs = 0;
    // All five fields have to agree; one difference makes the cached copy stale.
    bool operator==(const SFileVersion&) const = default;
};

SFileVersion VersionOf(const struct stat& info)
{
    return SFileVersion{info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_mtim.tv_sec),
                        static_cast<long long>(info.st_mtim.tv_nsec)};
}

// The file as last read or written by this process: closing a key that wrote merges into it
// instead of reading the file again, unless the file changed since.
struct SHiveCache
{
    std::string sFileName;
    SFileVersion version;
    CHive hive;
    // False until a read or write has been remembered, and again when the file could not be
    // examined; the other fields count only while it is true.
    bool bValid = false;
};

SHiveCache& HiveCache()
{
    static SHiveCache cache;
    return cache;
}

unsigned long gnHiveReads = 0;

// Called after a successful write, so that the next commit can start from what this process wrote
// without parsing it. If the file cannot be examined, the cache is invalidated and that commit
// reads the file.
void RememberHive(const std::string& sFileName, const CHive& hive)
{
    SHiveCache& cache = HiveCache();
    struct stat info
    {
    };
    cache.bValid = ::stat(sFileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (!cache.bValid)
        return;
    cache.sFileName = sFileName;
    cache.version = VersionOf(info);
    cache.hive = hive;
}

// No file is an empty registry; a file that is there but cannot be read (or is no regular
// file) is a failure, so that nothing is written over it. Opening a key reads the file once;
// a commit takes the copy read or written last when the file is still that version.
bool ReadHive(const std::string& sFileName, CHive& hive, bool bReuse)
{
    hive.clear();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(sFileName, ec);
    // Tested before ec, because a missing file can be reported through ec as well and must not
    // count as a failure.
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (ec || status.type() != std::filesystem::file_type::regular)
        return false;
    std::FILE* pFile = OpenRegularFile(sFileName, "rb");
    if (!pFile)
        return false;
    struct stat info
    {
    };
    SHiveCache& cache = HiveCache();
    const bool bStat = ::fstat(::fileno(pFile), &info) == 0;
    // The file is opened first even when the cache may serve, so the version compared belongs to
    // the file now at that path. OpenOrCreate passes false for bReuse and so parses the file anew;
    // Commit passes true.
    if (bReuse && bStat && cache.bValid && cache.sFileName == sFileName && cache.version == VersionOf(info))
    {
        std::fclose(pFile);
        hive = cache.hive;
        return true;
    }
    std::string sText;
    char aChunk[65536];
    size_t nRead = 0;
    while ((nRead = std::fread(aChunk, 1, sizeof(aChunk), pFile)) > 0)
        sText.append(aChunk, nRead);
    const bool bOk = !std::ferror(pFile);
    std::fclose(pFile);
    if (!bOk)
        return false;
    // Counts files actually parsed; a commit served from the cache leaves it unchanged.
    ++gnHiveReads;
    ParseHive(sText, hive);
    cache.bValid = bStat;
    cache.sFileName = sFileName;
    cache.version = VersionOf(info);
    cache.hive = hive;
    return true;
}

// Writing the file

std::string Quote(const std::string& sText)
{
    std::string sQuoted = "\"";
    for (const char c : sText)
    {
        if (c == '\\' || c == '"')
            sQuoted += '\\';
        sQuoted += c;
    }
    return sQuoted + "\"";
}

std::string HexBytes(const std::vector<BYTE>& data)
{
    std::string sText;
    // Room for a comma, two digits and the terminating zero.
    char szByte[4];
    for (size_t i = 0; i < data.size(); ++i)
    {
        std::snprintf(szByte, sizeof(szByte), i ? ",%02x" : "%02x", data[i]);
        sText += szByte;
    }
    return sText;
}

// A REG_SZ is quoted when it is one line of text ending in its terminating zero.
bool IsQuotableString(const SValue& value)
{
    if (value.dwType != REG_SZ || value.data.empty() || value.data.back() != 0)
        return false;
    const std::string sText(value.data.begin(), value.data.end() - 1);
    // A line break inside the quotes would split the entry in two, and a zero inside the text
    // would be a control character in the line. Such texts are written as hex(1): and so keep
    // their exact bytes.
    return sText.find('\0') == std::string::npos && !HasControlCharacter(sText);
}

std::string FormatValue(const SValue& value)
{
    char szNumber[32];
    std::string sLine = Quote(value.sName) + "=";
    // A REG_DWORD whose data is not four bytes long can come from a hex(4): line; it falls through
    // to the general form below.
    if (value.dwType == REG_DWORD && value.data.size() == 4)
    {
        std::snprintf(szNumber, sizeof(szNumber), "dword:%08x", GetDword(value.data));
        return sLine + szNumber;
    }
    if (IsQuotableString(value))
        return sLine + Quote(std::string(value.data.begin(), value.data.end() - 1));
    if (value.dwType == REG_BINARY)
        return sLine + "hex:" + HexBytes(value.data);
    std::snprintf(szNumber, sizeof(szNumber), "hex(%x):", value.dwType);
    return sLine + szNumber + HexBytes(value.data);
}

// Keys and values keep the order they have in the hive. Comments are not part of a hive, so those
// in an edited file are gone after the next write; just the heading line is put back.
std::string FormatHive(const CHive& hive)
{
    std::string sText = "; Registry of the current user\n";
    for (const SKey& key : hive)
    {
        sText += "\n[" + key.sPath + "]\n";
        for (const SValue& value : key.aValues)
            sText += FormatValue(value) + "\n";
    }
    return sText;
}

// The new content goes to a temporary file beside the old one, which is replaced only once
// the new one is complete on disk.
bool WriteHive(const std::string& sFileName, const CHive& hive)
{
    const std::filesystem::path path(sFileName);
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    // mkstemp replaces the six X in place with a unique ending. Staying in the target's folder
    // keeps the later rename within one file system, which it needs to replace the file in one
    // step.
    std::string sTemp = sFileName + ".XXXXXX";
    const int nFile = mkstemp(sTemp.data());
    if (nFile < 0)
        return false;
    const std::string sText = FormatHive(hive);
    bool bOk = true;
    for (size_t nDone = 0; bOk && nDone < sText.size();)
    {
        const ssize_t nWritten = write(nFile, sText.data() + nDone, sText.size() - nDone);
        // write may take fewer bytes than offered, so the loop goes on from nDone; a result of 0
        // or -1 ends it as a failure.
        bOk = nWritten > 0;
        nDone += bOk ? static_cast<size_t>(nWritten) : 0;
    }
    // The content is synced before the rename, so the old file is not given up for one that has
    // not reached the disk. fsync and close run even after a failed write, so the descriptor is
    // released.
    bOk = fsync(nFile) == 0 && bOk;
    bOk = close(nFile) == 0 && bOk;
    bOk = bOk && std::rename(sTemp.c_str(), sFileName.c_str()) == 0;
    if (!bOk)
        unlink(sTemp.c_str());
    else
        RememberHive(sFileName, hive);
    return bOk;
}

// No backslash is added when one side is empty: a null or empty subkey gives the parent's own
// path, and below the root the subkey stands alone.
std::string JoinPath(const std::string& sParent, const char* pszSubKey)
{
    const std::string sSub = pszSubKey ? pszSubKey : "";
    if (sParent.empty() || sSub.empty())
        return sParent + sSub;
    return sParent + "\\" + sSub;
}
} // namespace

struct HKEY__
{
    std::string sPath;
    REGSAM samAccess = 0;
    std::vector<SValue> aValues; // as opened, with this handle's writes
    // The writes not yet in the file, with one entry for each name. They are kept apart from
    // aValues so that a commit does not put back old values that another handle has changed since.
    std::vector<SValue> aWritten;
    bool bCreated = false; // the key must appear in the file even without values
};

namespace
{
std::set<HKEY>& OpenHandles()
{
    static std::set<HKEY> handles;
    return handles;
}

// Looks the pointer up without following it, so a null or unknown handle is refused before its
// fields are touched.
bool IsOpenHandle(HKEY hKey)
{
    return OpenHandles().count(hKey) != 0;
}

// The path of a handle or of the root; false for anything that is neither.
bool ResolveParent(HKEY hKey, std::string& sPath)
{
    // Both roots resolve to the empty path and so share one tree: a key created under one is found
    // under the other.
    if (hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE)
    {
        sPath.clear();
        return true;
    }
    if (!IsOpenHandle(hKey))
        return false;
    sPath = hKey->sPath;
    return true;
}

// The values are copied, so later writes through another handle do not show in this one. A key
// without a section of its own starts with no values.
HKEY NewHandle(const CHive& hive, const std::string& sPath, REGSAM samDesired)
{
    HKEY hKey = new HKEY__;
    hKey->sPath = sPath;
    hKey->samAccess = samDesired;
    if (const SKey* pKey = FindKey(hive, sPath))
        hKey->aValues = pKey->aValues;
    OpenHandles().insert(hKey);
    return hKey;
}

LSTATUS OpenOrCreate(HKEY hKey, LPCSTR pszSubKey, REGSAM samDesired, bool bCreate, PHKEY phkResult,
                     LPDWORD pdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::string sParent;
    if (!ResolveParent(hKey, sParent))
        return ERROR_INVALID_HANDLE;
    const std::string sPath = JoinPath(sParent, pszSubKey);
    // The root with an empty subkey gives an empty path and ends here too, so the root itself
    // cannot be opened as a handle.
    if (!IsValidKeyPath(sPath))
        return ERROR_INVALID_PARAMETER;
    CHive hive;
    // An unreadable file fails the open, even for a create; a missing file gives an empty hive and
    // the call goes on.
    if (!ReadHive(GetRegistryFileName(), hive, false))
        return ERROR_ACCESS_DENIED;
    // On an empty registry "Software" is found as a built-in key, while another path gives
    // ERROR_FILE_NOT_FOUND or is created. A created key is just marked in its handle; it reaches
    // the file with the commit.
    const bool bExists = KeyExists(hive, sPath);
    if (!bExists && !bCreate)
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(hive, sPath, samDesired);
    (*phkResult)->bCreated = !bExists;
    if (pdwDisposition)
        *pdwDisposition = bExists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

// Merges the handle's writes into the file as it is now.
LSTATUS Commit(HKEY hKey)
{
    // A handle that was just read from causes no file access when it is closed.
    if (hKey->aWritten.empty() && !hKey->bCreated)
        return ERROR_SUCCESS;
    const std::string sFileName = GetRegistryFileName();
    CHive hive;
    if (!ReadHive(sFileName, hive, true))
        return ERROR_WRITE_FAULT;
    // The key may have no section, because it is new, built in or known just through its subkeys;
    // one is then appended. pKey stays valid because the hive does not grow again before the
    // write.
    SKey* pKey = FindKey(hive, hKey->sPath);
    if (!pKey)
        pKey = &hive.emplace_back(SKey{hKey->sPath, {}});
    for (const SValue& value : hKey->aWritten)
        StoreValue(pKey->aValues, value);
    if (!WriteHive(sFileName, hive))
        return ERROR_WRITE_FAULT;
    // Cleared only after a successful write: when RegFlushKey fails, the handle keeps its pending
    // writes and a later flush or close tries them again.
    hKey->aWritten.clear();
    hKey->bCreated = false;
    return ERROR_SUCCESS;
}
} // namespace

unsigned long GetRegistryFileReads()
{
    return gnHiveReads;
}

std::string GetRegistryFileName()
{
    // The first variable that is set and not empty wins: a full file name, then a configuration
    // folder, then the home folder. The name is worked out anew for each call, so a changed
    // environment applies to handles already open as well.
    const char* pszFile = std::getenv("VARANDELS_REGISTRY");
    if (pszFile && *pszFile)
        return pszFile;
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    if (pszConfig && *pszConfig)
        return std::string(pszConfig) + "/varandels/registry.ini";
    const char* pszHome = std::getenv("HOME");
    return std::string(pszHome ? pszHome : ".") + "/.config/varandels/registry.ini";
}

LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR pszSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    return OpenOrCreate(hKey, pszSubKey, samDesired, false, phkResult, nullptr);
}

LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR pszSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                       LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD pdwDisposition)
{
    return OpenOrCreate(hKey, pszSubKey, samDesired, true, phkResult, pdwDisposition);
}

LSTATUS RegFlushKey(HKEY hKey)
{
    if (!IsOpenHandle(hKey))
        return ERROR_INVALID_HANDLE;
    return Commit(hKey);
}

LSTATUS RegCloseKey(HKEY hKey)
{
    if (!IsOpenHandle(hKey))
        return ERROR_INVALID_HANDLE;
    // The handle is released even when the commit fails. The result then reports the failure, but
    // the pending writes are lost, so a caller who wants to retry has to use RegFlushKey first.
    const LSTATUS nResult = Commit(hKey);
    OpenHandles().erase(hKey);
    delete hKey;
    return nResult;
}

LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR pszValueName, LPDWORD, LPDWORD pdwType, LPBYTE pData,
                        LPDWORD pcbData)
{
    if (!IsOpenHandle(hKey))
        return ERROR_INVALID_HANDLE;
    // The rights are those asked for at the open; a handle opened without KEY_QUERY_VALUE cannot
    // read even what it wrote itself.
    if ((hKey->samAccess & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    if (pData && !pcbData)
        return ERROR_INVALID_PARAMETER;
    const SValue* pValue = FindValue(hKey->aValues, pszValueName ? pszValueName : "");
    if (!pValue)
        return ERROR_FILE_NOT_FOUND;
    if (pdwType)
        *pdwType = pValue->dwType;
    const DWORD cbSize = static_cast<DWORD>(pValue->data.size());
    if (!pcbData)
        return ERROR_SUCCESS;
    // The capacity is saved before the size overwrites it, since pcbData serves both ways. For a
    // value of 5 bytes and a buffer of 4, the caller gets 5 and ERROR_MORE_DATA, and the buffer
    // stays untouched. With a null pData the call just reports the size.
    const DWORD cbCapacity = *pcbData;
    *pcbData = cbSize;
    if (!pData)
        return ERROR_SUCCESS;
    if (cbCapacity < cbSize)
        return ERROR_MORE_DATA;
    if (cbSize)
        std::memcpy(pData, pValue->data.data(), cbSize);
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY hKey, LPCSTR pszValueName, DWORD, DWORD dwType, const BYTE* pData, DWORD cbData)
{
    if (!IsOpenHandle(hKey))
        return ERROR_INVALID_HANDLE;
    if ((hKey->samAccess & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    SValue value;
    value.sName = pszValueName ? pszValueName : "";
    // Control characters are refused because ParseValueLine drops a line with such a name, so the
    // value would be lost at the next read. A null pData is accepted for a length of 0, which
    // stores an empty value.
    if ((cbData && !pData) || HasControlCharacter(value.sName) || (dwType == REG_DWORD && cbData != 4))
        return ERROR_INVALID_PARAMETER;
    value.dwType = dwType;
    if (cbData)
        value.data.assign(pData, pData + cbData);
    // Stored twice: in aValues so that this handle reads its own write at once, and in aWritten
    // for the commit. Setting a name again replaces its pending entry, so the last data wins.
    StoreValue(hKey->aValues, value);
    StoreValue(hKey->aWritten, value);
    return ERROR_SUCCESS;
}
