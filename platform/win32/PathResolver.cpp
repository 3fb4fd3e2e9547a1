/*
 * Resolves a path in two stages, first purely as text and then against the disk, and opens or
 * replaces files through POSIX descriptors wrapped in C streams. ResolvePath normalises the
 * slashes, refuses what its origin does not allow, has SplitComponents reduce the rest to plain
 * names and looks these up from the top down with MatchOnDisk. The resolved path can go straight
 * to OpenRegularFile. To replace a file, a caller takes a stream from CreateTemporaryBeside,
 * writes to it and ends with ReplaceWithTemporary, which closes it.
 */
#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
bool HasDriveLetter(const std::string& sPath)
{
    // isalpha must not be given a negative value, which a byte above 0x7F would be in a signed
    // char; hence the cast.
    return sPath.size() >= 2 && std::isalpha(static_cast<unsigned char>(sPath[0])) && sPath[1] == ':';
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Splits at slashes, dropping empty and "." components and applying ".." lexically. False when
// ".." would lead above the start.
bool SplitComponents(const std::string& sPath, bool bRooted, std::vector<std::string>& aComponents)
{
    size_t nStart = 0;
    // The end position itself is still visited, where substr yields an empty part. Once no slash
    // is left, nStart becomes size + 1 and the loop ends.
    while (nStart <= sPath.size())
    {
        size_t nEnd = sPath.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = sPath.size();
        const std::string sPart = sPath.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (sPart.empty() || sPart == ".")
            continue;
        if (sPart != "..")
        {
            aComponents.push_back(sPart);
            continue;
        }
        if (aComponents.empty())
        {
            if (!bRooted)
                return false;
            continue; // ".." of the root is the root
        }
        // The disk is not asked here: "Data/../Save" becomes "Save" even when there is no folder
        // Data.
        aComponents.pop_back();
    }
    return true;
}

// The name on disk inside sDirectory that matches sName without regard to case: the exact
// name when it exists, else the first match in byte order, else empty.
std::string MatchOnDisk(const std::filesystem::path& directory, const std::string& sName)
{
    std::error_code error;
    if (std::filesystem::exists(directory / sName, error))
        return sName;
    std::vector<std::string> aMatches;
    // A folder that cannot be listed ends the loop through error, and the name then counts as
    // missing unless a match was already found.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
    {
        std::string sEntry = it->path().filename().string();
        if (EqualNoCase(sEntry, sName))
            aMatches.push_back(std::move(sEntry));
    }
    if (aMatches.empty())
        return std::string();
    // The file system decides the listing order, so the smallest name is taken to get a stable
    // answer: of "SAVE" and "Save" it is "SAVE".
    return *std::min_element(aMatches.begin(), aMatches.end());
}
} // namespace

EPathVerdict ResolvePath(const char* pszPath, EPathOrigin eOrigin, std::string& sResolved)
{
    if (!pszPath || !*pszPath)
        return EPathVerdict::Empty;
    std::string sPath(pszPath);
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    const bool bRooted = sPath[0] == '/';
    // Tested after the slashes are replaced, so "\Data" counts as rooted too. A drive letter is
    // refused for either origin, a leading slash just for data.
    if (HasDriveLetter(sPath) || (bRooted && eOrigin == EPathOrigin::Data))
        return EPathVerdict::Absolute;

    std::vector<std::string> aComponents;
    if (!SplitComponents(sPath, bRooted, aComponents))
        return EPathVerdict::ClimbsOut;
    // "." and "a/.." leave no component and so name no file, while "/" alone is kept and resolves
    // to the root.
    if (aComponents.empty() && !bRooted)
        return EPathVerdict::Empty;

    std::filesystem::path onDisk = bRooted ? std::filesystem::path("/") : std::filesystem::path();
    bool bMatching = true;
    for (const std::string& sComponent : aComponents)
    {
        std::string sName;
        if (bMatching)
            sName = MatchOnDisk(onDisk.empty() ? std::filesystem::path(".") : onDisk, sComponent);
        // Once a component is missing, nothing below it can be on disk either.
        bMatching = !sName.empty();
        // With a folder "Save" on disk but no "New" in it, "save\New\A.txt" becomes
        // "Save/New/A.txt".
        onDisk /= bMatching ? sName : sComponent;
    }
    sResolved = onDisk.string();
    return EPathVerdict::Ok;
}

