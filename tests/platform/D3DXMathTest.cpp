/*
 * Checks the matrix, quaternion and vector functions on small cases that can be worked out by
 * hand. Together they fix the conventions that callers depend on: row vectors, translation in the
 * fourth row, products that apply the left factor first, and a left-handed view. Rotations are
 * checked either element by element against another way of building them or by what they do to a
 * point.
 */
#include "platform/d3d9/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Rounded to float, so the cosine of this angle isn't exactly 0 and turned points need a
// tolerance.
constexpr float HALF_PI = 1.5707964f;
constexpr float TOLERANCE = 1e-6f;

// The tolerance can be widened for screen coordinates: near 410 neighbouring floats lie about
// 0.00003 apart, more than the default allows.
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float fTolerance = TOLERANCE)
{
    EXPECT_NEAR(actual.x, expected.x, fTolerance);
    EXPECT_NEAR(actual.y, expected.y, fTolerance);
    EXPECT_NEAR(actual.z, expected.z, fTolerance);
}

void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), TOLERANCE) << r << "," << c;
}

// Treats v as a point with w = 1 and divides the result by its w.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

D3DXQUATERNION AxisQuaternion(float x, float y, float z, float fAngle)
{
    D3DXQUATERNION q;
    const D3DXVECTOR3 axis(x, y, z);
    D3DXQuaternionRotationAxis(&q, &axis, fAngle);
    return q;
}
} // namespace

TEST(D3DXMathTest, RowVectorsRotateTheLeftHandedWay)
{
    // Each D3DX call returns its output pointer, so one matrix can be filled and used within the
    // same expression.
    D3DXMATRIX m;
    // A positive turn about X takes +y towards +z, about Z takes +x towards +y.
    ExpectNear(Transform(D3DXVECTOR3(0, 1, 0), *D3DXMatrixRotationX(&m, HALF_PI)), D3DXVECTOR3(0, 0, 1));
    ExpectNear(Transform(D3DXVECTOR3(0, 0, 1), *D3DXMatrixRotationY(&m, HALF_PI)), D3DXVECTOR3(1, 0, 0));
    ExpectNear(Transform(D3DXVECTOR3(1, 0, 0), *D3DXMatrixRotationZ(&m, HALF_PI)), D3DXVECTOR3(0, 1, 0));
    // Translation sits in the fourth row.
    ExpectNear(Transform(D3DXVECTOR3(1, 2, 3), *D3DXMatrixTranslation(&m, 10, 20, 30)),
               D3DXVECTOR3(11, 22, 33));
}

TEST(D3DXMathTest, QuaternionMatricesMatchAxisRotations)
{
    // Sine and cosine differ at this angle, so swapped terms would show, which a turn of 45
    // degrees could hide.
    const float fAngle = 0.7f;
    D3DXMATRIX fromQuaternion;
    D3DXMATRIX fromAngle;
    const D3DXQUATERNION qx = AxisQuaternion(1, 0, 0, fAngle);
    const D3DXQUATERNION qy = AxisQuaternion(0, 1, 0, fAngle);
    const D3DXQUATERNION qz = AxisQuaternion(0, 0, 1, fAngle);
    ExpectNear(*D3DXMatrixRotationQuaternion(&fromQuaternion, &qx), *D3DXMatrixRotationX(&fromAngle, fAngle));
    ExpectNear(*D3DXMatrixRotationQuaternion(&fromQuaternion, &qy), *D3DXMatrixRotationY(&fromAngle, fAngle));
    ExpectNear(*D3DXMatrixRotationQuaternion(&fromQuaternion, &qz), *D3DXMatrixRotationZ(&fromAngle, fAngle));
}

