/*
 * Resolves each path a caller writes through ResolvePath, with the program as origin, and runs
 * POSIX, stdio or std::filesystem calls on the resulting disk path; a refused path ends the
 * operation with false or an empty list. Replacing a file takes two steps: WriteTemporaryBeside
 * creates and syncs a complete temporary and hands out its path, then CommitTemporary renames it
 * over the target or DiscardTemporary removes it. That temporary path is already a disk path, so
 * it is not resolved a second time.
 */
#include "platform/win32/FileSystem.h"

#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
bool Resolve(const char* pszPath, std::string& sDisk)
{
    return ResolvePath(pszPath, EPathOrigin::Program, sDisk) == EPathVerdict::Ok;
}

// Recursive match of the whole name. A star either stands for nothing (the pattern advances) or
// swallows one character (the name advances). With "s*.sav" and "S1.sav", s equals S, the star
// first tries nothing and fails on "." against "1", then swallows the "1", and ".sav" matches the
// rest.
bool MatchesPattern(const char* pszPattern, const char* pszName)
{
    if (*pszPattern == '\0')
        return *pszName == '\0';
    if (*pszPattern == '*')
        return MatchesPattern(pszPattern + 1, pszName) || (*pszName && MatchesPattern(pszPattern, pszName + 1));
    // Stars were handled above, so a finished name can still match trailing stars; whatever
    // pattern character is left here needs a real one.
    if (*pszName == '\0')
        return false;
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 may
    // have.
    const bool bSame = *pszPattern == '?' || std::tolower(static_cast<unsigned char>(*pszPattern)) ==
                                                 std::tolower(static_cast<unsigned char>(*pszName));
    return bSame && MatchesPattern(pszPattern + 1, pszName + 1);
}

