/*
 * Turns a DDS file held in memory into an image description and, on request, into pixels of four
 * bytes in blue, green, red, alpha order. DecodeDdsImage checks the header, FormatOf names the
 * pixel layout and TopLevelBytes works out how much data it needs. The decoders run only after
 * those checks, because they walk raw pointers without testing bounds. Compressed data is unpacked
 * one 4x4 block at a time, other data through the header's channel masks; only the top mip level
 * is decoded.
 */
#include "platform/d3d9/TextureFile.h"

#include <bit>
#include <cstring>

namespace
{
constexpr UINT kHeaderSize = 128; // "DDS " and the 124-byte header
constexpr DWORD kFourCCFlag = 0x4;
constexpr DWORD kAlphaFlag = 0x1;

struct SPixelFormat
{
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwBitCount = 0;
    DWORD adwMask[4] = {}; // red, green, blue, alpha
};

// Copying the bytes lets p be unaligned. The value takes the host's byte order, so the file's
// little-endian fields need a little-endian host.
DWORD ReadWord32(const std::uint8_t* p)
{
    DWORD n = 0;
    std::memcpy(&n, p, 4);
    return n;
}

D3DFORMAT FormatOf(const SPixelFormat& pf)
{
    // The four-character code wins over bit count and masks. A code other than these three gives
    // D3DFMT_UNKNOWN, which makes DecodeDdsImage refuse the file.
    if (pf.dwFlags & kFourCCFlag)
    {
        const D3DFORMAT f = static_cast<D3DFORMAT>(pf.dwFourCC);
        return f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5 ? f : D3DFMT_UNKNOWN;
    }
    const bool bAlpha = (pf.dwFlags & kAlphaFlag) && pf.adwMask[3] != 0;
    switch (pf.dwBitCount)
    {
    case 32:
        return bAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    case 24:
        return D3DFMT_R8G8B8;
    case 16:
        // At 16 bits the red mask tells the layouts apart; a mask that matches neither test is
        // taken as 5:5:5, with bAlpha deciding what the top bit means.
        if (pf.adwMask[0] == 0xF800)
            return D3DFMT_R5G6B5;
        if (pf.adwMask[0] == 0x0F00)
            return D3DFMT_A4R4G4B4;
        return bAlpha ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    default:
        return D3DFMT_UNKNOWN;
    }
}

// A channel's bits scaled to 0..255; a channel without mask is 255 (opaque alpha).
std::uint8_t Channel(DWORD nValue, DWORD dwMask)
{
    if (dwMask == 0)
        return 255;
    // With mask 0x07E0 the shift is 5 and nMax is 63, so a field of 32 becomes 32 * 255 / 63 =
    // 129. The early return above keeps a zero mask from reaching the division.
    const int nShift = std::countr_zero(dwMask);
    const DWORD nMax = dwMask >> nShift;
    return static_cast<std::uint8_t>(((nValue & dwMask) >> nShift) * 255u / nMax);
}

void DecodeUncompressed(const std::uint8_t* p, const SPixelFormat& pf, UINT nPixels, std::uint8_t* pOut)
{
    const UINT nBytes = pf.dwBitCount / 8;
    for (UINT i = 0; i < nPixels; ++i, p += nBytes, pOut += 4)
    {
        // Cleared for each pixel, since a 2- or 3-byte pixel fills only the low bytes and the rest
        // must read as 0.
        DWORD n = 0;
        std::memcpy(&n, p, nBytes);
        pOut[0] = Channel(n, pf.adwMask[2]);
        pOut[1] = Channel(n, pf.adwMask[1]);
        pOut[2] = Channel(n, pf.adwMask[0]);
        pOut[3] = Channel(n, pf.adwMask[3]);
    }
}

// The four colours of a block from its two 5:6:5 end points; the 3-colour mode only for DXT1.
void BlockColours(const std::uint8_t* p, bool bDxt1, std::uint8_t aColours[4][4])
{
    const unsigned n0 = p[0] | (p[1] << 8);
    const unsigned n1 = p[2] | (p[3] << 8);
    for (int k = 0; k < 2; ++k)
    {
        const unsigned n = k == 0 ? n0 : n1;
        aColours[k][0] = static_cast<std::uint8_t>((n & 0x1F) * 255 / 31);
        aColours[k][1] = static_cast<std::uint8_t>(((n >> 5) & 0x3F) * 255 / 63);
        aColours[k][2] = static_cast<std::uint8_t>((n >> 11) * 255 / 31);
        aColours[k][3] = 255;
    }
    // The order of the raw end points selects the mode. With channel values 255 and 0, four
    // colours give 170 and 85 between them; three colours give 127, and the fourth entry is
    // transparent black.
    const bool bFour = !bDxt1 || n0 > n1;
    for (int c = 0; c < 3; ++c)
    {
        const int a = aColours[0][c];
        const int b = aColours[1][c];
        aColours[2][c] = static_cast<std::uint8_t>(bFour ? (2 * a + b) / 3 : (a + b) / 2);
        aColours[3][c] = static_cast<std::uint8_t>(bFour ? (a + 2 * b) / 3 : 0);
    }
    aColours[2][3] = 255;
    aColours[3][3] = static_cast<std::uint8_t>(bFour ? 255 : 0);
}

// The 16 alphas of a DXT5 block from its two end points and 3-bit indices.
void Dxt5Alphas(const std::uint8_t* p, std::uint8_t aAlpha[16])
{
    // End points 255 and 0 give six steps between, from 218 down to 36. End points 0 and 255 give
    // four steps, 51 to 204, and the last two levels are fixed at 0 and 255.
    int aLevels[8] = {p[0], p[1]};
    for (int k = 2; k < 8; ++k)
        aLevels[k] = p[0] > p[1] ? ((8 - k) * p[0] + (k - 1) * p[1]) / 7
                                 : (k < 6 ? ((6 - k) * p[0] + (k - 1) * p[1]) / 5 : (k == 6 ? 0 : 255));
    // The six index bytes form one 48-bit number, so that an index may straddle two bytes; pixel
    // 15 uses bits 45 to 47.
    std::uint64_t nBits = 0;
    for (int k = 0; k < 6; ++k)
        nBits |= static_cast<std::uint64_t>(p[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i)
        aAlpha[i] = static_cast<std::uint8_t>(aLevels[(nBits >> (3 * i)) & 7]);
}

void DecodeBlock(const std::uint8_t* p, D3DFORMAT format, std::uint8_t aOut[16][4])
{
    std::uint8_t aAlpha[16] = {};
    const bool bDxt1 = format == D3DFMT_DXT1;
    // DXT3 stores a 4-bit alpha per pixel, low half of the byte first; times 17 maps 15 to 255
    // exactly.
    if (format == D3DFMT_DXT3)
        for (int i = 0; i < 16; ++i)
            aAlpha[i] = static_cast<std::uint8_t>(((p[i / 2] >> (4 * (i % 2))) & 0xF) * 17);
    else if (format == D3DFMT_DXT5)
        Dxt5Alphas(p, aAlpha);
    // DXT3 and DXT5 blocks put 8 bytes of alpha before the colour part.
    const std::uint8_t* pColour = bDxt1 ? p : p + 8;
    std::uint8_t aColours[4][4];
    BlockColours(pColour, bDxt1, aColours);
    const DWORD dwIndices = ReadWord32(pColour + 4);
    for (int i = 0; i < 16; ++i)
    {
        std::memcpy(aOut[i], aColours[(dwIndices >> (2 * i)) & 3], 4);
        if (!bDxt1)
            aOut[i][3] = aAlpha[i];
    }
}

void DecodeCompressed(const std::uint8_t* p, D3DFORMAT format, UINT nWidth, UINT nHeight, std::uint8_t* pOut)
{
    const UINT nBlockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    for (UINT by = 0; by < (nHeight + 3) / 4; ++by)
        for (UINT bx = 0; bx < (nWidth + 3) / 4; ++bx, p += nBlockBytes)
        {
            std::uint8_t aBlock[16][4];
            DecodeBlock(p, format, aBlock);
            for (UINT i = 0; i < 16; ++i)
            {
                const UINT x = bx * 4 + i % 4;
                const UINT y = by * 4 + i / 4;
                // Blocks at the right and bottom edges may reach past the image. A width of 5
                // takes two blocks across, and columns 5 to 7 of the second are dropped.
                if (x < nWidth && y < nHeight)
                    std::memcpy(pOut + (static_cast<size_t>(y) * nWidth + x) * 4, aBlock[i], 4);
            }
        }
}

// Computed in 64 bits so that the product cannot wrap before it is compared with the file size. A
// 5x5 DXT1 image needs 2 * 2 * 8 = 32 bytes.
std::uint64_t TopLevelBytes(D3DFORMAT format, const SPixelFormat& pf, UINT nWidth, UINT nHeight)
{
    if (format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5)
        return static_cast<std::uint64_t>((nWidth + 3) / 4) * ((nHeight + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
    return static_cast<std::uint64_t>(nWidth) * nHeight * (pf.dwBitCount / 8);
}
} // namespace

bool DecodeDdsImage(const std::uint8_t* pData, UINT nSize, bool bPixels, SDecodedImage& image)
{
    // The size test must come first: it covers the header reads below and keeps nSize -
    // kHeaderSize from wrapping.
    if (nSize < kHeaderSize || std::memcmp(pData, "DDS ", 4) != 0 || ReadWord32(pData + 4) != 124)
        return false;
    const UINT nHeight = ReadWord32(pData + 12);
    const UINT nWidth = ReadWord32(pData + 16);
    const UINT nMips = ReadWord32(pData + 28);
    SPixelFormat pf;
    pf.dwFlags = ReadWord32(pData + 80);
    pf.dwFourCC = ReadWord32(pData + 84);
    pf.dwBitCount = ReadWord32(pData + 88);
    for (int k = 0; k < 4; ++k)
        pf.adwMask[k] = ReadWord32(pData + 92 + 4 * k);
    const D3DFORMAT format = FormatOf(pf);
    if (format == D3DFMT_UNKNOWN || nWidth == 0 || nHeight == 0 || nWidth > D3DX_MAX_IMAGE_SIDE ||
        nHeight > D3DX_MAX_IMAGE_SIDE || TopLevelBytes(format, pf, nWidth, nHeight) > nSize - kHeaderSize)
        return false;
    // Written only after the checks have passed, so a refused file leaves image untouched. A
    // stored mip count of 0 is reported as 1.
    image.info = D3DXIMAGE_INFO{nWidth, nHeight, 1, nMips == 0 ? 1 : nMips, format, D3DXIFF_DDS};
    if (!bPixels)
        return true;
    image.aPixels.assign(static_cast<size_t>(nWidth) * nHeight * 4, 0);
    if (pf.dwFlags & kFourCCFlag)
        DecodeCompressed(pData + kHeaderSize, format, nWidth, nHeight, image.aPixels.data());
    else
        DecodeUncompressed(pData + kHeaderSize, pf, nWidth * nHeight, image.aPixels.data());
    return true;
}
