/*
 * Cooks point sets into convex meshes for loading and scaling alike, and writes the mesh's
 * vertices back as a 16-bit count followed by the points.
 */
#include "physics/PhysicsConvexShape.h"

#include "physics/PhysicsStream.h"
#include "platform/physx/NxCooking.h"
#include "platform/physx/NxMeshes.h"
#include "platform/physx/NxPhysicsSDK.h"
#include "platform/physx/NxStream.h"
#include "system/foundation/files/CryptedFile.h"

std::shared_ptr<NxConvexMesh> CPhysicsConvexShape::CookMesh(const std::vector<NxVec3>& aPoints, NxPhysicsSDK* pSDK)
{
    NxConvexMeshDesc desc;
    desc.numVertices = static_cast<NxU32>(aPoints.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = aPoints.data();
    // The cooker computes the hull itself, so the input needs no faces, and the vertices saved
    // later may differ from the points given.
    desc.flags = NX_CF_COMPUTE_CONVEX;
    NxInitCooking();
    MemoryWriteBuffer cooked;
    if (!NxCookConvexMesh(desc, cooked) || !pSDK)
        return nullptr;
    NxConvexMesh* pMesh = pSDK->createConvexMesh(MemoryReadBuffer(cooked));
    if (!pMesh)
        return nullptr;
    // The SDK pointer is captured, so the SDK must outlive every shape sharing the mesh.
    return std::shared_ptr<NxConvexMesh>(pMesh, [pSDK](NxConvexMesh* p) { pSDK->releaseConvexMesh(*p); });
}

void CPhysicsConvexShape::Cook(const std::vector<NxVec3>& aPoints, NxPhysicsSDK* pSDK)
{
    m_pMesh = CookMesh(aPoints, pSDK);
}

bool CPhysicsConvexShape::LoadSize(CCryptedFile& file, NxPhysicsSDK* pSDK)
{
    short nCount = 0;
    file.ReadShort(nCount);
    // Read as unsigned: a stored -1 means 65535 points, which then need 786420 bytes to pass the
    // check.
    const DWORD nPoints = static_cast<unsigned short>(nCount);
    if (!PhysicsStream::CountFits(file, nPoints, 12))
        return false;
    std::vector<NxVec3> aPoints(nPoints);
    for (NxVec3& v : aPoints)
        v = PhysicsStream::ReadVec(file);
    Cook(aPoints, pSDK);
    return true;
}

void CPhysicsConvexShape::SaveSize(CCryptedFile& file) const
{
    const NxU32 nCount = m_pMesh ? m_pMesh->getCount(0, NX_ARRAY_VERTICES) : 0;
    file.WriteShort(static_cast<short>(nCount));
    for (NxU32 i = 0; i < nCount; ++i)
        PhysicsStream::WriteVec(file, m_pMesh->getVertices()[i]);
}

bool CPhysicsConvexShape::ScaleSize(float fFactor, NxPhysicsSDK* pSDK)
{
    if (!m_pMesh || !pSDK)
        return false;
    // Works on a copy and takes a new mesh, so clones sharing the old one keep their size.
    std::vector<NxVec3> aPoints = m_pMesh->getVertices();
    for (NxVec3& v : aPoints)
        v = v * fFactor;
    m_pMesh = CookMesh(aPoints, pSDK);
    return true;
}
