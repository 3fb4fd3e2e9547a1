/*
 * Loads one model container into a shared skeleton and sorts its animations so that a caller can
 * ask for variant i of a unit type and animation type. Load takes physics, mesh and animations
 * from the reader, then builds the name table, matches names to animations, splits the matches by
 * type and bakes the stored animations against the root. The map by type owns the animations,
 * while the maps by unit borrow the same pointers. Three global pointers hold the stores of kinds
 * 0 to 2, and a mirror flag shared by the stores is copied into a store when it loads.
 */
#include "engine/models/SkeletonStore.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/PreComputedAnimation.h"
#include "physics/PhysicsObjectBase.h"
#include "system/foundation/Logger.h"

CSkeletonStore* gpSkeletonStoreMan = nullptr;
CSkeletonStore* gpSkeletonStoreWoman = nullptr;
CSkeletonStore* gpSkeletonStoreHorse = nullptr;

// Indexed by ANIMTYPE, so the order must follow the type numbers; the extra entry at the end
// belongs to ANIM_TYPE_COUNT itself.
const CString gsAnimTypeNames[ANIM_TYPE_COUNT + 1] = {
    "Idle",
    "Walk",
    "Run",
    "Attack",
    "Death",
    "Siege Start",
    "Siege",
    "Siege End",
    "Flying Away",
    "Backstep",
    "Attackinstruction",
    "Win",
    "AttackWarm",
    "Laying",
    "Laying Down",
    "Sitting Up",
    "Sitting",
    "Sitting Down",
    "Standing Up",
    "Raking Out",
    "Hurt",
    "SideWalk",
    "Let Start",
    "Let",
    "Let End",
    "ShieldWall",
    "Into ShieldWall",
    "Shoot",
    "Ability Stand",
    "Ability Walk",
    "Ability Run",
    "Ability (Useless)",
    "Camp (Useless)",
    "Attack Idle",
    "Idle (UnderFire)",
    "Walk (UnderFire)",
    "Run (UnderFire)",
    "Load (Stand)",
    "Load (KneelDown)",
    "FireC (Stand)",
    "FireC (KneelDown)",
    "Fire (ShortRange)",
    "Shoot Idle",
    "Attack Walk",
    "Attack Run",
    "Turn",
    "Last",
};

namespace
{
// Load copies this into m_bMirrored, so a later change leaves a loaded store as it is.
bool gbMirrorSkeletons = false;
// The game's own mirror setting for the process-wide stores; nothing switches it on.
const bool gbMirrorProcessStores = false;

// Gives the address of the global pointer, so that creating and deleting can both write it; null
// marks a kind that has no store.
CSkeletonStore** ProcessStore(int nKind)
{
    switch (nKind)
    {
    case 0:
        return &gpSkeletonStoreMan;
    case 1:
        return &gpSkeletonStoreWoman;
    case 2:
        return &gpSkeletonStoreHorse;
    default:
        return nullptr;
    }
}

const char* ProcessStoreFile(int nKind)
{
    if (nKind == 1)
        return CSkeletonStore::WOMAN_FILE;
    if (nKind == 2)
        return CSkeletonStore::HORSE_FILE;
    return CSkeletonStore::MAN_FILE;
}

// The reflection x -> -x.
D3DXMATRIX Mirror()
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, -1.0f, 1.0f, 1.0f);
    return m;
}

// The mirror is the left factor, and D3DX works with row vectors, so the reflection comes before
// m. With m a shift of 5 along x, the point x = 1 goes to -1 and then to 4.
D3DXMATRIX MirrorOf(const D3DXMATRIX& m)
{
    const D3DXMATRIX mMirror = Mirror();
    D3DXMATRIX mOut;
    D3DXMatrixMultiply(&mOut, &mMirror, &m);
    return mOut;
}

// Gives the keys of the first track the same reflection that Load gives the root frame, and leaves
// other tracks alone. The keys are copied whole, so what a key holds besides its matrix goes back
// unchanged.
void MirrorFirstTrack(CHierarchyAnimation& animation)
{
    CHierarchyFrame* pTrack = animation.GetFirstTrack();
    if (!pTrack)
        return;
    std::vector<SHierarchyKey> aKeys;
    aKeys.reserve(static_cast<std::size_t>(pTrack->GetKeyCount()));
    for (int i = 0; i < pTrack->GetKeyCount(); ++i)
    {
        SHierarchyKey key = pTrack->GetKey(i);
        key.m_mMatrix = MirrorOf(key.m_mMatrix);
        aKeys.push_back(key);
    }
    pTrack->SetKeys(std::move(aKeys));
}

// The frames outlive the model they were read with.
void ForgetOwner(CHierarchyFrame* pFrame)
{
    // The loop takes the siblings and the recursion the children, so the call depth follows the
    // depth of the tree and not its width. A null pointer ends both.
    for (; pFrame; pFrame = pFrame->GetNextSibling())
    {
        pFrame->SetOwner(nullptr);
        ForgetOwner(pFrame->GetFirstChild());
    }
}

