/*
 * Builds small TGA and DDS images as byte strings and writes such strings to files. The headers
 * and pixels go through PutWord32, so the bytes come out the same on any host.
 */
#include "tests/support/ImageFiles.h"

#include <filesystem>
#include <fstream>

namespace
{
void PutWord32(std::string& s, std::uint32_t n)
{
    // Lowest byte first: 0x1007 becomes 07 10 00 00.
    for (int k = 0; k < 4; ++k)
        s.push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
}

std::string DdsHeader(int nWidth, int nHeight, std::uint32_t nFlags, std::uint32_t nFourCC, std::uint32_t nBits,
                      const std::uint32_t (&anMasks)[4])
{
    // The magic and 31 words make 128 bytes; the size word 124 leaves out the magic.
    std::string s = "DDS ";
    PutWord32(s, 124);
    PutWord32(s, 0x1007);
    PutWord32(s, static_cast<std::uint32_t>(nHeight));
    PutWord32(s, static_cast<std::uint32_t>(nWidth));
    for (int k = 0; k < 2; ++k)
        PutWord32(s, 0);
    PutWord32(s, 1);
    for (int k = 0; k < 11; ++k)
        PutWord32(s, 0);
    PutWord32(s, 32);
    PutWord32(s, nFlags);
    PutWord32(s, nFourCC);
    PutWord32(s, nBits);
    for (std::uint32_t nMask : anMasks)
        PutWord32(s, nMask);
    for (int k = 0; k < 5; ++k)
        PutWord32(s, 0);
    return s;
}
} // namespace

std::string MakeTgaImage(int nWidth, int nHeight, const std::vector<std::uint32_t>& aArgb)
{
    std::string s(18, '\0');
    s[2] = 2; // uncompressed true colour
    // Sizes are split into low and high byte: 300 gives 0x2C and 0x01.
    s[12] = static_cast<char>(nWidth & 0xFF);
    s[13] = static_cast<char>(nWidth >> 8);
    s[14] = static_cast<char>(nHeight & 0xFF);
    s[15] = static_cast<char>(nHeight >> 8);
    s[16] = 32;
    s[17] = 0x28; // top-left origin, 8 alpha bits
    // The list must hold width times height pixels, top row first; the count is not checked. Each
    // is stored as blue, green, red, alpha.
    for (std::uint32_t n : aArgb)
        PutWord32(s, n);
    return s;
}

std::string MakeTgaImage(int nWidth, int nHeight, std::uint32_t nArgb)
{
    return MakeTgaImage(nWidth, nHeight, std::vector<std::uint32_t>(static_cast<size_t>(nWidth * nHeight), nArgb));
}

std::string MakeDdsImage(int nWidth, int nHeight, std::uint32_t nArgb)
{
    std::string s = DdsHeader(nWidth, nHeight, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    for (int i = 0; i < nWidth * nHeight; ++i)
        PutWord32(s, nArgb);
    return s;
}

std::string MakeDxt1Image(std::uint16_t nColour0, std::uint16_t nColour1, std::uint32_t nIndices)
{
    // A 4 x 4 image is a single block: 8 bytes after the header, 136 in all.
    std::string s = DdsHeader(4, 4, 0x4, 0x31545844, 0, {0, 0, 0, 0});
    // Colour 0 sits in the low half so that its two bytes come first.
    PutWord32(s, static_cast<std::uint32_t>(nColour0) | (static_cast<std::uint32_t>(nColour1) << 16));
    PutWord32(s, nIndices);
    return s;
}

void WriteFileBytes(const std::string& sPath, const std::string& sBytes)
{
    const std::filesystem::path path(sPath);
    // A bare file name has no parent, and create_directories would throw on an empty path.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(sPath, std::ios::binary) << sBytes;
}
