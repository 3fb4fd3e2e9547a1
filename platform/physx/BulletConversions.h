#pragma once
// Between the runtime's vectors and poses and Bullet's (the layer's sources only).

#include "platform/physx/NxFoundation.h"

#include <LinearMath/btTransform.h>

inline btVector3 ToBullet(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline NxVec3 FromBullet(const btVector3& v)
{
    return NxVec3(v.x(), v.y(), v.z());
}

inline btMatrix3x3 ToBullet(const NxMat33& m)
{
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]);
}

inline NxMat33 FromBullet(const btMatrix3x3& b)
{
    NxMat33 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = b[r][c];
    return m;
}

inline btTransform ToBullet(const NxMat34& pose)
{
    return btTransform(ToBullet(pose.M), ToBullet(pose.t));
}

inline NxMat34 FromBullet(const btTransform& t)
{
    NxMat34 pose;
    pose.M = FromBullet(t.getBasis());
    pose.t = FromBullet(t.getOrigin());
    return pose;
}

// Bullet colours run 0 to 1 per channel; the debug renderable's are opaque 0xAARRGGBB.
inline NxU32 ToColour(const btVector3& c)
{
    auto channel = [](btScalar f) { return static_cast<NxU32>(btClamped(f, btScalar(0), btScalar(1)) * 255.0f + 0.5f); };
    return 0xFF000000u | (channel(c.x()) << 16) | (channel(c.y()) << 8) | channel(c.z());
}
