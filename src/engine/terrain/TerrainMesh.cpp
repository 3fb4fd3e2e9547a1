/*
 * Keeps one model together with all its placements in the terrain, and reads and writes them as a
 * map-file record. The mesh owns its models, animation, physics object and casts; several of these
 * pointers may name the same object, so releasing compares them first. Open clears the old
 * content, reads the parts that the file version has, and builds a world matrix and clip object
 * for each cast. The editing methods change a cast's position, scale or rotation and then rebuild
 * its matrix. Save writes the parts in the order in which Open reads them at the newest version.
 */
#include "engine/terrain/TerrainMesh.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClipBox.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainShared.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/engine/D3DWatch.h"
#include "platform/mfc/FileException.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/time/RandomGenerator.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
// Each constant is the first version whose record holds the part, except
// VERSION_CAST_OLD_BOOL_LAST, which is the last version that still has the extra bool.
constexpr BYTE VERSION_FAR_MESH = 25;
constexpr BYTE VERSION_PHYSICS = 39;
constexpr BYTE VERSION_FAR_DISTANCE = 51;
constexpr BYTE VERSION_SIMPLE_MESH = 63;
constexpr BYTE VERSION_CAST_OLD_BOOL_LAST = 73;
constexpr BYTE VERSION_ENEMY_OBJECTS = 86;
constexpr BYTE VERSION_ANIMATION = 104;
constexpr BYTE VERSION_MOUSE_KIND = 107;
constexpr BYTE VERSION_LINKED_EFFECTS = 113;
constexpr BYTE VERSION_ROCK = 121;

constexpr float SWAY_PHASE_STEP = 0.083333336f;
constexpr float SWAY_PHASE_BASE = 1.6f;
constexpr std::uint64_t LINKED_EFFECT_BYTES = 68;

// The bytes a cast record takes at version v.
std::uint64_t CastRecordSize(BYTE nVersion)
{
    // Must match what STerrainMeshCastInfo::Read consumes. The sum is 50 bytes; versions up to 73
    // add the old bool for 51, and versions from 107 on add the mouse kind for 54.
    std::uint64_t n = 3 * 4 + 4 * 4 + 3 * 4 + 4 + 1 + 1 + 4;
    if (nVersion <= VERSION_CAST_OLD_BOOL_LAST)
        n += 1;
    if (nVersion >= VERSION_MOUSE_KIND)
        n += 4;
    return n;
}

// A model record behind a presence flag; null when absent, throws when broken.
CHierarchyMesh* ReadModel(CCryptedFile& file, const CString& sDirectory)
{
    bool bPresent = false;
    file.ReadBool(bPresent);
    if (!bPresent)
        return nullptr;
    // Held by a unique_ptr so that the model is freed when Open fails or throws; the caller owns
    // what is returned.
    auto pMesh = std::make_unique<CHierarchyMesh>(gpD3DDevice);
    if (!pMesh->Open(&file, sDirectory))
        throw CString("model record");
    return pMesh.release();
}

// The counterpart of ReadModel: a null model is written as a lone false flag.
void WriteModel(CCryptedFile& file, CHierarchyMesh* pMesh)
{
    file.WriteBool(pMesh != nullptr);
    if (pMesh)
        pMesh->Save(&file, CString());
}
} // namespace

// -----------------------------------------------------------------------------------------------
// Casts

STerrainMeshCastInfo::STerrainMeshCastInfo(CTerrainMesh* pOwner) : m_pOwner(pOwner)
{
    D3DXMatrixIdentity(&m_mWorld);
    D3DXMatrixIdentity(&m_mBake);
    if (pOwner)
        m_nHitPoints = pOwner->GetHitPoints();
}

