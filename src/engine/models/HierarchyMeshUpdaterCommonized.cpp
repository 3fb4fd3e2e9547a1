/*
 * Poses a model from animation baked in a skeleton store and falls back on the base updater's
 * track animation. Animate chooses the path on each call: the baked one looks the animation up in
 * the store, picks a key by time, copies its matrices into the model's frames and then either
 * points the descriptors at baked ones or computes palettes. BindAnimation merely queues, and the
 * first plain update binds the queue. m_bBakedDescs records whose descriptors m_aDescs holds at
 * the moment, so code that swaps them must keep the flag in step.
 */
#include "engine/models/HierarchyMeshUpdaterCommonized.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/PreComputedAnimation.h"
#include "engine/models/SkeletonStore.h"

namespace
{
bool gbPrecomputedFrames = false;
} // namespace

void CHierarchyMeshUpdaterCommonized::SetPrecomputedFrames(bool bOn)
{
    gbPrecomputedFrames = bOn;
}

bool CHierarchyMeshUpdaterCommonized::GetPrecomputedFrames()
{
    return gbPrecomputedFrames;
}

CHierarchyMeshUpdaterCommonized::CHierarchyMeshUpdaterCommonized(CHierarchyMesh* pMesh,
                                                                 CSkeletonStore* pStore)
    : CHierarchyMeshUpdater(nullptr), m_pStore(pStore), m_bFullMemory(gbPrecomputedFrames)
{
    m_pMesh = pMesh;
    if (!m_pMesh)
        return;
    if (m_bFullMemory && m_pStore)
    {
        for (CMesh* pModelMesh : m_pMesh->GetMeshes())
            AddMeshToBaked(pModelMesh);
    }
    else
        CHierarchyMeshUpdater::RebuildDescriptors();
    D3DXMatrixIdentity(&m_mWorld);
}

CHierarchyMeshUpdaterCommonized::~CHierarchyMeshUpdaterCommonized()
{
    if (!m_bFullMemory)
        return;
    // The array holds shared baked descriptors or copies of our own ones: free only our own.
    m_aDescs.RemoveAll();
    // m_aOwnDescs keeps these pointers even while m_aDescs shows baked ones, so they are freed
    // whichever path ran last.
    for (SMeshUpdateDesc* pDesc : m_aOwnDescs)
        DeleteMeshUpdateDesc(pDesc);
    m_aOwnDescs.RemoveAll();
}

void CHierarchyMeshUpdaterCommonized::AddMeshToBaked(CMesh* pMesh)
{
    // The store's baked animations in any order: each bakes the mesh once, for itself.
    for (int i = 0; i < m_pStore->GetPrecomputedCount(); ++i)
        m_pStore->GetPrecomputed(i)->AddMesh(pMesh);
}

bool CHierarchyMeshUpdaterCommonized::Animate(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation)
{
    if (m_bFrozen)
        return true;
    // The baked path needs an animation both as the key of the store lookup and for its time, so a
    // null one has to go the plain way.
    if (m_bRagdoll || !pAnimation)
        return AnimatePlain(pWorld, pAnimation);
    return AnimateBaked(pWorld, pAnimation);
}

bool CHierarchyMeshUpdaterCommonized::AnimatePlain(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation)
{
    // The plain path hands the world to the base call below. A world left here by an earlier baked
    // update would be applied once more by ApplyToMeshes.
    D3DXMatrixIdentity(&m_mWorld);
    if (!m_bDeferredBound)
    {
        m_bDeferredBound = true;
        if (!m_bFullMemory)
            CHierarchyMeshUpdater::RebuildDescriptors();
        BindDeferred();
    }
    if (m_bFullMemory)
        UseOwnDescriptors();
    return CHierarchyMeshUpdater::Animate(pWorld, pAnimation);
}

void CHierarchyMeshUpdaterCommonized::BindDeferred()
{
    for (CHierarchyAnimation* pAnimation : m_aDeferred)
    {
        pAnimation->SetEnabled(true);
        // The base method is named explicitly: the override would disable the animation again and
        // append to m_aDeferred while this loop walks it.
        CHierarchyMeshUpdater::BindAnimation(pAnimation);
    }
}

void CHierarchyMeshUpdaterCommonized::UseOwnDescriptors()
{
    // The test for more than zero matters on the first call, when both lists are empty and their
    // equal counts would otherwise skip the creation below.
    if (!m_bBakedDescs && m_aDescs.GetCount() == m_aOwnDescs.GetCount() && m_aOwnDescs.GetCount() > 0)
        return;
    if (m_aOwnDescs.GetCount() == 0 && m_pMesh)
        for (CMesh* pModelMesh : m_pMesh->GetMeshes())
            m_aOwnDescs.Add(CreateMeshUpdateDesc(*pModelMesh));
    m_aDescs.RemoveAll();
    for (SMeshUpdateDesc* pDesc : m_aOwnDescs)
        m_aDescs.Add(pDesc);
    m_bBakedDescs = false;
}

