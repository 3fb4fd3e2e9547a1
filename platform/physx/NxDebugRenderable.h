#pragma once
// What the scene draws for debugging: points, lines and triangles in world space with 0xAARRGGBB
// colours, rebuilt by each getDebugRenderable call.

#include "platform/physx/NxFoundation.h"

#include <vector>

struct NxDebugPoint
{
    NxVec3 p;
    NxU32 color = 0;
};

struct NxDebugLine
{
    NxVec3 p0;
    NxVec3 p1;
    NxU32 color = 0;
};

struct NxDebugTriangle
{
    NxVec3 p0;
    NxVec3 p1;
    NxVec3 p2;
    NxU32 color = 0;
};

class NxDebugRenderable
{
public:
    NxU32 getNbPoints() const { return static_cast<NxU32>(points.size()); }
    const NxDebugPoint* getPoints() const { return points.data(); }
    NxU32 getNbLines() const { return static_cast<NxU32>(lines.size()); }
    const NxDebugLine* getLines() const { return lines.data(); }
    NxU32 getNbTriangles() const { return static_cast<NxU32>(triangles.size()); }
    const NxDebugTriangle* getTriangles() const { return triangles.data(); }
    void clear()
    {
        points.clear();
        lines.clear();
        triangles.clear();
    }

    std::vector<NxDebugPoint> points;
    std::vector<NxDebugLine> lines;
    std::vector<NxDebugTriangle> triangles;
};
