/*
 * Free functions for angles, rotations, segment crossings, screen visibility and route smoothing.
 * Most work on their arguments alone; IsPointVisibleInRect also asks the scene's services for the
 * camera. The rotation helpers share AxisHalfAngle and ClampedCosine, and AngleLerp relies on
 * LerpAcrossTurn to bring its result back into range. BuildRoutePath sends its points through one
 * CRoutePathWriter, which measures the path as it grows and scales the distances once at the end.
 */
#include "system/foundation/math/Geometry.h"

#include "system/foundation/SceneServices.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Used in two ways by SegmentIntersect2D: as the smallest determinant that counts as not parallel,
// and as the fraction cut off each end of both segments.
constexpr float SEGMENT_TOLERANCE = 0.00005f;
constexpr float FAST_SQRT_FLOOR = 1e-10f;
constexpr std::uint32_t INVERSE_ROOT_MAGIC = 0x5F3759DFu;
constexpr float ROUTE_DISTANCE_SCALE = 0.1f;

// The axis (x, y, z) must have unit length for the result to be a unit quaternion.
D3DXQUATERNION AxisHalfAngle(float x, float y, float z, float fAngle)
{
    const float s = SimMath::sin(fAngle / 2.0f);
    return D3DXQUATERNION(x * s, y * s, z * s, SimMath::cos(fAngle / 2.0f));
}

// The cosine of the angle between a and b, held to [-1, 1]; false when either has no length.
bool ClampedCosine(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float& fCosine)
{
    const float fLengths = D3DXVec3Length(&a) * D3DXVec3Length(&b);
    if (fLengths == 0.0f)
        return false;
    // Rounding can carry the quotient of two parallel vectors slightly past 1, where acos would
    // return NaN; hence the clamp. fCosine is left as it was when the function returns false.
    fCosine = D3DXVec3Dot(&a, &b) / fLengths;
    if (fCosine > 1.0f)
        fCosine = 1.0f;
    if (fCosine < -1.0f)
        fCosine = -1.0f;
    return true;
}

// The angle of a direction. Straight along y (x a zero of either sign) it is the quarter turn, given
// without the call: a body's heading is measured from there at every turn.
float AngleOfDirection(float x, float y)
{
    return (x == 0.0f && y == 1.0f) ? HALF_PI : SimMath::atan2(y, x);
}

// The shorter-way result of AngleLerp once a has been moved by a full turn.
float LerpAcrossTurn(float aTurned, float b, float t)
{
    // With a = 3, b = -3 and t = 0.25, AngleLerp passes aTurned = -3.283. The blend is -3.212,
    // below -PI, so a full turn is added and the result is 3.071, just past a on the short way to
    // b.
    const float r = (1.0f - t) * aTurned + t * b;
    if (r > PI)
        return r - TWO_PI;
    if (r < -PI)
        return r + TWO_PI;
    return r;
}

// Appends route points, keeping the running distance along the path.
class CRoutePathWriter
{
public:
    explicit CRoutePathWriter(AArray<D3DXVECTOR4>& aPath) : m_aPath(aPath) {}

    void Append(const D3DXVECTOR3& v)
    {
        // m_last has a value only after the first Append, so the writer must be given an empty
        // path. That first point gets distance 0.
        if (m_aPath.GetCount() > 0)
        {
            const D3DXVECTOR3 step = v - m_last;
            m_fDistance += D3DXVec3Length(&step);
        }
        m_aPath.Add(D3DXVECTOR4(v.x, v.y, v.z, m_fDistance));
        m_last = v;
    }

    // The interior points of the straight run from a to b, then b.
    void AppendStraight(const D3DXVECTOR3& a, const D3DXVECTOR3& b, int nSteps)
    {
        const D3DXVECTOR3 delta = b - a;
        for (int k = 1; k <= nSteps; ++k)
            Append(a + delta * (static_cast<float>(k) / static_cast<float>(nSteps + 1)));
        Append(b);
    }

