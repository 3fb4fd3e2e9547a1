/*
 * Implements vector, plane, quaternion and matrix arithmetic on plain structures, with no shared
 * state. Points are row vectors multiplied from the left, so translation sits in the fourth row
 * and in a product A * B the transform A acts first. The operators and larger builders rest on the
 * smaller functions, above all D3DXMatrixMultiply and D3DXVec3Normalize. Where input and output
 * have the same type, the result is worked out before pOut is written, so both may be the same
 * object. Functions with a pOut return it, which lets calls be nested; D3DXMatrixInverse returns
 * null instead when there is no inverse. Angles are in radians.
 */
#include "platform/d3d9/Math.h"

#include <cmath>
#include <initializer_list>

D3DXVECTOR2& D3DXVECTOR2::operator+=(const D3DXVECTOR2& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

D3DXVECTOR2& D3DXVECTOR2::operator-=(const D3DXVECTOR2& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

D3DXVECTOR2& D3DXVECTOR2::operator*=(float f)
{
    x *= f;
    y *= f;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

// Multiplies by the reciprocal, so the last digit may differ from dividing each component. The
// divisor must not be zero; D3DXVec3Normalize tests the length before it divides.
D3DXVECTOR3& D3DXVECTOR3::operator/=(float f)
{
    const float fInverse = 1.0f / f;
    return *this *= fInverse;
}

// Follows the matrix order: in a * b the rotation a is applied first, then b.
D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const
{
    D3DXQUATERNION result;
    D3DXQuaternionMultiply(&result, this, &q);
    return result;
}

// Values are given row by row, so f41, f42 and f43 are the translation.
D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : m{{f11, f12, f13, f14}, {f21, f22, f23, f24}, {f31, f32, f33, f34}, {f41, f42, f43, f44}}
{
}

// The left matrix acts first on a row vector, so world * view * projection reads in the order of
// application.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX result;
    D3DXMatrixMultiply(&result, this, &other);
    return result;
}

// Compares exactly, with no tolerance: two matrices that reach the same transform by different
// sums may differ, and one holding a NaN is unequal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c])
                return false;
    return true;
}

float D3DXVec2Length(const D3DXVECTOR2* pV)
{
    return std::sqrt(pV->x * pV->x + pV->y * pV->y);
}

// Scales to length 1, so (3, 4) with length 5 becomes (0.6, 0.8). A zero vector has no direction
// and gives a default-constructed vector instead of a division by zero.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV)
{
    const float fLength = D3DXVec2Length(pV);
    if (fLength == 0.0f)
        *pOut = D3DXVECTOR2();
    else
        *pOut = D3DXVECTOR2(pV->x / fLength, pV->y / fLength);
    return pOut;
}

// Saves the square root, which is enough for comparing lengths with each other or with a squared
// limit.
float D3DXVec3LengthSq(const D3DXVECTOR3* pV)
{
    return pV->x * pV->x + pV->y * pV->y + pV->z * pV->z;
}

float D3DXVec3Length(const D3DXVECTOR3* pV)
{
    return std::sqrt(D3DXVec3LengthSq(pV));
}

float D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

// The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1).
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    // Built apart from pOut because each component reads the other two axes, which would already
    // be overwritten if pOut were one of the inputs.
    const D3DXVECTOR3 result(pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                             pV1->x * pV2->y - pV1->y * pV2->x);
    *pOut = result;
    return pOut;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV)
{
    const float fLength = D3DXVec3Length(pV);
    if (fLength == 0.0f)
        *pOut = D3DXVECTOR3();
    else
        *pOut = *pV / fLength;
    return pOut;
}

// Blends two points and their tangents along a cubic curve. At s = 0 the weights are 1, 0, 0, 0
// and the result is pV1; at s = 1 only h3 is 1 and the result is pV2. At s = 0.5 they are 0.5,
// 0.125, 0.5 and -0.125. s is not clamped, so values outside 0 to 1 extend the curve.
D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pT1,
                             const D3DXVECTOR3* pV2, const D3DXVECTOR3* pT2, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    *pOut = *pV1 * h1 + *pT1 * h2 + *pV2 * h3 + *pT2 * h4;
    return pOut;
}

