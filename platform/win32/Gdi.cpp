/*
 * Draws text with FreeType into 32-bit bitmaps in memory, behind calls shaped like GDI. A device
 * context merely points at the font and bitmap put there by SelectObject and owns neither, so they
 * must outlive their use through it and be deleted separately. CreateFont starts the shared
 * FreeType library on demand; creating, measuring, drawing and releasing faces all take one mutex.
 * Measuring and drawing add up the same Advance values, so the measured width is exactly how far
 * the pen moves.
 */
#include "platform/win32/Gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

// One struct serves both kinds because the font and bitmap handles are the same pointer type.
// eKind picks the context slot in SelectObject; a bitmap keeps a null pFace, so DeleteObject
// leaves FreeType alone for it.
struct SGdiObject
{
    enum EKind
    {
        FONT,
        BITMAP
    };
    EKind eKind = FONT;
    // Font
    FT_Face pFace = nullptr;
    std::string sFaceName;
    std::string sFile;
    int nPixelHeight = 0;
    // Bitmap
    int nWidth = 0;
    int nHeight = 0;
    // Rows lie top first, nWidth pixels each, without padding. CreateDIBSection hands out a
    // pointer into this vector, so it must not be resized afterwards.
    std::vector<DWORD> aPixels;
};

struct SGdiContext
{
    HFONT hFont = nullptr;
    HBITMAP hBitmap = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = RGB(255, 255, 255);
};

namespace
{
constexpr const char* FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";
std::mutex gMutex;
// Null while FreeType is not running; read and written under gMutex.
FT_Library gpLibrary = nullptr;

// The environment variable wins over weight and slant; an empty value counts as unset.
std::string FontFileFor(int nWeight, bool bItalic)
{
    if (const char* pszFile = std::getenv("VARANDELS_FONT_FILE"); pszFile && *pszFile)
        return pszFile;
    const bool bBold = nWeight >= FW_BOLD;
    const char* pszName = bBold && bItalic ? "DejaVuSans-BoldOblique.ttf"
                          : bBold          ? "DejaVuSans-Bold.ttf"
                          : bItalic        ? "DejaVuSans-Oblique.ttf"
                                           : "DejaVuSans.ttf";
    return std::string(FONT_FOLDER) + pszName;
}

// The pixel's colour as a DIB holds it: blue in the lowest byte.
DWORD DibColour(COLORREF colour)
{
    // COLORREF keeps red in the lowest byte, so red and blue change places: RGB(255, 0, 0) is
    // 0x0000FF and becomes 0xFF0000.
    const DWORD r = colour & 0xFF;
    const DWORD g = (colour >> 8) & 0xFF;
    const DWORD b = (colour >> 16) & 0xFF;
    return b | (g << 8) | (r << 16);
}

// Mixes each of the three colour bytes by coverage, from 0 (all back) to 255 (all text); adding
// 127 rounds to the nearest value. Back 100 and text 200 at coverage 66 give 32100 / 255 = 125.9,
// stored as 126. The top byte comes out as 0.
DWORD Blend(DWORD back, DWORD text, unsigned int nCoverage)
{
    DWORD result = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        const unsigned int a = (back >> nShift) & 0xFF;
        const unsigned int b = (text >> nShift) & 0xFF;
        result |= static_cast<DWORD>((a * (255 - nCoverage) + b * nCoverage + 127) / 255) << nShift;
    }
    return result;
}

int LineHeight(FT_Face pFace)
{
    return static_cast<int>((pFace->size->metrics.ascender - pFace->size->metrics.descender + 63) >> 6);
}

// Loading replaces the glyph in the face's single slot, so a glyph loaded earlier is gone after
// this call. A character that cannot be loaded has no width.
int Advance(FT_Face pFace, unsigned char c)
{
    if (FT_Load_Char(pFace, c, FT_LOAD_DEFAULT) != 0)
        return 0;
    return static_cast<int>((pFace->glyph->advance.x + 63) >> 6);
}
} // namespace

HDC CreateCompatibleDC(HDC)
{
    return new SGdiContext;
}

BOOL DeleteDC(HDC hdc)
{
    delete hdc;
    return hdc ? TRUE : FALSE;
}

