#pragma once
// The file operations the game's saves need, over paths written with Windows habits and
// resolved like every other (backslashes, letter case, the data root): one folder level made
// for a file, a move that never replaces an existing file, a whole file written beside its
// target and moved over it later, and the search of one folder for a pattern.

#include <string>
#include <vector>

// Makes the folder that holds the file: the part before the last "\" or "/", one level. An
// existing folder, or a path without a folder, is no error.
bool MakeFileDirectory(const char* pszPath);

// True when the path names a regular file that can be opened for reading.
bool FileExists(const char* pszPath);

// Moves (renames) a file to a name that no file has: false, with nothing moved, when the target
// exists, the source does not, or the move fails.
bool MoveFileNoReplace(const char* pszFrom, const char* pszTo);

// The names (without folder) of the regular files in the pattern's folder whose names match
// its last component ("*" any run of characters, "?" one; letter case ignored), sorted by
// name. Only that folder is visited.
std::vector<std::string> FindFiles(const char* pszPattern);

// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const char* pszPath, std::vector<unsigned char>& aBytes);

// Writes the bytes to a new temporary file beside the target and syncs it; the temporary's
// disk path comes back for CommitTemporary or DiscardTemporary. False (nothing left behind)
// when the file cannot be created or written. sError gets the reason.
bool WriteTemporaryBeside(const char* pszTarget, const std::vector<unsigned char>& aBytes, std::string& sTempPath,
                          std::string& sError);
// Moves the written temporary over its target.
bool CommitTemporary(const std::string& sTempPath, const char* pszTarget);
void DiscardTemporary(const std::string& sTempPath);
