#pragma once
// Textures from image files in memory, as the extension library makes them: the image's size and
// format, a texture of a chosen size, format and mip chain filled with the image, an empty
// texture, and a normal map computed from a height map. TGA, PNG, JPEG and BMP images are
// decoded by stb_image, DDS images (32-, 24- and 16-bit colour and the three block-compressed
// formats) by a reader of our own; every image is kept as ARGB pixels in the texture's top level.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/SurfaceSaver.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <vector>

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_CHANNEL_RED = 1;
constexpr DWORD D3DX_CHANNEL_GREEN = 2;
constexpr DWORD D3DX_CHANNEL_BLUE = 4;
constexpr DWORD D3DX_CHANNEL_ALPHA = 8;

struct D3DXIMAGE_INFO
{
    UINT Width = 0;
    UINT Height = 0;
    UINT Depth = 1;
    UINT MipLevels = 1;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

// The largest side an image or a texture made from one may have.
constexpr UINT D3DX_MAX_IMAGE_SIDE = 16384;

// The levels of a full mip chain down to 1 × 1.
UINT FullMipLevelCount(UINT nWidth, UINT nHeight);

HRESULT D3DXGetImageInfoFromFileInMemory(const void* pData, UINT nSize, D3DXIMAGE_INFO* pInfo);
// A width, height or level count of 0 or D3DX_DEFAULT takes the image's size and a full chain;
// D3DFMT_UNKNOWN takes the image's format. The image is scaled to the size (nearest pixel).
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, const void* pData, UINT nSize, UINT nWidth,
                                            UINT nHeight, UINT nMipLevels, DWORD dwUsage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD dwFilter, DWORD dwMipFilter, DWORD dwColorKey,
                                            D3DXIMAGE_INFO* pInfo, void* pPalette, IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight, UINT nMipLevels, DWORD dwUsage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** ppTexture);
// The source channel is the height; each pixel of the target gets the normal of the surface
// z = height × amplitude (central differences, edges clamped), packed as ARGB with alpha 255.
HRESULT D3DXComputeNormalMap(IDirect3DTexture9* pTexture, IDirect3DTexture9* pSourceTexture, const void* pPalette,
                             DWORD dwFlags, DWORD dwChannel, float fAmplitude);

// A decoded image: its information and its ARGB pixels, 4 bytes each (blue, green, red, alpha).
struct SDecodedImage
{
    D3DXIMAGE_INFO info;
    std::vector<std::uint8_t> aPixels;
};
// False when the bytes are no image that the layer reads; nothing is read past the data.
bool DecodeImage(const void* pData, UINT nSize, bool bPixels, SDecodedImage& image);
// The DDS reader: the same for DDS bytes.
bool DecodeDdsImage(const std::uint8_t* pData, UINT nSize, bool bPixels, SDecodedImage& image);
