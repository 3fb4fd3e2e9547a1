#include "system/foundation/math/Geometry.h"

#include "system/foundation/SceneServices.h"
#include "system/foundation/math/Transcendental.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
const float ROOT_HALF = std::sqrt(0.5f);

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, fTolerance);
    EXPECT_NEAR(actual.y, expected.y, fTolerance);
    EXPECT_NEAR(actual.z, expected.z, fTolerance);
}

void ExpectNear(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
    EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

D3DXVECTOR3 Rotate(const D3DXVECTOR3& v, const D3DXQUATERNION& q)
{
    D3DXMATRIX m;
    return Transform(v, *D3DXMatrixRotationQuaternion(&m, &q));
}
} // namespace

TEST(GeometryTest, SegmentIntersection)
{
    const struct
    {
        VECTOR p1, p2, q1, q2;
        bool bCross;
        D3DXVECTOR2 crossing;
    } cases[] = {
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1}},
        // Heights are ignored.
        {{0, 0, 5}, {2, 2, -3}, {0, 2, 9}, {2, 0, 1}, true, {1, 1}},
        {{0, 0, 0}, {4, 0, 0}, {1, -1, 0}, {1, 3, 0}, true, {1, 0}},
        // Touching the second segment's end point does not count.
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 2, 0}, false, {}},
        // Parallel and collinear segments.
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, {}},
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {}},
        // The lines cross beyond the end of the first segment.
        {{0, 0, 0}, {1, 1, 0}, {0, 4, 0}, {4, 0, 0}, false, {}},
    };
    for (const auto& c : cases)
    {
        D3DXVECTOR2 crossing(-7, -7);
        EXPECT_EQ(SegmentIntersect2D(c.p1, c.p2, c.q1, c.q2, crossing), c.bCross);
        if (c.bCross)
        {
            EXPECT_NEAR(crossing.x, c.crossing.x, 1e-6f);
            EXPECT_NEAR(crossing.y, c.crossing.y, 1e-6f);
        }
        else
            EXPECT_EQ(crossing, D3DXVECTOR2(-7, -7));
    }
}

TEST(GeometryTest, WrapAngle)
{
    EXPECT_EQ(WrapAngle(7.0f), 7.0f - 6.2831855f);
    EXPECT_EQ(WrapAngle(-4.0f), -4.0f + 6.2831855f);
    EXPECT_FLOAT_EQ(WrapAngle(-4.0f), 2.2831855f);
    EXPECT_EQ(WrapAngle(3.0f), 3.0f);
    EXPECT_EQ(WrapAngle(PI), PI);
    EXPECT_EQ(WrapAngle(-PI), -PI);
    EXPECT_NEAR(WrapAngle(20.0f), 20.0f - 3 * 6.2831855f, 1e-5f);
    // Magnitudes that a single turn cannot change still end in range.
    const float fHuge = WrapAngle(1e30f);
    EXPECT_LE(std::fabs(fHuge), PI);
    EXPECT_TRUE(std::isnan(WrapAngle(std::numeric_limits<float>::infinity())));
}

TEST(GeometryTest, ReduceByStepsEndsForEveryValue)
{
    EXPECT_EQ(ReduceBySteps(2.0f, PI), 2.0f);
    EXPECT_EQ(ReduceBySteps(5.0f, PI), 5.0f - PI);
    EXPECT_EQ(ReduceBySteps(-1.0f, PI), -1.0f);
    // Values that a step no longer changes end at once, within a step.
    for (const float f : {1e30f, 3e38f, std::numeric_limits<float>::infinity()})
    {
        const float fReduced = ReduceBySteps(f, PI);
        EXPECT_GE(fReduced, 0.0f) << f;
        EXPECT_LE(fReduced, PI) << f;
    }
}

TEST(GeometryTest, AngleLerpTakesTheShortWay)
{
    EXPECT_NEAR(AngleLerp(3.0f, -3.0f, 0.25f), 3.0707964f, 1e-6f);
    EXPECT_NEAR(AngleLerp(-3.0f, 3.0f, 0.25f), -3.0707964f, 1e-6f);
    EXPECT_FLOAT_EQ(AngleLerp(0.5f, 1.5f, 0.5f), 1.0f);
    // Across the turn without leaving (-pi, pi): (1 - 0.5) * (3 - 2 pi) + 0.5 * -2.5
    EXPECT_NEAR(AngleLerp(3.0f, -2.5f, 0.5f), -2.8915927f, 1e-6f);
    EXPECT_FLOAT_EQ(AngleLerp(3.0f, -3.0f, 0.0f), 3.0f);
}