const char* DescribePathVerdict(EPathVerdict eVerdict)
{
    switch (eVerdict)
    {
    case EPathVerdict::Ok:
        return "accepted";
    case EPathVerdict::Empty:
        return "empty path";
    case EPathVerdict::Absolute:
        return "absolute path";
    case EPathVerdict::ClimbsOut:
        return "climbs out of the data root";
    }
    return "refused";
}

std::FILE* OpenRegularFile(const std::string& sDiskPath, const char* pszMode)
{
    if (!pszMode || sDiskPath.empty())
        return nullptr;
    const bool bPlus = std::strchr(pszMode, '+') != nullptr;
    int nFlags = 0;
    switch (pszMode[0])
    {
    case 'r':
        nFlags = bPlus ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        nFlags = (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        nFlags = (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        return nullptr;
    }
    // Non-blocking for the open alone: a FIFO would otherwise wait for its other end.
    const int nFile = ::open(sDiskPath.c_str(), nFlags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (nFile < 0)
        return nullptr;
    struct stat info
    {
    };
    const int nStatus = ::fcntl(nFile, F_GETFL);
    // The checks go through the open descriptor, not the path, so they concern the very file the
    // stream will use. Clearing just O_NONBLOCK keeps the other status flags, such as O_APPEND.
    if (::fstat(nFile, &info) != 0 || !S_ISREG(info.st_mode) || nStatus < 0 ||
        ::fcntl(nFile, F_SETFL, nStatus & ~O_NONBLOCK) != 0)
    {
        ::close(nFile);
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes both; on failure it still has to
    // be closed here.
    std::FILE* pFile = ::fdopen(nFile, pszMode);
    if (!pFile)
        ::close(nFile);
    return pFile;
}

std::FILE* CreateTemporaryBeside(const std::string& sTarget, std::string& sTempPath)
{
    static std::atomic<unsigned> s_nNext{0};
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        char szSuffix[48];
        // The process id tells processes apart and the counter the calls within one: for "a.sav"
        // in process 4711 the first name is "a.sav.4711.0.tmp".
        std::snprintf(szSuffix, sizeof(szSuffix), ".%ld.%u.tmp", static_cast<long>(::getpid()), s_nNext.fetch_add(1));
        const std::string sName = sTarget + szSuffix;
        // O_EXCL makes the open fail when the name is taken, so a file left behind earlier is not
        // overwritten. That clash moves on to the next number; another error ends the attempt.
        const int nFile = ::open(sName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (nFile < 0)
        {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        std::FILE* pFile = ::fdopen(nFile, "wb");
        if (!pFile)
        {
            ::close(nFile);
            ::unlink(sName.c_str());
            return nullptr;
        }
        sTempPath = sName;
        return pFile;
    }
    return nullptr;
}

bool ReplaceWithTemporary(std::FILE* pFile, const std::string& sTempPath, const std::string& sTarget,
                          bool bComplete)
{
    if (!pFile)
        return false;
    // In these steps the call stands before "&& bOk", so it runs even after a failure. The stream
    // is therefore closed in either case, and the caller must not use pFile again.
    bool bOk = std::fflush(pFile) == 0 && bComplete;
    bOk = ::fsync(::fileno(pFile)) == 0 && bOk;
    bOk = std::fclose(pFile) == 0 && bOk;
    bOk = bOk && std::rename(sTempPath.c_str(), sTarget.c_str()) == 0;
    if (!bOk)
        ::unlink(sTempPath.c_str());
    return bOk;
}
