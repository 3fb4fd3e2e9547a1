#pragma once
// The surface saver: a 32-bit surface written to an image file: surfaces as JPEG, textures (their
// top level) as BMP.

#include "platform/d3d9/Device.h"

// The image file kinds; the texture loader reads all of them.
enum D3DXIMAGE_FILEFORMAT
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// The whole surface when the rectangle is null; the palette is ignored. Fails for another
// format, a surface of another pixel format and a file that cannot be written.
HRESULT D3DXSaveSurfaceToFile(const char* pszFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* pSurface,
                              const void* pPalette, const RECT* pRect);

// The texture's top level; fails for another file kind, a texture of another pixel size and a
// file that cannot be written.
HRESULT D3DXSaveTextureToFileA(const char* pszFile, D3DXIMAGE_FILEFORMAT format, IDirect3DTexture9* pTexture,
                               const void* pPalette);
