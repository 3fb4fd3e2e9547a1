/*
 * Draws text through Direct3D from glyphs that GDI rasterises on first use. A new character is
 * drawn into one lasting memory bitmap at a moving pen position, its rectangle is noted as texture
 * coordinates, and the whole bitmap is converted into the glyph texture. Both draw methods then
 * save and set render states, turn the text into quads sent in batches through one dynamic vertex
 * buffer, and put the saved states back. A lost device costs only the buffer and the state lists.
 */
#include "engine/scene/D3DFont.h"

#include "platform/engine/D3DWatch.h"

#include <cmath>
#include <cstring>

namespace
{
// Holds 300 of the larger 32-byte vertices, which is 50 glyphs of six vertices; a full 2D batch
// takes 8400 bytes of it.
constexpr UINT QUAD_BUFFER_BYTES = 9600;
constexpr UINT VERTEX_2D_BYTES = 28;
constexpr UINT VERTEX_3D_BYTES = 32;
constexpr DWORD FVF_2D = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | 0x100;
constexpr DWORD FVF_3D = D3DFVF_XYZ | 0x010 | 0x100;
// A batch is drawn once more than 294 vertices are written: every 50 glyphs.
constexpr UINT BATCH_VERTICES = 294;

struct SVertex2D
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
struct SVertex3D
{
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(SVertex2D) == VERTEX_2D_BYTES && sizeof(SVertex3D) == VERTEX_3D_BYTES);

// Draws what the buffer holds and starts it again.
template <typename VERTEX> class CBatch
{
public:
    CBatch(IDirect3DDevice9* pDevice, IDirect3DVertexBuffer9* pBuffer) : m_pDevice(pDevice), m_pBuffer(pBuffer) {}
    void Add(const VERTEX& vertex)
    {
        m_aVertices.push_back(vertex);
        // After 49 glyphs the count is 294 and not yet over the limit; the 50th brings it to 300
        // and draws. The test on six keeps a glyph's two triangles in one batch.
        if (m_aVertices.size() % 6 == 0 && m_aVertices.size() > BATCH_VERTICES)
            Flush();
    }
    void Flush()
    {
        if (m_aVertices.empty())
            return;
        void* pData = nullptr;
        // Discarding lets the driver hand out fresh memory while earlier batches are still being
        // drawn from the old.
        if (m_pBuffer->Lock(0, 0, &pData, D3DLOCK_DISCARD) == S_OK)
        {
            const size_t nBytes = std::min(m_aVertices.size() * sizeof(VERTEX), m_pBuffer->GetBytes().size());
            std::memcpy(pData, m_aVertices.data(), nBytes);
            m_pBuffer->Unlock();
        }
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_aVertices.size() / 3));
        m_aVertices.clear();
    }

private:
    IDirect3DDevice9* m_pDevice;
    IDirect3DVertexBuffer9* m_pBuffer;
    std::vector<VERTEX> m_aVertices;
};
} // namespace

CD3DFont::CD3DFont(IDirect3DDevice9* pDevice, const CString& sFace, int nPointSize, DWORD dwStyle)
    : m_sFace(sFace), m_nPointSize(nPointSize), m_dwStyle(dwStyle)
{
    // This sets m_pDevice, which OnRestoreDevice needs. With a null device both steps give up and
    // the draw methods return E_FAIL.
    CreateGlyphTexture(pDevice);
    OnRestoreDevice();
}

CD3DFont::~CD3DFont()
{
    OnLostDevice();
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pGlyphTexture);
    DeleteObject(m_hGlyphBitmap);
    m_hGlyphBitmap = nullptr;
    m_pDevice = nullptr;
}

HFONT CD3DFont::MakeGdiFont(HDC hdc) const
{
    // Points become pixels at 72 to the inch: 12 points at 96 dpi and scale 1 give 16. The
    // negative sign asks GDI for character height instead of cell height. The caller deletes the
    // font.
    const int nHeight = MulDiv(m_nPointSize, static_cast<int>(GetDeviceCaps(hdc, LOGPIXELSY) * m_fGlyphScale), 72);
    return CreateFont(-nHeight, 0, 0, 0, (m_dwStyle & STYLE_BOLD) ? FW_BOLD : FW_NORMAL,
                      (m_dwStyle & STYLE_ITALIC) ? 1 : 0, 0, 0, 1, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      ANTIALIASED_QUALITY, VARIABLE_PITCH, m_sFace.GetString());
}