// Treats the vector as a point with w = 1, which is why the fourth row is added in whole. The
// resulting w is returned undivided.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    const D3DXMATRIX& m = *pM;
    const D3DXVECTOR4 result(pV->x * m._11 + pV->y * m._21 + pV->z * m._31 + m._41,
                             pV->x * m._12 + pV->y * m._22 + pV->z * m._32 + m._42,
                             pV->x * m._13 + pV->y * m._23 + pV->z * m._33 + m._43,
                             pV->x * m._14 + pV->y * m._24 + pV->z * m._34 + m._44);
    *pOut = result;
    return pOut;
}

// Divides by w to bring a projected point back to three dimensions. With a matrix whose fourth
// column is 0, 0, 0, 1, w is 1 and the division changes nothing. The caller must keep to points
// whose w is not zero; under D3DXMatrixPerspectiveFovLH w is the depth in view space, so that
// excludes points level with the eye.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    D3DXVECTOR4 v;
    D3DXVec3Transform(&v, pV, pM);
    *pOut = D3DXVECTOR3(v.x / v.w, v.y / v.w, v.z / v.w);
    return pOut;
}

// Leaves out the fourth row, so directions turn and scale but do not move. The result is not
// normalised: a scaling by 2 turns (0, 1, 0) into (0, 2, 0).
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    const D3DXMATRIX& m = *pM;
    const D3DXVECTOR3 result(pV->x * m._11 + pV->y * m._21 + pV->z * m._31,
                             pV->x * m._12 + pV->y * m._22 + pV->z * m._32,
                             pV->x * m._13 + pV->y * m._23 + pV->z * m._33);
    *pOut = result;
    return pOut;
}

// Takes a point from model space to viewport pixels. A null matrix counts as identity, and without
// a viewport the result stays in the projection's own range.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT9* pViewport,
                             const D3DXMATRIX* pProjection, const D3DXMATRIX* pView, const D3DXMATRIX* pWorld)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // The order matters: world first, then view, then projection, each multiplied on the right so
    // that it acts after those before it.
    for (const D3DXMATRIX* pStage : {pWorld, pView, pProjection})
        if (pStage)
            D3DXMatrixMultiply(&m, &m, pStage);
    D3DXVECTOR3 v;
    D3DXVec3TransformCoord(&v, pV, &m);
    if (pViewport)
    {
        const float fWidth = static_cast<float>(pViewport->Width);
        const float fHeight = static_cast<float>(pViewport->Height);
        // Maps x from -1..1 onto the viewport's width. With an 800 by 600 viewport at the origin,
        // (0.5, 0.5) lands on x = 1.5 * 800 / 2 = 600 and y = 0.5 * 600 / 2 = 150.
        v.x = static_cast<float>(pViewport->X) + (1.0f + v.x) * fWidth / 2.0f;
        // The sign of y is turned because projected y grows upwards while pixel rows grow
        // downwards.
        v.y = static_cast<float>(pViewport->Y) + (1.0f - v.y) * fHeight / 2.0f;
        v.z = pViewport->MinZ + v.z * (pViewport->MaxZ - pViewport->MinZ);
    }
    *pOut = v;
    return pOut;
}

