/*
 * Decodes image bytes in memory to four-byte pixels and builds textures from them. DecodeImage
 * sends DDS data to its own reader and everything else to stb_image; the texture functions then
 * settle size, format and level count, create the texture and scale the pixels into level 0, the
 * only level written here. The normal map computation does not use the decoder: it reads height
 * from one texture's bytes and writes normals into another's.
 */
#include "platform/d3d9/TextureFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace
{
// Names the kind of a file that stb_image has already accepted. TGA has no signature to test for,
// so it is the answer left when the other three tests fail; for arbitrary bytes that answer would
// mean nothing.
D3DXIMAGE_FILEFORMAT FileFormatOf(const stbi_uc* p, int nSize)
{
    stbi__context s;
    stbi__start_mem(&s, p, nSize);
    if (stbi__png_test(&s))
        return D3DXIFF_PNG;
    stbi__start_mem(&s, p, nSize);
    if (stbi__jpeg_test(&s))
        return D3DXIFF_JPG;
    stbi__start_mem(&s, p, nSize);
    if (stbi__bmp_test(&s))
        return D3DXIFF_BMP;
    return D3DXIFF_TGA;
}

bool DecodeStbImage(const void* pData, UINT nSize, bool bPixels, SDecodedImage& image)
{
    // stb_image takes the length as an int, so a larger size would not survive the conversion
    // below.
    if (nSize > 0x7FFFFFFFu)
        return false;
    const auto* p = static_cast<const stbi_uc*>(pData);
    const int nBytes = static_cast<int>(nSize);
    int nWidth = 0, nHeight = 0, nComponents = 0;
    // This reads only the header, so an oversized image is turned away before memory for its
    // pixels is allocated.
    if (!stbi_info_from_memory(p, nBytes, &nWidth, &nHeight, &nComponents) || nWidth <= 0 || nHeight <= 0 ||
        static_cast<UINT>(nWidth) > D3DX_MAX_IMAGE_SIDE || static_cast<UINT>(nHeight) > D3DX_MAX_IMAGE_SIDE)
        return false;
    // Two components are grey with alpha and four are colour with alpha; one and three carry no
    // alpha.
    const bool bAlpha = nComponents == 2 || nComponents == 4;
    // The information is filled in before the pixels are decoded, so it may be set even when the
    // function then returns false. Callers must use the image only after a true result.
    image.info = D3DXIMAGE_INFO{static_cast<UINT>(nWidth), static_cast<UINT>(nHeight), 1, 1,
                                bAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, FileFormatOf(p, nBytes)};
    if (!bPixels)
        return true;
    // The final 4 asks for red, green, blue and alpha whatever the file holds; a file without
    // alpha gets 255. The buffer belongs to stb_image and is freed below once copied.
    stbi_uc* pRgba = stbi_load_from_memory(p, nBytes, &nWidth, &nHeight, &nComponents, 4);
    if (!pRgba)
        return false;
    const size_t nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    image.aPixels.resize(nPixels * 4);
    for (size_t i = 0; i < nPixels; ++i)
    {
        // Red and blue change places here, from stb_image's order to the surface's.
        image.aPixels[i * 4 + 0] = pRgba[i * 4 + 2];
        image.aPixels[i * 4 + 1] = pRgba[i * 4 + 1];
        image.aPixels[i * 4 + 2] = pRgba[i * 4 + 0];
        image.aPixels[i * 4 + 3] = pRgba[i * 4 + 3];
    }
    stbi_image_free(pRgba);
    return true;
}

UINT OrDefault(UINT nValue, UINT nDefault)
{
    return nValue == 0 || nValue == D3DX_DEFAULT ? nDefault : nValue;
}

// Nearest-pixel scaling of ARGB pixels into the surface.
void FillScaled(const SDecodedImage& image, IDirect3DSurface9& surface)
{
    const UINT nWidth = surface.GetWidth();
    const UINT nHeight = surface.GetHeight();
    std::vector<BYTE>& aOut = surface.GetBytes();
    for (UINT y = 0; y < nHeight; ++y)
        for (UINT x = 0; x < nWidth; ++x)
        {
            // Integer division rounds down, so the source index stays below the image's width.
            // Scaling 2 pixels to 4 reads columns 0, 0, 1, 1; scaling 4 to 2 reads 0 and 2.
            const size_t sx = static_cast<size_t>(x) * image.info.Width / nWidth;
            const size_t sy = static_cast<size_t>(y) * image.info.Height / nHeight;
            std::memcpy(&aOut[(static_cast<size_t>(y) * nWidth + x) * 4],
                        &image.aPixels[(sy * image.info.Width + sx) * 4], 4);
        }
}

// Returns one channel as a height from 0 to 1. Coordinates may lie outside the surface: they are
// clamped to the nearest edge pixel, which lets the caller ask for neighbours without testing for
// borders.
float HeightAt(const IDirect3DSurface9& surface, long x, long y, int nByte)
{
    const long nWidth = static_cast<long>(surface.GetWidth());
    const long nHeight = static_cast<long>(surface.GetHeight());
    x = std::clamp(x, 0L, nWidth - 1);
    y = std::clamp(y, 0L, nHeight - 1);
    return surface.GetBytes()[static_cast<size_t>(y * nWidth + x) * 4 + static_cast<size_t>(nByte)] / 255.0f;
}

// The byte of an ARGB pixel (blue, green, red, alpha in memory) that holds the channel.
int ChannelByte(DWORD dwChannel)
{
    switch (dwChannel)
    {
    case D3DX_CHANNEL_GREEN:
        return 1;
    case D3DX_CHANNEL_BLUE:
        return 0;
    case D3DX_CHANNEL_ALPHA:
        return 3;
    // Red, and also any value that is not exactly one of the cases above, such as a combination of
    // channels.
    default:
        return 2;
    }
}

// Maps -1 to 0, 0 to 128 (127.5 rounded away from zero) and 1 to 255. The input must lie in [-1,
// 1], or the result no longer fits a byte.
std::uint8_t PackUnit(float f)
{
    return static_cast<std::uint8_t>(std::lround((f * 0.5f + 0.5f) * 255.0f));
}
} // namespace

