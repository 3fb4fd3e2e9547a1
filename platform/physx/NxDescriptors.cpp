/*
 * Checks descriptors before anything is built from them, and works out joint frames from
 * world-space anchors and axes. Derived descriptors run their base's check first and then add
 * their own ranges. Most ranges are written as comparisons that must hold, so a NaN fails them.
 * The joint setters read the actors' poses at the moment of the call, so the actors must be set
 * and placed beforehand.
 */
#include "platform/physx/NxDescriptors.h"

#include "platform/physx/NxActor.h"

#include <cmath>
#include <cstring>

namespace
{
bool IsUnit(const NxVec3& v)
{
    return v.isFinite() && std::fabs(v.magnitude() - 1.0f) < 1e-3f;
}

// The value only has to be finite here, because its allowed range depends on the joint.
bool IsValidLimit(const NxJointLimitDesc& limit)
{
    return std::isfinite(limit.value) && limit.restitution >= 0.0f && limit.restitution <= 1.0f &&
           limit.hardness >= 0.0f && limit.hardness <= 1.0f;
}

// Some vector at right angles to a unit axis.
NxVec3 Perpendicular(const NxVec3& vAxis)
{
    // Crossing with x would come close to zero for an axis near x, so y takes over from 0.9 on.
    // For the axis (0, 0, 1) the first cross gives (0, -1, 0) and the second (-1, 0, 0), which is
    // again of unit length.
    NxVec3 v = std::fabs(vAxis.x) < 0.9f ? NxVec3(1.0f, 0.0f, 0.0f).cross(vAxis) : NxVec3(0.0f, 1.0f, 0.0f).cross(vAxis);
    v.normalize();
    return v.cross(vAxis);
}
} // namespace

bool NxMaterialDesc::isValid() const
{
    return dynamicFriction >= 0.0f && staticFriction >= 0.0f && restitution >= 0.0f && restitution <= 1.0f;
}

bool NxShapeDesc::isValid() const
{
    // A negative skin width means unset and passes; NaN fails both halves of the test.
    return localPose.isFinite() && (skinWidth < 0.0f || std::isfinite(skinWidth));
}

bool NxSphereShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && std::isfinite(radius) && radius > 0.0f;
}

bool NxBoxShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && dimensions.isFinite() && dimensions.x > 0.0f && dimensions.y > 0.0f &&
           dimensions.z > 0.0f;
}

bool NxCapsuleShapeDesc::isValid() const
{
    // A height of 0 is allowed and leaves just the two round ends, a sphere.
    return NxShapeDesc::isValid() && std::isfinite(radius) && std::isfinite(height) && radius > 0.0f && height >= 0.0f;
}

bool NxConvexShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && meshData != nullptr;
}

bool NxHeightFieldShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && heightField != nullptr && heightScale > 0.0f && rowScale > 0.0f && columnScale > 0.0f &&
           std::isfinite(heightScale) && std::isfinite(rowScale) && std::isfinite(columnScale);
}

bool NxBodyDesc::isValid() const
{
    // A mass of 0 passes here because the actor's density may supply it; NxActorDesc checks that
    // one of the two does.
    return std::isfinite(mass) && mass >= 0.0f && linearVelocity.isFinite() && angularVelocity.isFinite() &&
           linearDamping >= 0.0f && angularDamping >= 0.0f;
}

bool NxActorDesc::isValid() const
{
    if (!globalPose.isFinite() || shapes.empty() || !std::isfinite(density) || density < 0.0f)
        return false;
    for (const NxShapeDesc* pShape : shapes)
        if (!pShape || !pShape->isValid())
            return false;
    // Without a body the actor is static and needs no mass. With one, a density of 0 and a body
    // mass of 0 are refused together.
    if (!body)
        return true;
    return body->isValid() && (density > 0.0f || body->mass > 0.0f);
}

bool NxSceneDesc::isValid() const
{
    return gravity.isFinite() && maxTimestep > 0.0f && maxIter > 0;
}

bool NxJointDesc::isValid() const
{
    // Refuses a joint from an actor to itself, and also one with both actors null. A single null
    // actor stands for the world.
    if (actor[0] == actor[1])
        return false;
    // Both sides need a unit axis and a unit normal at right angles to it, with a tolerance of
    // 0.001 for rounding.
    for (int i = 0; i < 2; ++i)
        if (!IsUnit(localAxis[i]) || !IsUnit(localNormal[i]) || std::fabs(localAxis[i].dot(localNormal[i])) > 1e-3f ||
            !localAnchor[i].isFinite())
            return false;
    return maxForce > 0.0f && maxTorque > 0.0f;
}

