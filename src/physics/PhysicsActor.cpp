/*
 * Reads a description's rigid actor from a file and writes it back. Load takes the plain fields,
 * then the shapes, then hands over to LoadLinks, which ties the actor to meshes or frames of the
 * model. Links are kept in two forms: resolved pointers for use, and the indices or names as read,
 * which are what Save writes. Load and Save must agree on field order and version thresholds.
 */
#include "physics/PhysicsActor.h"

#include "physics/PhysicsIds.h"
#include "physics/PhysicsModel.h"
#include "physics/PhysicsPose.h"
#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>

namespace
{
// The fewest bytes a shape entry takes: kind, id, empty name, pose, material, one float.
constexpr DWORD kShortestShape = 4 + 4 + 1 + 48 + 4 + 2;
// The test is strictly greater, so the role is in files from version 43 on, and the static flag
// likewise from 66.
constexpr unsigned char kVersionRole = 42;
constexpr unsigned char kVersionStatic = 65;
// Compared with >=, unlike the two above: version 47 itself already has the mode word.
constexpr unsigned char kVersionLinkMode = 47;
constexpr int kLinkMeshes = 1;
constexpr int kLinkBones = -1;
} // namespace

CPhysicsActor::CPhysicsActor() : m_nId(TakePhysicsId(gNextPhysicsActorId))
{
}

CPhysicsActor::CPhysicsActor(const CPhysicsActor& other)
    : m_nId(other.m_nId), m_sName(other.m_sName), m_pose(other.m_pose), m_fDensity(other.m_fDensity),
      m_bStatic(other.m_bStatic), m_nRole(other.m_nRole), m_aMeshes(other.m_aMeshes), m_aBones(other.m_aBones),
      m_aMeshIndices(other.m_aMeshIndices), m_aBoneNames(other.m_aBoneNames)
{
    // The shapes are held by unique_ptr, so each is cloned, while the mesh pointers copied above
    // still name the same meshes.
    for (const auto& pShape : other.m_aShapes)
        m_aShapes.push_back(pShape->Clone());
}

void CPhysicsActor::NewId()
{
    m_nId = TakePhysicsId(gNextPhysicsActorId);
}

void CPhysicsActor::SetPoseChecked(const NxMat34& pose)
{
    // A pose with a NaN or an infinity is dropped and the old one stays; the caller is not told.
    if (pose.isFinite())
        m_pose = pose;
}

void CPhysicsActor::InsertMesh(int nPosition, IPhysicsRenderMesh* pMesh)
{
    // With three meshes, position -1 becomes 0 and 9 becomes 3, which appends, so the iterator
    // stays in range.
    const auto n = static_cast<std::size_t>(std::clamp(nPosition, 0, static_cast<int>(m_aMeshes.size())));
    m_aMeshes.insert(m_aMeshes.begin() + static_cast<std::ptrdiff_t>(n), pMesh);
}

void CPhysicsActor::RemoveMesh(IPhysicsRenderMesh* pMesh)
{
    // Only the first match goes: a mesh listed twice stays once, and an unknown one changes
    // nothing.
    const auto it = std::find(m_aMeshes.begin(), m_aMeshes.end(), pMesh);
    if (it != m_aMeshes.end())
        m_aMeshes.erase(it);
}

bool CPhysicsActor::Load(CCryptedFile& file, const CString& sPath, unsigned char nVersion, NxPhysicsSDK* pSDK,
                         const IPhysicsModel* pModel, CString& sError)
{
    m_nId = PhysicsStream::ReadInt(file);
    RaisePhysicsId(gNextPhysicsActorId, m_nId);
    m_sName = PhysicsStream::ReadText(file);
    m_pose = PhysicsStream::ReadPose(file);
    m_fDensity = PhysicsStream::ReadFloat(file);
    // An older file lacks the field, and the member keeps its value, 0 in a fresh actor.
    if (nVersion > kVersionRole)
        m_nRole = PhysicsStream::ReadDWord(file);
    if (nVersion > kVersionStatic)
        m_bStatic = PhysicsStream::ReadFlag(file);
    // Checked against the bytes left before the loop runs: at 63 bytes a shape, 100 bytes cannot
    // hold two.
    const DWORD nShapes = PhysicsStream::ReadDWord(file);
    if (!PhysicsStream::CountFits(file, nShapes, kShortestShape))
    {
        sError.Format("shape count %u", nShapes);
        return false;
    }
    for (DWORD i = 0; i < nShapes; ++i)
    {
        const DWORD nKind = PhysicsStream::ReadDWord(file);
        std::unique_ptr<CPhysicsShape> pShape = CPhysicsShape::Create(nKind);
        if (!pShape)
        {
            sError.Format("unknown shape kind %u", nKind);
            return false;
        }
        if (!pShape->Load(file, sPath, nVersion, pSDK))
        {
            sError = "convex point count";
            return false;
        }
        // Shapes are appended, and a later failure leaves those already read in place, so load
        // into a fresh actor and drop it on false.
        m_aShapes.push_back(std::move(pShape));
    }
    return LoadLinks(file, nVersion, pModel, sError);
}