bool IsRegularFile(const std::string& sDisk)
{
    struct stat info
    {
    };
    return ::stat(sDisk.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as a taken
// name. IsRegularFile follows them.
bool ExistsAtAll(const std::string& sDisk)
{
    struct stat info
    {
    };
    return ::lstat(sDisk.c_str(), &info) == 0;
}
} // namespace

bool MakeFileDirectory(const char* pszPath)
{
    if (!pszPath)
        return false;
    std::string sPath(pszPath);
    const size_t nCut = sPath.find_last_of("\\/");
    // "save.dat" has no separator and "/save.dat" has only the root before it; neither leaves a
    // folder to make.
    if (nCut == std::string::npos || nCut == 0)
        return true;
    std::string sDisk;
    if (!Resolve(sPath.substr(0, nCut).c_str(), sDisk))
        return false;
    std::error_code error;
    // An existing folder makes this return false without setting the error, so the result is
    // judged by the error code and the directory test instead.
    std::filesystem::create_directory(sDisk, error);
    return !error && std::filesystem::is_directory(sDisk, error);
}

bool FileExists(const char* pszPath)
{
    std::string sDisk;
    if (!Resolve(pszPath, sDisk))
        return false;
    std::FILE* pFile = OpenRegularFile(sDisk, "rb");
    if (!pFile)
        return false;
    std::fclose(pFile);
    return true;
}

bool MoveFileNoReplace(const char* pszFrom, const char* pszTo)
{
    std::string sFrom;
    std::string sTo;
    if (!Resolve(pszFrom, sFrom) || !Resolve(pszTo, sTo) || !IsRegularFile(sFrom) || ExistsAtAll(sTo))
        return false;
#ifdef RENAME_NOREPLACE
    // The kernel checks the name and renames in one step, so a target that appears after the
    // ExistsAtAll test above is still not overwritten.
    if (::renameat2(AT_FDCWD, sFrom.c_str(), AT_FDCWD, sTo.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the kernel or the file system lacks the flag, and the hard link is
    // tried instead. Any other error, such as EEXIST, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // Without the flag: a hard link fails on an existing name, so nothing is ever replaced.
    if (::link(sFrom.c_str(), sTo.c_str()) != 0)
        return false;
    return ::unlink(sFrom.c_str()) == 0;
}

std::vector<std::string> FindFiles(const char* pszPattern)
{
    std::vector<std::string> aNames;
    if (!pszPattern)
        return aNames;
    std::string sPattern(pszPattern);
    std::replace(sPattern.begin(), sPattern.end(), '\\', '/');
    const size_t nCut = sPattern.find_last_of('/');
    // "save\*.sav" splits into folder "save" and mask "*.sav"; a bare "*.sav" searches ".".
    const std::string sFolder = nCut == std::string::npos ? std::string(".") : sPattern.substr(0, nCut);
    const std::string sMask = nCut == std::string::npos ? sPattern : sPattern.substr(nCut + 1);
    std::string sDisk;
    if (!Resolve(sFolder.c_str(), sDisk))
        return aNames;
    std::error_code error;
    for (std::filesystem::directory_iterator it(sDisk, error), end; !error && it != end; it.increment(error))
    {
        // A separate error code, so an entry that cannot be examined is skipped without ending the
        // loop, which stops when its own code is set.
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string sName = it->path().filename().string();
        if (MatchesPattern(sMask.c_str(), sName.c_str()))
            aNames.push_back(sName);
    }
    // Directory order is unspecified. This sort compares bytes, so "B" comes before "a" although
    // the matching ignores case.
    std::sort(aNames.begin(), aNames.end());
    return aNames;
}

bool ReadWholeFile(const char* pszPath, std::vector<unsigned char>& aBytes)
{
    std::string sDisk;
    if (!Resolve(pszPath, sDisk))
        return false;
    std::FILE* pFile = OpenRegularFile(sDisk, "rb");
    if (!pFile)
        return false;
    // Cleared only once the file is open: a refused path or failed open leaves the caller's bytes
    // as they were, while a read error leaves the part read so far.
    aBytes.clear();
    unsigned char acChunk[65536];
    size_t nRead = 0;
    while ((nRead = std::fread(acChunk, 1, sizeof(acChunk), pFile)) > 0)
        aBytes.insert(aBytes.end(), acChunk, acChunk + nRead);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the close.
    const bool bOk = !std::ferror(pFile);
    std::fclose(pFile);
    return bOk;
}

bool WriteTemporaryBeside(const char* pszTarget, const std::vector<unsigned char>& aBytes, std::string& sTempPath,
                          std::string& sError)
{
    std::string sDisk;
    if (ResolvePath(pszTarget, EPathOrigin::Program, sDisk) != EPathVerdict::Ok)
    {
        sError = "the path is refused";
        return false;
    }
    std::FILE* pFile = CreateTemporaryBeside(sDisk, sTempPath);
    if (!pFile)
    {
        sError = std::string("cannot be created: ") + std::strerror(errno);
        return false;
    }
    // No bytes is a valid content and gives an empty file.
    const bool bWritten = aBytes.empty() || std::fwrite(aBytes.data(), 1, aBytes.size(), pFile) == aBytes.size();
    // fflush hands the stdio buffer to the kernel, and only then can fsync push it to the disk.
    // Syncing before the rename keeps the target's name from pointing at unwritten data after a
    // crash.
    const bool bFlushed = std::fflush(pFile) == 0 && ::fsync(::fileno(pFile)) == 0;
    // Closed on its own line so that the handle is released even when the write or the sync
    // failed.
    const bool bClosed = std::fclose(pFile) == 0;
    if (bWritten && bFlushed && bClosed)
        return true;
    sError = "cannot be written completely";
    ::unlink(sTempPath.c_str());
    // An empty path turns a later DiscardTemporary into a no-op.
    sTempPath.clear();
    return false;
}

bool CommitTemporary(const std::string& sTempPath, const char* pszTarget)
{
    std::string sDisk;
    // rename replaces the target in one step, so a reader sees either the old content or the new.
    // On failure the temporary is deleted; either way its path is used up after this call.
    if (!Resolve(pszTarget, sDisk) || std::rename(sTempPath.c_str(), sDisk.c_str()) != 0)
    {
        DiscardTemporary(sTempPath);
        return false;
    }
    return true;
}

void DiscardTemporary(const std::string& sTempPath)
{
    if (!sTempPath.empty())
        ::unlink(sTempPath.c_str());
}