TEST(D3DXMathTest, QuaternionMultiplyAppliesTheFirstArgumentFirst)
{
    const D3DXQUATERNION qx = AxisQuaternion(1, 0, 0, HALF_PI);
    const D3DXQUATERNION qz = AxisQuaternion(0, 0, 1, HALF_PI);
    D3DXQUATERNION xThenZ;
    D3DXQuaternionMultiply(&xThenZ, &qx, &qz);
    D3DXMATRIX m;
    // X leaves +x alone, then Z turns it to +y; the other order would end at +z.
    ExpectNear(Transform(D3DXVECTOR3(1, 0, 0), *D3DXMatrixRotationQuaternion(&m, &xThenZ)),
               D3DXVECTOR3(0, 1, 0));

    // The same composition as the row-vector matrix product Mx * Mz.
    D3DXMATRIX mx;
    D3DXMATRIX mz;
    D3DXMatrixRotationX(&mx, HALF_PI);
    D3DXMatrixRotationZ(&mz, HALF_PI);
    ExpectNear(m, mx * mz);
    // The operator must take its factors in the same order as the function.
    EXPECT_EQ(qx * qz, xThenZ);

    // By hand: (sin 45, 0, 0, cos 45) then (0, 0, sin 45, cos 45) = (0.5, 0.5, 0.5, 0.5).
    EXPECT_NEAR(xThenZ.x, 0.5f, TOLERANCE);
    EXPECT_NEAR(xThenZ.y, 0.5f, TOLERANCE);
    EXPECT_NEAR(xThenZ.z, 0.5f, TOLERANCE);
    EXPECT_NEAR(xThenZ.w, 0.5f, TOLERANCE);
}

TEST(D3DXMathTest, MultiplyMayWriteIntoItsInput)
{
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // Taken before the call below, which overwrites m.
    const D3DXMATRIX expected = m * m;
    // Output and both inputs are one matrix. The product has to be complete before it is stored,
    // or later elements would be computed from ones already replaced.
    D3DXMatrixMultiply(&m, &m, &m);
    EXPECT_EQ(m, expected);
    EXPECT_EQ(expected(0, 0), 90.0f);  // 1*1 + 2*5 + 3*9 + 4*13
    EXPECT_EQ(expected(3, 3), 600.0f); // 13*4 + 14*8 + 15*12 + 16*16
}

TEST(D3DXMathTest, AffineTransformationRotatesAboutTheCentre)
{
    const D3DXQUATERNION qz = AxisQuaternion(0, 0, 1, HALF_PI);
    const D3DXVECTOR3 centre(1, 0, 0);
    const D3DXVECTOR3 translation(0, 0, 5);
    D3DXMATRIX m;
    // The point (2, 0, 0) lies (1, 0, 0) from the centre; the turn makes that (0, 1, 0), and
    // adding the centre back gives (1, 1, 0). A null translation means none.
    D3DXMatrixAffineTransformation(&m, 1.0f, &centre, &qz, nullptr);
    ExpectNear(Transform(D3DXVECTOR3(2, 0, 0), m), D3DXVECTOR3(1, 1, 0));
    ExpectNear(Transform(centre, m), centre);
    // Scaling is about the origin, not the centre: (1, 0, 0) first becomes (2, 0, 0), then turns
    // about the centre to (1, 1, 0), and the translation lifts it to z = 5.
    D3DXMatrixAffineTransformation(&m, 2.0f, &centre, &qz, &translation);
    ExpectNear(Transform(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(1, 1, 5));
}

TEST(D3DXMathTest, VectorHelpers)
{
    D3DXVECTOR3 v;
    const D3DXVECTOR3 x(1, 0, 0);
    const D3DXVECTOR3 y(0, 1, 0);
    EXPECT_EQ(*D3DXVec3Cross(&v, &x, &y), D3DXVECTOR3(0, 0, 1));
    const D3DXVECTOR3 zero;
    // A zero vector has no direction; the result is zero rather than a division by the zero
    // length.
    EXPECT_EQ(*D3DXVec3Normalize(&v, &zero), zero);
    const D3DXVECTOR3 v34(3, 0, 4);
    ExpectNear(*D3DXVec3Normalize(&v, &v34), D3DXVECTOR3(0.6f, 0, 0.8f));
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v34), 5.0f);

    // Hermite from 0 to 1 with unit tangents: the weights at 0.5 are 0.5, 0.125, 0.5, -0.125.
    const D3DXVECTOR3 one(1, 0, 0);
    // The arguments go start, start tangent, end, end tangent: 0.125 + 0.5 - 0.125 = 0.5.
    D3DXVec3Hermite(&v, &zero, &one, &one, &one, 0.5f);
    ExpectNear(v, D3DXVECTOR3(0.5f, 0, 0));
    const D3DXVECTOR3 tangent(0, 4, 0);
    D3DXVec3Hermite(&v, &zero, &tangent, &one, &tangent, 0.25f);
    // h1 = 0.84375, h2 = 0.140625, h3 = 0.15625, h4 = -0.046875
    ExpectNear(v, D3DXVECTOR3(0.15625f, 4 * (0.140625f - 0.046875f), 0));
    // At 1 the weights are 0, 0, 1, 0, so the curve ends exactly on its end point.
    EXPECT_EQ(*D3DXVec3Hermite(&v, &zero, &tangent, &one, &tangent, 1.0f), one);

    D3DXVECTOR4 w;
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 2, 3, 4);
    // Makes w come out as 2. The plain transform keeps it, giving (2, 0, 0, 2), while the
    // coordinate transform divides by it and gives (1, 0, 0).
    m._44 = 2;
    D3DXVec3Transform(&w, &one, &m);
    EXPECT_EQ(w, D3DXVECTOR4(2, 0, 0, 2));
    ExpectNear(Transform(one, m), D3DXVECTOR3(1, 0, 0));
}