void NxJointDesc::setGlobalAnchor(const NxVec3& vAnchor)
{
    // Each actor gets the same world point in its own frame; the world's side keeps it unchanged.
    for (int i = 0; i < 2; ++i)
        localAnchor[i] = actor[i] ? actor[i]->getGlobalPose().inverseRT() * vAnchor : vAnchor;
}

void NxJointDesc::setGlobalAxis(const NxVec3& vAxis)
{
    NxVec3 vUnit = vAxis;
    // An axis of zero length has no direction, so the axes and normals already set are kept.
    if (vUnit.normalize() == 0.0f)
        return;
    // Both sides share one world-space normal, so their frames line up in the pose the actors have
    // now.
    const NxVec3 vNormal = Perpendicular(vUnit);
    for (int i = 0; i < 2; ++i)
    {
        // The transpose of a rotation is its inverse, which takes a world direction into the
        // actor's frame.
        const NxMat33 toLocal = actor[i] ? actor[i]->getGlobalOrientation().transposed() : NxMat33();
        localAxis[i] = toLocal * vUnit;
        localNormal[i] = toLocal * vNormal;
    }
}

bool NxSphericalJointDesc::isValid() const
{
    if (!NxJointDesc::isValid() || !IsUnit(swingAxis))
        return false;
    // The limits must be well formed even when switched off, but their order and the swing's sign
    // count only once the flag enables them. Equal low and high twist values are accepted.
    return IsValidLimit(twistLimit.low) && IsValidLimit(twistLimit.high) && IsValidLimit(swingLimit) &&
           (!(flags & NX_SJF_TWIST_LIMIT_ENABLED) || twistLimit.low.value <= twistLimit.high.value) &&
           (!(flags & NX_SJF_SWING_LIMIT_ENABLED) || swingLimit.value >= 0.0f);
}

bool NxRevoluteJointDesc::isValid() const
{
    return NxJointDesc::isValid() && IsValidLimit(limit.low) && IsValidLimit(limit.high) &&
           (!(flags & NX_RJF_LIMIT_ENABLED) || limit.low.value <= limit.high.value);
}

bool NxClothDesc::isValid() const
{
    return clothMesh != nullptr && globalPose.isFinite() && thickness >= 0.0f && density > 0.0f && bendingStiffness >= 0.0f &&
           bendingStiffness <= 1.0f && stretchingStiffness > 0.0f && stretchingStiffness <= 1.0f && dampingCoefficient >= 0.0f &&
           dampingCoefficient <= 1.0f && friction >= 0.0f && friction <= 1.0f && pressure >= 0.0f && tearFactor > 1.0f &&
           solverIterations > 0;
}

bool NxSimpleTriangleMesh::isValid() const
{
    if (numVertices == 0 || !points || pointStrideBytes < 12)
        return false;
    // The smallest stride holds three indices: 6 bytes at 16 bits each, 12 bytes at 32. No
    // triangles at all is fine here, but the cloth's check refuses it.
    return numTriangles == 0 || (triangles && triangleStrideBytes >= ((flags & NX_MF_16_BIT_INDICES) ? 6u : 12u));
}

bool NxConvexMeshDesc::isValid() const
{
    // The upper limit is the same as the one NxConvexMesh::load sets on its vertex count.
    if (numVertices < 3 || numVertices > 65535 || !points || pointStrideBytes < 12)
        return false;
    // When the hull is to be computed the points are enough, so the triangles are not looked at.
    if (flags & NX_CF_COMPUTE_CONVEX)
        return true;
    return numTriangles > 0 && triangles && triangleStrideBytes >= ((flags & NX_CF_16_BIT_INDICES) ? 6u : 12u);
}

bool NxClothMeshDesc::isValid() const
{
    // The base check must come first: it makes sure the triangle pointer and stride are usable
    // before the loop reads through them.
    if (!NxSimpleTriangleMesh::isValid() || numTriangles == 0)
        return false;
    // Every index names a point.
    const bool b16 = (flags & NX_MF_16_BIT_INDICES) != 0;
    for (NxU32 t = 0; t < numTriangles; ++t)
        for (NxU32 k = 0; k < 3; ++k)
        {
            const NxU8* p = static_cast<const NxU8*>(triangles) + static_cast<std::size_t>(t) * triangleStrideBytes;
            NxU32 n = 0;
            if (b16)
            {
                NxU16 n16;
                std::memcpy(&n16, p + k * 2, 2);
                n = n16;
            }
            else
                std::memcpy(&n, p + k * 4, 4);
            if (n >= numVertices)
                return false;
        }
    return true;
}

bool NxHeightFieldDesc::isValid() const
{
    // Two rows and two columns are the least that enclose one cell.
    return nbRows >= 2 && nbColumns >= 2 && samples != nullptr && sampleStride >= sizeof(NxHeightFieldSample) &&
           format == NX_HF_S16_TM;
}
