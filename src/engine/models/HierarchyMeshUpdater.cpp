/*
 * Poses a hierarchy mesh for one instance and turns the pose into skinning palettes. BindAnimation
 * resolves an animation's tracks to frame indices, Animate walks the frame tree with that binding
 * and refills the palettes held in the descriptors, and ApplyToMeshes copies them into the model's
 * meshes. The frame tree and the meshes belong to the model, while descriptors, bindings and
 * body-part slots belong to the updater. An animation must therefore be bound before Animate can
 * play it, and the results applied before the meshes are drawn.
 */
#include "engine/models/HierarchyMeshUpdater.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"

#include <algorithm>
#include <cstring>

namespace
{
// A frame counts as indexed only when the list slot at its own index points back to it; an index
// in range whose slot holds another frame does not qualify.
bool IsIndexedFrame(const CHierarchyMesh& model, const CHierarchyFrame* pFrame)
{
    const int i = pFrame->GetFrameIndex();
    return i >= 0 && i < model.GetIndexedFrameCount() && model.GetIndexedFrame(i) == pFrame;
}

// The bone index of entry k of a group; -1 when the group lists none there.
int BoneIndexAt(const SMeshSubsetInfo& group, int k)
{
    return k < static_cast<int>(group.m_piBoneIndex.size()) ? group.m_piBoneIndex[static_cast<std::size_t>(k)]
                                                            : -1;
}

bool IsBoneInRange(const CMesh& mesh, int b)
{
    return b >= 0 && b < mesh.m_iBoneCount && b < static_cast<int>(mesh.m_pBones.size());
}
} // namespace

CHierarchyMeshUpdater::CHierarchyMeshUpdater(CHierarchyMesh* pMesh) : m_pMesh(pMesh)
{
    if (!m_pMesh)
        return;
    // The qualified call names this class's version, which is also the one a virtual call would
    // reach during construction.
    CHierarchyMeshUpdater::RebuildDescriptors();
    D3DXMatrixIdentity(&m_mWorld);
}

CHierarchyMeshUpdater::~CHierarchyMeshUpdater()
{
    FreeBindings();
}

void CHierarchyMeshUpdater::FreeBindings()
{
    // The map's values hold raw arrays that erasing an entry would not release, so they are
    // deleted before the map is cleared.
    for (auto& entry : m_mapBindings)
        delete[] entry.second.m_ppTracks;
    m_mapBindings.clear();
}

const SAnimBinding* CHierarchyMeshUpdater::FindBinding(const CHierarchyAnimation* pAnimation) const
{
    // The cast only matches the map's key type; the lookup compares addresses and does not touch
    // the animation.
    const auto it = m_mapBindings.find(const_cast<CHierarchyAnimation*>(pAnimation));
    return it == m_mapBindings.end() ? nullptr : &it->second;
}

void CHierarchyMeshUpdater::RebuildDescriptors()
{
    FreeDescriptors();
    if (!m_pMesh)
        return;
    // Descriptors are appended in mesh order because the palette and apply steps pair them with
    // the meshes by position.
    for (CMesh* pMesh : m_pMesh->GetMeshes())
        CHierarchyMeshUpdater::AddMeshDescriptor(pMesh);
}

void CHierarchyMeshUpdater::AddMeshDescriptor(CMesh* pMesh)
{
    if (pMesh)
        m_aDescs.Add(CreateMeshUpdateDesc(*pMesh));
}

// Works in two passes. The first looks up a track for each frame already indexed; the second walks
// the tracks and indexes the frames they name that the list lacks. The finished table then
// replaces any earlier binding of the same animation.
void CHierarchyMeshUpdater::BindAnimation(CHierarchyAnimation* pAnimation)
{
    if (!m_pMesh || !pAnimation)
        return;
    int nCount = m_pMesh->GetIndexedFrameCount();
    std::vector<CHierarchyFrame*> aTracks(static_cast<std::size_t>(nCount), nullptr);
    for (int i = 0; i < nCount; ++i)
        if (const CHierarchyFrame* pFrame = m_pMesh->GetIndexedFrame(i))
            aTracks[static_cast<std::size_t>(i)] = pAnimation->FindTrack(pFrame->GetName());
    CHierarchyFrame* pRoot = m_pMesh->GetRoot();
    for (CHierarchyFrame* pTrack = pAnimation->GetFirstTrack(); pTrack && pRoot;
         pTrack = pTrack->GetNextTrack())
    {
        CHierarchyFrame* pFrame = pRoot->FindFrame(pTrack->GetAnimationFrameName());
        // A frame that is already indexed keeps what the first pass found for it.
        if (!pFrame || IsIndexedFrame(*m_pMesh, pFrame))
            continue;
        const int iIndex = m_pMesh->AddIndexedFrame(pFrame);
        if (iIndex < 0)
            continue;
        // The table grows with the index list: with 3 indexed frames, a new frame given index 3
        // makes nCount 4, and any slots between stay null.
        if (iIndex >= nCount)
        {
            nCount = iIndex + 1;
            aTracks.resize(static_cast<std::size_t>(nCount), nullptr);
        }
        aTracks[static_cast<std::size_t>(iIndex)] = pTrack;
    }
    SAnimBinding& binding = m_mapBindings[pAnimation];
    // For a first binding the map has just created the entry with a null pointer, so this deletes
    // nothing; for a repeated one it releases the old array.
    delete[] binding.m_ppTracks;
    binding.m_iCount = nCount;
    // A model without indexed frames still gets an array of one element, which is not read because
    // m_iCount is 0.
    binding.m_ppTracks = new CHierarchyFrame*[static_cast<std::size_t>(std::max(nCount, 1))];
    std::copy(aTracks.begin(), aTracks.end(), binding.m_ppTracks);
}