TEST(GeometryTest, AnglesBetweenDirections)
{
    EXPECT_FLOAT_EQ(AngleBetween2D(D3DXVECTOR2(1, 0), D3DXVECTOR2(0, 1)), HALF_PI);
    EXPECT_FLOAT_EQ(AngleBetween2D(0, 1, 1, 0), -HALF_PI);
    // Not wrapped: from just above the negative x axis to just below it.
    EXPECT_NEAR(AngleBetween2D(-1, 0.001f, -1, -0.001f), -2 * PI + 0.002f, 1e-5f);

    const D3DXVECTOR3 v(0.3f, -1.7f, 2.9f);
    EXPECT_EQ(AngleBetweenVectors(v, v), 0.0);
    EXPECT_NEAR(AngleBetweenVectors(v, -v), 3.14159265358979, 1e-12);
    EXPECT_NEAR(AngleBetweenVectors(D3DXVECTOR3(2, 0, 0), D3DXVECTOR3(0, 0, 3)), 1.5707963267949, 1e-7);
    EXPECT_EQ(AngleBetweenVectors(D3DXVECTOR3(), v), 0.0);
}

// From straight along y the angle is the difference of the two atan2 to the bit, whatever the
// other direction and whichever zero the first x is; near that direction too.
TEST(GeometryTest, AnglesFromStraightAlongYAreTheDifferenceOfTheAtan2)
{
    const float fInf = std::numeric_limits<float>::infinity();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float aFrom[][2] = {{0.0f, 1.0f},   {-0.0f, 1.0f}, {1e-45f, 1.0f}, {0.0f, 1.0000001f},
                              {0.0f, -1.0f},  {0.0f, 0.0f},  {0.0f, fInf},   {fNaN, 1.0f},
                              {0.0f, 0.99999994f}};
    const float aTo[][2] = {{0.0f, 1.0f},  {1.0f, 0.0f},  {-0.6f, 0.8f}, {0.28f, -0.96f}, {-0.0f, -0.0f},
                            {0.0f, -0.0f}, {fInf, 1.0f},  {fNaN, 0.5f},  {3e-41f, -2e-41f}};
    for (const auto& from : aFrom)
        for (const auto& to : aTo)
        {
            const float fExpected = SimMath::atan2(to[1], to[0]) - SimMath::atan2(from[1], from[0]);
            SCOPED_TRACE(testing::Message() << "from " << from[0] << ", " << from[1] << " to " << to[0] << ", "
                                            << to[1]);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(AngleBetween2D(from[0], from[1], to[0], to[1])),
                      std::bit_cast<std::uint32_t>(fExpected));
        }
}

TEST(GeometryTest, RotationBetweenVectors)
{
    const D3DXQUATERNION q = RotationBetweenVectors(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 2, 0));
    ExpectNear(q, D3DXQUATERNION(0, 0, ROOT_HALF, ROOT_HALF));
    ExpectNear(Rotate(D3DXVECTOR3(1, 0, 0), q), D3DXVECTOR3(0, 1, 0));

    const D3DXVECTOR3 a(1, 2, -1);
    const D3DXVECTOR3 b(-3, 0.5f, 2);
    D3DXVECTOR3 expected;
    D3DXVec3Normalize(&expected, &b);
    ExpectNear(Rotate(a, RotationBetweenVectors(a, b)) / D3DXVec3Length(&a), expected);

    ExpectNear(RotationBetweenVectors(a, a * 3.0f), D3DXQUATERNION(0, 0, 0, 1));
    // Opposite directions: the float cosine lands a rounding step above -1, where acos is
    // steep, so the half turn is only good to a few parts in ten thousand.
    ExpectNear(Rotate(a, RotationBetweenVectors(a, -a)), -a, 2e-3f);
}

