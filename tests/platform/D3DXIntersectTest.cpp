/*
 * Checks the ray and triangle test and the 2D normalize against cases worked out by hand. Each hit
 * is built twice, from u and v on the triangle and from the distance along the ray, and the two
 * points must agree.
 */
#include "platform/d3d9/Math.h"

#include <gtest/gtest.h>

namespace
{

TEST(D3DXIntersectTriTest, HitsFromEitherFaceWithBarycentricCoordinates)
{
    const D3DXVECTOR3 p0(0, 0, 0);
    const D3DXVECTOR3 p1(10, 0, 2);
    const D3DXVECTOR3 p2(0, 10, 4);
    struct SCase
    {
        D3DXVECTOR3 origin, direction;
    };
    const SCase aCases[] = {
        {D3DXVECTOR3(2, 3, -100), D3DXVECTOR3(0, 0, 50)}, // from below
        {D3DXVECTOR3(2, 3, 100), D3DXVECTOR3(0, 0, -1)},  // from above
        {D3DXVECTOR3(-8, -7, -8.4f), D3DXVECTOR3(1, 1, 1)}, // slanted
    };
    for (const SCase& c : aCases)
    {
        // The outputs start at -1, so one that the call leaves unwritten fails the checks below.
        float u = -1.0f;
        float v = -1.0f;
        float fDistance = -1.0f;
        ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &c.origin, &c.direction, &u, &v, &fDistance));
        // u is the weight of p1 and v that of p2; p0 gets the rest.
        const D3DXVECTOR3 hitBary = p0 * (1.0f - u - v) + p1 * u + p2 * v;
        const D3DXVECTOR3 hitRay = c.origin + c.direction * fDistance;
        EXPECT_NEAR(hitBary.x, hitRay.x, 1e-4f);
        EXPECT_NEAR(hitBary.y, hitRay.y, 1e-4f);
        EXPECT_NEAR(hitBary.z, hitRay.z, 1e-4f);
        EXPECT_GE(fDistance, 0.0f);
    }
    // The straight cases meet the plane z = 0.2 x + 0.4 y at (2, 3): u = 0.2, v = 0.3.
    float u = 0.0f;
    float v = 0.0f;
    float fDistance = 0.0f;
    const D3DXVECTOR3 origin(2, 3, -100);
    const D3DXVECTOR3 up(0, 0, 50);
    ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &origin, &up, &u, &v, &fDistance));
    EXPECT_NEAR(u, 0.2f, 1e-6f);
    EXPECT_NEAR(v, 0.3f, 1e-6f);
    // The distance counts lengths of the direction vector, which isn't normalized: 101.6 / 50 =
    // 2.032.
    EXPECT_NEAR(fDistance, (100.0f + 1.6f) / 50.0f, 1e-5f);
}

TEST(D3DXIntersectTriTest, Misses)
{
    const D3DXVECTOR3 p0(0, 0, 0);
    const D3DXVECTOR3 p1(10, 0, 0);
    const D3DXVECTOR3 p2(0, 10, 0);
    struct SCase
    {
        D3DXVECTOR3 origin, direction;
    };
    // With this flat triangle u = x / 10 and v = y / 10. The first ray gives u + v = 1.2, above 1;
    // the second gives u = -0.1; the third would hit at distance -1.
    const SCase aCases[] = {
        {D3DXVECTOR3(6, 6, -1), D3DXVECTOR3(0, 0, 1)},  // beyond the hypotenuse
        {D3DXVECTOR3(-1, 2, -1), D3DXVECTOR3(0, 0, 1)}, // left of p0
        {D3DXVECTOR3(2, 2, 1), D3DXVECTOR3(0, 0, 1)},   // triangle behind the origin
        {D3DXVECTOR3(2, 2, 1), D3DXVECTOR3(1, 0, 0)},   // parallel
    };
    for (const SCase& c : aCases)
    {
        float u = 0.0f;
        float v = 0.0f;
        float fDistance = 0.0f;
        EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &c.origin, &c.direction, &u, &v, &fDistance))
            << c.origin.x << ", " << c.origin.y;
    }
}

TEST(D3DXVec2NormalizeTest, UnitLengthAndZeroStaysZero)
{
    D3DXVECTOR2 v(3.0f, -4.0f);
    // Output and input are the same vector, so the length must be taken before either component is
    // overwritten.
    D3DXVec2Normalize(&v, &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, -0.8f);
    const D3DXVECTOR2 zero;
    // Starts away from zero, so a call that writes nothing would be noticed.
    D3DXVECTOR2 out(1.0f, 1.0f);
    D3DXVec2Normalize(&out, &zero);
    EXPECT_EQ(out, D3DXVECTOR2());
}

} // namespace
