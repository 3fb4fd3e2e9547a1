/*
 * Holds a physics description: its materials, actors, joints, cloths and bounding volumes, which
 * it reads, writes, copies, moves and scales as one. The lists refer to each other by id and not
 * by pointer: shapes name materials, joints name actors, cloths and volumes name shapes.
 * CreatePhysicsObject builds a runtime object by copying a description under fresh ids and then
 * keeping the actors of one role. Load and Save must agree on list order and version limits.
 */
#include "physics/PhysicsObjectBase.h"

#include "physics/PhysicsHandler.h"
#include "physics/PhysicsPose.h"
#include "physics/PhysicsStream.h"
#include "platform/d3d9/Device.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <map>

namespace
{
// Both limits are exclusive: cloths are in the data from version 58 on, the group from 114 on.
constexpr BYTE kVersionCloths = 57;
constexpr BYTE kVersionGroup = 113;
// The fewest bytes of one record of each list: a material, an actor, a joint, a cloth and a
// volume entry.
constexpr DWORD kShortestMaterial = 4 + 1 + 12;
constexpr DWORD kShortestActor = 4 + 1 + 48 + 4 + 4 + 4;
// 25 bytes: kind, id, at least one byte of name, two actor ids, then force and torque. That is the
// short layout; the full one adds six vectors, so this minimum holds for both.
constexpr DWORD kShortestJoint = 4 + 4 + 1 + 8 + 8;
constexpr DWORD kShortestCloth = 4 + 1 + 4 + 48 + 32 + 7 + 4;
constexpr DWORD kShortestVolume = 4 + 4 + 16;
} // namespace

// Clear leaves the volumes in place, so they are dropped separately here.
CPhysicsObjectBase::~CPhysicsObjectBase()
{
    Clear();
    m_volumes.clear();
}

void CPhysicsObjectBase::Clear()
{
    m_aActors.clear();
    m_aMaterials.clear();
    m_aJoints.clear();
    m_aCloths.clear();
}

CPhysicsActor* CPhysicsObjectBase::GetActor(int i) const
{
    return i >= 0 && i < GetActorCount() ? m_aActors[static_cast<std::size_t>(i)].get() : nullptr;
}

// A linear search that returns the first match, or null. The pointer belongs to the list and dies
// with its entry.
CPhysicsActor* CPhysicsObjectBase::FindActorById(std::int32_t nId) const
{
    for (const auto& pActor : m_aActors)
        if (pActor->GetId() == nId)
            return pActor.get();
    return nullptr;
}

void CPhysicsObjectBase::SetVolume(std::int32_t nShapeId, std::unique_ptr<CBoundingObject> pVolume)
{
    m_volumes[nShapeId] = std::move(pVolume);
}

NxPhysicsSDK* CPhysicsObjectBase::GetSDK() const
{
    return m_pHandler ? m_pHandler->GetSDK() : nullptr;
}

// Returns false in every case, so a caller can log the reason and leave Load in one statement.
bool CPhysicsObjectBase::Fail(const char* pszReason) const
{
    CoreLog(LOG_KERNEL, 1, "CPhysicsObjectBase::Load: %s", pszReason);
    return false;
}

// The mesh argument is not used. The cast picks the overload below; a bare nullptr would fit both
// and be ambiguous.
bool CPhysicsObjectBase::Load(CCryptedFile* pFile, const CString& sPath, BYTE nVersion, CHierarchyMesh*)
{
    return Load(pFile, sPath, nVersion, static_cast<const IPhysicsModel*>(nullptr));
}