// Needs the font selected into the DC. A text height of 16 gives ceil(4.8) = 5 pixels of margin.
// The pen goes back to the start, so this belongs before the first glyph only.
void CD3DFont::MeasureMargin(HDC hdc)
{
    SIZE size;
    GetTextExtentPoint32(hdc, "x", 1, &size);
    m_nMargin = static_cast<UINT>(std::ceil(static_cast<float>(size.cy) * 0.3f));
    m_nPenX = m_nMargin;
    m_nPenY = 0;
}

HRESULT CD3DFont::CreateGlyphTexture(IDirect3DDevice9* pDevice)
{
    m_pDevice = pDevice;
    m_fGlyphScale = 1.0f;
    if (!pDevice)
        return E_FAIL;
    HDC hdc = CreateCompatibleDC(nullptr);
    SetMapMode(hdc, MM_TEXT);
    HFONT hFont = MakeGdiFont(hdc);
    if (!hFont)
    {
        DeleteDC(hdc);
        return E_FAIL;
    }
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    m_nGlyphTexWidth = 256;
    m_nGlyphTexHeight = 512;
    MeasureMargin(hdc);
    if (pDevice->GetMaxTextureWidth() < m_nGlyphTexWidth)
    {
        // A device limited to 128 gets a 128 by 128 texture and a scale of 0.5, so the glyphs are
        // half size and the draw methods divide by the scale.
        m_nGlyphTexWidth = m_nGlyphTexHeight = pDevice->GetMaxTextureWidth();
        m_fGlyphScale = static_cast<float>(pDevice->GetMaxTextureWidth()) / 256.0f;
        SelectObject(hdc, hOldFont);
        DeleteObject(hFont);
        hFont = MakeGdiFont(hdc);
        SelectObject(hdc, hFont);
        MeasureMargin(hdc);
    }
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pGlyphTexture);
    pDevice->CreateTexture(m_nGlyphTexWidth, m_nGlyphTexHeight, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED,
                           &m_pGlyphTexture, nullptr);
    BITMAPINFO_GDI info;
    info.bmiHeader.biWidth = static_cast<LONG>(m_nGlyphTexWidth);
    // A negative height makes the bitmap top-down, so its row 0 matches row 0 of the texture.
    info.bmiHeader.biHeight = -static_cast<LONG>(m_nGlyphTexHeight);
    void* pBits = nullptr;
    DeleteObject(m_hGlyphBitmap);
    m_hGlyphBitmap = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    m_pBitmapBits = static_cast<DWORD*>(pBits);
    SelectObject(hdc, m_hGlyphBitmap);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkColor(hdc, RGB(0, 0, 0));
    SetTextAlign(hdc, TA_LEFT);
    MeasureMargin(hdc);
    // RowHeight reads the rectangle of the space, so it has to exist before text is measured.
    AddGlyph(hdc, ' ');
    UploadTexture();
    DeleteObject(hFont);
    DeleteDC(hdc);
    return S_OK;
}

HRESULT CD3DFont::AddGlyph(HDC hdc, unsigned char c)
{
    const char ch = static_cast<char>(c);
    SIZE size;
    GetTextExtentPoint32(hdc, &ch, 1, &size);
    const UINT cx = static_cast<UINT>(size.cx);
    const UINT cy = static_cast<UINT>(size.cy);
    // The pen marks where the character starts, and a margin is kept free on either side of it. A
    // character too wide for the rest of the row starts a new one, one pixel below.
    if (m_nPenX + m_nMargin + cx > m_nGlyphTexWidth)
    {
        m_nPenX = m_nMargin;
        m_nPenY += cy + 1;
    }
    // Nothing is freed when the texture is full: the glyph stays unready, and drawing and
    // measuring leave it out.
    if (m_nPenY + cy > m_nGlyphTexHeight)
        return MORE_DATA;
    ExtTextOut(hdc, static_cast<int>(m_nPenX), static_cast<int>(m_nPenY), ETO_OPAQUE, nullptr, &ch, 1, nullptr);
    float* pRect = m_aGlyphRects[c];
    // Left, top, right, bottom as fractions of the texture, side margins included. With the pen at
    // 5, a margin of 5 and a width of 8 the rectangle spans pixels 0 to 18, and the pen moves on
    // to 23.
    pRect[0] = static_cast<float>(m_nPenX - m_nMargin) / static_cast<float>(m_nGlyphTexWidth);
    pRect[1] = static_cast<float>(m_nPenY) / static_cast<float>(m_nGlyphTexHeight);
    pRect[2] = static_cast<float>(m_nPenX + m_nMargin + cx) / static_cast<float>(m_nGlyphTexWidth);
    pRect[3] = static_cast<float>(m_nPenY + cy) / static_cast<float>(m_nGlyphTexHeight);
    m_abGlyphReady[c] = true;
    m_nPenX += cx + 2 * m_nMargin;
    return S_OK;
}

