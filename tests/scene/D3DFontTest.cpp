// The bitmap font: glyphs made on first use with their margins, text extents, batched quads,
// centring, a device that limits the texture, and a full glyph texture.

#include "engine/scene/CommonObjStore.h"
#include "engine/scene/D3DFont.h"
#include "platform/win32/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The font draws on a device whose backend records each call, so drawing is judged by recorded
// primitive counts and vertex bytes, not by a picture. Most tests build a font on that device,
// make it measure or draw a text, then read its glyph rectangles, its upload count or the calls. A
// glyph's rectangle is only worth reading once some text has used the character, and the backend
// is cleared before a drawing so that earlier calls are not counted. The last test needs no
// device: it creates GDI fonts directly and shuts GDI down.
class D3DFontTest : public testing::Test
{
protected:
    std::vector<DWORD> Draws() const
    {
        std::vector<DWORD> aDraws;
        for (const SD3DCall& call : m_backend.GetCalls())
            if (call.eKind == SD3DCall::DRAW_PRIMITIVE)
                aDraws.push_back(call.nValue);
        return aDraws;
    }
    // The glyph's width on screen: its texture rectangle less the two margins.
    static float Width(const CD3DFont& font, unsigned char c)
    {
        // Elements 0 and 2 are the left and right edges as fractions of the texture. With edges 0
        // and 17/256, a width of 256 and a margin of 3, the result is 17 - 6 = 11 texels.
        const float* pRect = font.GetGlyphRect(c);
        return (pRect[2] - pRect[0]) * static_cast<float>(font.GetGlyphTextureWidth()) -
               2.0f * static_cast<float>(font.GetMargin());
    }
    // The advance of a character in the GDI font the glyphs are made with.
    static int Advance(const char* pszFace, int nPointSize, char c)
    {
        HDC hdc = CreateCompatibleDC(nullptr);
        // A negative height asks for the character height without internal leading. Ten points at
        // 96 dots per inch give MulDiv(10, 96, 72) = 13.
        HFONT hFont = CreateFont(-MulDiv(nPointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 0, 0, 0, 0, pszFace);
        SelectObject(hdc, hFont);
        SIZE size;
        GetTextExtentPoint32(hdc, &c, 1, &size);
        DeleteObject(hFont);
        DeleteDC(hdc);
        return size.cx;
    }

    // Declared before the device, which takes its address, and so destroyed after it.
    CNullD3D9Backend m_backend;
    IDirect3DDevice9 m_device{&m_backend};
};
} // namespace

TEST_F(D3DFontTest, GlyphsAreMadeOnFirstUseWithTheirMargins)
{
    CD3DFont font(&m_device, "Book Antiqua", 10, 0);
    EXPECT_EQ(font.GetFace(), "Book Antiqua");
    EXPECT_EQ(font.GetGlyphTextureWidth(), 256u);
    EXPECT_EQ(font.GetGlyphTextureHeight(), 512u);
    EXPECT_EQ(font.GetGlyphScale(), 1.0f);
    EXPECT_GT(font.GetMargin(), 0u);
    // The constructor makes the space itself; other characters wait for a text that holds them.
    EXPECT_TRUE(font.IsGlyphReady(' '));
    EXPECT_FALSE(font.IsGlyphReady('A'));
    // Counted after construction, so the uploads made there do not enter the comparison.
    const int nUploads = font.GetUploadCount();
    std::pair<float, float> extent;
    // Measuring is enough to make a glyph: no drawing has happened when the upload count rises by
    // one.
    ASSERT_EQ(font.GetTextExtent("A", &extent), 0);
    EXPECT_TRUE(font.IsGlyphReady('A'));
    EXPECT_EQ(font.GetUploadCount(), nUploads + 1);
    EXPECT_EQ(Width(font, 'A'), static_cast<float>(Advance("Book Antiqua", 10, 'A')));
    // The glyph stands right of the space, a margin either side, and its pixels reached the
    // texture as white with alpha.
    EXPECT_GT(font.GetGlyphRect('A')[0], font.GetGlyphRect(' ')[0]);
    bool bInked = false;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(font.GetGlyphTexture()->LockRect(0, &locked, nullptr, 0), S_OK);
    const auto* pBytes = static_cast<const BYTE*>(locked.pBits);
    for (UINT y = 0; y < 40 && !bInked; ++y)
        for (UINT x = 0; x < 256 && !bInked; ++x)
        {
            // Texels are two bytes wide, and rows are stepped by the pitch, which may be larger
            // than 512 bytes.
            const auto nTexel = *reinterpret_cast<const uint16_t*>(pBytes + y * static_cast<UINT>(locked.Pitch) + x * 2);
            // All twelve low bits set means the three colour parts are full: 0x8FFF counts as
            // inked, while 0x8777 or an empty 0 does not.
            bInked = nTexel != 0 && (nTexel & 0x0FFF) == 0x0FFF;
        }
    font.GetGlyphTexture()->UnlockRect(0);
    EXPECT_TRUE(bInked);
    // A second use makes nothing again.
    font.GetTextExtent("AA", &extent);
    EXPECT_EQ(font.GetUploadCount(), nUploads + 1);
}