    // The Hermite arc from a to b around the corner point, then b.
    void AppendCurve(const D3DXVECTOR3& a, const D3DXVECTOR3& corner, const D3DXVECTOR3& b, int nSteps)
    {
        // Doubling the two legs makes the Hermite arc the same curve as a quadratic Bezier with
        // the corner as its control point: it leaves a towards the corner and reaches b coming
        // from it, so it joins the straight runs without a kink.
        const D3DXVECTOR3 t1 = (corner - a) * 2.0f;
        const D3DXVECTOR3 t2 = (b - corner) * 2.0f;
        for (int k = 1; k < nSteps; ++k)
        {
            D3DXVECTOR3 v;
            D3DXVec3Hermite(&v, &a, &t1, &b, &t2, static_cast<float>(k) / static_cast<float>(nSteps));
            Append(v);
        }
        Append(b);
    }

    // Call this once, after the last Append: m_fDistance itself stays unscaled, and a second call
    // would shrink the stored distances again.
    void ScaleDistances()
    {
        for (D3DXVECTOR4& v : m_aPath)
            v.w *= ROUTE_DISTANCE_SCALE;
    }

private:
    AArray<D3DXVECTOR4>& m_aPath;
    D3DXVECTOR3 m_last;
    float m_fDistance = 0.0f;
};
} // namespace

bool SegmentIntersect2D(const VECTOR& p1, const VECTOR& p2, const VECTOR& q1, const VECTOR& q2,
                        D3DXVECTOR2& vCrossing)
{
    const float rx = p2.x - p1.x;
    const float ry = p2.y - p1.y;
    const float ux = q2.x - q1.x;
    const float uy = q2.y - q1.y;
    const float wx = p1.x - q1.x;
    const float wy = p1.y - q1.y;
    const float fDet = rx * uy - ry * ux;
    if (std::fabs(fDet) <= SEGMENT_TOLERANCE)
        return false;
    // s is the fraction along p and t the fraction along q. For (0,0)-(4,4) against (0,4)-(4,0)
    // the determinant is -32 and both fractions are 0.5, so the crossing is (2, 2). Segments that
    // merely meet at an end point do not count, and vCrossing is written only on success.
    const float s = (ux * wy - uy * wx) / fDet;
    const float t = (rx * wy - ry * wx) / fDet;
    const auto inside = [](float f) { return f >= SEGMENT_TOLERANCE && f <= 1.0f - SEGMENT_TOLERANCE; };
    if (!inside(s) || !inside(t))
        return false;
    vCrossing = D3DXVECTOR2(p1.x + s * rx, p1.y + s * ry);
    return true;
}

float AngleBetween2D(float ax, float ay, float bx, float by)
{
    // The turn from a to b, not wrapped: a at -3/4 PI and b at 3/4 PI give 3/2 PI, which WrapAngle
    // would bring to -PI/2.
    return SimMath::atan2(by, bx) - AngleOfDirection(ax, ay);
}

float AngleBetween2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    return AngleBetween2D(a.x, a.y, b.x, b.y);
}

float WrapAngle(float fAngle)
{
    while (std::fabs(fAngle) > PI)
    {
        const float fNext = fAngle > 0.0f ? fAngle - TWO_PI : fAngle + TWO_PI;
        // A magnitude so large (or infinite) that a turn no longer changes it would never end
        // the loop; the remainder removes the turns at once.
        if (fNext == fAngle)
            return std::remainder(fAngle, TWO_PI);
        fAngle = fNext;
    }
    return fAngle;
}

float ReduceByWholeSteps(float fAngle, float fStep)
{
    // An angle equal to the step stays, and negative angles pass through unchanged: 7 with step 2
    // goes 5, 3, 1, while 4 ends at 2. The step must be positive. When subtracting no longer
    // changes the value, fmod finishes the job, and infinity becomes 0.
    while (fAngle > fStep)
    {
        const float fNext = fAngle - fStep;
        if (fNext == fAngle)
            return std::isfinite(fAngle) ? std::fmod(fAngle, fStep) : 0.0f;
        fAngle = fNext;
    }
    return fAngle;
}