// The fields follow one another without markers, so a change here needs the same change in Write
// and in CastRecordSize.
void STerrainMeshCastInfo::Read(CCryptedFile& file, BYTE nVersion)
{
    file.ReadVector(m_vPos);
    file.ReadFloat(m_qRot.x);
    file.ReadFloat(m_qRot.y);
    file.ReadFloat(m_qRot.z);
    file.ReadFloat(m_qRot.w);
    file.ReadVector(m_vScale);
    file.ReadFloat(m_fSwayPhase);
    file.ReadBool(m_bCastShadow);
    file.ReadBool(m_bInReflection);
    if (nVersion <= VERSION_CAST_OLD_BOOL_LAST)
    {
        // Read and dropped only to step over the byte that older records have at this place.
        bool bUnused = false;
        file.ReadBool(bUnused);
    }
    file.ReadInt(m_nObstacleGroup);
    // Older records have no mouse kind, and m_nMouseKind then keeps the value it had.
    if (nVersion >= VERSION_MOUSE_KIND)
    {
        DWORD nKind = 0;
        file.ReadDWord(nKind);
        m_nMouseKind = nKind;
    }
}

void STerrainMeshCastInfo::Write(CCryptedFile& file) const
{
    file.WriteVector(m_vPos);
    file.WriteFloat(m_qRot.x);
    file.WriteFloat(m_qRot.y);
    file.WriteFloat(m_qRot.z);
    file.WriteFloat(m_qRot.w);
    file.WriteVector(m_vScale);
    file.WriteFloat(m_fSwayPhase);
    file.WriteBool(m_bCastShadow);
    file.WriteBool(m_bInReflection);
    file.WriteInt(m_nObstacleGroup);
    file.WriteDWord(m_nMouseKind);
}

// Draws a delay between 1000 and 5000 so that sinkers made together do not all start at once. The
// depth is the bounding radius of the clip object, or zero when there is no cast or no clip
// object.
CTerrainMeshCastSinker::CTerrainMeshCastSinker(STerrainMeshCastInfo* pCast)
    : m_pCast(pCast), m_nDelay(CRandomGenerator::GetInstance().RandRange(RANDOM_VISUALS, 1000, 5000, __FILE__, __LINE__)),
      m_nRemaining(10000), m_fDepth(pCast && pCast->m_pClip ? pCast->m_pClip->GetBoundingRadius() : 0.0f)
{
}

// -----------------------------------------------------------------------------------------------
// Life cycle

CTerrainMesh::CTerrainMesh()
    : m_fWindPhase(CRandomGenerator::GetInstance().RandFloat(RANDOM_VISUALS, PI, __FILE__, __LINE__))
{
}

CTerrainMesh::~CTerrainMesh()
{
    // Clear does not touch the sinkers, so they are deleted separately.
    Clear();
    for (CTerrainMeshCastSinker* pSinker : m_aSinkers)
        delete pSinker;
}

void CTerrainMesh::OnLostDevice()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_NearInstancing.m_pBuffer);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_FarInstancing.m_pBuffer);
    // The capacity goes to zero with the buffers, so it never claims room in a buffer that has
    // been released.
    m_NearInstancing.m_nCapacity = m_FarInstancing.m_nCapacity = 0;
}

void CTerrainMesh::ReleaseInstancing(SMeshInstancingInfo& info)
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &info.m_pBuffer);
    info.m_nCapacity = 0;
    info.m_nInstances = 0;
}

// Frees a cast and what it owns but leaves its pointer in m_aCasts; the caller has to remove that
// entry.
void CTerrainMesh::ReleaseCast(STerrainMeshCastInfo* pCast)
{
    delete pCast->m_pClip;
    pCast->m_pClip = nullptr;
    delete pCast->m_pUpdater;
    pCast->m_pUpdater = nullptr;
    // A cast may point at the physics object of the mesh itself, which belongs to the mesh and
    // must outlive the cast.
    if (pCast->m_pPhysics != m_pPhysics)
        delete pCast->m_pPhysics;
    pCast->m_pPhysics = nullptr;
    delete pCast;
}

