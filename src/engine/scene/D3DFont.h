#pragma once
// CD3DFont: text drawn as textured quads. Glyphs are rasterised into a 32-bit DIB section the
// font keeps and copied into one alpha texture: the space at creation, every other character
// the first time a text needs it; the texture only fills up. Screen-space text (2D, with a
// colour per vertex) and world-space text (3D quads facing -z, coloured by the texture factor)
// are batched 50 glyphs at a time. A character whose glyph never fitted draws nothing and adds
// no width.

#include "engine/scene/CommonObjStoreItem.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <utility>
#include <vector>

class CD3DFont : public CCommonObjStoreItem, public CDeviceRestorable
{
public:
    static constexpr DWORD STYLE_BOLD = 0x1;
    static constexpr DWORD STYLE_ITALIC = 0x2;
    static constexpr DWORD STYLE_ZENABLE = 0x4;
    static constexpr DWORD FLAG_CENTERED_X = 0x1;
    static constexpr DWORD FLAG_CENTERED_Y = 0x2;
    static constexpr DWORD FLAG_TWOSIDED = 0x4;
    static constexpr DWORD FLAG_FILTERED = 0x8;
    static constexpr HRESULT MORE_DATA = static_cast<HRESULT>(0x887600A3u);

    CD3DFont(IDirect3DDevice9* pDevice, const CString& sFace, int nPointSize, DWORD dwStyle);
    ~CD3DFont() override;

    CD3DFont(const CD3DFont&) = delete;
    CD3DFont& operator=(const CD3DFont&) = delete;

    HRESULT CreateGlyphTexture(IDirect3DDevice9* pDevice);
    void OnRestoreDevice() override;
    void OnLostDevice() override;
    HRESULT DrawText(float x, float y, DWORD dwColour, const char* pszText, DWORD dwFlags);
    HRESULT DrawText3D(const char* pszText, DWORD dwFlags, DWORD dwColour);
    HRESULT GetTextExtent(const char* pszText, std::pair<float, float>* pExtent);

    // What tests and the tools read.
    UINT GetGlyphTextureWidth() const { return m_nGlyphTexWidth; }
    UINT GetGlyphTextureHeight() const { return m_nGlyphTexHeight; }
    float GetGlyphScale() const { return m_fGlyphScale; }
    UINT GetMargin() const { return m_nMargin; }
    bool IsGlyphReady(unsigned char c) const { return m_abGlyphReady[c]; }
    const float* GetGlyphRect(unsigned char c) const { return m_aGlyphRects[c]; }
    IDirect3DTexture9* GetGlyphTexture() const { return m_pGlyphTexture; }
    int GetUploadCount() const { return m_nUploads; }
    const CString& GetFace() const { return m_sFace; }

private:
    HFONT MakeGdiFont(HDC hdc) const;
    void MeasureMargin(HDC hdc);
    HRESULT AddGlyph(HDC hdc, unsigned char c);
    HRESULT RasteriseGlyph(unsigned char c);
    void UploadTexture();
    void RasteriseMissing(const char* pszText);
    float RowHeight() const;
    void ApplyTextState(bool bLinear);
    void RestoreState();

    CString m_sFace;
    int m_nPointSize;
    DWORD m_dwStyle;
    IDirect3DDevice9* m_pDevice = nullptr; // not owned
    IDirect3DTexture9* m_pGlyphTexture = nullptr;
    IDirect3DVertexBuffer9* m_pQuadBuffer = nullptr;
    // The two state blocks: the states the drawing sets, captured before it and put back after.
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> m_aStateBefore;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> m_aStateText;
    bool m_bStateBlocks = false;
    UINT m_nGlyphTexWidth = 256;
    UINT m_nGlyphTexHeight = 512;
    float m_fGlyphScale = 1.0f;
    UINT m_nMargin = 0;
    HBITMAP m_hGlyphBitmap = nullptr;
    DWORD* m_pBitmapBits = nullptr;
    UINT m_nPenX = 0;
    UINT m_nPenY = 0;
    float m_aGlyphRects[256][4] = {};
    bool m_abGlyphReady[256] = {};
    int m_nUploads = 0;
};
