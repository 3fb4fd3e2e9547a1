// The upright bound box: where its corners and heights go, when two boxes overlap, and which
// of its faces a pick ray can hit.

#include "system/foundation/math/BoundBox.h"

#include "system/foundation/SceneServices.h"
#include "system/foundation/math/Transcendental.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace
{
void ExpectCorners(const CBoundBox& box, const D3DXVECTOR2 (&expected)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(box.GetCorner(i).x, expected[i].x, 1e-5f) << "corner " << i;
        EXPECT_NEAR(box.GetCorner(i).y, expected[i].y, 1e-5f) << "corner " << i;
    }
}

CBoundBox MakeBox(float x, float y, float z, float fWidth, float fLength, float fHeight, float hx = 1.0f, float hy = 0.0f)
{
    CBoundBox box;
    box.Set(VECTOR(x, y, z), VECTOR(fWidth, fLength, fHeight), VECTOR(hx, hy, 0.0f), false);
    return box;
}

// A scene whose camera casts one fixed pick ray.
class CFixedRay : public ISceneServices
{
public:
    bool IsRecordingMovie() const override { return false; }
    DWORD GetMovieFrameTime() const override { return 0; }
    bool GetPickRay(D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const override
    {
        vOrigin = m_vOrigin;
        vDirection = m_vDirection;
        return true;
    }
    D3DXVECTOR3 m_vOrigin;
    D3DXVECTOR3 m_vDirection;
};

class BoundBoxPick : public ::testing::Test
{
protected:
    void SetUp() override { gpSceneServices = &m_ray; }
    void TearDown() override { gpSceneServices = nullptr; }
    void Aim(const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection)
    {
        m_ray.m_vOrigin = vOrigin;
        m_ray.m_vDirection = vDirection;
    }
    CFixedRay m_ray;
};
} // namespace

TEST(BoundBoxTest, CornersFollowTheHeadingAndTheSizeIsFullOrHalfByMode)
{
    CBoundBox box;
    EXPECT_TRUE(box.IsEmpty());
    box.Set(VECTOR(0, 0, 0), VECTOR(2, 4, 3), VECTOR(1, 0, 0), false);
    EXPECT_FALSE(box.IsEmpty());
    ExpectCorners(box, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}});
    EXPECT_FLOAT_EQ(box.GetMinHeight(), -1.5f);
    EXPECT_FLOAT_EQ(box.GetMaxHeight(), 1.5f);

    // Ground mode takes the size as half extents; only the heading's direction counts.
    box.Set(VECTOR(0, 0, 0), VECTOR(2, 4, 3), VECTOR(25, 0, 7), true);
    ExpectCorners(box, {{-4, -2}, {4, -2}, {4, 2}, {-4, 2}});
    EXPECT_EQ(box.GetCentre(), VECTOR(0, 0, 0));

    // Heading +y: the length runs along y, corner 1 at the front right.
    box.Set(VECTOR(10, 20, 5), VECTOR(2, 4, 10), VECTOR(0, 1, 0), false);
    ExpectCorners(box, {{11, 18}, {11, 22}, {9, 22}, {9, 18}});
    EXPECT_FLOAT_EQ(box.GetMinHeight(), 0.0f);
    EXPECT_FLOAT_EQ(box.GetMaxHeight(), 10.0f);
}

TEST(BoundBoxTest, EveryHeadingTurnsTheBoxAsItsOwnAngleDoesWhateverHeadingCameBefore)
{
    // Signed zeros and NaNs are other headings than their look-alikes: (-0, +0) points the
    // other way from (+0, +0), and (+0, +0) is where a new box starts.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const VECTOR aHeadings[] = {
        {0.0f, 0.0f, 0.0f},  {-0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, 0.0f}, {-0.0f, -0.0f, 0.0f},
        {1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f},  {0.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f},
        {3.0f, -4.0f, 9.0f}, {1e-40f, 1.0f, 0.0f}, {fNaN, 1.0f, 0.0f}, {fInf, 1.0f, 0.0f},
    };
    const VECTOR vCentre(10.0f, -20.0f, 5.0f);
    const VECTOR vSize(6.0f, 8.0f, 2.0f);
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (const VECTOR& vBefore : aHeadings)
        for (const VECTOR& vHeading : aHeadings)
        {
            const float fAngle = SimMath::atan2(vHeading.y, vHeading.x);
            const float c = SimMath::cos(fAngle);
            const float s = SimMath::sin(fAngle);
            const D3DXVECTOR2 vA(c * vSize.y * 0.5f, s * vSize.y * 0.5f);
            const D3DXVECTOR2 vB(-s * vSize.x * 0.5f, c * vSize.x * 0.5f);
            const D3DXVECTOR2 vC(vCentre.x, vCentre.y);
            const D3DXVECTOR2 aExpected[4] = {vC - vA - vB, vC + vA - vB, vC + vA + vB, vC - vA + vB};
            for (const bool bBefore : {false, true})
            {
                CBoundBox box;
                if (bBefore)
                    box.Set(vCentre, vSize, vBefore, false);
                box.Set(vCentre, vSize, vHeading, false);
                for (int i = 0; i < 4; ++i)
                {
                    EXPECT_EQ(bits(box.GetCorner(i).x), bits(aExpected[i].x))
                        << "heading (" << vHeading.x << ", " << vHeading.y << ") after (" << vBefore.x << ", "
                        << vBefore.y << ") " << bBefore << ", corner " << i;
                    EXPECT_EQ(bits(box.GetCorner(i).y), bits(aExpected[i].y))
                        << "heading (" << vHeading.x << ", " << vHeading.y << ") after (" << vBefore.x << ", "
                        << vBefore.y << ") " << bBefore << ", corner " << i;
                }
            }
        }
}