// Finds where a ray meets a triangle. The hit point is p0 + u * (p1 - p0) + v * (p2 - p0), and
// also pRayPos + distance * pRayDir, so the distance is in units of the direction's length and is
// a true length only for a unit direction. Each output may be null, and on a miss none is written.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, float* pU, float* pV,
                      float* pDist)
{
    // Barycentric solve by Cramer's rule on the two edges from p0; no face is culled.
    const D3DXVECTOR3 edge1 = *p1 - *p0;
    const D3DXVECTOR3 edge2 = *p2 - *p0;
    D3DXVECTOR3 p;
    D3DXVec3Cross(&p, pRayDir, &edge2);
    const float fDeterminant = D3DXVec3Dot(&edge1, &p);
    // Zero means that the ray runs parallel to the triangle's plane or that the triangle has no
    // area; either way there is no single hit to solve for.
    if (fDeterminant == 0.0f)
        return FALSE;
    const float fInverse = 1.0f / fDeterminant;
    const D3DXVECTOR3 t = *pRayPos - *p0;
    const float u = D3DXVec3Dot(&t, &p) * fInverse;
    // Written as a negated range test so that a NaN, for which every comparison is false, counts
    // as a miss.
    if (!(u >= 0.0f && u <= 1.0f))
        return FALSE;
    D3DXVECTOR3 q;
    D3DXVec3Cross(&q, &t, &edge1);
    const float v = D3DXVec3Dot(pRayDir, &q) * fInverse;
    // The sum is tested because u and v each within 0 to 1 would cover the whole parallelogram: u
    // = 0.75 with v = 0.5 lies beyond the edge from p1 to p2.
    if (!(v >= 0.0f && u + v <= 1.0f))
        return FALSE;
    const float fDistance = D3DXVec3Dot(&edge2, &q) * fInverse;
    // Rejects triangles behind the ray's start; a start exactly on the triangle is a hit at
    // distance 0.
    if (!(fDistance >= 0.0f))
        return FALSE;
    if (pU)
        *pU = u;
    if (pV)
        *pV = v;
    if (pDist)
        *pDist = fDistance;
    return TRUE;
}

// The length is that of the normal alone, but d is divided too, so the plane stays where it was:
// (0, 2, 0, -6) becomes (0, 1, 0, -3), still y = 3. Afterwards D3DXPlaneDotCoord gives true
// distances.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP)
{
    const float fLength = std::sqrt(pP->a * pP->a + pP->b * pP->b + pP->c * pP->c);
    if (fLength == 0.0f)
        *pOut = D3DXPLANE();
    else
        *pOut = D3DXPLANE(pP->a / fLength, pP->b / fLength, pP->c / fLength, pP->d / fLength);
    return pOut;
}

// Chooses d so that the given point evaluates to zero: the point (0, 3, 0) with normal (0, 1, 0)
// gives d = -3. The normal is taken as it is, without normalising.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint, const D3DXVECTOR3* pNormal)
{
    *pOut = D3DXPLANE(pNormal->x, pNormal->y, pNormal->z, -D3DXVec3Dot(pPoint, pNormal));
    return pOut;
}

// Positive on the side the normal points to, negative behind it and zero on the plane. The value
// is a distance only when the normal has length 1; for the plane (0, 1, 0, -3) the point (0, 5, 0)
// gives 2.
float D3DXPlaneDotCoord(const D3DXPLANE* pP, const D3DXVECTOR3* pV)
{
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d;
}

// Builds a matrix that flattens geometry onto a plane along the light. A light with w = 0 is a
// direction, one with w = 1 a position.
D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* pOut, const D3DXVECTOR4* pLight, const D3DXPLANE* pPlane)
{
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, pPlane);
    const float fDot = p.a * pLight->x + p.b * pLight->y + p.c * pLight->z + p.d * pLight->w;
    const float afPlane[4] = {p.a, p.b, p.c, p.d};
    const float afLight[4] = {pLight->x, pLight->y, pLight->z, pLight->w};
    D3DXMATRIX m;
    // Each point v becomes fDot * v - (v . plane) * light, so points on the plane stay put once
    // divided by w. With the plane (0, 1, 0, 0) and the light (1, 1, 0, 0), fDot is 1 and the
    // point (0, 2, 0, 1) goes to (0, 2, 0, 1) - 2 * (1, 1, 0, 0) = (-2, 0, 0, 1), which lies on y
    // = 0.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = (i == j ? fDot : 0.0f) - afPlane[i] * afLight[j];
    *pOut = m;
    return pOut;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut)
{
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2)
{
    // The separate result lets callers accumulate in place, as D3DXVec3Project does with pOut and
    // pM1 the same matrix.
    D3DXMATRIX result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = pM1->m[r][0] * pM2->m[0][c] + pM1->m[r][1] * pM2->m[1][c] +
                             pM1->m[r][2] * pM2->m[2][c] + pM1->m[r][3] * pM2->m[3][c];
    *pOut = result;
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z)
{
    D3DXMatrixIdentity(pOut);
    pOut->_41 = x;
    pOut->_42 = y;
    pOut->_43 = z;
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float x, float y, float z)
{
    *pOut = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return pOut;
}

