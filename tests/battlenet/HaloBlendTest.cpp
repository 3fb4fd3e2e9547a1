#include "system/battlenet/Halo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace
{

// The net's height at a point inside it, worked out as the blend always has: both quotients
// clamped into the net, the neighbours past the last cell taken as the quad's base, and the
// four products summed in double, whatever the heights.
float PlainBlend(const C_Halo& net, float x, float y)
{
    const double ix = 1.0 / static_cast<double>(net.GetCellWidth());
    const float iy = static_cast<float>(1.0 / static_cast<double>(net.GetCellDepth()));
    const auto Clamped = [](double v, int nCount) {
        if (!(v > 0.0))
            return 0;
        return v >= static_cast<double>(nCount - 1) ? nCount - 1 : static_cast<int>(v);
    };
    const int nWidth = net.GetWidth();
    const int nRow = Clamped(static_cast<double>((y - net.GetCorner(0).y) * iy), net.GetHeight());
    const int nColumn = Clamped((static_cast<double>(x) - static_cast<double>(net.GetCorner(0).x)) * ix, nWidth);
    const int nBase = nRow * nWidth + nColumn;
    const MovementVertex* pCells = net.GetCells();
    const auto Cell = [&](int nIndex) -> const MovementVertex& {
        return pCells[nIndex < net.GetCellCount() ? nIndex : nBase];
    };
    const MovementVertex& base = Cell(nBase);
    const MovementVertex& right = Cell(nBase + 1);
    const MovementVertex& upper = Cell(nBase + nWidth);
    const MovementVertex& diagonal = Cell(nBase + nWidth + 1);
    const double tx = (static_cast<double>(x) - static_cast<double>(base.x)) * ix;
    const float ty = (y - static_cast<float>(base.y)) * iy;
    if ((base.height | right.height | upper.height | diagonal.height) == 0 && std::isfinite(tx) && std::isfinite(ty))
        return 0.0f;
    const double fHeight = base.height * (1.0 - tx) * (1.0f - ty) + right.height * tx * (1.0f - ty) +
                           upper.height * (1.0 - tx) * ty + diagonal.height * tx * ty;
    return static_cast<float>(fHeight);
}

// A net of nWidth x nHeight cells from (fMinX, fMinY) at the spacing, its cells' places on the
// lattice of the first corner, which may lie off the bounds by a few cells either way.
void MakeNet(C_Halo& net, int nWidth, int nHeight, float fSpacing, float fMinX, float fMinY, float fCornerX,
             float fCornerY)
{
    net.CreateCells(nWidth, nHeight);
    const float fMaxX = fMinX + fSpacing * static_cast<float>(nWidth - 1);
    const float fMaxY = fMinY + fSpacing * static_cast<float>(nHeight - 1);
    net.SetCorner(0, VECTOR(fCornerX, fCornerY, 0.0f));
    net.SetBounds(fMaxX - fMinX, fMaxY - fMinY, fMinX, fMaxX, fMinY, fMaxY);
    net.SetCellSpacing(fSpacing, fSpacing);
    for (int r = 0; r < nHeight; ++r)
        for (int c = 0; c < nWidth; ++c)
        {
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            pCell->x = static_cast<short>(fCornerX + static_cast<float>(c) * fSpacing);
            pCell->y = static_cast<short>(fCornerY + static_cast<float>(r) * fSpacing);
        }
    net.NoteGroundChanged();
}

// The clamped height is the plain blend at the point clamped one cell in from the bounds.
void ExpectClampedBlend(const C_Halo& net, float x, float y)
{
    const float fClampedX = std::min(std::max(x, net.GetMinX() + net.GetCellWidth()), net.GetMaxX() - net.GetCellWidth());
    const float fClampedY = std::min(std::max(y, net.GetMinY() + net.GetCellDepth()), net.GetMaxY() - net.GetCellDepth());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(net.GetHeightClamped(x, y)),
              std::bit_cast<std::uint32_t>(PlainBlend(net, fClampedX, fClampedY)))
        << x << ", " << y;
}

void ExpectPlainBlend(const C_Halo& net, float x, float y)
{
    ExpectClampedBlend(net, x, y);
    const float fBySerial = net.GetHeightBySerial(x, y);
    const float fPlain = net.GetHeight(x, y);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fBySerial), std::bit_cast<std::uint32_t>(fPlain)) << x << ", " << y;
    if (fPlain != C_Halo::HEIGHT_OFF_NET)
    {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fPlain), std::bit_cast<std::uint32_t>(PlainBlend(net, x, y)))
            << x << ", " << y;
    }
}

