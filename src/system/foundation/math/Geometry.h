#pragma once
// The geometry that gameplay and scene share: angles in the ground plane (XY; Z is height),
// Euler angles to quaternions and matrices, the angle and rotation between two vectors, a
// fast approximate square root, ground distance, on-screen visibility, segment crossing and
// the rounded path the route display draws. Angles are radians. Quaternions and matrices
// follow the extension library: row vectors, and rotations about X, then Y, then Z.

#include "platform/d3d9/Math.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Vector.h"

#include <cmath>

// A screen rectangle with a depth range; every bound is inclusive.
struct SScreenRect
{
    float fLeft = 0.0f;
    float fTop = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    float fMinDepth = 0.0f;
    float fMaxDepth = 1.0f;
};

// Whether p1-p2 and q1-q2 cross in the ground plane; the crossing is written on true. Nearly
// parallel segments and crossings at or next to an end point (absolute tolerance 0.00005) do
// not count.
bool SegmentIntersect2D(const VECTOR& p1, const VECTOR& p2, const VECTOR& q1, const VECTOR& q2,
                        D3DXVECTOR2& vCrossing);

// The turn from direction a to direction b, not wrapped: in (-2 pi, 2 pi).
float AngleBetween2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b);
float AngleBetween2D(float ax, float ay, float bx, float by);
// The same angle in [-pi, pi].
float WrapAngle(float fAngle);
// Takes whole steps of fStep (> 0) off fAngle until it is at most fStep. A magnitude so large
// that a step no longer changes it, or an infinite one, ends at once instead of looping.
inline float ReduceBySteps(float fAngle, float fStep);
// From a to b by the fraction t, the shorter way around the circle.
float AngleLerp(float a, float b, float t);

D3DXQUATERNION EulerToQuaternion(const VECTOR& vAngles);
// The rotation q about the centre point.
void QuaternionToMatrix(D3DXMATRIX& out, const D3DXQUATERNION& q, const D3DXVECTOR3& vCentre);
void EulerToMatrix(D3DXMATRIX& out, const VECTOR& vAngles, const D3DXVECTOR3& vCentre);

// Whether the model-space point projects into the rectangle through the world matrix and the
// current camera, and lies no farther than fMaxDistance from the eye. False without a camera.
bool IsPointVisibleInRect(const SScreenRect& rect, const D3DXMATRIX& world, D3DXVECTOR3 vEye,
                          float fMaxDistance, const D3DXVECTOR3& vPoint);

// In [0, pi]; 0 when either vector has no length.
double AngleBetweenVectors(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
// The rotation that turns the direction a into b. Opposite directions turn about an axis
// perpendicular to a.
D3DXQUATERNION RotationBetweenVectors(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
// Turns v in place; a positive angle turns +x towards +y.
VECTOR& RotateAroundZ(VECTOR& v, float fAngle);

// An estimate of sqrt(v) from the inverse-root bit trick without refinement: up to about
// 3.6 percent off (FastSqrt(1) = 1.0350). Meant for distances where that error is acceptable;
// negative input gives no meaningful result.
float FastSqrt(float v);
// Distance in the ground plane; heights are ignored.
inline float PointDistance(VECTOR a, VECTOR b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The rounded route path through a polyline: straight runs between the corners, each corner
// cut by ratio / 2 of its adjacent segments and replaced by a Hermite arc. Each output point
// is (x, y, z, d) with d one tenth of the distance travelled along the path.
void BuildRoutePath(const AArray<D3DXVECTOR3>& aPoints, AArray<D3DXVECTOR4>& aPath, float fCornerRatio,
                    int nCurveSteps, int nStraightSteps);

// The steps themselves, for an angle that takes at least one.
float ReduceByWholeSteps(float fAngle, float fStep);

float ReduceBySteps(float fAngle, float fStep)
{
    return fAngle > fStep ? ReduceByWholeSteps(fAngle, fStep) : fAngle;
}
