// Textures from image bytes: the information of each kind of file, the decoded pixels, sizes
// and mip chains, the formats the device takes, and bytes that are no image.

#include "platform/d3d9/TextureFile.h"
#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Reads one pixel as a 32-bit ARGB value. It relies on four bytes per pixel and rows without
// padding: with a width of 4, pixel (2, 0) starts at byte 8. The coordinates are not checked, and
// memcpy avoids an unaligned read.
std::uint32_t PixelAt(const IDirect3DTexture9* pTexture, UINT x, UINT y)
{
    std::uint32_t n = 0;
    const IDirect3DSurface9* pSurface = pTexture->GetSurface();
    std::memcpy(&n, &pSurface->GetBytes()[(static_cast<size_t>(y) * pSurface->GetWidth() + x) * 4], 4);
    return n;
}

// The result code is dropped, so a failed load shows only as a null pointer, which callers must
// test before use. A returned texture belongs to the caller, who has to Release it.
IDirect3DTexture9* Create(IDirect3DDevice9& device, const std::string& sBytes, UINT nWidth = D3DX_DEFAULT,
                          UINT nHeight = D3DX_DEFAULT, UINT nLevels = D3DX_DEFAULT)
{
    IDirect3DTexture9* pTexture = nullptr;
    D3DXCreateTextureFromFileInMemoryEx(&device, sBytes.data(), static_cast<UINT>(sBytes.size()), nWidth, nHeight,
                                        nLevels, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        nullptr, nullptr, &pTexture);
    return pTexture;
}
} // namespace

TEST(TextureFile, ImageInformationOfEachKind)
{
    // Width and height differ in the first two images so that a swap of the two would show. The
    // DXT1 image is a single block, hence 4 by 4.
    const struct
    {
        std::string sBytes;
        UINT nWidth;
        UINT nHeight;
        D3DFORMAT format;
        D3DXIMAGE_FILEFORMAT kind;
    } cases[] = {{MakeTgaImage(3, 2, 0xFF000000u), 3, 2, D3DFMT_A8R8G8B8, D3DXIFF_TGA},
                 {MakeDdsImage(5, 7, 0xFF000000u), 5, 7, D3DFMT_A8R8G8B8, D3DXIFF_DDS},
                 {MakeDxt1Image(0, 0, 0), 4, 4, D3DFMT_DXT1, D3DXIFF_DDS}};
    for (const auto& c : cases)
    {
        D3DXIMAGE_INFO info;
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(c.sBytes.data(), static_cast<UINT>(c.sBytes.size()), &info), S_OK);
        EXPECT_EQ(info.Width, c.nWidth);
        EXPECT_EQ(info.Height, c.nHeight);
        EXPECT_EQ(info.Format, c.format);
        EXPECT_EQ(info.ImageFileFormat, c.kind);
    }
}

TEST(TextureFile, BytesThatAreNoWholeImageAreRefused)
{
    const std::string sDds = MakeDdsImage(4, 4, 0xFF000000u);
    std::string sHugeDds = sDds;
    // Bytes 16 and 17 are the low half of the width field in a DDS header. The width becomes 65535
    // while the pixel data remains that of a 4 by 4 image.
    sHugeDds[16] = '\xFF';
    sHugeDds[17] = '\xFF';
    // The cases are a single byte, the DDS mark with no header, a DDS image one byte short, the
    // one with the huge width, and a TGA image cut inside its 18-byte header.
    for (const std::string& s : {std::string("x"), std::string("DDS "), sDds.substr(0, sDds.size() - 1), sHugeDds,
                                 MakeTgaImage(4, 4, 0u).substr(0, 10)})
    {
        D3DXIMAGE_INFO info;
        EXPECT_NE(D3DXGetImageInfoFromFileInMemory(s.data(), static_cast<UINT>(s.size()), &info), S_OK) << s.size();
    }
}

TEST(TextureFile, PixelsAreDecodedToArgbAndScaledWhenAsked)
{
    IDirect3DDevice9 device;
    // A DXT1 block with end colours pure red and pure blue: index 0 red, 1 blue, 2 two thirds red.
    IDirect3DTexture9* pBlock = Create(device, MakeDxt1Image(0xF800, 0x001F, 0x00000024u));
    ASSERT_NE(pBlock, nullptr);
    // Indices take two bits each from the lowest bit up, so 0x24 gives 0, 1, 2 and 0 for the first
    // row. The first end colour is the larger number, which selects four-colour mode: index 2 is
    // two thirds of 255 red, 0xAA, and one third blue, 0x55.
    EXPECT_EQ(PixelAt(pBlock, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(pBlock, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(pBlock, 2, 0), 0xFFAA0055u);
    // The default level count builds the full chain: 4, 2 and 1 pixels wide.
    EXPECT_EQ(pBlock->GetLevelCount(), 3u);
    pBlock->Release();

    // The 2 by 2 image is stretched to 4 by 1 with a single level. Its one colour lets the pixel
    // be compared exactly after scaling, and x = 3 exists only in the scaled size.
    IDirect3DTexture9* pDds = Create(device, MakeDdsImage(2, 2, 0x80112233u), 4, 1, 1);
    ASSERT_NE(pDds, nullptr);
    EXPECT_EQ(pDds->GetSurface()->GetWidth(), 4u);
    EXPECT_EQ(pDds->GetSurface()->GetHeight(), 1u);
    EXPECT_EQ(PixelAt(pDds, 3, 0), 0x80112233u);
    EXPECT_EQ(pDds->GetLevelCount(), 1u);
    pDds->Release();

    // Two different pixels show that their order and their separate alpha values survive the
    // decoding.
    IDirect3DTexture9* pTga = Create(device, MakeTgaImage(2, 1, {0xFF010203u, 0x7F040506u}));
    ASSERT_NE(pTga, nullptr);
    EXPECT_EQ(PixelAt(pTga, 0, 0), 0xFF010203u);
    EXPECT_EQ(PixelAt(pTga, 1, 0), 0x7F040506u);
    pTga->Release();
}

TEST(TextureFile, TheDeviceTakesTheColourAndBlockFormatsOfItsTable)
{
    IDirect3DDevice9 device;
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_DXT1, D3DFMT_DXT5})
        EXPECT_EQ(device.CheckDeviceFormat(device.GetDisplayFormat(), 0, f), S_OK) << f;
    // These are valid D3DFORMAT values, but they name no format, a depth format and an index
    // format, and each must be turned down.
    for (D3DFORMAT f : {D3DFMT_UNKNOWN, D3DFMT_D24S8, D3DFMT_INDEX16})
        EXPECT_EQ(device.CheckDeviceFormat(device.GetDisplayFormat(), 0, f), D3DERR_NOTAVAILABLE) << f;
}