int SetMapMode(HDC, int)
{
    // MM_TEXT, one unit per pixel, is the only mode; a request for another changes nothing.
    return MM_TEXT;
}

int GetDeviceCaps(HDC, int nIndex)
{
    return nIndex == LOGPIXELSY ? 96 : 0;
}

HFONT CreateFont(int nHeight, int, int, int, int nWeight, DWORD bItalic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                 DWORD, const char* pszFace)
{
    // Held from the start so that two threads making the first font cannot both initialise the
    // library.
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gpLibrary && FT_Init_FreeType(&gpLibrary) != 0)
    {
        gpLibrary = nullptr;
        return nullptr;
    }
    const std::string sFile = FontFileFor(nWeight, bItalic != 0);
    FT_Face pFace = nullptr;
    if (FT_New_Face(gpLibrary, sFile.c_str(), 0, &pFace) != 0)
        return nullptr;
    // The sign is dropped, so -16 and 16 both ask for 16 pixels, and 0 becomes 1.
    const int nPixels = std::max(1, std::abs(nHeight));
    FT_Set_Pixel_Sizes(pFace, 0, static_cast<FT_UInt>(nPixels));
    auto* pFont = new SGdiObject;
    pFont->pFace = pFace;
    // The name is only stored for GetFontFaceName; the file was chosen from weight and slant
    // alone.
    pFont->sFaceName = pszFace ? pszFace : "";
    pFont->sFile = sFile;
    pFont->nPixelHeight = nPixels;
    return pFont;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO_GDI* pInfo, UINT, void** ppBits, void*, DWORD)
{
    if (!pInfo || pInfo->bmiHeader.biBitCount != 32 || pInfo->bmiHeader.biWidth <= 0 || pInfo->bmiHeader.biHeight == 0)
        return nullptr;
    auto* pBitmap = new SGdiObject;
    pBitmap->eKind = SGdiObject::BITMAP;
    pBitmap->nWidth = pInfo->bmiHeader.biWidth;
    pBitmap->nHeight = std::abs(pInfo->bmiHeader.biHeight);
    pBitmap->aPixels.assign(static_cast<size_t>(pBitmap->nWidth) * pBitmap->nHeight, 0);
    // The caller gets the very memory ExtTextOut draws into, so drawn text can be read here
    // without a copy.
    if (ppBits)
        *ppBits = pBitmap->aPixels.data();
    return pBitmap;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject)
{
    if (!hdc || !hObject)
        return nullptr;
    // A reference to the slot lets the same lines swap either kind. A new context holds no default
    // objects, so the first selection returns null, and passing that null back later selects
    // nothing.
    HGDIOBJ& hSlot = hObject->eKind == SGdiObject::FONT ? hdc->hFont : hdc->hBitmap;
    HGDIOBJ hPrevious = hSlot;
    hSlot = hObject;
    return hPrevious;
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    if (hObject->pFace)
    {
        // After the shutdown FreeType has freed its faces already.
        std::lock_guard<std::mutex> lock(gMutex);
        if (gpLibrary)
            FT_Done_Face(hObject->pFace);
    }
    delete hObject;
    return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    const COLORREF previous = hdc ? hdc->textColour : 0;
    if (hdc)
        hdc->textColour = colour;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    const COLORREF previous = hdc ? hdc->backColour : 0;
    if (hdc)
        hdc->backColour = colour;
    return previous;
}