bool CPhysicsActor::LoadLinks(CCryptedFile& file, unsigned char nVersion, const IPhysicsModel* pModel, CString& sError)
{
    const DWORD nLinks = PhysicsStream::ReadDWord(file);
    // A count of zero ends the record: no mode word follows, and Save omits it too.
    if (nLinks == 0)
        return true;
    const int nMode = nVersion >= kVersionLinkMode ? PhysicsStream::ReadInt(file) : kLinkMeshes;
    if (nMode != kLinkMeshes && nMode != kLinkBones)
    {
        sError.Format("unknown link mode %d", nMode);
        return false;
    }
    // An index takes 4 bytes, a name at least 1 when it is empty.
    if (!PhysicsStream::CountFits(file, nLinks, nMode == kLinkMeshes ? 4 : 1))
    {
        sError.Format("link count %u", nLinks);
        return false;
    }
    // Every entry is read; one that finds no mesh or frame links nothing.
    for (DWORD i = 0; i < nLinks; ++i)
    {
        if (nMode == kLinkMeshes)
        {
            const int nIndex = PhysicsStream::ReadInt(file);
            // Kept even when no mesh is found for it, so a load without a model can still be saved
            // with its links.
            m_aMeshIndices.push_back(nIndex);
            if (pModel && nIndex >= 0 && nIndex < pModel->GetMeshCount())
                if (IPhysicsRenderMesh* pMesh = pModel->GetMesh(nIndex))
                    m_aMeshes.push_back(pMesh);
            continue;
        }
        const CString sName = PhysicsStream::ReadText(file);
        m_aBoneNames.push_back(sName);
        D3DXMATRIX mCombined;
        const void* pFrame = pModel ? pModel->FindFrame(sName, mCombined) : nullptr;
        if (!pFrame)
            continue;
        // Needs m_pose already read, so the links must come after it. The inverse stands on the
        // left: the pose times the offset gives the frame's combined matrix again.
        const D3DXMATRIX mPose = NxMat34ToMatrix(m_pose);
        D3DXMATRIX mInverse;
        D3DXMatrixInverse(&mInverse, nullptr, &mPose);
        SPhysicsBone bone;
        bone.pFrame = pFrame;
        D3DXMatrixMultiply(&bone.mOffset, &mInverse, &mCombined);
        m_aBones.push_back(bone);
    }
    return true;
}

void CPhysicsActor::Save(CCryptedFile& file, const CString& sPath, unsigned char nVersion) const
{
    file.WriteInt(m_nId);
    PhysicsStream::WriteText(file, m_sName);
    PhysicsStream::WritePose(file, m_pose);
    file.WriteFloat(m_fDensity);
    if (nVersion > kVersionRole)
        file.WriteDWord(m_nRole);
    if (nVersion > kVersionStatic)
        file.WriteChar(static_cast<char>(m_bStatic));
    file.WriteDWord(static_cast<DWORD>(m_aShapes.size()));
    for (const auto& pShape : m_aShapes)
    {
        file.WriteDWord(pShape->GetKind());
        pShape->Save(file, sPath, nVersion);
    }
    // Before the mode word every link is a mesh: bones cannot be written there.
    const bool bBones = !m_aBoneNames.empty();
    // Names win over indices: with even one bone name the mesh indices are not written. Meshes
    // added by pointer alone are not counted either.
    DWORD nLinks = static_cast<DWORD>(bBones ? m_aBoneNames.size() : m_aMeshIndices.size());
    if (bBones && nVersion < kVersionLinkMode)
        nLinks = 0;
    file.WriteDWord(nLinks);
    if (nLinks == 0)
        return;
    if (nVersion >= kVersionLinkMode)
        file.WriteInt(bBones ? kLinkBones : kLinkMeshes);
    if (bBones)
        for (const CString& sName : m_aBoneNames)
            PhysicsStream::WriteText(file, sName);
    else
        for (std::int32_t n : m_aMeshIndices)
            file.WriteInt(n);
}