TEST_F(D3DFontTest, TextExtentsCountRowsAndTheLineFeedsOwnGlyph)
{
    CD3DFont font(&m_device, "Tahoma", 12, 0);
    std::pair<float, float> extent;
    // Two rows high, so half its height is one row. It also makes the glyphs of A, B and the line
    // feed, whose widths are read next.
    font.GetTextExtent("AB\n", &extent);
    const float fRow = extent.second / 2.0f;
    const float a = Width(font, 'A');
    const float b = Width(font, 'B');
    const float lf = Width(font, '\n');
    // A line feed's width belongs to the row it opens. In "A\nAB\n" the rows measure a, lf + a + b
    // and lf, and the widest counts; an empty text still has the height of one row.
    const struct
    {
        const char* pszText;
        float fWidth;
        float fRows;
    } kCases[] = {
        {"", 0.0f, 1},
        {"A", a, 1},
        {"AB", a + b, 1},
        {"AB\nA", std::max(a + b, lf + a), 2},
        {"A\nAB\n", std::max(a, lf + a + b), 3},
        {"\n", lf, 2},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszText);
        ASSERT_EQ(font.GetTextExtent(c.pszText, &extent), 0);
        EXPECT_FLOAT_EQ(extent.first, c.fWidth);
        EXPECT_FLOAT_EQ(extent.second, c.fRows * fRow);
    }
    EXPECT_GT(fRow, 0.0f);
    EXPECT_EQ(font.GetTextExtent(nullptr, &extent), E_FAIL);
    EXPECT_EQ(font.GetTextExtent("A", nullptr), E_FAIL);
}

TEST_F(D3DFontTest, SixtyGlyphsDrawInBatchesOfFiftyAndTenAndSpacesDrawNothing)
{
    CD3DFont font(&m_device, "Tahoma", 10, 0);
    m_backend.Clear();
    EXPECT_EQ(font.DrawText(10, 10, 0xFFFFFFFF, std::string(60, 'x').c_str(), 0), 0);
    // Each glyph is a quad of two triangles and a batch holds fifty: 50 glyphs give 100
    // primitives, the remaining 10 give 20.
    EXPECT_EQ(Draws(), (std::vector<DWORD>{100, 20}));
    m_backend.Clear();
    EXPECT_EQ(font.DrawText(10, 10, 0xFFFFFFFF, "a b", 0), 0);
    // Two visible glyphs of two triangles each; the space between them adds none.
    EXPECT_EQ(Draws(), std::vector<DWORD>{4});
    m_backend.Clear();
    EXPECT_EQ(font.DrawText(10, 10, 0xFFFFFFFF, "", 0), 0);
    EXPECT_TRUE(Draws().empty());
    m_backend.Clear();
    EXPECT_EQ(font.DrawText3D(std::string(60, 'y').c_str(), CD3DFont::FLAG_CENTERED_X, 0xFF00FF00), 0);
    EXPECT_EQ(Draws(), (std::vector<DWORD>{100, 20}));
    // The drawing's states are put back afterwards.
    DWORD dwValue = 1;
    // The variable starts at 1, so a call that left it untouched would fail the check.
    m_device.GetRenderState(D3DRS_ALPHATESTENABLE, &dwValue);
    EXPECT_EQ(dwValue, 0u);
}

TEST_F(D3DFontTest, HorizontalCentringUsesTheFirstRowOnly)
{
    D3DVIEWPORT9 viewport;
    viewport.Width = 800;
    viewport.Height = 600;
    // Centring works from the viewport's width, so it is set before the first text is drawn.
    m_device.SetViewport(&viewport);
    CD3DFont font(&m_device, "Tahoma", 10, 0);
    const auto FirstX = [&](const char* pszText) {
        m_backend.Clear();
        font.DrawText(0, 0, 0xFFFFFFFF, pszText, CD3DFont::FLAG_CENTERED_X);
        for (const SD3DCall& call : m_backend.GetCalls())
            if (call.eKind == SD3DCall::STREAM_SOURCE)
            {
                const auto* pBuffer = static_cast<const IDirect3DVertexBuffer9*>(call.pResource);
                float x = 0.0f;
                // The buffer's first float is the x of the first glyph's first vertex. The longest
                // text used has 17 characters, fewer than the fifty of one batch, so no later
                // batch can have replaced these bytes.
                std::memcpy(&x, pBuffer->GetBytes().data(), sizeof(x));
                return x;
            }
        // Tells a drawing that bound no vertex buffer from one that did.
        return -1.0f;
    };
    const float fOneRow = FirstX("WWWW");
    EXPECT_FLOAT_EQ(FirstX("WWWW\nW"), fOneRow);
    EXPECT_FLOAT_EQ(FirstX("WWWW\nWWWWWWWWWWWW"), fOneRow);
    EXPECT_GT(FirstX("W"), fOneRow);
    const float fWidth = 4.0f * Width(font, 'W');
    // The quad starts a margin left of the glyph itself, and 0.91 further left. For a row 48 wide
    // and a margin of 3: (800 - 48) / 2 - 3 - 0.91 = 372.09.
    EXPECT_NEAR(fOneRow, (800.0f - fWidth) * 0.5f - static_cast<float>(font.GetMargin()) - 0.91f, 1e-3f);
}