float AngleLerp(float a, float b, float t)
{
    // One full turn is enough only if both angles already lie within -PI to PI.
    if (a - b > PI)
        return LerpAcrossTurn(a - TWO_PI, b, t);
    if (b - a > PI)
        return LerpAcrossTurn(a + TWO_PI, b, t);
    return (1.0f - t) * a + t * b;
}

D3DXQUATERNION EulerToQuaternion(const VECTOR& vAngles)
{
    const D3DXQUATERNION qx = AxisHalfAngle(1, 0, 0, vAngles.x);
    const D3DXQUATERNION qy = AxisHalfAngle(0, 1, 0, vAngles.y);
    const D3DXQUATERNION qz = AxisHalfAngle(0, 0, 1, vAngles.z);
    D3DXQUATERNION result;
    // D3DX applies the left operand first, so the turns go about x, then y, then z. EulerToMatrix
    // multiplies in the same order.
    D3DXQuaternionMultiply(&result, &qx, &qy);
    D3DXQuaternionMultiply(&result, &result, &qz);
    return result;
}

void QuaternionToMatrix(D3DXMATRIX& out, const D3DXQUATERNION& q, const D3DXVECTOR3& vCentre)
{
    const D3DXVECTOR3 noTranslation;
    D3DXMatrixAffineTransformation(&out, 1.0f, &vCentre, &q, &noTranslation);
}

void EulerToMatrix(D3DXMATRIX& out, const VECTOR& vAngles, const D3DXVECTOR3& vCentre)
{
    D3DXMATRIX mx;
    D3DXMATRIX my;
    D3DXMATRIX mz;
    QuaternionToMatrix(mx, AxisHalfAngle(1, 0, 0, vAngles.x), vCentre);
    QuaternionToMatrix(my, AxisHalfAngle(0, 1, 0, vAngles.y), vCentre);
    QuaternionToMatrix(mz, AxisHalfAngle(0, 0, 1, vAngles.z), vCentre);
    D3DXMatrixMultiply(&out, &mx, &my);
    D3DXMatrixMultiply(&out, &out, &mz);
}

bool IsPointVisibleInRect(const SScreenRect& rect, const D3DXMATRIX& world, D3DXVECTOR3 vEye,
                          float fMaxDistance, const D3DXVECTOR3& vPoint)
{
    D3DVIEWPORT9 viewport;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    if (!gpSceneServices || !gpSceneServices->GetCameraView(viewport, view, projection))
        return false;
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &vPoint, &viewport, &projection, &view, &world);
    // The rectangle is in viewport pixels and the depth limits are in projected depth; a point
    // exactly on a limit is inside. The distance check that follows is in world units, from the
    // eye the caller passes.
    if (screen.x < rect.fLeft || screen.x > rect.fLeft + rect.fWidth || screen.y < rect.fTop ||
        screen.y > rect.fTop + rect.fHeight || screen.z < rect.fMinDepth || screen.z > rect.fMaxDepth)
        return false;
    D3DXVECTOR4 placed;
    D3DXVec3Transform(&placed, &vPoint, &world);
    const D3DXVECTOR3 toEye(placed.x - vEye.x, placed.y - vEye.y, placed.z - vEye.z);
    return D3DXVec3Length(&toEye) <= fMaxDistance;
}

double AngleBetweenVectors(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    float fCosine = 1.0f;
    if (!ClampedCosine(a, b, fCosine))
        return 0.0;
    return SimMath::acos(static_cast<double>(fCosine));
}