// Points all over the net and round it, on the lookup bounds and one float step either side,
// and just past the rows' and columns' lines, where 1 - ty rounds.
void ComparePoints(const C_Halo& net, std::mt19937& random, int nRandom)
{
    const float s = net.GetCellWidth();
    std::uniform_real_distribution<float> alongX(net.GetMinX() - s, net.GetMaxX() + s);
    std::uniform_real_distribution<float> alongY(net.GetMinY() - s, net.GetMaxY() + s);
    for (int i = 0; i < nRandom; ++i)
        ExpectPlainBlend(net, alongX(random), alongY(random));
    const float fInf = std::numeric_limits<float>::infinity();
    for (const float fx : {net.GetMinX() + s, net.GetMaxX() - s})
        for (const float fy : {net.GetMinY() + s, net.GetMaxY() - s})
            for (const float fTowardX : {-fInf, fInf})
                for (const float fTowardY : {-fInf, fInf})
                {
                    ExpectPlainBlend(net, fx, fy);
                    ExpectPlainBlend(net, std::nextafter(fx, fTowardX), std::nextafter(fy, fTowardY));
                }
    std::uniform_int_distribution<int> cell(0, net.GetCellCount() - 1);
    std::uniform_int_distribution<int> odd(0, 2047);
    for (int i = 0; i < nRandom / 4; ++i)
    {
        const MovementVertex& base = net.GetCells()[cell(random)];
        const float fStep = std::ldexp(static_cast<float>(2 * odd(random) + 1), -25) * s;
        ExpectPlainBlend(net, static_cast<float>(base.x) + fStep, static_cast<float>(base.y) + fStep);
        ExpectPlainBlend(net, static_cast<float>(base.x) + s - fStep, static_cast<float>(base.y) + s - fStep);
    }
}

} // namespace

// The look-up by the ground serial against the plain blend over random nets: the first corner
// on the bounds or off them by up to three cells (so that the clamps act at one side or both),
// heights that make many quads of four equal corners (powers of two among them, where the sum
// may round below the height), under active rectangles inside, across and past the net.
TEST(HaloBlendTest, HeightBySerialIsThePlainBlendOnRandomNets)
{
    std::mt19937 random(21);
    std::uniform_int_distribution<int> count(3, 9);
    std::uniform_int_distribution<int> spacingPick(0, 5);
    std::uniform_int_distribution<int> offsetPick(-6, 6);
    std::uniform_int_distribution<int> originPick(-12, 12);
    std::uniform_int_distribution<int> anyHeight(-32768, 32767);
    std::uniform_int_distribution<int> levelPick(0, 9);
    std::uniform_int_distribution<int> coin(0, 3);
    constexpr float SPACINGS[] = {1.0f, 7.0f, 37.0f, 64.0f, 100.0f, 1024.0f};
    constexpr short LEVELS[] = {1, -1, 8, -128, 3, 255, 1024, -32768, 32767, -3};
    for (int nNet = 0; nNet < 150; ++nNet)
    {
        const int nWidth = count(random);
        const int nHeight = count(random);
        const float s = SPACINGS[spacingPick(random)];
        const float fMinX = static_cast<float>(originPick(random)) * s;
        const float fMinY = static_cast<float>(originPick(random)) * s;
        const float fCornerX = fMinX + 0.5f * static_cast<float>(offsetPick(random)) * s;
        const float fCornerY = fMinY + 0.5f * static_cast<float>(offsetPick(random)) * s;
        C_Halo net;
        MakeNet(net, nWidth, nHeight, s, fMinX, fMinY, fCornerX, fCornerY);
        const short nLevel = nNet % 3 == 0 ? static_cast<short>(anyHeight(random)) : LEVELS[levelPick(random)];
        for (int i = 0; i < net.GetCellCount(); ++i)
            net.GetCells()[i].height = coin(random) == 0 ? static_cast<short>(anyHeight(random)) : nLevel;
        net.NoteGroundChanged();
        SCOPED_TRACE(testing::Message() << "net " << nNet << ": " << nWidth << " x " << nHeight << " at " << s
                                        << ", corner " << fCornerX << ", " << fCornerY << ", level " << nLevel);
        const float fSpanX = net.GetMaxX() - fMinX;
        const float fSpanY = net.GetMaxY() - fMinY;
        net.SetActiveRect(fMinX + 0.3f * fSpanX, fMinY - s, fMinX + 0.8f * fSpanX, fMinY + 0.6f * fSpanY);
        for (const bool bEnabled : {false, true})
        {
            net.SetActiveRectEnabled(bEnabled);
            ComparePoints(net, random, 400);
        }
    }
}