// ANIM_TYPE_COUNT counts as outside, although the table of names has an entry for it.
bool IsStoredType(ANIMTYPE eType)
{
    return eType >= 0 && eType < ANIM_TYPE_COUNT;
}
} // namespace

CSkeletonStore::CSkeletonStore() = default;

CSkeletonStore::~CSkeletonStore()
{
    delete m_pRoot;
    m_pRoot = nullptr;
    delete m_pPhysics;
    m_pPhysics = nullptr;
    // The lists by unit hold the same pointers as this map; walking them as well would delete an
    // animation twice.
    for (auto& entry : m_mapAnimsByType)
        for (CHierarchyAnimation* pAnimation : entry.second)
            delete pAnimation;
    DeleteBaked();
}

void CSkeletonStore::SetMirrorSkeletons(bool bMirror)
{
    gbMirrorSkeletons = bMirror;
}

bool CSkeletonStore::GetMirrorSkeletons()
{
    return gbMirrorSkeletons;
}

void CSkeletonStore::Load(const CString& sFolder, const CString& sFile)
{
    CKMFDataIO reader(sFolder + sFile, true, true, true);
    reader.DetachPhysicsObject(&m_pPhysics);
    CHierarchyMesh* pMesh = nullptr;
    reader.DetachHierarchyMesh(&pMesh);
    // A file without a mesh ends the load here. A physics description taken above stays with the
    // store, whose destructor deletes it.
    if (!pMesh)
        return;
    // Has to be set before TakeAnimations, which reads it to decide whether first tracks are
    // reflected; root and tracks must agree.
    m_bMirrored = gbMirrorSkeletons;
    CHierarchyFrame* pRoot = pMesh->GetRoot();
    if (m_bMirrored && pRoot)
        pRoot->m_mCombined = MirrorOf(pRoot->m_mCombined);
    TakeAnimations(reader);
    // The store keeps the frames and not the meshes. The break stops the loop if a removal yields
    // nothing while the count is still above zero.
    while (pMesh->GetMeshCount() > 0)
    {
        CMesh* pRemoved = pMesh->RemoveMesh(pMesh->GetFirstMesh());
        if (!pRemoved)
            break;
        delete pRemoved;
    }
    // The root leaves the mesh before the mesh is deleted, which passes the frame tree to the
    // store. ForgetOwner then clears the owner pointers that would otherwise point to the deleted
    // mesh.
    m_pRoot = pMesh->DetachRoot();
    ForgetOwner(m_pRoot);
    delete pMesh;
    // The order matters: the names are needed for matching, the matches for the lists per type,
    // and the baking needs the root and the final, possibly mirrored, tracks.
    BuildAnimNameTable();
    MapNamesToAnimations();
    BuildUnitTypeAnims();
    BuildPrecomputed();
}

void CSkeletonStore::TakeAnimations(CKMFDataIO& reader)
{
    // Each pass detaches one animation, which from then on belongs to this function until the map
    // takes it; a null animation ends the loop.
    for (;;)
    {
        ANIMTYPE eType = ANIM_TYPE_COUNT;
        CHierarchyAnimation* pAnimation = nullptr;
        reader.DetachAnimation(&eType, &pAnimation);
        if (!pAnimation)
            return;
        if (!IsStoredType(eType))
        {
            CoreLog(LOG_KERNEL, 0,
                    "Skeleton %s: animation %s has type %d, outside the animation types; dropped",
                    reader.GetFileName().GetString(), pAnimation->GetName().GetString(), eType);
            // The map has not taken this animation, so it is deleted here, and the loop goes on
            // with the next one.
            delete pAnimation;
            continue;
        }
        if (m_bMirrored)
            MirrorFirstTrack(*pAnimation);
        m_mapAnimsByType[eType].Add(pAnimation);
        pAnimation->SetAnimType(eType);
    }
}

void CSkeletonStore::AddAnimName(EGYSEGTIPUS eUnitType, const CString& sName)
{
    // The access by key makes an empty list for a unit type seen for the first time.
    AArray<CString>& aNames = m_mapAnimNames[eUnitType];
    if (!aNames.Contains(sName))
        aNames.Add(sName);
}

void CSkeletonStore::MapNamesToAnimations()
{
    for (const auto& [eUnitType, aNames] : m_mapAnimNames)
        for (const CString& sName : aNames)
        {
            // The first match wins, by ascending type and then by place in the type's list: with
            // the same name under types 1 and 3, the one under type 1 is taken. The break leaves
            // the innermost loop alone, and the test of pFound ends the loop over types. A name
            // without an animation is passed over.
            CHierarchyAnimation* pFound = nullptr;
            for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT && !pFound; ++eType)
                if (const AArray<CHierarchyAnimation*>* pList = GetAnimsOfType(eType))
                    for (CHierarchyAnimation* pAnimation : *pList)
                        if (pAnimation->GetName() == sName)
                        {
                            pFound = pAnimation;
                            break;
                        }
            if (pFound)
                m_mapAnimsByUnit[eUnitType].AddUnique(pFound);
        }
}