// Releases the content and leaves the mesh ready for another Open. Sinkers are left alone.
void CTerrainMesh::Clear()
{
    CHierarchyMesh* pMesh = m_pMesh;
    delete m_pFarMesh;
    m_pFarMesh = nullptr;
    delete m_pAnimation;
    m_pAnimation = nullptr;
    // The three model pointers often name one object; after Open the main mesh is the same as
    // m_pMesh. Each pointer is compared with the others so that a shared model is deleted once.
    if (m_pSimpleMesh != pMesh)
        delete m_pSimpleMesh;
    if (m_pMainMesh != pMesh && m_pMainMesh != m_pSimpleMesh)
        delete m_pMainMesh;
    delete pMesh;
    m_pMesh = m_pSimpleMesh = m_pMainMesh = nullptr;
    // Has to run before m_pPhysics is deleted and nulled, because ReleaseCast compares against it
    // to spot a shared physics object.
    DeleteAllCasts();
    m_aFallingCasts.RemoveAll();
    delete m_pPhysics;
    m_pPhysics = nullptr;
    m_aCastVisible.clear();
    m_aLinkedEffects.RemoveAll();
    ReleaseInstancing(m_NearInstancing);
    ReleaseInstancing(m_FarInstancing);
}

// Takes over the model. The earlier pointers are overwritten without a delete, so the mesh should
// be empty when this is called.
void CTerrainMesh::Attach(CHierarchyMesh* pMesh)
{
    m_pMesh = pMesh;
    m_pMainMesh = pMesh;
}

// Gives the model to the caller. The cast lists are emptied without freeing the casts, so whoever
// took their pointers beforehand must release them.
CHierarchyMesh* CTerrainMesh::Detach()
{
    CHierarchyMesh* pMesh = m_pMesh;
    m_pMesh = nullptr;
    if (m_pMainMesh == pMesh)
        m_pMainMesh = nullptr;
    // The casts stay with whoever holds them now.
    m_aCasts.RemoveAll();
    m_aLeaves.RemoveAll();
    m_aFallingCasts.RemoveAll();
    return pMesh;
}

CHierarchyMesh* CTerrainMesh::DetachFarMesh()
{
    CHierarchyMesh* p = m_pFarMesh;
    m_pFarMesh = nullptr;
    return p;
}

CHierarchyMesh* CTerrainMesh::DetachSimpleMesh()
{
    CHierarchyMesh* p = m_pSimpleMesh;
    m_pSimpleMesh = nullptr;
    return p;
}

CPhysicsObjectBase* CTerrainMesh::DetachPhysicsObject()
{
    CPhysicsObjectBase* p = m_pPhysics;
    m_pPhysics = nullptr;
    // Casts that share the object must forget it too. m_pPhysics is null from here on, so
    // ReleaseCast would take their pointer for one of their own and delete what the caller now
    // owns.
    for (STerrainMeshCastInfo* pCast : m_aCasts)
        if (pCast->m_pPhysics == p)
            pCast->m_pPhysics = nullptr;
    return p;
}

void CTerrainMesh::SetEnemyParams(int n1, int n2, int n3)
{
    m_nEnemyParam1 = n1;
    m_nEnemyParam2 = n2;
    m_nEnemyParam3 = n3;
}

// Copies only the settings; models, casts, animation and physics stay as they are.
void CTerrainMesh::CopyProperties(const CTerrainMesh& other)
{
    m_bHasEnemyObjects = other.m_bHasEnemyObjects;
    m_bRock = other.m_bRock;
    m_nHitPoints = other.m_nHitPoints;
    m_nParamA = other.m_nParamA;
    m_nParamB = other.m_nParamB;
    m_nEnemyParam1 = other.m_nEnemyParam1;
    m_nEnemyParam2 = other.m_nEnemyParam2;
    m_nEnemyParam3 = other.m_nEnemyParam3;
}

// -----------------------------------------------------------------------------------------------
// Cast editing

CClipObjectBase* CTerrainMesh::CreateCompatibleClipObject() const
{
    // The caller owns the new object; once stored in a cast's m_pClip, it is freed by ReleaseCast.
    return new C_ClipBox(gpCamera);
}

