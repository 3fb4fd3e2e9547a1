#pragma once
// The one road from a path written with Windows habits to the file on disk: backslashes
// become slashes and each component is matched without regard to letter case, because the
// game's data was written for a case-insensitive file system. Paths that climb out of the data
// root (the working directory) are refused, and so are absolute ones that came from data.

#include <cstdio>
#include <string>

// Where a path came from: the program itself, or a data file, a save or the network.
enum class EPathOrigin
{
    Program,
    Data
};

enum class EPathVerdict
{
    Ok,
    Empty,
    Absolute,  // rooted or with a drive letter, where that is not allowed
    ClimbsOut, // ".." leads above the data root
};

// Sets sResolved to the path to hand to the C library and returns Ok, or returns why the path
// is refused and leaves sResolved alone. Components that exist nowhere on disk are kept as
// written (a file about to be created), so the result is always usable for writing too.
EPathVerdict ResolvePath(const char* pszPath, EPathOrigin eOrigin, std::string& sResolved);

// A short English text for a log line: "absolute path", "climbs out of the data root", ...
const char* DescribePathVerdict(EPathVerdict eVerdict);

// fopen for a resolved path that opens only regular files: a FIFO, device or folder is refused
// at once (never waited on, as opening a FIFO would), and so is a path that does not exist.
// The mode is fopen's ("rb", "r+b", "wb", "w+b", "ab"); null on any refusal.
std::FILE* OpenRegularFile(const std::string& sDiskPath, const char* pszMode);

// Replacing a file whole: the new content goes to a temporary file beside the target whose
// name no other writer uses, and is moved over the target only once it is on disk.
// CreateTemporaryBeside opens "<target>.<process>.<n>.tmp" for writing (null on failure).
std::FILE* CreateTemporaryBeside(const std::string& sTarget, std::string& sTempPath);
// Flushes, syncs and closes the temporary file, then renames it over the target when bComplete
// and all of that worked; otherwise removes it and leaves the target as it was.
bool ReplaceWithTemporary(std::FILE* pFile, const std::string& sTempPath, const std::string& sTarget,
                          bool bComplete);