void CSkeletonStore::BuildUnitTypeAnims()
{
    // Cleared first, since the lists below are appended to and a second run would double the
    // variants.
    m_mapUnitTypeAnims.RemoveAll();
    for (const auto& [eUnitType, aAnimations] : m_mapAnimsByUnit)
        for (CHierarchyAnimation* pAnimation : aAnimations)
            for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
                if (const AArray<CHierarchyAnimation*>* pList = GetAnimsOfType(eType);
                    pList && pList->Contains(pAnimation))
                {
                    // The place in this list is the index GetAnim takes. If a unit type's
                    // animations come as walk A, idle A, walk B, then Walk holds A at 0 and B at
                    // 1, and Idle holds its one at 0.
                    m_mapUnitTypeAnims[eUnitType][eType].Add(pAnimation);
                    break;
                }
}

void CSkeletonStore::DeleteBaked()
{
    for (auto& entry : m_mapPrecomputed)
        delete entry.second;
    m_mapPrecomputed.RemoveAll();
}

void CSkeletonStore::BuildPrecomputed()
{
    // The old poses are deleted before the map is refilled, or they would be lost without being
    // freed.
    DeleteBaked();
    // Goes through the stored animations and not the lists by unit, so an animation that no unit
    // type names is baked too. The lookup keeps one animation from being baked twice.
    for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
        if (const AArray<CHierarchyAnimation*>* pList = GetAnimsOfType(eType))
            for (CHierarchyAnimation* pAnimation : *pList)
                if (m_mapPrecomputed.Find(pAnimation) == m_mapPrecomputed.end())
                    m_mapPrecomputed[pAnimation] = new CPreComputedAnimation(m_pRoot, pAnimation);
}

int CSkeletonStore::GetAnimCount(EGYSEGTIPUS eUnitType, ANIMTYPE eType) const
{
    const auto itUnit = m_mapUnitTypeAnims.Find(eUnitType);
    if (itUnit == m_mapUnitTypeAnims.end())
        return 0;
    const auto itType = itUnit->second.Find(eType);
    return itType == itUnit->second.end() ? 0 : itType->second.GetCount();
}

// A unit type or animation type without a list gives null before the index is looked at.
CHierarchyAnimation* CSkeletonStore::GetAnim(EGYSEGTIPUS eUnitType, ANIMTYPE eType, int iIndex) const
{
    const auto itUnit = m_mapUnitTypeAnims.Find(eUnitType);
    if (itUnit == m_mapUnitTypeAnims.end())
        return nullptr;
    const auto itType = itUnit->second.Find(eType);
    return itType == itUnit->second.end() ? nullptr : itType->second.GetAtOrNull(iIndex);
}

// The result points into the store's own map, so it must not be kept beyond the store's life.
const AArray<CHierarchyAnimation*>* CSkeletonStore::GetAnimsOfType(ANIMTYPE eType) const
{
    const auto it = m_mapAnimsByType.Find(eType);
    return it == m_mapAnimsByType.end() ? nullptr : &it->second;
}

const AArray<CHierarchyAnimation*>* CSkeletonStore::GetAnimsOfUnitType(EGYSEGTIPUS eUnitType) const
{
    const auto it = m_mapAnimsByUnit.Find(eUnitType);
    return it == m_mapAnimsByUnit.end() ? nullptr : &it->second;
}

CPreComputedAnimation* CSkeletonStore::GetPrecomputed(int iIndex) const
{
    CHierarchyAnimation* pKey = nullptr;
    CPreComputedAnimation* pBaked = nullptr;
    m_mapPrecomputed.GetAt(iIndex, pKey, pBaked);
    return pBaked;
}

CPreComputedAnimation* CSkeletonStore::FindPrecomputed(CHierarchyAnimation* pAnimation) const
{
    const auto it = m_mapPrecomputed.Find(pAnimation);
    return it == m_mapPrecomputed.end() ? nullptr : it->second;
}

void CreateProcessSkeletonStore(int nKind)
{
    CSkeletonStore** ppStore = ProcessStore(nKind);
    // An existing store is kept, even if its file gave nothing; loading again takes a
    // DeleteProcessSkeletonStore first.
    if (!ppStore || *ppStore)
        return;
    *ppStore = new CSkeletonStore();
    // This overwrites the shared flag and leaves it so. Whoever wants a mirrored store must set
    // the flag again before its own Load.
    CSkeletonStore::SetMirrorSkeletons(gbMirrorProcessStores);
    (*ppStore)->Load(CSkeletonStore::STORE_FOLDER, ProcessStoreFile(nKind));
}

void DeleteProcessSkeletonStore(int nKind)
{
    CSkeletonStore** ppStore = ProcessStore(nKind);
    if (!ppStore)
        return;
    // Deleting null does nothing, so a store that was not made is no special case; the null
    // written afterwards lets the store be created anew.
    delete *ppStore;
    *ppStore = nullptr;
}