TEST(GeometryTest, EulerAnglesApplyXThenYThenZ)
{
    // By hand: (sin 45, 0, 0, cos 45) then (0, sin 45, 0, cos 45) then (0, 0, sin 45, cos 45)
    // through the library's multiply is a quarter turn about Y.
    const VECTOR angles(HALF_PI, HALF_PI, HALF_PI);
    const D3DXQUATERNION q = EulerToQuaternion(angles);
    ExpectNear(q, D3DXQUATERNION(0, ROOT_HALF, 0, ROOT_HALF));

    const VECTOR mixed(0.3f, -0.8f, 1.9f);
    D3DXMATRIX mx;
    D3DXMATRIX my;
    D3DXMATRIX mz;
    D3DXMatrixRotationX(&mx, mixed.x);
    D3DXMatrixRotationY(&my, mixed.y);
    D3DXMatrixRotationZ(&mz, mixed.z);
    const D3DXMATRIX composed = mx * my * mz;
    const D3DXVECTOR3 probe(0.4f, -1.2f, 2.5f);
    ExpectNear(Rotate(probe, EulerToQuaternion(mixed)), Transform(probe, composed));

    const D3DXVECTOR3 centre(5, -2, 1);
    D3DXMATRIX aboutCentre;
    EulerToMatrix(aboutCentre, mixed, centre);
    ExpectNear(Transform(centre, aboutCentre), centre);
    ExpectNear(Transform(centre + probe, aboutCentre), centre + Transform(probe, composed));

    D3DXMATRIX fromQuaternion;
    QuaternionToMatrix(fromQuaternion, EulerToQuaternion(mixed), centre);
    ExpectNear(Transform(probe, fromQuaternion), Transform(probe, aboutCentre));
}

TEST(GeometryTest, RotateAroundZAndGroundDistance)
{
    VECTOR v(1, 0, 7);
    VECTOR& result = RotateAroundZ(v, HALF_PI);
    EXPECT_EQ(&result, &v);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_EQ(PointDistance(VECTOR(0, 0, 0), VECTOR(3, 4, 100)), 5.0f);
}

TEST(GeometryTest, FastSqrtKeepsItsEstimateError)
{
    // 1 / bits(0x5F3759DF - bits(v) / 2), worked out by hand.
    const struct
    {
        float v;
        float fExpected;
    } cases[] = {{1.0f, 1.03497f}, {4.0f, 2.06994f}, {100.0f, 9.69004f}, {0.25f, 0.517485f}};
    for (const auto& c : cases)
        EXPECT_NEAR(FastSqrt(c.v), c.fExpected, 2e-5f) << c.v;
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
    // Negative input must not fault; its value is meaningless.
    FastSqrt(-0.0f);
    FastSqrt(-0.5f);
    EXPECT_EQ(FastSqrt(-4.0f), 0.0f);
}

TEST(GeometryTest, RoutePathThroughTwoPoints)
{
    AArray<D3DXVECTOR3> points;
    AArray<D3DXVECTOR4> path;
    path.Add(D3DXVECTOR4(9, 9, 9, 9));
    BuildRoutePath(points, path, 0.2f, 5, 20);
    EXPECT_EQ(path.GetCount(), 0);

    points.Add(D3DXVECTOR3(1, 2, 3));
    BuildRoutePath(points, path, 0.2f, 5, 20);
    ASSERT_EQ(path.GetCount(), 1);
    EXPECT_EQ(path[0], D3DXVECTOR4(1, 2, 3, 0));

    points.Add(D3DXVECTOR3(1, 23, 3));
    BuildRoutePath(points, path, 0.2f, 5, 20);
    ASSERT_EQ(path.GetCount(), 22);
    EXPECT_EQ(path[0], D3DXVECTOR4(1, 2, 3, 0));
    EXPECT_NEAR(path[1].y, 3.0f, 1e-5f);
    EXPECT_NEAR(path[1].w, 0.1f, 1e-6f);
    EXPECT_EQ(path[21].y, 23.0f);
    EXPECT_NEAR(path[21].w, 2.1f, 1e-5f);
}