TEST(D3DXMathTest, ProjectMapsClipSpaceToTheViewport)
{
    D3DVIEWPORT9 viewport;
    viewport.X = 10;
    viewport.Y = 20;
    viewport.Width = 800;
    viewport.Height = 600;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 screen;
    // The middle of clip space lands in the middle of the viewport: 10 + 800 / 2 = 410 and 20 +
    // 600 / 2 = 320.
    const D3DXVECTOR3 centre(0, 0, 0.5f);
    ExpectNear(*D3DXVec3Project(&screen, &centre, &viewport, &identity, &identity, &identity),
               D3DXVECTOR3(410, 320, 0.5f));
    const D3DXVECTOR3 corner(1, 1, 0);
    // Null matrices count as identity. Clip y points up and screen y down, so (1, 1) is the top
    // right corner, (810, 20).
    ExpectNear(*D3DXVec3Project(&screen, &corner, &viewport, nullptr, nullptr, nullptr),
               D3DXVECTOR3(810, 20, 0));

    // A camera at the origin looking along +y with +z up: a point ahead on the near plane
    // lands in the centre at depth 0, one on the far plane at depth 1.
    D3DXMATRIX view;
    D3DXMATRIX projection;
    const D3DXVECTOR3 eye(0, 0, 0);
    const D3DXVECTOR3 at(0, 1, 0);
    const D3DXVECTOR3 up(0, 0, 1);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A vertical view of 90 degrees scales y by 1 and x by 600 / 800 = 0.75; the near and far
    // planes are at 1 and 100.
    D3DXMatrixPerspectiveFovLH(&projection, HALF_PI, 800.0f / 600.0f, 1.0f, 100.0f);
    const D3DXVECTOR3 nearPoint(0, 1, 0);
    const D3DXVECTOR3 farPoint(0, 100, 0);
    ExpectNear(*D3DXVec3Project(&screen, &nearPoint, &viewport, &projection, &view, nullptr),
               D3DXVECTOR3(410, 320, 0), 1e-4f);
    ExpectNear(*D3DXVec3Project(&screen, &farPoint, &viewport, &projection, &view, nullptr),
               D3DXVECTOR3(410, 320, 1), 1e-4f);
    // Up in the world is up on the screen (smaller y); with +z up and +y ahead, the
    // left-handed right-hand side is -x (up x ahead).
    const D3DXVECTOR3 upRight(-1, 10, 1);
    // At depth 10 the point is 1 to the right and 1 up, so clip x is 0.075 and clip y 0.1, which
    // puts it near (440, 290).
    D3DXVec3Project(&screen, &upRight, &viewport, &projection, &view, nullptr);
    EXPECT_GT(screen.x, 410.0f);
    EXPECT_LT(screen.y, 320.0f);
}