bool CHierarchyMeshUpdaterCommonized::AnimateBaked(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation)
{
    if (pWorld)
        m_mWorld = *pWorld;
    else
        D3DXMatrixIdentity(&m_mWorld);
    // Each failure from here on returns before the frames or descriptors are touched, so the last
    // pose stays; m_mWorld is already the new one.
    if (!m_pStore || !m_pMesh)
        return false;
    CPreComputedAnimation* pBaked = m_pStore->FindPrecomputed(pAnimation);
    if (!pBaked)
        return false;
    const int k = pBaked->FrameIndexAt(pAnimation->GetTime());
    if (k < 0)
        return false;
    m_pAnimation = pAnimation;
    CHierarchyFrame* pFrame = m_pMesh->GetRoot();
    const CPreComputedFrame* pNode = pBaked->GetFrameRoot(k);
    PoseFromBaked(pFrame, pNode);
    if (m_bFullMemory)
        UsePrecomputedFrame(pBaked, k);
    else
        ComputeBonePalettes();
    return true;
}

// Pairs frames by position, not by name: siblings in the loop, children by recursion. Both trees
// must therefore have the same shape; where one ends early, the unmatched frames keep their old
// matrices.
void CHierarchyMeshUpdaterCommonized::PoseFromBaked(CHierarchyFrame* pFrame, const CPreComputedFrame* pNode)
{
    for (; pFrame && pNode; pFrame = pFrame->GetNextSibling(), pNode = pNode->GetNextSibling())
    {
        pFrame->m_mCombined = pNode->m_mMatrix;
        const EBodyPart ePart = pFrame->GetBodyPart();
        if (ePart >= 0 && ePart < BODYPART_UNKNOWN)
            D3DXMatrixMultiply(&m_amBodyPart[ePart], &pFrame->m_mCombined, &m_mWorld);
        PoseFromBaked(pFrame->GetFirstChild(), pNode->GetFirstChild());
    }
}

void CHierarchyMeshUpdaterCommonized::UsePrecomputedFrame(CPreComputedAnimation* pBaked, int k)
{
    // Drops pointers and frees nothing: the baked descriptors are the store's, and the updater's
    // own stay listed in m_aOwnDescs.
    m_aDescs.RemoveAll();
    m_bBakedDescs = true;
    if (!pBaked || !m_pMesh)
        return;
    for (CMesh* pModelMesh : m_pMesh->GetMeshes())
        m_aDescs.Add(pBaked->GetKeyDesc(k, pModelMesh));
}

void CHierarchyMeshUpdaterCommonized::BindAnimation(CHierarchyAnimation* pAnimation)
{
    if (!pAnimation)
        return;
    pAnimation->SetEnabled(false);
    m_aDeferred.Add(pAnimation);
}

void CHierarchyMeshUpdaterCommonized::AddMeshDescriptor(CMesh* pMesh)
{
    if (!pMesh)
        return;
    if (m_bRagdoll && !m_bFullMemory)
    {
        CHierarchyMeshUpdater::AddMeshDescriptor(pMesh);
        return;
    }
    if (m_bFullMemory)
    {
        // A ragdoll's plain path draws on the updater's own descriptors; the baked path on the
        // store's, which get the mesh too.
        if (m_pStore)
            AddMeshToBaked(pMesh);
        if (m_bRagdoll || m_aOwnDescs.GetCount() > 0)
        {
            SMeshUpdateDesc* pDesc = CreateMeshUpdateDesc(*pMesh);
            m_aOwnDescs.Add(pDesc);
            // While baked descriptors are in use the new one waits in m_aOwnDescs, and
            // UseOwnDescriptors brings it in at the next plain update.
            if (!m_bBakedDescs)
                m_aDescs.Add(pDesc);
        }
        return;
    }
    if (m_pStore)
        CHierarchyMeshUpdater::AddMeshDescriptor(pMesh);
}

void CHierarchyMeshUpdaterCommonized::ComputeBonePalettes()
{
    // Never into the shared baked descriptors.
    if (m_pMesh && !m_bBakedDescs)
        ComputePalettesOf(*m_pMesh);
}

void CHierarchyMeshUpdaterCommonized::ApplyToMeshes()
{
    ApplyDescriptors(&m_mWorld);
}