void CD3DFont::UploadTexture()
{
    D3DLOCKED_RECT locked;
    if (!m_pGlyphTexture || !m_pBitmapBits || m_pGlyphTexture->LockRect(0, &locked, nullptr, 0) != S_OK)
        return;
    auto* pRows = static_cast<BYTE*>(locked.pBits);
    for (UINT y = 0; y < m_nGlyphTexHeight; ++y)
    {
        auto* pTexels = reinterpret_cast<uint16_t*>(pRows + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch));
        for (UINT x = 0; x < m_nGlyphTexWidth; ++x)
        {
            const DWORD pixel = m_pBitmapBits[static_cast<size_t>(y) * m_nGlyphTexWidth + x];
            // The text is white on black, so the low byte alone tells the coverage, and its upper
            // four bits become the alpha: 0x80 gives 0x8FFF. Coverage below 16 leaves the texel
            // empty.
            const uint16_t a = static_cast<uint16_t>((pixel >> 4) & 0xF);
            pTexels[x] = a ? static_cast<uint16_t>((a << 12) | 0x0FFF) : 0;
        }
    }
    m_pGlyphTexture->UnlockRect(0);
    ++m_nUploads;
}

HRESULT CD3DFont::RasteriseGlyph(unsigned char c)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    SetMapMode(hdc, MM_TEXT);
    HFONT hFont = MakeGdiFont(hdc);
    SelectObject(hdc, hFont);
    // The bitmap keeps the earlier glyphs, and the pen members say where the next one goes.
    SelectObject(hdc, m_hGlyphBitmap);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkColor(hdc, RGB(0, 0, 0));
    SetTextAlign(hdc, TA_LEFT);
    const HRESULT hr = hFont && m_hGlyphBitmap ? AddGlyph(hdc, c) : E_FAIL;
    UploadTexture();
    DeleteObject(hFont);
    DeleteDC(hdc);
    return hr;
}

void CD3DFont::RasteriseMissing(const char* pszText)
{
    for (const char* p = pszText; *p; ++p)
        if (!m_abGlyphReady[static_cast<unsigned char>(*p)])
            RasteriseGlyph(static_cast<unsigned char>(*p));
}

void CD3DFont::OnRestoreDevice()
{
    if (!m_pDevice)
        return;
    if (!m_pQuadBuffer)
        CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, m_pDevice, QUAD_BUFFER_BYTES,
                                          D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &m_pQuadBuffer);
    if (m_bStateBlocks)
        return;
    // The null device blends into every target.
    m_aStateText = {{D3DRS_ZENABLE, (m_dwStyle & STYLE_ZENABLE) ? TRUE : FALSE},
                    {D3DRS_ALPHABLENDENABLE, TRUE},
                    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                    {D3DRS_ALPHATESTENABLE, TRUE},
                    {D3DRS_ALPHAREF, 8},
                    {D3DRS_FILLMODE, D3DFILL_SOLID},
                    {D3DRS_CULLMODE, D3DCULL_CCW},
                    {D3DRS_STENCILENABLE, FALSE},
                    {D3DRS_FOGENABLE, FALSE},
                    {D3DRS_COLORWRITEENABLE, 0xF}};
    m_bStateBlocks = true;
}

// Direct3D 9 refuses to reset while default-pool resources exist. The glyph texture is in the
// managed pool and stays, so no glyph has to be rasterised again.
void CD3DFont::OnLostDevice()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pQuadBuffer);
    m_aStateText.clear();
    m_aStateBefore.clear();
    m_bStateBlocks = false;
}