// Applies scale, then rotation, then translation. Scaling comes first and moves the box centre, so
// bScaledCentre passes on the moved one: a centre at z 2 with scale 3 lies at 6. The two variants
// agree when the scale is 1 or the centre is the origin.
void CTerrainMesh::BuildWorldMatrix(STerrainMeshCastInfo& cast, bool bScaledCentre, bool bUpdateClip) const
{
    D3DXVECTOR3 vCentre = m_pMesh ? m_pMesh->GetBoxCentre() : D3DXVECTOR3();
    if (bScaledCentre)
        vCentre = D3DXVECTOR3(vCentre.x * cast.m_vScale.x, vCentre.y * cast.m_vScale.y, vCentre.z * cast.m_vScale.z);
    D3DXMATRIX mScale, mRotation, mTranslation;
    D3DXMatrixScaling(&mScale, cast.m_vScale.x, cast.m_vScale.y, cast.m_vScale.z);
    QuaternionToMatrix(mRotation, cast.m_qRot, vCentre);
    D3DXMatrixTranslation(&mTranslation, cast.m_vPos.x, cast.m_vPos.y, cast.m_vPos.z);
    cast.m_mWorld = mScale * mRotation * mTranslation;
    // The clip object gets the unscaled box of the model, since the world matrix given with it
    // already holds the scale.
    if (bUpdateClip && m_pMesh && cast.m_pClip)
        cast.m_pClip->Set(m_pMesh->GetBoxCentre(), m_pMesh->GetBoxSize(), m_pMesh->GetRadius(), &cast.m_mWorld);
}

int CTerrainMesh::FindCast(const STerrainMeshCastInfo* pCast) const
{
    for (int i = 0; i < m_aCasts.GetCount(); ++i)
        if (m_aCasts[i] == pCast)
            return i;
    return -1;
}

// Keeps one visibility entry per cast. With bKeep the old entries survive and new ones start at 1,
// so {0, 1} grown by one cast becomes {0, 1, 1}; without it every entry is reset to 0.
void CTerrainMesh::ResizeVisibility(bool bKeep)
{
    const size_t nCount = static_cast<size_t>(m_aCasts.GetCount());
    if (!bKeep)
        m_aCastVisible.assign(nCount, 0);
    else
        m_aCastVisible.resize(nCount, 1);
}

// Takes ownership of the cast and returns its index. A cast that is already in the list is not
// added again; its present index is returned instead.
unsigned long CTerrainMesh::AddCast(STerrainMeshCastInfo* pCast)
{
    for (int i = m_aCasts.GetCount() - 1; i >= 0; --i)
        if (m_aCasts[i] == pCast)
            return static_cast<unsigned long>(i);
    if (m_pAnimation)
    {
        if (!pCast->m_pUpdater)
            pCast->m_pUpdater = new CHierarchyMeshUpdater(m_pMesh);
        pCast->m_pUpdater->SetAnimation(m_pAnimation);
        // A random start time keeps casts of one model from moving in step.
        pCast->m_nAnimTime =
            CRandomGenerator::GetInstance().RandUInt(RANDOM_VISUALS, m_pAnimation->GetLength(), __FILE__, __LINE__);
    }
    pCast->m_pOwner = this;
    pCast->m_nIndex = m_aCasts.Add(pCast);
    if (m_pMesh)
        m_pMesh->SetBillboardCapacity(m_aCasts.GetCount());
    ResizeVisibility(true);
    return static_cast<unsigned long>(pCast->m_nIndex);
}

void CTerrainMesh::DeleteCast(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aCasts.GetCount())
        return;
    STerrainMeshCastInfo* pCast = m_aCasts[nIndex];
    // Runs backwards so that RemoveAt does not make the loop skip an entry. Deleting cast 3 turns
    // the falling list {1, 3, 5} into {1, 4}.
    for (int i = m_aFallingCasts.GetCount() - 1; i >= 0; --i)
    {
        // Falling entries name casts by position; those behind the gap move down with it.
        const int nFalling = static_cast<int>(m_aFallingCasts[i]);
        if (nFalling == nIndex)
            m_aFallingCasts.RemoveAt(i);
        else if (nFalling > nIndex)
            m_aFallingCasts[i] = static_cast<unsigned long>(nFalling - 1);
    }
    ReleaseCast(pCast);
    m_aCasts.RemoveAt(nIndex);
    ResizeVisibility(false);
}

void CTerrainMesh::DeleteCast(STerrainMeshCastInfo* pCast)
{
    // FindCast gives -1 for an unknown cast, and the range check in the other overload turns that
    // into no action.
    DeleteCast(FindCast(pCast));
}

