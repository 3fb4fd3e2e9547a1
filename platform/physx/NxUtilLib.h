#pragma once
// The runtime's utility library: box corners and triangles, and joint anchors and axes from
// world values.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxFoundation.h"

struct NxBox
{
    NxVec3 center;
    NxVec3 extents;
    NxMat33 rot;
};

class NxUtilLib
{
public:
    // The eight corners: bit 0 of the index picks +x, bit 1 +y, bit 2 +z.
    bool NxComputeBoxPoints(const NxBox& box, NxVec3* pPoints) const;
    // 36 indices into those corners, twelve outward-facing triangles.
    const NxU32* NxGetBoxTriangles() const;
    void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& vAnchor) const { desc.setGlobalAnchor(vAnchor); }
    void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& vAxis) const { desc.setGlobalAxis(vAxis); }
};

NxUtilLib* NxGetUtilLib();
