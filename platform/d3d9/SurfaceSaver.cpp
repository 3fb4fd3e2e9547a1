/*
 * Writes surface pixels to image files through stb_image_write. Both savers check their arguments
 * first, have ToRgb repack the pixels into a temporary three-byte buffer, and pass that buffer to
 * the encoder. The encoder reports failure as zero, which becomes E_FAIL. Alpha is dropped on the
 * way.
 */
#include "platform/d3d9/SurfaceSaver.h"

#include <vector>

// The image writer is compiled into this layer once, here.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace
{
// On stb_image_write's scale of 1 to 100, where a higher value gives a better picture and a larger
// file.
constexpr int JPEG_QUALITY = 90;

// The surface's pixels (B, G, R, A in memory) as R, G, B.
std::vector<BYTE> ToRgb(const IDirect3DSurface9& surface)
{
    const std::vector<BYTE>& aBytes = surface.GetBytes();
    const size_t nPixels = static_cast<size_t>(surface.GetWidth()) * surface.GetHeight();
    // Rows are packed without padding on both sides, so one running pixel index serves the whole
    // image. Pixel 1, for example, takes its red from source byte 6 and stores it at output byte
    // 3.
    std::vector<BYTE> aRgb(nPixels * 3);
    for (size_t i = 0; i < nPixels; ++i)
    {
        aRgb[i * 3] = aBytes[i * 4 + 2];
        aRgb[i * 3 + 1] = aBytes[i * 4 + 1];
        aRgb[i * 3 + 2] = aBytes[i * 4];
    }
    return aRgb;
}

// ToRgb steps through the source four bytes at a time and skips the fourth, so it makes no
// difference whether that byte holds alpha or is unused.
bool IsFourBytesAPixel(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}
} // namespace

HRESULT D3DXSaveSurfaceToFile(const char* pszFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* pSurface,
                              const void*, const RECT*)
{
    // The null tests come first because the format test already dereferences the surface.
    if (!pszFile || !pSurface || format != D3DXIFF_JPG ||
        pSurface->GetFormat() != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    const std::vector<BYTE> aRgb = ToRgb(*pSurface);
    const int nWritten = stbi_write_jpg(pszFile, static_cast<int>(pSurface->GetWidth()),
                                        static_cast<int>(pSurface->GetHeight()), 3, aRgb.data(), JPEG_QUALITY);
    return nWritten ? S_OK : E_FAIL;
}

HRESULT D3DXSaveTextureToFileA(const char* pszFile, D3DXIMAGE_FILEFORMAT format, IDirect3DTexture9* pTexture,
                               const void*)
{
    if (!pszFile || !pTexture || format != D3DXIFF_BMP || !IsFourBytesAPixel(pTexture->GetSurface()->GetFormat()))
        return D3DERR_INVALIDCALL;
    const IDirect3DSurface9& surface = *pTexture->GetSurface();
    const std::vector<BYTE> aRgb = ToRgb(surface);
    const int nWritten = stbi_write_bmp(pszFile, static_cast<int>(surface.GetWidth()),
                                        static_cast<int>(surface.GetHeight()), 3, aRgb.data());
    return nWritten ? S_OK : E_FAIL;
}