void CTerrainMesh::DeleteAllCasts()
{
    for (STerrainMeshCastInfo* pCast : m_aCasts)
        ReleaseCast(pCast);
    m_aCasts.RemoveAll();
    m_aFallingCasts.RemoveAll();
    m_aCastVisible.clear();
}

// nCast is used unchecked and must be a valid index; the same holds for ScaleToCast and
// RotateToCast.
void CTerrainMesh::MoveToCast(const D3DXVECTOR3& vPos, unsigned long nCast)
{
    STerrainMeshCastInfo& cast = *m_aCasts[static_cast<int>(nCast)];
    cast.m_vPos = vPos;
    BuildWorldMatrix(cast, false);
}

void CTerrainMesh::ScaleToCast(const D3DXVECTOR3& vScale, unsigned long nCast)
{
    STerrainMeshCastInfo& cast = *m_aCasts[static_cast<int>(nCast)];
    cast.m_vScale = vScale;
    BuildWorldMatrix(cast, false);
}

void CTerrainMesh::RotateToCast(const D3DXVECTOR3& vAngles, unsigned long nCast)
{
    STerrainMeshCastInfo& cast = *m_aCasts[static_cast<int>(nCast)];
    cast.m_qRot = EulerToQuaternion(VECTOR(vAngles.x, vAngles.y, vAngles.z));
    BuildWorldMatrix(cast, false);
}

void CTerrainMesh::AlignCast(STerrainMeshCastInfo& cast, bool bInside)
{
    const C_Halo* pNet = m_pTerrain ? m_pTerrain->GetNet() : nullptr;
    if (!m_pMesh || !pNet)
        return;
    const D3DXVECTOR3& c = m_pMesh->GetBoxCentre();
    const float x = cast.m_vPos.x + c.x;
    const float y = cast.m_vPos.y + c.y;
    const float h = bInside ? pNet->GetHeightInside(x, y) : pNet->GetHeight(x, y);
    cast.m_vPos.x = x;
    cast.m_vPos.y = y;
    // Lifts the position by half the scaled box height above the ground: height 10, box height 4
    // and scale 1.5 give 13.
    cast.m_vPos.z = h + m_pMesh->GetBoxSize().z * cast.m_vScale.z * 0.5f;
}

void CTerrainMesh::ReAlign()
{
    for (STerrainMeshCastInfo* pCast : m_aCasts)
    {
        AlignCast(*pCast, false);
        BuildWorldMatrix(*pCast, false, false);
    }
}

void CTerrainMesh::ReAlignCast(int nCast)
{
    STerrainMeshCastInfo& cast = *m_aCasts[nCast];
    AlignCast(cast, true);
    const C_Halo* pNet = m_pTerrain ? m_pTerrain->GetNet() : nullptr;
    const CMesh* pFirst = m_pMesh ? m_pMesh->GetFirstMesh() : nullptr;
    // For this render kind the cast is tilted to the slope, measured between the midpoints of
    // opposite box sides. With a depth of 10 and the front 5 higher than the back, the first angle
    // is asin(0.5), or 30 degrees. The third angle is zero, so an earlier turn about the vertical
    // is replaced.
    if (pNet && pFirst && pFirst->m_iRenderKind == KIND_PITCH_ALIGN)
    {
        const float x = cast.m_vPos.x;
        const float y = cast.m_vPos.y;
        const float w = m_pMesh->GetBoxSize().x;
        const float d = m_pMesh->GetBoxSize().y;
        const float hLeft = pNet->GetHeightInside(x - w / 2.0f, y);
        const float hRight = pNet->GetHeightInside(x + w / 2.0f, y);
        const float hBack = pNet->GetHeightInside(x, y - d / 2.0f);
        const float hFront = pNet->GetHeightInside(x, y + d / 2.0f);
        cast.m_qRot = EulerToQuaternion(VECTOR(std::asin((hFront - hBack) / d), -std::asin((hRight - hLeft) / w), 0.0f));
    }
    BuildWorldMatrix(cast, false, false);
}