TEST(GeometryTest, RoutePathRoundsEachCorner)
{
    AArray<D3DXVECTOR3> points;
    points.Add(D3DXVECTOR3(0, 0, 0));
    points.Add(D3DXVECTOR3(10, 0, 0));
    points.Add(D3DXVECTOR3(10, 10, 0));
    AArray<D3DXVECTOR4> path;
    BuildRoutePath(points, path, 0.2f, 5, 20);
    ASSERT_EQ(path.GetCount(), 48);

    const auto at = [&](int i) { return D3DXVECTOR3(path[i].x, path[i].y, path[i].z); };
    ExpectNear(at(0), D3DXVECTOR3(0, 0, 0));
    // The straight run starts from the cut point (1, 0, 0), not from the first point.
    ExpectNear(at(1), D3DXVECTOR3(1 + 8.0f / 21, 0, 0));
    ExpectNear(at(21), D3DXVECTOR3(9, 0, 0));
    EXPECT_NEAR(path[21].w, 0.9f, 1e-5f);
    // First arc point, s = 0.2: 0.896 A + 0.128 T1 + 0.104 B - 0.032 T2.
    ExpectNear(at(22), D3DXVECTOR3(9.36f, 0.04f, 0));
    ExpectNear(at(26), D3DXVECTOR3(10, 1, 0));
    ExpectNear(at(47), D3DXVECTOR3(10, 10, 0));
    for (int i = 1; i < path.GetCount(); ++i)
        EXPECT_GT(path[i].w, path[i - 1].w) << i;

    // A curve resolution of 1 leaves only the arc's end point.
    BuildRoutePath(points, path, 0.2f, 1, 20);
    EXPECT_EQ(path.GetCount(), 44);
    // Without interior points: the first point, each corner's two cut points, the last point.
    BuildRoutePath(points, path, 0.2f, 0, 0);
    EXPECT_EQ(path.GetCount(), 4);
}

namespace
{
// A camera whose view and projection are the identity over a 100 x 100 viewport: a point
// (x, y, z) lands on screen at ((1 + x) 50, (1 - y) 50) with depth z.
class CIdentityCamera : public ISceneServices
{
public:
    bool IsRecordingMovie() const override { return false; }
    DWORD GetMovieFrameTime() const override { return 40; }
    bool GetCameraView(D3DVIEWPORT9& viewport, D3DXMATRIX& view, D3DXMATRIX& projection) const override
    {
        viewport.Width = 100;
        viewport.Height = 100;
        D3DXMatrixIdentity(&view);
        D3DXMatrixIdentity(&projection);
        return true;
    }
};

class CSceneScope
{
public:
    explicit CSceneScope(ISceneServices* pScene) { gpSceneServices = pScene; }
    ~CSceneScope() { gpSceneServices = nullptr; }
};
} // namespace

TEST(GeometryTest, PointVisibilityBoundsAreInclusive)
{
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    SScreenRect rect;
    rect.fWidth = 100;
    rect.fHeight = 100;
    const D3DXVECTOR3 eye(0, 0, 0);
    EXPECT_FALSE(IsPointVisibleInRect(rect, world, eye, 10, D3DXVECTOR3(0, 0, 0.5f)));

    CIdentityCamera camera;
    CSceneScope scope(&camera);
    const struct
    {
        D3DXVECTOR3 point;
        float fMaxDistance;
        bool bVisible;
    } cases[] = {
        {{0, 0, 0.5f}, 10, true},        {{1, 1, 0.5f}, 10, true}, // on the rectangle's corner
        {{-1, -1, 0}, 10, true}, // the other corner, on the near depth bound
        {{0, 0, 1}, 10, true},   // on the far depth bound
        {{1.01f, 0, 0.5f}, 10, false},   {{0, -1.01f, 0.5f}, 10, false}, {{0, 0, 1.01f}, 10, false},
        {{0, 0, -0.01f}, 10, false},     {{0.6f, 0, 0.8f}, 1, true}, // exactly at the distance limit
        {{0.6f, 0, 0.8f}, 0.99f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPointVisibleInRect(rect, world, eye, c.fMaxDistance, c.point), c.bVisible)
            << c.point.x << "," << c.point.y << "," << c.point.z;

    // The world matrix places the point before both tests.
    D3DXMatrixTranslation(&world, 0, 0, 0.5f);
    EXPECT_TRUE(IsPointVisibleInRect(rect, world, eye, 10, D3DXVECTOR3(0, 0, 0.5f)));
    EXPECT_FALSE(IsPointVisibleInRect(rect, world, eye, 10, D3DXVECTOR3(0, 0, 0.6f)));
    EXPECT_FALSE(IsPointVisibleInRect(rect, world, D3DXVECTOR3(0, 0, -1), 1.2f, D3DXVECTOR3(0, 0, 0)));
}
