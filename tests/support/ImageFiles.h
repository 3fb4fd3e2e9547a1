#pragma once
// Small image files for the texture tests: an uncompressed 32-bit TGA and DDS images (32-bit
// colour with alpha or one DXT1 block), each filled with one colour or given pixels.

#include <cstdint>
#include <string>
#include <vector>

// Pixels as ARGB values, row by row from the top.
std::string MakeTgaImage(int nWidth, int nHeight, const std::vector<std::uint32_t>& aArgb);
std::string MakeTgaImage(int nWidth, int nHeight, std::uint32_t nArgb);
std::string MakeDdsImage(int nWidth, int nHeight, std::uint32_t nArgb);
// A 4 × 4 DXT1 image of one block: two 5:6:5 end colours and 2-bit indices.
std::string MakeDxt1Image(std::uint16_t nColour0, std::uint16_t nColour1, std::uint32_t nIndices);
void WriteFileBytes(const std::string& sPath, const std::string& sBytes);