UINT FullMipLevelCount(UINT nWidth, UINT nHeight)
{
    UINT nLevels = 1;
    // The longer side decides, halved with rounding down until it reaches 1: 256 × 64 gives 9
    // levels, 5 × 3 gives 3 (5, 2, 1).
    for (UINT nSide = std::max(nWidth, nHeight); nSide > 1; nSide /= 2)
        ++nLevels;
    return nLevels;
}

bool DecodeImage(const void* pData, UINT nSize, bool bPixels, SDecodedImage& image)
{
    if (!pData || nSize == 0)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(pData);
    // The size test must precede the comparison, which reads four bytes.
    if (nSize >= 4 && std::memcmp(p, "DDS ", 4) == 0)
        return DecodeDdsImage(p, nSize, bPixels, image);
    return DecodeStbImage(pData, nSize, bPixels, image);
}

HRESULT D3DXGetImageInfoFromFileInMemory(const void* pData, UINT nSize, D3DXIMAGE_INFO* pInfo)
{
    SDecodedImage image;
    if (!pInfo || !DecodeImage(pData, nSize, false, image))
        return D3DERR_INVALIDCALL;
    *pInfo = image.info;
    return S_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight, UINT nMipLevels, DWORD dwUsage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** ppTexture)
{
    if (!pDevice || !ppTexture || nWidth == 0 || nHeight == 0 || nWidth > D3DX_MAX_IMAGE_SIDE ||
        nHeight > D3DX_MAX_IMAGE_SIDE)
        return D3DERR_INVALIDCALL;
    const UINT nFull = FullMipLevelCount(nWidth, nHeight);
    // A request beyond the full chain is cut to it: 20 levels for a 256 × 256 texture become 9.
    const UINT nLevels = std::min(OrDefault(nMipLevels, nFull), nFull);
    *ppTexture = new IDirect3DTexture9(nWidth, nHeight, dwUsage, format, pool, nLevels);
    return S_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, const void* pData, UINT nSize, UINT nWidth,
                                            UINT nHeight, UINT nMipLevels, DWORD dwUsage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD, DWORD, DWORD, D3DXIMAGE_INFO* pInfo, void*,
                                            IDirect3DTexture9** ppTexture)
{
    // Cleared before anything can fail, so the caller finds null after an error instead of an old
    // pointer.
    if (ppTexture)
        *ppTexture = nullptr;
    SDecodedImage image;
    if (!pDevice || !ppTexture || !DecodeImage(pData, nSize, true, image))
        return D3DERR_INVALIDCALL;
    // Each side falls back on its own, so giving just one of them does not keep the image's
    // proportions. A side above the limit is refused by D3DXCreateTexture.
    const UINT nW = OrDefault(nWidth, image.info.Width);
    const UINT nH = OrDefault(nHeight, image.info.Height);
    const D3DFORMAT chosen = format == D3DFMT_UNKNOWN ? image.info.Format : format;
    const HRESULT hr = D3DXCreateTexture(pDevice, nW, nH, nMipLevels, dwUsage, chosen, pool, ppTexture);
    if (hr != S_OK)
        return hr;
    IDirect3DSurface9* pSurface = nullptr;
    (*ppTexture)->GetSurfaceLevel(0, &pSurface);
    FillScaled(image, *pSurface);
    pSurface->Release();
    // Describes the image as decoded, not the texture, whose size and format may differ.
    if (pInfo)
        *pInfo = image.info;
    return S_OK;
}