TEST(BoundBoxTest, OverlapTouchingCountsAndAnyGapOnOneOfTheFourAxesSeparates)
{
    const CBoundBox centre = MakeBox(0, 0, 0, 10, 10, 10);
    const struct
    {
        const char* pszName;
        CBoundBox other;
        bool bOverlaps;
    } cases[] = {
        {"inside", MakeBox(1, 1, 0, 2, 2, 2), true},
        {"shared edge along x", MakeBox(10, 0, 0, 10, 10, 10), true},
        {"shared edge along y", MakeBox(0, -10, 0, 10, 10, 10), true},
        {"gap along x", MakeBox(10.01f, 0, 0, 10, 10, 10), false},
        {"gap along y", MakeBox(0, 10.01f, 0, 10, 10, 10), false},
        // Turned 45 degrees next to a corner: its own axes separate it though the other box's
        // axes do not.
        {"turned, off the corner", MakeBox(10.5f, 10.5f, 0, 10, 10, 10, 1, 1), false},
        {"turned, over the corner", MakeBox(8, 8, 0, 10, 10, 10, 1, 1), true},
        {"heights touch", MakeBox(0, 0, 10, 10, 10, 10), true},
        {"heights apart", MakeBox(0, 0, 10.01f, 10, 10, 10), false},
        {"below", MakeBox(0, 0, -10.01f, 10, 10, 10), false},
        {"never placed", CBoundBox(), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(centre.Intersects(c.other), c.bOverlaps) << c.pszName;
        EXPECT_EQ(c.other.Intersects(centre), c.bOverlaps) << c.pszName;
    }
}

TEST(BoundBoxTest, AMovedBoxIsTestedWhereItIsNow)
{
    const CBoundBox fixed = MakeBox(0, 0, 0, 10, 10, 10);
    CBoundBox moving = MakeBox(3, 0, 0, 10, 10, 10);
    ASSERT_TRUE(fixed.Intersects(moving));
    moving.Set(VECTOR(30, 0, 0), VECTOR(10, 10, 10), VECTOR(0, 1, 0), false);
    EXPECT_FALSE(fixed.Intersects(moving));
    EXPECT_FALSE(moving.Intersects(fixed));
}

TEST_F(BoundBoxPick, SidesAndTopAreHitButNeverTheBottom)
{
    const CBoundBox box = MakeBox(0, 0, 5, 10, 10, 10);
    const struct
    {
        const char* pszName;
        D3DXVECTOR3 vOrigin;
        D3DXVECTOR3 vDirection;
        bool bHit;
    } cases[] = {
        {"down onto the top", {1, 1, 50}, {0, 0, -1}, true},
        {"into a side", {-50, 1, 5}, {1, 0, 0}, true},
        {"slanting past a corner", {-50, -50, 5}, {1, 0.8f, 0}, false},
        {"pointing away", {-50, 1, 5}, {-1, 0, 0}, false},
        // From inside, downwards: the bottom is the only face ahead.
        {"out through the bottom", {1, 1, 5}, {0, 0, -1}, false},
        {"out through the top", {1, 1, 5}, {0, 0, 1}, true},
        {"passing below", {-50, 1, -0.5f}, {1, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        Aim(c.vOrigin, c.vDirection);
        EXPECT_EQ(box.IntersectsPickRay(), c.bHit) << c.pszName;
    }
    // Without a scene there is no ray, and a box never placed is hit by none.
    Aim({1, 1, 50}, {0, 0, -1});
    EXPECT_FALSE(CBoundBox().IntersectsPickRay());
    gpSceneServices = nullptr;
    EXPECT_FALSE(box.IntersectsPickRay());
}

TEST_F(BoundBoxPick, TheFrontIsTheFarEndOfTheHeadingAndTheMatrixMovesEveryFace)
{
    CBoundBox box;
    box.Set(VECTOR(0, 0, 0), VECTOR(2, 4, 2), VECTOR(1, 0, 0), false);
    // From the middle towards +x only the +x end lies ahead.
    Aim({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(box.IntersectsPickRayFront());
    box.Set(VECTOR(0, 0, 0), VECTOR(2, 4, 2), VECTOR(-1, 0, 0), false);
    EXPECT_FALSE(box.IntersectsPickRayFront());
    EXPECT_TRUE(box.IntersectsPickRay());

    // Moved 100 along y, the box is where the matrix puts it, not where it was set.
    D3DXMATRIX mMove;
    D3DXMatrixTranslation(&mMove, 0, 100, 0);
    Aim({0, 100, 50}, {0, 0, -1});
    EXPECT_FALSE(box.IntersectsPickRay());
    EXPECT_TRUE(box.IntersectsPickRayTransformed(mMove));
}
