#pragma once
// Whole files as byte strings, for tests that check what the file layer put on disk or give it
// bytes made by hand.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadDisk(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the folders on the way when they are missing.
inline void WriteDisk(const std::string& sPath, const std::string& sBytes)
{
    const std::filesystem::path path(sPath);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(sPath, std::ios::binary) << sBytes;
}