bool CHierarchyMeshUpdater::Animate(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation)
{
    // A frozen updater reports success but keeps its pose, palettes and current animation as they
    // were.
    if (m_bFrozen)
        return true;
    if (!m_pMesh)
        return false;
    m_pAnimation = pAnimation;
    // An animation that was never bound gives no binding, and the frames then take their own local
    // matrices.
    const SAnimBinding* pBinding = pAnimation ? FindBinding(pAnimation) : nullptr;
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    if (CHierarchyFrame* pRoot = m_pMesh->GetRoot())
        AnimateSubtree(pRoot, pWorld ? *pWorld : mIdentity, pBinding);
    ComputeBonePalettes();
    return true;
}

// Each frame's combined matrix must be final before its children are visited, since it is passed
// down as their parent matrix.
void CHierarchyMeshUpdater::AnimateSubtree(CHierarchyFrame* pFrame, const D3DXMATRIX& mParent,
                                           const SAnimBinding* pBinding)
{
    // Siblings by a loop, children by recursion: a long sibling row costs no stack.
    for (; pFrame; pFrame = pFrame->GetNextSibling())
    {
        const D3DXMATRIX* pLocal = &pFrame->m_mLocal;
        const int iIndex = pFrame->GetFrameIndex();
        // The count check also covers bindings made before the index list grew: if a later binding
        // added index 3, an older table of 3 entries does not reach it and that frame uses its
        // local matrix.
        if (!m_bRagdoll && pBinding && iIndex >= 0 && iIndex < pBinding->m_iCount)
            if (const CHierarchyFrame* pTrack = pBinding->m_ppTracks[iIndex];
                pTrack && pTrack->GetCurrentKey())
                pLocal = pTrack->GetCurrentKey();
        // A frame with its update switched off keeps its last combined matrix, and its children
        // are still placed from that.
        if (pFrame->GetUpdateTransform())
            D3DXMatrixMultiply(&pFrame->m_mCombined, pLocal, &mParent);
        // An override replaces the whole combined matrix, parent included, so it must be in the
        // same space as mParent; the children then follow the overridden frame.
        if (const D3DXMATRIX* pOverride = FindOverride(iIndex))
            pFrame->m_mCombined = *pOverride;
        WriteBodyPart(pFrame->GetBodyPart(), pFrame->m_mCombined);
        AnimateSubtree(pFrame->GetFirstChild(), pFrame->m_mCombined, pBinding);
    }
}

void CHierarchyMeshUpdater::ComputeBonePalettes()
{
    if (m_pMesh)
        ComputePalettesOf(*m_pMesh);
}

void CHierarchyMeshUpdater::ComputePalettesOf(const CHierarchyMesh& model)
{
    // The descriptor list and the mesh list can differ in length, so only positions present in
    // both are handled.
    const int nDescs = std::min(m_aDescs.GetCount(), model.GetMeshCount());
    for (int i = 0; i < nDescs; ++i)
    {
        SMeshUpdateDesc* pDesc = m_aDescs[i];
        const CMesh* pMesh = model.GetMesh(i);
        if (!pDesc || !pMesh)
            continue;
        if (pMesh->m_pTransform)
            pDesc->m_mTransform = *pMesh->m_pTransform;
        else
            D3DXMatrixIdentity(&pDesc->m_mTransform);
        const int nGroups = std::min(pDesc->m_iGroupCount, static_cast<int>(pMesh->m_aSubsets.size()));
        for (int g = 0; g < nGroups; ++g)
        {
            const SMeshSubsetInfo& group = pMesh->m_aSubsets[static_cast<std::size_t>(g)];
            D3DXMATRIX* pPalette = pDesc->m_ppPalettes[g];
            // The palette was sized from the group's bone count when the descriptor was created,
            // so a group whose count changes needs RebuildDescriptors before this runs.
            for (int k = 0; pPalette && k < group.m_iBoneCount; ++k)
            {
                const int b = BoneIndexAt(group, k);
                if (!IsBoneInRange(*pMesh, b))
                    continue;
                const SMeshBone& bone = pMesh->m_pBones[static_cast<std::size_t>(b)];
                // A vertex passes through the bone's offset first and then the frame's current
                // matrix. An entry that is skipped keeps its previous value, identity from
                // creation on.
                if (bone.m_pFrame)
                    D3DXMatrixMultiply(&pPalette[k], &bone.m_mOffset, bone.m_pFrame);
            }
        }
    }
}