UINT SetTextAlign(HDC, UINT)
{
    return TA_LEFT | TA_TOP;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* pszText, int nCount, SIZE* pSize)
{
    if (!hdc || !hdc->hFont || !pszText || !pSize || nCount < 0)
        return FALSE;
    std::lock_guard<std::mutex> lock(gMutex);
    FT_Face pFace = hdc->hFont->pFace;
    LONG nWidth = 0;
    for (int i = 0; i < nCount; ++i)
        nWidth += Advance(pFace, static_cast<unsigned char>(pszText[i]));
    pSize->cx = nWidth;
    pSize->cy = LineHeight(pFace);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT nOptions, const GDI_RECT*, const char* pszText, UINT nCount, const int*)
{
    if (!hdc || !hdc->hFont || !hdc->hBitmap || !pszText)
        return FALSE;
    std::lock_guard<std::mutex> lock(gMutex);
    FT_Face pFace = hdc->hFont->pFace;
    SGdiObject& bitmap = *hdc->hBitmap;
    const DWORD back = DibColour(hdc->backColour);
    const DWORD text = DibColour(hdc->textColour);
    const int nLine = LineHeight(pFace);
    // The baseline's distance below the top of the line, rounded up to whole pixels.
    const int nAscender = static_cast<int>((pFace->size->metrics.ascender + 63) >> 6);
    // Clips pixel by pixel, so text may start or end outside the bitmap and only its visible part
    // is written.
    const auto Put = [&](int nX, int nY, DWORD colour, unsigned int nCoverage, bool bBlend) {
        if (nX < 0 || nY < 0 || nX >= bitmap.nWidth || nY >= bitmap.nHeight)
            return;
        DWORD& pixel = bitmap.aPixels[static_cast<size_t>(nY) * bitmap.nWidth + nX];
        pixel = bBlend ? Blend(pixel, colour, nCoverage) : colour;
    };
    int nPen = x;
    for (UINT i = 0; i < nCount; ++i)
    {
        const int nAdvance = Advance(pFace, static_cast<unsigned char>(pszText[i]));
        // The cell must be filled before its own glyph is drawn, or the fill would wipe the glyph
        // out.
        if (nOptions & ETO_OPAQUE)
            for (int dy = 0; dy < nLine; ++dy)
                for (int dx = 0; dx < nAdvance; ++dx)
                    Put(nPen + dx, y + dy, back, 0, false);
        // Advance loaded the glyph without rendering it; this second load produces the coverage
        // bitmap.
        if (FT_Load_Char(pFace, static_cast<unsigned char>(pszText[i]), FT_LOAD_RENDER) == 0)
        {
            // bitmap_top counts upwards from the baseline to the glyph's first row: with y 10,
            // ascender 15 and bitmap_top 12, that row lands on 10 + 15 - 12 = 13. bitmap_left
            // shifts the glyph sideways from the pen and can be negative.
            const FT_GlyphSlot pGlyph = pFace->glyph;
            const FT_Bitmap& glyph = pGlyph->bitmap;
            for (unsigned int row = 0; row < glyph.rows; ++row)
                for (unsigned int column = 0; column < glyph.width; ++column)
                {
                    // pitch is the distance in bytes between rows and may be larger than the
                    // width.
                    const unsigned int nCoverage = glyph.buffer[row * static_cast<unsigned int>(glyph.pitch) + column];
                    if (nCoverage)
                        Put(nPen + pGlyph->bitmap_left + static_cast<int>(column),
                            y + nAscender - pGlyph->bitmap_top + static_cast<int>(row), text, nCoverage, true);
                }
        }
        nPen += nAdvance;
    }
    return TRUE;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    // -1 is also a possible ordinary result, as for MulDiv(-1, 1, 1), so it does not prove a zero
    // denominator.
    if (nDenominator == 0)
        return -1;
    // Widened first, because the product of two ints can exceed an int before the division brings
    // it back.
    const long long nProduct = static_cast<long long>(nNumber) * nNumerator;
    // Division truncates towards zero, so half the denominator is added first. For a positive
    // denominator the half takes the product's sign: MulDiv(-7, 1, 2) computes (-7 - 1) / 2 = -4,
    // rounding -3.5 away from zero.
    const long long nHalf = (nProduct >= 0) == (nDenominator > 0) ? std::llabs(nDenominator) / 2 : -std::llabs(nDenominator) / 2;
    return static_cast<int>((nProduct + nHalf) / nDenominator);
}

std::string GetFontFaceName(HFONT hFont)
{
    return hFont ? hFont->sFaceName : std::string();
}

std::string GetFontFile(HFONT hFont)
{
    return hFont ? hFont->sFile : std::string();
}

// Stopping FreeType also frees every face made from it, so fonts still alive must not be measured
// or drawn with afterwards. The pointer is set to null so that DeleteObject does not release those
// faces again.
void GdiShutdown()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gpLibrary)
        FT_Done_FreeType(gpLibrary);
    gpLibrary = nullptr;
}

bool IsGdiRunning()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gpLibrary != nullptr;
}