HRESULT D3DXComputeNormalMap(IDirect3DTexture9* pTexture, IDirect3DTexture9* pSourceTexture, const void*, DWORD,
                             DWORD dwChannel, float fAmplitude)
{
    if (!pTexture || !pSourceTexture)
        return D3DERR_INVALIDCALL;
    const IDirect3DSurface9& source = *pSourceTexture->GetSurface();
    IDirect3DSurface9* pTarget = nullptr;
    pTexture->GetSurfaceLevel(0, &pTarget);
    const int nByte = ChannelByte(dwChannel);
    const UINT nWidth = pTarget->GetWidth();
    const UINT nHeight = pTarget->GetHeight();
    for (UINT y = 0; y < nHeight; ++y)
        for (UINT x = 0; x < nWidth; ++x)
        {
            // The target may differ in size from the source; each target pixel takes the slope at
            // its matching source pixel.
            const long sx = static_cast<long>(static_cast<size_t>(x) * source.GetWidth() / nWidth);
            const long sy = static_cast<long>(static_cast<size_t>(y) * source.GetHeight() / nHeight);
            // Half the difference between the two neighbours is the slope per source pixel:
            // heights 0.2 and 0.6 give 0.2. At an edge one neighbour is the pixel itself, so the
            // slope there comes out halved.
            const float dx = (HeightAt(source, sx + 1, sy, nByte) - HeightAt(source, sx - 1, sy, nByte)) * 0.5f;
            const float dy = (HeightAt(source, sx, sy + 1, nByte) - HeightAt(source, sx, sy - 1, nByte)) * 0.5f;
            // The normal leans away from rising height. Its z of 1 keeps the length above zero,
            // and normalising brings each component into the range PackUnit needs.
            D3DXVECTOR3 n(-dx * fAmplitude, -dy * fAmplitude, 1.0f);
            D3DXVec3Normalize(&n, &n);
            BYTE* pOut = &pTarget->GetBytes()[(static_cast<size_t>(y) * nWidth + x) * 4];
            // Blue holds z, green y and red x. Flat ground has the normal (0, 0, 1) and is stored
            // as the bytes 255, 128, 128, 255.
            pOut[0] = PackUnit(n.z);
            pOut[1] = PackUnit(n.y);
            pOut[2] = PackUnit(n.x);
            pOut[3] = 255;
        }
    pTarget->Release();
    return S_OK;
}