// -----------------------------------------------------------------------------------------------
// The map-file record

void CTerrainMesh::UpdateDistanceCroppable()
{
    m_bDistanceCroppable = false;
    if (!m_pMesh)
        return;
    // Starts from true and one unsuitable mesh is enough to clear it, so a model with no meshes
    // counts as croppable.
    m_bDistanceCroppable = true;
    for (int i = 0; i < m_pMesh->GetMeshCount(); ++i)
    {
        const CMesh* pMesh = m_pMesh->GetMesh(i);
        if (!pMesh->m_bCroppable || pMesh->m_iRenderKind != 3)
            m_bDistanceCroppable = false;
    }
}

void CTerrainMesh::UpdateLateRenderedMeshes()
{
    m_bLateRendered = false;
    if (!m_pMesh)
        return;
    for (int i = 0; i < m_pMesh->GetMeshCount(); ++i)
        if (m_pMesh->GetMesh(i)->m_bLateRendered)
            m_bLateRendered = true;
}

// Replaces the content with the record at the file position. On failure it logs and returns false,
// and the parts read so far stay in the members until Clear or the destructor frees them.
bool CTerrainMesh::Open(const CString& sDirectory, CCryptedFile& file, BYTE nVersion)
{
    Clear();
    try
    {
        m_pMesh = m_pMainMesh = ReadModel(file, sDirectory);
        if (nVersion >= VERSION_ANIMATION)
        {
            bool bAnimation = false;
            file.ReadBool(bAnimation);
            if (bAnimation)
            {
                // Stored in the member before it is read, so that Clear can free it if the record
                // turns out to be broken.
                m_pAnimation = new CHierarchyAnimation();
                if (!m_pAnimation->Open(&file, nVersion))
                    throw CString("animation record");
            }
        }
        if (nVersion >= VERSION_FAR_MESH)
            m_pFarMesh = ReadModel(file, sDirectory);
        // The stored distance is skipped, but its four bytes must be consumed before the simple
        // mesh.
        if (nVersion >= VERSION_FAR_DISTANCE)
            file.GetFloat();
        if (nVersion >= VERSION_SIMPLE_MESH)
            m_pSimpleMesh = ReadModel(file, sDirectory);

        DWORD nCasts = 0;
        file.ReadDWord(nCasts);
        if (static_cast<std::uint64_t>(nCasts) * CastRecordSize(nVersion) > BytesLeft(file))
            throw CString("cast count");
        for (DWORD i = 0; i < nCasts; ++i)
        {
            auto* pCast = new STerrainMeshCastInfo(this);
            try
            {
                pCast->Read(file, nVersion);
            }
            catch (...)
            {
                // The cast is not in m_aCasts yet, so nothing else would free it.
                delete pCast;
                throw;
            }
            // Without a model the cast is useless, but its record still had to be read to reach
            // the parts behind it.
            if (!m_pMesh)
            {
                delete pCast;
                continue;
            }
            pCast->m_pClip = CreateCompatibleClipObject();
            BuildWorldMatrix(*pCast, true);
            pCast->m_nIndex = m_aCasts.Add(pCast);
            if (m_pAnimation)
            {
                pCast->m_pUpdater = new CHierarchyMeshUpdater(m_pMesh);
                pCast->m_pUpdater->SetAnimation(m_pAnimation);
                pCast->m_nAnimTime = gbRandomAnimationStart
                                         ? CRandomGenerator::GetInstance().RandUInt(
                                               RANDOM_VISUALS, m_pAnimation->GetLength(), __FILE__, __LINE__)
                                         : 0;
            }
            if (pCast->m_nObstacleGroup != -1)
                m_bObstacleOnly = true;
            // Replaces the phase read from the file with one derived from the position in the
            // record, so neighbours differ slightly: cast 0 gets sin(1.6), about 1.0, and cast 18
            // gets sin(3.1), about 0.04.
            pCast->m_fSwayPhase = std::sin(static_cast<float>(i) * SWAY_PHASE_STEP + SWAY_PHASE_BASE);
        }
        ResizeVisibility(false);

        if (nVersion >= VERSION_LINKED_EFFECTS)
        {
            DWORD nEffects = 0;
            file.ReadDWord(nEffects);
            if (static_cast<std::uint64_t>(nEffects) * LINKED_EFFECT_BYTES > BytesLeft(file))
                throw CString("linked-effect count");
            for (DWORD i = 0; i < nEffects; ++i)
            {
                SEffectLinkedToMeshInfo info;
                file.ReadInt(info.m_nEffectIndex);
                file.ReadMatrix(info.m_mMatrix);
                m_aLinkedEffects.Add(info);
            }
        }
        if (nVersion >= VERSION_PHYSICS)
        {
            m_pPhysics = new CPhysicsObjectBase();
            if (!m_pPhysics->Load(&file, CString(), nVersion, m_pMesh))
                throw CString("physics description");
        }
        if (nVersion >= VERSION_ENEMY_OBJECTS)
        {
            file.ReadBool(m_bHasEnemyObjects);
            // The rock flag sits between the enemy flag and the parameters, so it has to be read
            // here and not at the end.
            if (nVersion >= VERSION_ROCK)
                file.ReadBool(m_bRock);
            file.ReadInt(m_nParamA);
            file.ReadInt(m_nParamB);
            file.ReadInt(m_nHitPoints);
        }
    }
    catch (const CString& sWhat)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CTerrainMesh::Open: bad %s", static_cast<const char*>(sWhat));
        return false;
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CTerrainMesh::Open: the record ends early");
        return false;
    }
    UpdateDistanceCroppable();
    UpdateLateRenderedMeshes();
    return true;
}

