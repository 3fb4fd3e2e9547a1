#pragma once
// The fuzz targets hand their input to the file layer as a file on disk: one file in a folder
// private to the fuzzing process, removed when the process ends.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzimage
{
inline std::string gsFolder;
inline std::string gsPath;

inline void RemoveFolder()
{
    std::remove(gsPath.c_str());
    rmdir(gsFolder.c_str());
}

// The file's path; the first call makes the folder.
inline const char* ImagePath(const char* pszFileName)
{
    if (gsPath.empty())
    {
        char szFolder[] = "/tmp/fuzz-image-XXXXXX";
        const char* pszFolder = mkdtemp(szFolder);
        if (!pszFolder)
            std::abort();
        gsFolder = pszFolder;
        std::atexit(RemoveFolder);
        gsPath = gsFolder + "/" + pszFileName;
    }
    return gsPath.c_str();
}

inline bool WriteImage(const char* pszPath, const unsigned char* pData, size_t nSize)
{
    std::FILE* pFile = std::fopen(pszPath, "wb");
    if (!pFile)
        return false;
    const bool bOk = std::fwrite(pData, 1, nSize, pFile) == nSize;
    return std::fclose(pFile) == 0 && bOk;
}
} // namespace fuzzimage