// The lists follow each other without markers, so they must be read in this order. A failure
// returns at once and keeps the records read so far, so after false the object may be partly
// filled.
bool CPhysicsObjectBase::Load(CCryptedFile* pFile, const CString& sPath, BYTE nVersion, const IPhysicsModel* pModel)
{
    if (!pFile)
        return Fail("no file");
    CCryptedFile& file = *pFile;
    Clear();
    NxPhysicsSDK* pSDK = GetSDK();
    const DWORD nMaterials = PhysicsStream::ReadDWord(file);
    // Each count is checked against the shortest possible record before its loop: 1000 materials
    // need at least 17000 bytes, so a count too large for the data is refused before any record is
    // made.
    if (!PhysicsStream::CountFits(file, nMaterials, kShortestMaterial))
        return Fail("material count beyond the data");
    for (DWORD i = 0; i < nMaterials; ++i)
    {
        auto pMaterial = std::make_unique<CPhysicsMaterial>();
        pMaterial->Load(file);
        m_aMaterials.push_back(std::move(pMaterial));
    }
    const DWORD nActors = PhysicsStream::ReadDWord(file);
    if (!PhysicsStream::CountFits(file, nActors, kShortestActor))
        return Fail("actor count beyond the data");
    for (DWORD i = 0; i < nActors; ++i)
    {
        auto pActor = std::make_unique<CPhysicsActor>();
        CString sError;
        if (!pActor->Load(file, sPath, nVersion, pSDK, pModel, sError))
            return Fail(sError);
        // An actor joins the list only after it has loaded fully; a failed one is destroyed on
        // return.
        m_aActors.push_back(std::move(pActor));
    }
    const DWORD nJoints = PhysicsStream::ReadDWord(file);
    if (!PhysicsStream::CountFits(file, nJoints, kShortestJoint))
        return Fail("joint count beyond the data");
    for (DWORD i = 0; i < nJoints; ++i)
    {
        auto pJoint = std::make_unique<CPhysicsJoint>();
        if (!pJoint->Load(file, nVersion))
            return Fail("unknown joint kind");
        m_aJoints.push_back(std::move(pJoint));
    }
    // Older data has no cloth count at all, so reading one would take the volume count in its
    // place.
    if (nVersion > kVersionCloths)
    {
        const DWORD nCloths = PhysicsStream::ReadDWord(file);
        if (!PhysicsStream::CountFits(file, nCloths, kShortestCloth))
            return Fail("cloth count beyond the data");
        for (DWORD i = 0; i < nCloths; ++i)
        {
            auto pCloth = std::make_unique<CPhysicsCloth>();
            pCloth->Load(file, sPath, nVersion, pSDK, pModel);
            m_aCloths.push_back(std::move(pCloth));
        }
    }
    const DWORD nVolumes = PhysicsStream::ReadDWord(file);
    if (!PhysicsStream::CountFits(file, nVolumes, kShortestVolume))
        return Fail("volume count beyond the data");
    for (DWORD i = 0; i < nVolumes; ++i)
    {
        const DWORD nKind = PhysicsStream::ReadDWord(file);
        const std::int32_t nShapeId = PhysicsStream::ReadInt(file);
        // The volumes draw on the process's device, when there is one.
        std::unique_ptr<CBoundingObject> pVolume = CBoundingObject::Create(nKind, gpD3DDevice);
        if (!pVolume)
            return Fail("unknown volume kind");
        if (!pVolume->Read(file, pSDK))
            return Fail("hull point count beyond the data");
        // Volumes are keyed by shape id: a second one for the same shape replaces the first.
        SetVolume(nShapeId, std::move(pVolume));
    }
    // For older data the group keeps the value it had before the load.
    if (nVersion > kVersionGroup)
        m_nGroup = PhysicsStream::ReadInt(file);
    return true;
}

// Mirrors Load, including the version limits around the cloths and the group. A null file writes
// nothing.
void CPhysicsObjectBase::Save(CCryptedFile* pFile, const CString& sPath, BYTE nVersion) const
{
    if (!pFile)
        return;
    CCryptedFile& file = *pFile;
    file.WriteDWord(static_cast<DWORD>(m_aMaterials.size()));
    for (const auto& pMaterial : m_aMaterials)
        pMaterial->Save(file);
    file.WriteDWord(static_cast<DWORD>(m_aActors.size()));
    for (const auto& pActor : m_aActors)
        pActor->Save(file, sPath, nVersion);
    file.WriteDWord(static_cast<DWORD>(m_aJoints.size()));
    for (const auto& pJoint : m_aJoints)
        pJoint->Save(file, nVersion);
    if (nVersion > kVersionCloths)
    {
        file.WriteDWord(static_cast<DWORD>(m_aCloths.size()));
        for (const auto& pCloth : m_aCloths)
            pCloth->Save(file, sPath, nVersion);
    }
    file.WriteDWord(static_cast<DWORD>(m_volumes.size()));
    for (const auto& [nShapeId, pVolume] : m_volumes)
    {
        file.WriteDWord(pVolume->GetKind());
        file.WriteInt(nShapeId);
        pVolume->Write(file);
    }
    if (nVersion > kVersionGroup)
        file.WriteInt(m_nGroup);
}

