// A ground-mode bound box stands on the current scene's net: its height range runs from the
// lowest ground under its corners to the highest plus its height.

#include "system/battlenet/SceneNet.h"
#include "system/foundation/math/BoundBox.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
class BoundBoxOnNet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeRegularNet(m_net, 4, 4, 100.0f, [](int c, int r) { return static_cast<short>(10 * c + 40 * r); });
        SetSceneNet(&m_net);
    }
    void TearDown() override { SetSceneNet(nullptr); }
    C_Halo m_net;
};
} // namespace

TEST_F(BoundBoxOnNet, HeightRangeRunsFromTheLowestCornerToTheHighestPlusTheHeight)
{
    CBoundBox box;
    box.Set(VECTOR(150, 150, 0), VECTOR(40, 30, 30), VECTOR(1, 0, 0), true);
    float fLowest = 1e9f;
    float fHighest = -1e9f;
    for (int i = 0; i < 4; ++i)
    {
        const float fGround = m_net.GetHeight(box.GetCorner(i).x, box.GetCorner(i).y);
        fLowest = std::min(fLowest, fGround);
        fHighest = std::max(fHighest, fGround);
    }
    // Corners (120, 110) and (180, 190) of the sloping net.
    EXPECT_FLOAT_EQ(fLowest, 56.0f);
    EXPECT_FLOAT_EQ(fHighest, 94.0f);
    EXPECT_FLOAT_EQ(box.GetMinHeight(), fLowest);
    EXPECT_FLOAT_EQ(box.GetMaxHeight(), fHighest + 30.0f);

    // A corner off the net lifts the top far above the ground; without a net the whole box is
    // up there.
    box.Set(VECTOR(190, 150, 0), VECTOR(40, 30, 30), VECTOR(1, 0, 0), true);
    EXPECT_LT(box.GetMinHeight(), 100.0f);
    EXPECT_FLOAT_EQ(box.GetMaxHeight(), C_Halo::HEIGHT_OFF_NET + 30.0f);
    SetSceneNet(nullptr);
    box.Set(VECTOR(150, 150, 0), VECTOR(40, 30, 30), VECTOR(1, 0, 0), true);
    EXPECT_FLOAT_EQ(box.GetMinHeight(), C_Halo::HEIGHT_OFF_NET);

    // Two formations on the slope overlap where their ground ranges meet.
    SetSceneNet(&m_net);
    CBoundBox low;
    CBoundBox high;
    low.Set(VECTOR(130, 120, 0), VECTOR(10, 10, 5), VECTOR(1, 0, 0), true);
    high.Set(VECTOR(140, 130, 0), VECTOR(10, 10, 5), VECTOR(1, 0, 0), true);
    EXPECT_TRUE(low.Intersects(high));
}

// Boxes set again and again at a few places, turned, on two nets whose ground changes between
// (reported) and with the scene's net switched, made anew in place and taken away: each box's
// range is the one its corners' heights give on the net of the moment, to the bit.
TEST_F(BoundBoxOnNet, BoxesSetAgainFollowTheGroundOfTheNetOfTheMoment)
{
    MakeRegularNet(m_net, 41, 41, 50.0f, [](int c, int r) { return static_cast<short>((c * 11 + r * 5) % 37 - 12); });
    C_Halo other;
    MakeRegularNet(other, 41, 41, 50.0f, [](int c, int r) { return static_cast<short>(2 * c - r); });
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-100.0f, 2100.0f);
    std::uniform_int_distribution<int> cell(0, 40);
    std::vector<VECTOR> aPlaces;
    for (int i = 0; i < 40; ++i)
        aPlaces.push_back(VECTOR(coordinate(random), coordinate(random), 0.0f));
    const VECTOR aHeadings[] = {VECTOR(1, 0, 0), VECTOR(0.6f, 0.8f, 0), VECTOR(-0.28f, 0.96f, 0)};
    C_Halo* pNet = &m_net;
    for (int i = 0; i < 20000; ++i)
    {
        const int nKind = static_cast<int>(random() % 200);
        if (nKind == 0)
        {
            pNet->GetCellAtColRow(cell(random), cell(random))->height = static_cast<short>(random() % 400);
            pNet->NoteGroundChanged();
        }
        else if (nKind == 1)
            pNet = pNet == &m_net ? &other : &m_net;
        else if (nKind == 2)
            MakeRegularNet(*pNet, 41, 41, 50.0f, [i](int c, int r) { return static_cast<short>((c + r + i) % 29); });
        SetSceneNet(nKind == 3 ? nullptr : pNet);
        CBoundBox box;
        const VECTOR vSize(60.0f, 40.0f, 25.0f);
        box.Set(aPlaces[random() % aPlaces.size()], vSize, aHeadings[random() % 3], true);
        float fLowest = CBoundBox::HEIGHT_WITHOUT_NET;
        float fHighest = CBoundBox::HEIGHT_WITHOUT_NET;
        if (nKind != 3)
        {
            fLowest = pNet->GetHeight(box.GetCorner(0).x, box.GetCorner(0).y);
            fHighest = fLowest;
            for (int k = 1; k < 4; ++k)
            {
                const float fGround = pNet->GetHeight(box.GetCorner(k).x, box.GetCorner(k).y);
                fLowest = std::min(fLowest, fGround);
                fHighest = std::max(fHighest, fGround);
            }
        }
        ASSERT_EQ(std::bit_cast<std::uint32_t>(box.GetMinHeight()), std::bit_cast<std::uint32_t>(fLowest)) << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(box.GetMaxHeight()), std::bit_cast<std::uint32_t>(fHighest + vSize.z)) << i;
    }
}
