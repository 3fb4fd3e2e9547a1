#pragma once
// The GDI calls the bitmap font makes: memory device contexts, fonts, one text's extent, 32-bit
// top-down DIB sections and opaque text. Text is rasterised with FreeType from the DejaVu faces
// (bold and oblique where asked; the regular face for any other face name, which is kept as
// given); $VARANDELS_FONT_FILE names another font file to use instead. FreeType starts with the
// first font made and stops at GdiShutdown (the library's unload).

#include "platform/win32/Types.h"

#include <string>

struct SGdiObject;
struct SGdiContext;
using HGDIOBJ = SGdiObject*;
using HFONT = SGdiObject*;
using HBITMAP = SGdiObject*;
using HDC = SGdiContext*;
using COLORREF = DWORD;

struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;
};

struct GDI_RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct BITMAPINFOHEADER_GDI
{
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: top-down
    WORD biPlanes = 1;
    WORD biBitCount = 32;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct BITMAPINFO_GDI
{
    BITMAPINFOHEADER_GDI bmiHeader;
};

constexpr int MM_TEXT = 1;
constexpr int LOGPIXELSY = 90;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT ETO_OPAQUE = 0x0002;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SetMapMode(HDC hdc, int nMode);
// 96 logical pixels per inch.
int GetDeviceCaps(HDC hdc, int nIndex);
// A font of that character height (negative) or cell height (positive), in pixels; null when no
// font file can be read.
HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, DWORD bItalic,
                 DWORD bUnderline, DWORD bStrikeOut, DWORD nCharSet, DWORD nOutPrecision, DWORD nClipPrecision,
                 DWORD nQuality, DWORD nPitchAndFamily, const char* pszFace);
// The bitmap's bits stay valid until the bitmap is deleted.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO_GDI* pInfo, UINT nUsage, void** ppBits, void* hSection,
                         DWORD nOffset);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
BOOL DeleteObject(HGDIOBJ hObject);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
UINT SetTextAlign(HDC hdc, UINT nAlign);
// The advance width and the line height of the text in the selected font.
BOOL GetTextExtentPoint32(HDC hdc, const char* pszText, int nCount, SIZE* pSize);
// Draws the text at (x, y) into the selected bitmap, its cell filled with the background first.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT nOptions, const GDI_RECT* pRect, const char* pszText, UINT nCount,
                const int* pnDx);
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// For tests: the face name and file a font was made with.
std::string GetFontFaceName(HFONT hFont);
std::string GetFontFile(HFONT hFont);
void GdiShutdown();
bool IsGdiRunning();