// A positive angle turns y towards z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return pOut;
}

// A positive angle turns z towards x, so the minus sign sits in the first row here and not in the
// third.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return pOut;
}

// A positive angle turns x towards y: at a quarter turn (1, 0, 0) becomes (0, 1, 0).
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

// Expects a unit quaternion and does not normalise it; any other length distorts the matrix. A
// quarter turn about z has z = w = 0.7071, so the first row comes out as 1 - 2 * 0.5 = 0, then 2 *
// 0.5 = 1, then 0, the same as D3DXMatrixRotationZ gives.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ)
{
    const float x = pQ->x;
    const float y = pQ->y;
    const float z = pQ->z;
    const float w = pQ->w;
    *pOut = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f,
                       2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f,
                       2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f,
                       0.0f, 0.0f, 0.0f, 1.0f);
    return pOut;
}

// Scales about the origin, rotates about the centre, then translates. With scale 2, centre (1, 0,
// 0), a half turn about z and translation (0, 0, 5), the point (1, 0, 0) goes to (2, 0, 0), then
// (0, 0, 0), then (0, 0, 5). Without a rotation the centre has no effect, since the scaling does
// not use it.
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* pOut, float fScaling,
                                           const D3DXVECTOR3* pRotationCenter,
                                           const D3DXQUATERNION* pRotation, const D3DXVECTOR3* pTranslation)
{
    D3DXMATRIX result;
    D3DXMatrixScaling(&result, fScaling, fScaling, fScaling);
    if (pRotation)
    {
        const D3DXVECTOR3 centre = pRotationCenter ? *pRotationCenter : D3DXVECTOR3();
        D3DXMATRIX step;
        // Moves the centre to the origin so that the rotation turns about it; the third product
        // moves it back. step is reused because each product is finished before the next one fills
        // it.
        D3DXMatrixMultiply(&result, &result, D3DXMatrixTranslation(&step, -centre.x, -centre.y, -centre.z));
        D3DXMatrixMultiply(&result, &result, D3DXMatrixRotationQuaternion(&step, pRotation));
        D3DXMatrixMultiply(&result, &result, D3DXMatrixTranslation(&step, centre.x, centre.y, centre.z));
    }
    if (pTranslation)
    {
        // Adding to the fourth row equals multiplying by a translation matrix here, because the
        // fourth column is still 0, 0, 0, 1.
        result._41 += pTranslation->x;
        result._42 += pTranslation->y;
        result._43 += pTranslation->z;
    }
    *pOut = result;
    return pOut;
}

// Builds the view matrix, with z pointing from the eye to the target. The eye and target must
// differ and pUp must not be parallel to the view direction, or the cross product leaves no x
// axis.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp)
{
    D3DXVECTOR3 zAxis = *pAt - *pEye;
    D3DXVec3Normalize(&zAxis, &zAxis);
    D3DXVECTOR3 xAxis;
    D3DXVec3Cross(&xAxis, pUp, &zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    D3DXVECTOR3 yAxis;
    // Needs no normalising, as z and x are already perpendicular unit vectors.
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
    *pOut = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0.0f, xAxis.y, yAxis.y, zAxis.y, 0.0f, xAxis.z, yAxis.z,
                       zAxis.z, 0.0f, -D3DXVec3Dot(&xAxis, pEye), -D3DXVec3Dot(&yAxis, pEye),
                       -D3DXVec3Dot(&zAxis, pEye), 1.0f);
    return pOut;
}