D3DXQUATERNION RotationBetweenVectors(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    float fCosine = 1.0f;
    if (!ClampedCosine(a, b, fCosine))
        return D3DXQUATERNION(0, 0, 0, 1);
    const float fAngle = static_cast<float>(SimMath::acos(static_cast<double>(fCosine)));
    // This is a cross b. For a = (1,0,0) and b = (0,1,0) the axis is (0,0,1) and the angle PI/2,
    // giving about (0, 0, 0.707, 0.707).
    D3DXVECTOR3 axis(a.y * b.z - b.y * a.z, b.x * a.z - b.z * a.x, b.y * a.x - a.y * b.x);
    if (D3DXVec3LengthSq(&axis) == 0.0f && fCosine < 0.0f)
    {
        // Opposite directions: any axis perpendicular to a will do; take one that is not
        // parallel to a.
        const D3DXVECTOR3 other =
            std::fabs(a.x) < std::fabs(a.y) ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
        D3DXVec3Cross(&axis, &a, &other);
    }
    D3DXVec3Normalize(&axis, &axis);
    const float s = SimMath::sin(fAngle / 2.0f);
    return D3DXQUATERNION(axis.x * s, axis.y * s, axis.z * s, SimMath::cos(fAngle / 2.0f));
}

VECTOR& RotateAroundZ(VECTOR& v, float fAngle)
{
    const float c = SimMath::cos(fAngle);
    const float s = SimMath::sin(fAngle);
    // The new x waits in a local because the line for v.y still needs the old v.x.
    const float x = c * v.x - s * v.y;
    v.y = s * v.x + c * v.y;
    v.x = x;
    return v;
}

float FastSqrt(float v)
{
    std::int32_t i = 0;
    std::memcpy(&i, &v, sizeof(i));
    // Unsigned arithmetic gives the same bits as the wrapping subtraction, without the
    // signed overflow that negative input would cause.
    const std::uint32_t j = INVERSE_ROOT_MAGIC - static_cast<std::uint32_t>(i >> 1);
    float fInverseRoot = 0.0f;
    std::memcpy(&fInverseRoot, &j, sizeof(fInverseRoot));
    // The bit trick estimates the inverse root and is not refined, so the result is approximate:
    // an input of 4 gives about 2.07. An input of 0 gives a tiny non-zero value, which the floor
    // below turns into 0.
    const float r = 1.0f / fInverseRoot;
    if (r > -FAST_SQRT_FLOOR && r < FAST_SQRT_FLOOR)
        return 0.0f;
    return r;
}

void BuildRoutePath(const AArray<D3DXVECTOR3>& aPoints, AArray<D3DXVECTOR4>& aPath, float fCornerRatio,
                    int nCurveSteps, int nStraightSteps)
{
    aPath.RemoveAll();
    const int n = aPoints.GetCount();
    if (n == 0)
        return;
    CRoutePathWriter writer(aPath);
    writer.Append(aPoints[0]);
    if (n == 1)
        return;
    if (n == 2)
    {
        writer.AppendStraight(aPoints[0], aPoints[1], nStraightSteps);
        writer.ScaleDistances();
        return;
    }
    // Each corner is cut at fraction f of both its legs. The ratio should stay within 0 to 1: at 1
    // neighbouring arcs meet halfway along their leg, and beyond that the straight runs would go
    // backwards.
    const float f = fCornerRatio / 2.0f;
    D3DXVECTOR3 afterCorner;
    for (int i = 1; i <= n - 2; ++i)
    {
        const D3DXVECTOR3& previous = aPoints[i - 1];
        const D3DXVECTOR3& corner = aPoints[i];
        const D3DXVECTOR3& next = aPoints[i + 1];
        const D3DXVECTOR3 start = previous + (corner - previous) * f;
        const D3DXVECTOR3 beforeCorner = corner + (previous - corner) * f;
        afterCorner = corner + (next - corner) * f;
        // AppendStraight does not write its start point; from the second corner on, that point is
        // the end of the previous arc and already in the path. Points (0,0), (10,0), (10,10) with
        // ratio 0.5 and one straight step give (0,0), (5,0), (7.5,0), then the arc to (10,2.5).
        writer.AppendStraight(start, beforeCorner, nStraightSteps);
        writer.AppendCurve(beforeCorner, corner, afterCorner, nCurveSteps);
    }
    writer.AppendStraight(afterCorner, aPoints[n - 1], nStraightSteps);
    writer.ScaleDistances();
}
