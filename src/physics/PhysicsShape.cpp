/*
 * Makes shapes by kind and handles the fields common to them, leaving the size to each kind's
 * LoadSize, SaveSize and ScaleSize. A loader passes the kind word to Create, then calls Load for
 * the rest of the record. Ids come from one shared counter, which loading also raises, so new
 * shapes do not collide with loaded ones.
 */
#include "physics/PhysicsShape.h"

#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsCapsuleShape.h"
#include "physics/PhysicsConvexShape.h"
#include "physics/PhysicsIds.h"
#include "physics/PhysicsSphereShape.h"
#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

CPhysicsShape::CPhysicsShape() : m_nId(TakePhysicsId(gNextPhysicsShapeId))
{
}

std::unique_ptr<CPhysicsShape> CPhysicsShape::Create(std::uint32_t nKind)
{
    std::unique_ptr<CPhysicsShape> pShape;
    switch (nKind)
    {
    case KIND_SPHERE:
        pShape = std::make_unique<CPhysicsSphereShape>();
        break;
    case KIND_CAPSULE:
        pShape = std::make_unique<CPhysicsCapsuleShape>();
        break;
    case KIND_BOX:
        pShape = std::make_unique<CPhysicsBoxShape>();
        break;
    case KIND_CONVEX:
        pShape = std::make_unique<CPhysicsConvexShape>();
        break;
    default:
        // Leaves before SetKind below would go through a null pointer.
        return nullptr;
    }
    pShape->SetKind(nKind);
    return pShape;
}

void CPhysicsShape::SetId(std::int32_t nId)
{
    m_nId = nId;
    RaisePhysicsId(gNextPhysicsShapeId, nId);
}

void CPhysicsShape::NewId()
{
    m_nId = TakePhysicsId(gNextPhysicsShapeId);
}

bool CPhysicsShape::Load(CCryptedFile& file, const CString&, unsigned char, NxPhysicsSDK* pSDK)
{
    // The order of reads must match the writes in Save.
    SetId(PhysicsStream::ReadInt(file));
    m_sName = PhysicsStream::ReadText(file);
    m_localPose = PhysicsStream::ReadPose(file);
    m_nMaterialId = PhysicsStream::ReadInt(file);
    return LoadSize(file, pSDK);
}

void CPhysicsShape::Save(CCryptedFile& file, const CString&, unsigned char) const
{
    file.WriteInt(m_nId);
    PhysicsStream::WriteText(file, m_sName);
    PhysicsStream::WritePose(file, m_localPose);
    file.WriteInt(m_nMaterialId);
    SaveSize(file);
}

void CPhysicsShape::Scale(float fFactor, NxPhysicsSDK* pSDK)
{
    // Written as a negation so that a NaN factor is turned away too.
    if (!(fFactor > 0.0f))
        return;
    // The size goes first, so the offset moves only when the size did. With factor 2, a sphere of
    // radius 1 at (0, 3, 0) becomes radius 2 at (0, 6, 0).
    if (ScaleSize(fFactor, pSDK))
        m_localPose.t = m_localPose.t * fFactor;
}
