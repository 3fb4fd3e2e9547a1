// A ground-mode bound box stands on the current scene's net: its height range runs from the
// lowest ground under its corners to the highest plus its height.

#include "system/battlenet/SceneNet.h"
#include "system/foundation/math/BoundBox.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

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
