/*
 * Cooks point and triangle arrays into tagged streams and loads those streams back into meshes.
 * Both forms hold a tag, a point count, the points as three floats, a triangle count and three
 * 32-bit indices per triangle. The cook functions and the load methods must keep to the same
 * order, so a change to one side needs the same change to the other. A load that returns false may
 * leave the mesh partly filled, so such a mesh must not be used.
 */
#include "platform/physx/NxCooking.h"

#include "platform/physx/NxMeshes.h"
#include "platform/physx/NxStream.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cstring>
#include <vector>

namespace
{
// Cooked forms open with their own tags.
constexpr NxU32 kConvexTag = 0x58564e43; // "CNVX"
constexpr NxU32 kClothTag = 0x4854434c;  // "LCTH"
// Far above any render mesh; a larger count is a damaged stream.
constexpr NxU32 kMostClothPoints = 1u << 20;

// The stride lets points sit inside larger vertex records, and copying bytes makes no demand on
// their alignment.
NxVec3 ReadPoint(const void* pBase, NxU32 nStride, NxU32 i)
{
    NxVec3 v;
    std::memcpy(&v, static_cast<const NxU8*>(pBase) + static_cast<std::size_t>(i) * nStride, sizeof(v));
    return v;
}

// Here i counts indices, not triangles, and the stride steps from triangle to triangle. Index 7 is
// corner 1 of triangle 2: with 32-bit indices and a stride of 12 it lies at byte 24 + 4 = 28.
NxU32 ReadIndex(const void* pBase, NxU32 nStride, NxU32 i, bool b16)
{
    const NxU8* p = static_cast<const NxU8*>(pBase) + static_cast<std::size_t>(i / 3) * nStride;
    if (b16)
    {
        NxU16 n;
        std::memcpy(&n, p + (i % 3) * 2, 2);
        return n;
    }
    NxU32 n;
    std::memcpy(&n, p + (i % 3) * 4, 4);
    return n;
}

// The hull's faces as triangle fans over its vertices.
std::vector<NxU32> HullTriangles(const btConvexHullComputer& hull)
{
    std::vector<NxU32> aTriangles;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* pFirst = &hull.edges[hull.faces[f]];
        const int nApex = pFirst->getSourceVertex();
        const btConvexHullComputer::Edge* pEdge = pFirst->getNextEdgeOfFace();
        // The fan starts at the first edge's source and ends at the edge that returns to it. A
        // face 0, 1, 2, 3 gives the triangles 0 1 2 and 0 2 3. The indices name the hull's
        // vertices, not the points that were passed in.
        while (pEdge->getTargetVertex() != nApex)
        {
            aTriangles.insert(aTriangles.end(), {static_cast<NxU32>(nApex), static_cast<NxU32>(pEdge->getSourceVertex()),
                                                 static_cast<NxU32>(pEdge->getTargetVertex())});
            pEdge = pEdge->getNextEdgeOfFace();
        }
    }
    return aTriangles;
}
} // namespace

bool NxInitCooking(NxUserAllocator*, NxUserOutputStream*)
{
    return true;
}

void NxCloseCooking()
{
}

// Nothing is stored until every check has passed, so a false result leaves the stream as it was.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
        return false;
    std::vector<float> aCoords;
    aCoords.reserve(static_cast<std::size_t>(desc.numVertices) * 3);
    for (NxU32 i = 0; i < desc.numVertices; ++i)
    {
        const NxVec3 v = ReadPoint(desc.points, desc.pointStrideBytes, i);
        if (!v.isFinite())
            return false;
        aCoords.insert(aCoords.end(), {v.x, v.y, v.z});
    }
    btConvexHullComputer hull;
    // The stride is in bytes over the tightly packed copy, and the two zeros ask for a hull that
    // is not shrunk.
    hull.compute(aCoords.data(), 3 * sizeof(float), static_cast<int>(desc.numVertices), 0.0f, 0.0f);
    // A flat or smaller hull has no volume to collide with.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    const std::vector<NxU32> aTriangles = HullTriangles(hull);
    stream.storeDword(kConvexTag).storeDword(static_cast<NxU32>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        stream.storeFloat(hull.vertices[i].x()).storeFloat(hull.vertices[i].y()).storeFloat(hull.vertices[i].z());
    stream.storeDword(static_cast<NxU32>(aTriangles.size() / 3));
    for (NxU32 n : aTriangles)
        stream.storeDword(n);
    return true;
}

bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
        return false;
    const bool b16 = (desc.flags & NX_MF_16_BIT_INDICES) != 0;
    stream.storeDword(kClothTag).storeDword(desc.numVertices);
    for (NxU32 i = 0; i < desc.numVertices; ++i)
    {
        const NxVec3 v = ReadPoint(desc.points, desc.pointStrideBytes, i);
        stream.storeFloat(v.x).storeFloat(v.y).storeFloat(v.z);
    }
    stream.storeDword(desc.numTriangles);
    // Indices are stored as 32 bits whatever their width in the source, so the loader needs no
    // flag for it.
    for (NxU32 i = 0; i < desc.numTriangles * 3; ++i)
        stream.storeDword(ReadIndex(desc.triangles, desc.triangleStrideBytes, i, b16));
    return true;
}

bool NxConvexMesh::load(const NxStream& stream)
{
    NxU32 nTag = 0;
    NxU32 nCount = 0;
    // The lower limit matches what cooking accepts. Counts are checked before the arrays are
    // resized, so a damaged stream cannot ask for a huge allocation.
    if (!stream.readDword(nTag) || nTag != kConvexTag || !stream.readDword(nCount) || nCount < 4 || nCount > 65535)
        return false;
    m_aVertices.resize(nCount);
    for (NxVec3& v : m_aVertices)
        if (!stream.readFloat(v.x) || !stream.readFloat(v.y) || !stream.readFloat(v.z))
            return false;
    NxU32 nTriangles = 0;
    // A closed hull of n vertices has at most 2n - 4 triangles, so 6n leaves ample room.
    if (!stream.readDword(nTriangles) || nTriangles > 6 * nCount)
        return false;
    m_aTriangles.resize(static_cast<std::size_t>(nTriangles) * 3);
    for (NxU32& n : m_aTriangles)
        if (!stream.readDword(n) || n >= nCount)
            return false;
    // The average of the vertices lies inside a convex hull, and measuring from it keeps the
    // products small when the hull is far from its origin.
    NxVec3 vCentre;
    for (const NxVec3& v : m_aVertices)
        vCentre = vCentre + v * (1.0f / static_cast<float>(nCount));
    m_fVolume = 0.0f;
    for (std::size_t i = 0; i < m_aTriangles.size(); i += 3)
    {
        const NxVec3 a = m_aVertices[m_aTriangles[i]] - vCentre;
        const NxVec3 b = m_aVertices[m_aTriangles[i + 1]] - vCentre;
        const NxVec3 c = m_aVertices[m_aTriangles[i + 2]] - vCentre;
        // Each triangle and the centre form a tetrahedron of signed volume. For a unit cube,
        // twelve of 1/12 add up to 1.
        m_fVolume += a.dot(b.cross(c)) / 6.0f;
    }
    // The sign depends on which way the triangles wind, and only the size is wanted.
    if (m_fVolume < 0.0f)
        m_fVolume = -m_fVolume;
    return true;
}

bool NxClothMesh::load(const NxStream& stream)
{
    NxU32 nTag = 0;
    NxU32 nCount = 0;
    // An empty mesh is refused, and NxCloth relies on that when it divides the mass by the number
    // of points.
    if (!stream.readDword(nTag) || nTag != kClothTag || !stream.readDword(nCount) || nCount == 0 || nCount > kMostClothPoints)
        return false;
    m_aPoints.resize(nCount);
    for (NxVec3& v : m_aPoints)
        if (!stream.readFloat(v.x) || !stream.readFloat(v.y) || !stream.readFloat(v.z))
            return false;
    NxU32 nTriangles = 0;
    if (!stream.readDword(nTriangles) || nTriangles == 0 || nTriangles > 2 * kMostClothPoints)
        return false;
    m_aTriangles.resize(static_cast<std::size_t>(nTriangles) * 3);
    // The cloth uses these indices directly as node numbers, so one out of range fails the load.
    for (NxU32& n : m_aTriangles)
        if (!stream.readDword(n) || n >= nCount)
            return false;
    return true;
}
