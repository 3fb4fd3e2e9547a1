/*
 * Exposes hull and cloth geometry as counts, strides and raw pointers, and turns the caller's
 * triangle meshes and height samples into collision data. The hull and cloth queries copy no
 * geometry: they point into the mesh's own vectors. The skeleton and heightfield constructors do
 * the opposite, reading the caller's strided memory once and keeping just what they derive from
 * it.
 */
#include "platform/physx/NxMeshes.h"

#include <algorithm>
#include <cstring>

NxU32 NxConvexMesh::getCount(NxU32 nSubmesh, NxInternalArray array) const
{
    // There is one submesh, number 0; another number counts no elements and has a null base.
    if (nSubmesh != 0)
        return 0;
    // Indices lie flat, three to a triangle, so 36 of them count as 12 triangles.
    return array == NX_ARRAY_VERTICES ? static_cast<NxU32>(m_aVertices.size()) : static_cast<NxU32>(m_aTriangles.size() / 3);
}

const void* NxConvexMesh::getBase(NxU32 nSubmesh, NxInternalArray array) const
{
    if (nSubmesh != 0)
        return nullptr;
    return array == NX_ARRAY_VERTICES ? static_cast<const void*>(m_aVertices.data()) : m_aTriangles.data();
}

NxU32 NxConvexMesh::getStride(NxU32 nSubmesh, NxInternalArray array) const
{
    return array == NX_ARRAY_VERTICES ? sizeof(NxVec3) : 3 * sizeof(NxU32);
}

bool NxConvexMesh::saveToDesc(NxConvexMeshDesc& desc) const
{
    desc.numVertices = static_cast<NxU32>(m_aVertices.size());
    desc.numTriangles = static_cast<NxU32>(m_aTriangles.size() / 3);
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    // Borrowed pointers: they hold while the mesh lives and its vectors stay unchanged.
    desc.points = m_aVertices.data();
    desc.triangles = m_aTriangles.data();
    desc.flags = 0;
    return true;
}

bool NxClothMesh::saveToDesc(NxClothMeshDesc& desc) const
{
    // Resets the fields that are not assigned below, so nothing from an earlier use of the
    // description survives.
    desc = NxClothMeshDesc();
    desc.numVertices = static_cast<NxU32>(m_aPoints.size());
    desc.numTriangles = static_cast<NxU32>(m_aTriangles.size() / 3);
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    desc.points = m_aPoints.data();
    desc.triangles = m_aTriangles.data();
    return true;
}

NxCCDSkeleton::NxCCDSkeleton(const NxSimpleTriangleMesh& mesh)
{
    // Without points the radius stays 0.
    if (!mesh.points || mesh.numVertices == 0)
        return;
    // An inside-out box, so the first vertex sets both corners.
    NxVec3 vMin(NX_MAX_REAL, NX_MAX_REAL, NX_MAX_REAL);
    NxVec3 vMax(-NX_MAX_REAL, -NX_MAX_REAL, -NX_MAX_REAL);
    for (NxU32 i = 0; i < mesh.numVertices; ++i)
    {
        NxVec3 v;
        // The stride is in bytes and may exceed a vertex, so points can sit among other data;
        // copying bytes also needs no alignment.
        std::memcpy(&v, static_cast<const NxU8*>(mesh.points) + static_cast<std::size_t>(i) * mesh.pointStrideBytes, sizeof(v));
        vMin = {std::min(vMin.x, v.x), std::min(vMin.y, v.y), std::min(vMin.z, v.z)};
        vMax = {std::max(vMax.x, v.x), std::max(vMax.y, v.y), std::max(vMax.z, v.z)};
    }
    // A box of 4 x 2 x 1 gives 0.5.
    m_fInnerRadius = 0.5f * std::min({vMax.x - vMin.x, vMax.y - vMin.y, vMax.z - vMin.z});
}

NxHeightField::NxHeightField(const NxHeightFieldDesc& desc) : m_nRows(desc.nbRows), m_nColumns(desc.nbColumns)
{
    const std::size_t nCount = static_cast<std::size_t>(m_nRows) * m_nColumns;
    m_aHeights.resize(nCount);
    // Takes the leading 16 bits of each sample and steps over the rest by the stride.
    for (std::size_t i = 0; i < nCount; ++i)
        std::memcpy(&m_aHeights[i], static_cast<const NxU8*>(desc.samples) + i * desc.sampleStride, sizeof(NxI16));
    // With 2 rows and 3 columns, the height at row 0, column 2 moves from index 2 to index 2 x 2 +
    // 0 = 4.
    m_aColumnMajor.resize(nCount);
    for (NxU32 r = 0; r < m_nRows; ++r)
        for (NxU32 c = 0; c < m_nColumns; ++c)
            m_aColumnMajor[static_cast<std::size_t>(c) * m_nRows + r] = getHeight(r, c);
    const auto [itMin, itMax] = std::minmax_element(m_aHeights.begin(), m_aHeights.end());
    m_nMin = *itMin;
    m_nMax = *itMax;
}