// Maps depth fNear to 0 and fFar to 1 after the division by w, which the 1 in the third row sets
// to the view-space z. With near 1 and far 101, fDepth is 1.01: z = 1 gives (1.01 - 1.01) / 1 = 0
// and z = 101 gives (102.01 - 1.01) / 101 = 1. fFovY is the full vertical angle; the two depths
// must differ and fAspect must not be zero.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fFovY, float fAspect, float fNear, float fFar)
{
    const float fYScale = 1.0f / std::tan(fFovY / 2.0f);
    const float fXScale = fYScale / fAspect;
    const float fDepth = fFar / (fFar - fNear);
    *pOut = D3DXMATRIX(fXScale, 0, 0, 0, 0, fYScale, 0, 0, 0, 0, fDepth, 1, 0, 0, -fNear * fDepth, 0);
    return pOut;
}

// Keeps w at 1, so size does not shrink with distance and depth runs evenly: with near 1 and far
// 101, z = 51 gives 0.51 - 0.01 = 0.5.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, float fWidth, float fHeight, float fNear, float fFar)
{
    const float fDepth = 1.0f / (fFar - fNear);
    *pOut = D3DXMATRIX(2.0f / fWidth, 0, 0, 0, 0, 2.0f / fHeight, 0, 0, 0, 0, fDepth, 0, 0, 0, -fNear * fDepth, 1);
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut)
{
    *pOut = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                       const D3DXQUATERNION* pQ2)
{
    // The Hamilton product q2 q1, so that the rotation q1 is applied first.
    const D3DXQUATERNION& a = *pQ2;
    const D3DXQUATERNION& b = *pQ1;
    // a and b refer to the caller's quaternions, so writing pOut component by component would
    // spoil the later terms if it were one of them.
    const D3DXQUATERNION result(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    *pOut = result;
    return pOut;
}

// The axis may have any length but zero. Half the angle is used because a quaternion acts twice on
// what it rotates: a half turn about z gives (0, 0, 1, 0).
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pAxis, float fAngle)
{
    D3DXVECTOR3 axis;
    D3DXVec3Normalize(&axis, pAxis);
    const float s = std::sin(fAngle / 2.0f);
    *pOut = D3DXQUATERNION(axis.x * s, axis.y * s, axis.z * s, std::cos(fAngle / 2.0f));
    return pOut;
}

// Restores the unit length that D3DXMatrixRotationQuaternion relies on, for instance after
// rounding has built up over many products.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ)
{
    const float fLength = std::sqrt(pQ->x * pQ->x + pQ->y * pQ->y + pQ->z * pQ->z + pQ->w * pQ->w);
    if (fLength == 0.0f)
        *pOut = D3DXQUATERNION();
    else
        *pOut = D3DXQUATERNION(pQ->x / fLength, pQ->y / fLength, pQ->z / fLength, pQ->w / fLength);
    return pOut;
}

// Divides the matrix of transposed cofactors by the determinant. The elements are read as one run
// of 16, row by row, so m[5] is the second row's second value. For a uniform scaling by 2, inv[0]
// is 2 * 2 * 1 = 4 and the determinant 8, which gives 0.5.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM)
{
    const float* m = &pM->m[0][0];
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row; the cofactors of m[0] to m[3] sit at 0, 4, 8 and 12 because inv
    // is already transposed.
    const float fDeterminant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (pDeterminant)
        *pDeterminant = fDeterminant;
    // A singular matrix leaves pOut untouched, though the determinant has been handed out. The
    // test is exact, so a nearly singular matrix is still inverted, with very large elements.
    if (fDeterminant == 0.0f)
        return nullptr;
    for (int i = 0; i < 16; ++i)
        (&pOut->m[0][0])[i] = inv[i] / fDeterminant;
    return pOut;
}
