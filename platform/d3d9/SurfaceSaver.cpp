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
constexpr int JPEG_QUALITY = 90;
}

HRESULT D3DXSaveSurfaceToFile(const char* pszFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* pSurface,
                              const void*, const RECT*)
{
    if (!pszFile || !pSurface || format != D3DXIFF_JPG ||
        pSurface->GetFormat() != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    const std::vector<BYTE>& aBytes = pSurface->GetBytes();
    const size_t nPixels = static_cast<size_t>(pSurface->GetWidth()) * pSurface->GetHeight();
    std::vector<BYTE> aRgb(nPixels * 3);
    // The surface holds B, G, R, A in memory.
    for (size_t i = 0; i < nPixels; ++i)
    {
        aRgb[i * 3] = aBytes[i * 4 + 2];
        aRgb[i * 3 + 1] = aBytes[i * 4 + 1];
        aRgb[i * 3 + 2] = aBytes[i * 4];
    }
    const int nWritten = stbi_write_jpg(pszFile, static_cast<int>(pSurface->GetWidth()),
                                        static_cast<int>(pSurface->GetHeight()), 3, aRgb.data(), JPEG_QUALITY);
    return nWritten ? S_OK : E_FAIL;
}
