/*
 * Holds a convex hull as cooked points and triangle indices, with an offset that is added only
 * when the mesh is built. A stored record has the offset and points but no triangles, so reading
 * cooks the hull again. Only the offset has a saved copy; the points are scaled in place and a
 * restore leaves them alone.
 */
#include "physics/bounding/BoundingConvexHull.h"

#include "physics/PhysicsConvexShape.h"
#include "physics/PhysicsStream.h"
#include "platform/physx/NxMeshes.h"
#include "system/foundation/files/CryptedFile.h"

void CBoundingConvexHull::Scale(float fFactor)
{
    if (!(fFactor > 0.0f))
        return;
    // Uniform scaling keeps the hull's shape, so the triangle indices stay valid without cooking
    // again.
    for (NxVec3& p : m_aPoints)
        p = p * fFactor;
    m_vOffset = m_vOffset * fFactor;
    m_vSavedOffset = m_vSavedOffset * fFactor;
    RebuildDrawing();
}

void CBoundingConvexHull::RestoreSaved()
{
    m_vOffset = m_vSavedOffset;
    RebuildDrawing();
}

void CBoundingConvexHull::Write(CCryptedFile& file) const
{
    PhysicsStream::WriteVec(file, m_vOffset);
    file.WriteDWord(static_cast<DWORD>(m_aPoints.size()));
    for (const NxVec3& p : m_aPoints)
        PhysicsStream::WriteVec(file, p);
}

void CBoundingConvexHull::Cook(const std::vector<NxVec3>& aPoints, NxPhysicsSDK* pSDK)
{
    // Cleared first, so a failed cook leaves an empty hull and not the old one.
    m_aPoints.clear();
    m_aTriangles.clear();
    // The mesh is needed only for its vertices and triangles; it goes back to the SDK here.
    const std::shared_ptr<NxConvexMesh> pMesh = CPhysicsConvexShape::CookMesh(aPoints, pSDK);
    if (!pMesh)
        return;
    m_aPoints = pMesh->getVertices();
    // This pointer belongs to the mesh, so the indices are copied out while pMesh is alive.
    const auto* pTriangles = static_cast<const NxU32*>(pMesh->getBase(0, NX_ARRAY_TRIANGLES));
    for (NxU32 i = 0; i < pMesh->getCount(0, NX_ARRAY_TRIANGLES) * 3; ++i)
        m_aTriangles.push_back(static_cast<std::uint16_t>(pTriangles[i]));
}

bool CBoundingConvexHull::ReadRecord(CCryptedFile& file, NxPhysicsSDK* pSDK)
{
    m_vOffset = PhysicsStream::ReadVec(file);
    const DWORD nCount = PhysicsStream::ReadDWord(file);
    // Checked before the count sizes the vector. A point is three 4-byte floats, so 10 points need
    // 120 bytes.
    if (!PhysicsStream::CountFits(file, nCount, 12))
        return false;
    std::vector<NxVec3> aPoints(nCount);
    for (NxVec3& p : aPoints)
        p = PhysicsStream::ReadVec(file);
    Cook(aPoints, pSDK);
    return true;
}

void CBoundingConvexHull::BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const
{
    for (const NxVec3& p : m_aPoints)
        aVertices.push_back(MakeVertex(p + m_vOffset));
    // Each triangle is emitted backwards, (0,1,2) as 2, 1, 0, which reverses its winding.
    for (std::size_t i = 0; i + 2 < m_aTriangles.size(); i += 3)
        for (std::size_t k : {i + 2, i + 1, i})
            aIndices.push_back(m_aTriangles[k]);
}