void CHierarchyMeshUpdater::ApplyToMeshes()
{
    ApplyDescriptors(nullptr);
}

// Overwrites palettes stored in the meshes themselves, so when several updaters share a model the
// last one applied is the one that shows.
void CHierarchyMeshUpdater::ApplyDescriptors(const D3DXMATRIX* pWorld)
{
    if (!m_pMesh)
        return;
    const int nDescs = std::min(m_aDescs.GetCount(), m_pMesh->GetMeshCount());
    for (int i = 0; i < nDescs; ++i)
    {
        const SMeshUpdateDesc* pDesc = m_aDescs[i];
        CMesh* pMesh = m_pMesh->GetMesh(i);
        if (!pDesc || !pMesh)
            continue;
        if (pMesh->m_pTransform)
            *pMesh->m_pTransform = pDesc->m_mTransform;
        const int nGroups = std::min(pDesc->m_iGroupCount, static_cast<int>(pMesh->m_aSubsets.size()));
        for (int g = 0; g < nGroups; ++g)
        {
            SMeshSubsetInfo& group = pMesh->m_aSubsets[static_cast<std::size_t>(g)];
            const D3DXMATRIX* pPalette = pDesc->m_ppPalettes[g];
            // The mesh's own palette may be shorter than the bone count, and writing stops at the
            // smaller of the two.
            const int nEntries = std::min(group.m_iBoneCount, static_cast<int>(group.m_pPalette.size()));
            for (int k = 0; pPalette && k < nEntries; ++k)
            {
                if (!IsBoneInRange(*pMesh, BoneIndexAt(group, k)))
                    continue;
                D3DXMATRIX& mEntry = group.m_pPalette[static_cast<std::size_t>(k)];
                if (pWorld)
                    D3DXMatrixMultiply(&mEntry, &pPalette[k], pWorld);
                else
                    mEntry = pPalette[k];
            }
        }
    }
}

// Compares addresses without reading through the pointer, so a pointer that is no indexed frame of
// this model simply gives -1.
int CHierarchyMeshUpdater::FrameIndexOf(const void* pFrame) const
{
    if (!m_pMesh || !pFrame)
        return -1;
    const auto* pHierarchyFrame = static_cast<const CHierarchyFrame*>(pFrame);
    for (int i = 0; i < m_pMesh->GetIndexedFrameCount(); ++i)
        if (m_pMesh->GetIndexedFrame(i) == pHierarchyFrame)
            return i;
    return -1;
}

// Looks for an active override first, then the body-part slot, then the frame's combined matrix.
// The pointer refers to live storage, so what it shows can change with the next Animate.
const D3DXMATRIX* CHierarchyMeshUpdater::GetFrameMatrix(const void* pFrame) const
{
    const int iIndex = FrameIndexOf(pFrame);
    if (iIndex < 0)
        return nullptr;
    if (const D3DXMATRIX* pOverride = FindOverride(iIndex))
        return pOverride;
    const CHierarchyFrame* pHierarchyFrame = m_pMesh->GetIndexedFrame(iIndex);
    const EBodyPart ePart = pHierarchyFrame->GetBodyPart();
    if (ePart >= 0 && ePart < BODYPART_UNKNOWN)
        return &m_amBodyPart[ePart];
    return &pHierarchyFrame->m_mCombined;
}

void CHierarchyMeshUpdater::SetOverrideMatrix(const void* pFrame, const D3DXMATRIX* pMatrix)
{
    // An unknown frame becomes index -1, which the index overload ignores.
    SetOverrideMatrix(FrameIndexOf(pFrame), pMatrix);
}

// Records the world matrix, animation and time only; no frame is posed and no palette changes.
void CHierarchyMeshUpdater::UpdateFrames(const D3DXMATRIX& mWorld, CHierarchyAnimation* pAnimation)
{
    m_mWorld = mWorld;
    m_pAnimation = pAnimation;
    m_nFrameTime = pAnimation ? pAnimation->GetTime() : 0;
}

const D3DXMATRIX& CHierarchyMeshUpdater::GetFrameMatrix(int) const
{
    // The mesh number is not used, as every mesh of a cast shares one world matrix.
    return m_mWorld;
}