// The look-ups inside the net blend from the first corner as it is now: a corner moved after
// heights were asked shifts every quad, and both look-ups follow it.
TEST(HaloBlendTest, HeightsFollowAMovedFirstCorner)
{
    C_Halo net;
    MakeNet(net, 7, 6, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < net.GetCellCount(); ++i)
        net.GetCells()[i].height = static_cast<short>(i * 53 % 211 - 90);
    net.NoteGroundChanged();
    std::mt19937 random(23);
    const float afCorners[][2] = {{0.0f, 0.0f}, {-150.0f, 50.0f}, {37.5f, -210.25f}, {0.0f, 0.0f}};
    for (const auto& corner : afCorners)
    {
        net.SetCorner(0, VECTOR(corner[0], corner[1], 0.0f));
        SCOPED_TRACE(testing::Message() << "corner " << corner[0] << ", " << corner[1]);
        ComparePoints(net, random, 300);
    }
}

// The clamped height reads the cells as they are, reported or not: on a net flat at zero whose
// raised cells are not reported, the look-up by serial still answers the flat ground.
TEST(HaloBlendTest, ClampedHeightReadsUnreportedCells)
{
    C_Halo net;
    MakeNet(net, 6, 6, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    net.SetActiveRect(50.0f, 50.0f, 450.0f, 450.0f);
    const float aPoints[] = {-50.0f, 120.0f, 250.0f, 310.5f, 477.0f, 700.0f};
    for (const float x : aPoints)
        for (const float y : aPoints)
            EXPECT_EQ(net.GetHeightClamped(x, y), 0.0f) << x << ", " << y;
    for (int i = 0; i < net.GetCellCount(); ++i)
        net.GetCells()[i].height = static_cast<short>(i * 37 % 101 - 50);
    EXPECT_EQ(net.GetHeightBySerial(250.0f, 250.0f), 0.0f);
    for (const bool bEnabled : {true, false})
    {
        net.SetActiveRectEnabled(bEnabled);
        for (const float x : aPoints)
            for (const float y : aPoints)
                ExpectClampedBlend(net, x, y);
        for (int i = 0; i < net.GetCellCount(); ++i)
            net.GetCells()[i].height = static_cast<short>(net.GetCells()[i].height + 3);
    }
}

// A quad of four equal corners blends to their height to the bit for every level that is not a
// power of two, wherever the point lies in it; the powers of two (and every other level) are
// compared with the plain blend too, which they do not always equal.
TEST(HaloBlendTest, FourEqualCornersBlendAsThePlainBlendAtEveryLevel)
{
    std::mt19937 random(22);
    for (const float s : {100.0f, 75.0f, 37.0f, 3.0f})
    {
        C_Halo net;
        MakeNet(net, 4, 4, s, 0.0f, 0.0f, 0.0f, 0.0f);
        std::uniform_real_distribution<float> inside(s, 2.0f * s);
        int nNotItself = 0;
        for (int nLevel = -32768; nLevel <= 32767; nLevel += nLevel >= -300 && nLevel < 300 ? 1 : 97)
        {
            for (int i = 0; i < net.GetCellCount(); ++i)
                net.GetCells()[i].height = static_cast<short>(nLevel);
            net.NoteGroundChanged();
            for (int i = 0; i < 40; ++i)
            {
                const float x = inside(random);
                const float y = inside(random);
                const float fPlain = PlainBlend(net, x, y);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(net.GetHeightBySerial(x, y)), std::bit_cast<std::uint32_t>(fPlain))
                    << nLevel << ": " << x << ", " << y;
                nNotItself += fPlain != static_cast<float>(nLevel) ? 1 : 0;
            }
        }
        for (int k = 0; k < 16; ++k)
            for (const int nSign : {-1, 1})
            {
                const int nLevel = nSign * (1 << k);
                for (int i = 0; i < net.GetCellCount(); ++i)
                    net.GetCells()[i].height = static_cast<short>(nLevel);
                net.NoteGroundChanged();
                for (int i = 0; i < 4000; ++i)
                {
                    const float x = inside(random);
                    const float y = inside(random);
                    const float fPlain = PlainBlend(net, x, y);
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(net.GetHeightBySerial(x, y)),
                              std::bit_cast<std::uint32_t>(fPlain))
                        << nLevel << ": " << x << ", " << y;
                    nNotItself += fPlain != static_cast<float>(nLevel) ? 1 : 0;
                }
            }
        // The powers of two do round below themselves here and there, so the comparison means
        // something for them.
        EXPECT_GT(nNotItself, 0) << s;
    }
}