void CPhysicsObjectBase::CopyFrom(const CPhysicsObjectBase& other)
{
    // Copying onto itself would have Clear empty the very lists to be copied.
    if (&other == this)
        return;
    Clear();
    m_nKind = other.m_nKind;
    m_pHandler = other.m_pHandler;
    m_nGroup = other.m_nGroup;
    m_nDynamicFlag = other.m_nDynamicFlag;
    // Maps old ids to new ones. Materials come first because shapes refer to them, and actors and
    // shapes come before the joints and cloths that name them.
    std::map<std::int32_t, std::int32_t> materials;
    for (const auto& pSource : other.m_aMaterials)
    {
        auto pMaterial = std::make_unique<CPhysicsMaterial>(*pSource);
        pMaterial->NewId();
        materials[pSource->GetId()] = pMaterial->GetId();
        m_aMaterials.push_back(std::move(pMaterial));
    }
    std::map<std::int32_t, std::int32_t> actors;
    std::map<std::int32_t, std::int32_t> shapes;
    for (const auto& pSource : other.m_aActors)
    {
        auto pActor = std::make_unique<CPhysicsActor>(*pSource);
        pActor->NewId();
        actors[pSource->GetId()] = pActor->GetId();
        for (const auto& pShape : pActor->GetShapes())
        {
            // The old id must be read before NewId overwrites it, as it is the key under which the
            // cloths look up their shape.
            const std::int32_t nOld = pShape->GetId();
            pShape->NewId();
            shapes[nOld] = pShape->GetId();
            // A material of another description keeps its id.
            if (const auto it = materials.find(pShape->GetMaterialId()); it != materials.end())
                pShape->SetMaterialId(it->second);
        }
        m_aActors.push_back(std::move(pActor));
    }
    // The world id -1 and ids without a copy pass unchanged. If actor 4 was copied as 20, a joint
    // between 4 and -1 becomes one between 20 and -1.
    auto remap = [](const std::map<std::int32_t, std::int32_t>& ids, std::int32_t n) {
        const auto it = ids.find(n);
        return n == -1 || it == ids.end() ? n : it->second;
    };
    for (const auto& pSource : other.m_aJoints)
    {
        auto pJoint = std::make_unique<CPhysicsJoint>(*pSource);
        pJoint->NewId();
        pJoint->SetFirstActorId(remap(actors, pJoint->GetFirstActorId()));
        pJoint->SetSecondActorId(remap(actors, pJoint->GetSecondActorId()));
        m_aJoints.push_back(std::move(pJoint));
    }
    for (const auto& pSource : other.m_aCloths)
    {
        auto pCloth = std::make_unique<CPhysicsCloth>(*pSource);
        pCloth->NewId();
        pCloth->SetAttachedShapeId(remap(shapes, pCloth->GetAttachedShapeId()));
        m_aCloths.push_back(std::move(pCloth));
    }
}

// Moves the description by the matrix on top of its present poses, so calls add up: an actor at x
// = 2 moved by 10 stands at 12, and at 22 after a second call. Joints need no change, since their
// anchors lie in the actors' frames.
void CPhysicsObjectBase::SetPose(const D3DXMATRIX& mWorld)
{
    const NxMat34 world = MatrixToNxMat34(mWorld);
    for (const auto& pActor : m_aActors)
        pActor->SetPose(world * pActor->GetPose());
    for (const auto& pCloth : m_aCloths)
        pCloth->TransformPose(world);
}

void CPhysicsObjectBase::Scale(float fFactor)
{
    // Written as a negated test so that NaN is refused along with zero and negative factors.
    if (!(fFactor > 0.0f) || fFactor == 1.0f)
        return;
    NxPhysicsSDK* pSDK = GetSDK();
    for (const auto& pActor : m_aActors)
        for (const auto& pShape : pActor->GetShapes())
            pShape->Scale(fFactor, pSDK);
    // Anchors are distances within the actors' frames and grow with the shapes: 0.5 becomes 1.0 at
    // factor 2. Axes and normals are directions and stay.
    for (const auto& pJoint : m_aJoints)
    {
        pJoint->SetLocalAnchor(0, pJoint->GetLocalAnchor(0) * fFactor);
        pJoint->SetLocalAnchor(1, pJoint->GetLocalAnchor(1) * fFactor);
    }
    for (const auto& pCloth : m_aCloths)
        pCloth->Scale(fFactor, pSDK);
    for (const auto& [nShapeId, pVolume] : m_volumes)
        pVolume->Scale(fFactor);
}

void CPhysicsObjectBase::KeepActorsOfRole(std::uint32_t nRole)
{
    // The actors must go first, because the joint test below looks ids up in what is left of the
    // list.
    std::erase_if(m_aActors, [&](const std::unique_ptr<CPhysicsActor>& p) { return p->GetRole() != nRole; });
    auto kept = [&](std::int32_t nId) { return nId == -1 || FindActorById(nId) != nullptr; };
    std::erase_if(m_aJoints, [&](const std::unique_ptr<CPhysicsJoint>& p) {
        // A joint stays only if each end is the world or a kept actor, and at least one end is an
        // actor. If actor 20 stays and 21 goes, a joint 20 to -1 remains and one 20 to 21 is
        // removed.
        const bool bBothWorld = p->GetFirstActorId() == -1 && p->GetSecondActorId() == -1;
        return bBothWorld || !kept(p->GetFirstActorId()) || !kept(p->GetSecondActorId());
    });
}

// Returns null for a kind outside the range from building to terrain piece. Otherwise the caller
// receives a new object and has to delete it.
CPhysicsObjectBase* CreatePhysicsObject(const CPhysicsObjectBase& description, int nKind, int nRole, const void* pOwner)
{
    if (nKind < CPhysicsObjectBase::KIND_BUILDING || nKind > CPhysicsObjectBase::KIND_TERRAIN_PIECE)
        return nullptr;
    auto* pObject = new CPhysicsObjectBase(description.GetHandler());
    pObject->CopyFrom(description);
    // Must follow CopyFrom, which brings over the description's own kind. The role filter also
    // needs the copied lists to work on, and leaves the description itself whole.
    pObject->SetKind(nKind);
    pObject->SetTemplate(&description);
    pObject->KeepActorsOfRole(static_cast<std::uint32_t>(nRole));
    pObject->SetOwner(pOwner);
    return pObject;
}
