#pragma once
// The extension library's text font, as far as the game draws with it: a font made with its
// height, weight and face, whose DrawText hands the text, its rectangle, format and colour to
// the device's backend. Nothing is rasterised.

#include "platform/d3d9/Device.h"
#include "platform/win32/WindowHandle.h"

#include <string>

constexpr DWORD DT_TOP = 0x0000;
constexpr DWORD DT_LEFT = 0x0000;
constexpr DWORD DT_RIGHT = 0x0002;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_TT_ONLY_PRECIS = 7;
constexpr DWORD DRAFT_QUALITY = 1;

class ID3DXFont : public IDirect3DResource9
{
public:
    ID3DXFont(IDirect3DDevice9* pDevice, INT nHeight, UINT nWeight, const char* pszFace)
        : m_pDevice(pDevice), m_nHeight(nHeight), m_nWeight(nWeight), m_sFace(pszFace ? pszFace : "")
    {
    }
    // Draws nCount characters of the text (-1: all of it); the height of the text drawn.
    INT DrawText(void* pSprite, const char* pszText, INT nCount, const RECT* pRect, DWORD dwFormat, DWORD dwColor);
    INT GetHeight() const { return m_nHeight; }
    UINT GetWeight() const { return m_nWeight; }
    const std::string& GetFace() const { return m_sFace; }

private:
    IDirect3DDevice9* m_pDevice; // not owned
    INT m_nHeight;
    UINT m_nWeight;
    std::string m_sFace;
};

HRESULT D3DXCreateFont(IDirect3DDevice9* pDevice, INT nHeight, UINT nWidth, UINT nWeight, UINT nMipLevels,
                       BOOL bItalic, DWORD dwCharSet, DWORD dwOutputPrecision, DWORD dwQuality,
                       DWORD dwPitchAndFamily, const char* pszFace, ID3DXFont** ppFont);