void CD3DFont::ApplyTextState(bool bLinear)
{
    m_aStateBefore.clear();
    for (const auto& [state, value] : m_aStateText)
    {
        DWORD dwBefore = 0;
        m_pDevice->GetRenderState(state, &dwBefore);
        m_aStateBefore.emplace_back(state, dwBefore);
        m_pDevice->SetRenderState(state, value);
    }
    const DWORD dwFilter = bLinear ? D3DTEXF_LINEAR : 1;
    m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, dwFilter);
    m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, dwFilter);
}

void CD3DFont::RestoreState()
{
    for (const auto& [state, value] : m_aStateBefore)
        m_pDevice->SetRenderState(state, value);
}

float CD3DFont::RowHeight() const
{
    const auto& space = m_aGlyphRects[static_cast<unsigned char>(' ')];
    return (space[3] - space[1]) * static_cast<float>(m_nGlyphTexHeight);
}

HRESULT CD3DFont::GetTextExtent(const char* pszText, std::pair<float, float>* pExtent)
{
    if (!pszText || !pExtent)
        return E_FAIL;
    // The widest row decides the width; an empty text gives width 0 and one row of height.
    const float fRow = RowHeight();
    float fHeight = fRow;
    float fRowWidth = 0.0f;
    float fWidth = 0.0f;
    for (const char* p = pszText; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            fRowWidth = 0.0f;
            fHeight += fRow;
        }
        if (!m_abGlyphReady[c])
            RasteriseGlyph(c);
        if (!m_abGlyphReady[c])
            continue;
        // The rectangle includes a margin on both sides that is not part of the advance: 18 - 10 =
        // 8 texels.
        fRowWidth += (m_aGlyphRects[c][2] - m_aGlyphRects[c][0]) * static_cast<float>(m_nGlyphTexWidth) -
                     2.0f * static_cast<float>(m_nMargin);
        fWidth = std::max(fWidth, fRowWidth);
    }
    *pExtent = {fWidth, fHeight};
    return S_OK;
}

HRESULT CD3DFont::DrawText(float x, float y, DWORD dwColour, const char* pszText, DWORD dwFlags)
{
    if (!m_pDevice || !m_pQuadBuffer)
        return E_FAIL;
    if (!pszText || !*pszText)
        return 0;
    // The rectangles must be known before vertices are built from them, and centring measures only
    // glyphs that are ready.
    RasteriseMissing(pszText);
    ApplyTextState((dwFlags & FLAG_FILTERED) != 0);
    m_pDevice->SetFVF(FVF_2D);
    m_pDevice->SetStreamSource(0, m_pQuadBuffer, 0, VERTEX_2D_BYTES);
    const float fTexWidth = static_cast<float>(m_nGlyphTexWidth);
    const float fTexHeight = static_cast<float>(m_nGlyphTexHeight);
    const float fMargin = static_cast<float>(m_nMargin);
    // The start is tied to a whole pixel: 10.7 becomes 10.5 here, and the quad edges later take
    // off 0.91. Centring below replaces this value.
    x = std::trunc(x) + 0.5f;
    y = std::trunc(y) + 0.5f;
    D3DVIEWPORT9 viewport;
    m_pDevice->GetViewport(&viewport);
    if (dwFlags & FLAG_CENTERED_X)
    {
        float fWidth = 0.0f;
        // Only the first row is measured; later rows start at the same x. A width of 100 in an
        // 800-wide viewport starts at 350.
        for (const char* p = pszText; *p && *p != '\n'; ++p)
        {
            const float* pRect = m_aGlyphRects[static_cast<unsigned char>(*p)];
            if (m_abGlyphReady[static_cast<unsigned char>(*p)])
                fWidth += (pRect[2] - pRect[0]) / m_fGlyphScale * fTexWidth - 2.0f * fMargin;
        }
        x = (static_cast<float>(viewport.Width) - fWidth) * 0.5f;
    }
    if (dwFlags & FLAG_CENTERED_Y)
        y = (static_cast<float>(viewport.Height) - RowHeight()) * 0.5f;
    // The quad begins one margin before the character, so moving left puts the character itself at
    // x.
    x -= fMargin;
    const float fStartX = x;
    CBatch<SVertex2D> batch(m_pDevice, m_pQuadBuffer);
    for (const char* p = pszText; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            x = fStartX;
            y += RowHeight();
        }
        if (!m_abGlyphReady[c])
            continue;
        const float* r = m_aGlyphRects[c];
        const float w = (r[2] - r[0]) * fTexWidth / m_fGlyphScale;
        const float h = (r[3] - r[1]) * fTexHeight / m_fGlyphScale;
        if (c != ' ')
        {
            const float l = x - 0.91f;
            const float t = y - 0.91f;
            const float rr = x + w - 0.91f;
            const float b = y + h - 0.91f;
            // Both triangles run clockwise on screen, as the culling mode in the text state
            // requires.
            batch.Add({l, b, 0.1f, 1.0f, dwColour, r[0], r[3]});
            batch.Add({l, t, 0.1f, 1.0f, dwColour, r[0], r[1]});
            batch.Add({rr, b, 0.1f, 1.0f, dwColour, r[2], r[3]});
            batch.Add({rr, t, 0.1f, 1.0f, dwColour, r[2], r[1]});
            batch.Add({rr, b, 0.1f, 1.0f, dwColour, r[2], r[3]});
            batch.Add({l, t, 0.1f, 1.0f, dwColour, r[0], r[1]});
        }
        // Neighbouring quads overlap by two margins, since only the character's own width is
        // advanced.
        x += w - 2.0f * fMargin;
    }
    // The last partial batch must go out while the text states are still set.
    batch.Flush();
    RestoreState();
    return 0;
}