bool CTerrainMesh::OpenFromASMF(const CString& sPath, CCryptedFile& file)
{
    // Aliases of the old model are dropped before it is deleted; otherwise the delete of
    // m_pMainMesh below would free it a second time.
    if (m_pMainMesh == m_pMesh)
        m_pMainMesh = nullptr;
    if (m_pSimpleMesh == m_pMesh)
        m_pSimpleMesh = nullptr;
    delete m_pMesh;
    m_pMesh = new CHierarchyMesh(gpD3DDevice);
    delete m_pMainMesh;
    m_pMainMesh = m_pMesh;
    // The new model stays in place even when reading fails, and the caller has to act on the
    // result. Casts are not touched.
    const bool bRead = m_pMesh->OpenTLMF(&file, sPath);
    UpdateDistanceCroppable();
    UpdateLateRenderedMeshes();
    return bRead;
}

void CTerrainMesh::Save(CCryptedFile& file, BYTE)
{
    // The main mesh stands in for m_pMesh while the record is written, and the mesh in use is put
    // back at the end.
    CHierarchyMesh* pInUse = m_pMesh;
    m_pMesh = m_pMainMesh;
    WriteModel(file, m_pMainMesh);
    file.WriteBool(m_pAnimation != nullptr);
    if (m_pAnimation)
        m_pAnimation->Save(&file);
    WriteModel(file, m_pFarMesh);
    file.WriteFloat(gfBillboardFarDistanceSq);
    WriteModel(file, m_pSimpleMesh);
    file.WriteDWord(static_cast<DWORD>(m_aCasts.GetCount()));
    for (const STerrainMeshCastInfo* pCast : m_aCasts)
        pCast->Write(file);
    file.WriteDWord(static_cast<DWORD>(m_aLinkedEffects.GetCount()));
    for (const SEffectLinkedToMeshInfo& info : m_aLinkedEffects)
    {
        file.WriteInt(info.m_nEffectIndex);
        file.WriteMatrix(info.m_mMatrix);
    }
    // The physics part has no presence flag, and Open expects it from version 39 on, so an empty
    // object is made when there is none.
    if (!m_pPhysics)
        m_pPhysics = new CPhysicsObjectBase();
    m_pPhysics->Save(&file, CString(), MAP_FILE_VERSION);
    file.WriteBool(m_bHasEnemyObjects);
    file.WriteBool(m_bRock);
    file.WriteInt(m_nParamA);
    file.WriteInt(m_nParamB);
    file.WriteInt(m_nHitPoints);
    m_pMesh = pInUse;
}
