#include "platform/physx/NxUtilLib.h"

namespace
{
// Corner i has x = +extent when bit 0 is set, y with bit 1, z with bit 2.
constexpr NxU32 kBoxTriangles[36] = {
    0, 2, 3, 0, 3, 1, // -z
    4, 5, 7, 4, 7, 6, // +z
    0, 1, 5, 0, 5, 4, // -y
    2, 6, 7, 2, 7, 3, // +y
    0, 4, 6, 0, 6, 2, // -x
    1, 3, 7, 1, 7, 5, // +x
};
} // namespace

bool NxUtilLib::NxComputeBoxPoints(const NxBox& box, NxVec3* pPoints) const
{
    if (!pPoints)
        return false;
    for (int i = 0; i < 8; ++i)
    {
        const NxVec3 v((i & 1) ? box.extents.x : -box.extents.x, (i & 2) ? box.extents.y : -box.extents.y,
                       (i & 4) ? box.extents.z : -box.extents.z);
        pPoints[i] = box.rot * v + box.center;
    }
    return true;
}

const NxU32* NxUtilLib::NxGetBoxTriangles() const
{
    return kBoxTriangles;
}

NxUtilLib* NxGetUtilLib()
{
    static NxUtilLib utilLib;
    return &utilLib;
}