// One texel becomes 0.1 units in the plane z = 0, with y pointing up, so new rows subtract from y.
HRESULT CD3DFont::DrawText3D(const char* pszText, DWORD dwFlags, DWORD dwColour)
{
    if (!m_pDevice || !m_pQuadBuffer)
        return E_FAIL;
    if (!pszText)
        return 0;
    RasteriseMissing(pszText);
    ApplyTextState((dwFlags & FLAG_FILTERED) != 0);
    m_pDevice->SetFVF(FVF_3D);
    m_pDevice->SetStreamSource(0, m_pQuadBuffer, 0, VERTEX_3D_BYTES);
    std::pair<float, float> extent;
    GetTextExtent(pszText, &extent);
    // A text 100 texels wide is 10 units wide and starts at -5.
    float x = (dwFlags & FLAG_CENTERED_X) ? -(extent.first * 0.1f) / 2.0f : 0.0f;
    float y = (dwFlags & FLAG_CENTERED_Y) ? -(extent.second * 0.1f) / 2.0f : 0.0f;
    // The cull mode is among the saved states, so RestoreState undoes this.
    if (dwFlags & FLAG_TWOSIDED)
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, dwColour);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    const float fMargin = static_cast<float>(m_nMargin) * 0.1f;
    x -= fMargin;
    const float fStartX = x;
    CBatch<SVertex3D> batch(m_pDevice, m_pQuadBuffer);
    for (const char* p = pszText; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            x = fStartX;
            y -= RowHeight() * 0.1f;
        }
        if (!m_abGlyphReady[c])
            continue;
        const float* r = m_aGlyphRects[c];
        const float w = (r[2] - r[0]) * static_cast<float>(m_nGlyphTexWidth) / (m_fGlyphScale * 10.0f);
        const float h = (r[3] - r[1]) * static_cast<float>(m_nGlyphTexHeight) / (m_fGlyphScale * 10.0f);
        if (c != ' ')
        {
            // The quad faces -z, as its normal says, and runs clockwise when seen from that side
            // in left-handed coordinates.
            batch.Add({x, y, 0, 0, 0, -1, r[0], r[3]});
            batch.Add({x, y + h, 0, 0, 0, -1, r[0], r[1]});
            batch.Add({x + w, y, 0, 0, 0, -1, r[2], r[3]});
            batch.Add({x + w, y + h, 0, 0, 0, -1, r[2], r[1]});
            batch.Add({x + w, y, 0, 0, 0, -1, r[2], r[3]});
            batch.Add({x, y + h, 0, 0, 0, -1, r[0], r[1]});
        }
        x += w - 2.0f * fMargin;
    }
    batch.Flush();
    RestoreState();
    return 0;
}