TEST_F(D3DFontTest, ADeviceOfNarrowTexturesScalesTheGlyphs)
{
    // The limit must be in place before the font is built, since the texture's size and scale are
    // already fixed when the constructor returns.
    m_device.SetMaxTextureWidth(128);
    CD3DFont font(&m_device, "Tahoma", 10, 0);
    EXPECT_EQ(font.GetGlyphTextureWidth(), 128u);
    EXPECT_EQ(font.GetGlyphTextureHeight(), 128u);
    EXPECT_EQ(font.GetGlyphScale(), 0.5f);
    std::pair<float, float> extent;
    font.GetTextExtent("A", &extent);
    // At scale 0.5 the 10-point font is made at 5 points, so the glyph's width in texels matches
    // the 5-point advance.
    EXPECT_EQ(Width(font, 'A'), static_cast<float>(Advance("Tahoma", 5, 'A')));
}

TEST_F(D3DFontTest, AFullTextureRefusesGlyphsAndSuchCharactersDrawNothing)
{
    // At 173 points the space fits the first row, a wider glyph must go to a second row, and
    // no second row fits.
    CD3DFont font(&m_device, "Tahoma", 173, 0);
    ASSERT_TRUE(font.IsGlyphReady(' '));
    std::pair<float, float> extent;
    // A refused glyph is not an error: the call succeeds and the character counts as zero wide.
    ASSERT_EQ(font.GetTextExtent("W", &extent), 0);
    EXPECT_FALSE(font.IsGlyphReady('W'));
    EXPECT_EQ(extent.first, 0.0f);
    const int nUploads = font.GetUploadCount();
    m_backend.Clear();
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "WW", 0), 0);
    EXPECT_TRUE(Draws().empty());
    // Every text holding it tries again.
    EXPECT_GT(font.GetUploadCount(), nUploads);
}

TEST_F(D3DFontTest, WithoutADeviceDrawingFailsAndTheStoreOwnsAFont)
{
    CD3DFont none(nullptr, "Tahoma", 10, 0);
    EXPECT_EQ(none.DrawText(0, 0, 0, "a", 0), E_FAIL);
    EXPECT_EQ(none.DrawText3D("a", 0, 0), E_FAIL);
    // The battle scene's font lives in the store and goes with it.
    CCommonObjStore* pStore = CCommonObjStore::GetInstance();
    EXPECT_TRUE(pStore->AddIfAbsent(4, 0, 6, new CD3DFont(&m_device, "Book Antiqua", 10, 0)));
    EXPECT_NE(pStore->Find(4, 6, true), nullptr);
    // Released while the fixture's device still lives, because the stored font was made on it.
    CCommonObjStore::ReleaseInstance();
}

TEST(GdiTest, FacesFollowTheStyleAndFreeTypeStopsAtShutdown)
{
    const struct
    {
        int nWeight;
        DWORD bItalic;
        const char* pszFile;
    } kCases[] = {{FW_NORMAL, 0, "DejaVuSans.ttf"},
                  {FW_BOLD, 0, "DejaVuSans-Bold.ttf"},
                  {FW_NORMAL, 1, "DejaVuSans-Oblique.ttf"},
                  {FW_BOLD, 1, "DejaVuSans-BoldOblique.ttf"}};
    for (const auto& c : kCases)
    {
        HFONT hFont = CreateFont(-13, 0, 0, 0, c.nWeight, c.bItalic, 0, 0, 1, 0, 0, 0, 0, "Book Antiqua");
        ASSERT_NE(hFont, nullptr);
        EXPECT_TRUE(IsGdiRunning());
        // The handle keeps the name asked for, although the file behind it is chosen by weight and
        // italic alone in these cases.
        EXPECT_EQ(GetFontFaceName(hFont), "Book Antiqua");
        const std::string sFile = GetFontFile(hFont);
        // Cuts off the directory; without a slash, npos + 1 is 0 and the whole string is compared.
        EXPECT_EQ(sFile.substr(sFile.rfind('/') + 1), c.pszFile);
        DeleteObject(hFont);
    }
    GdiShutdown();
    EXPECT_FALSE(IsGdiRunning());
    // 960 / 72 is 13.33, rounded to 13. The function works with GDI shut down, and a zero divisor
    // gives -1.
    EXPECT_EQ(MulDiv(10, 96, 72), 13);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}
