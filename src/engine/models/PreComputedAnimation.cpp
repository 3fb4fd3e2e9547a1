/*
 * Bakes in two steps. The constructor takes the key times of the longest track and, for each,
 * mirrors the skeleton into a tree of pose nodes and fills it from the animation. AddMesh later
 * multiplies those stored poses with a mesh's bone offsets, so it needs neither the animation nor
 * its current time. Pose nodes carry no names, so filling and searching step through pose tree and
 * skeleton together; the skeleton must outlive the last AddMesh and keep its shape and names until
 * then.
 */
#include "engine/models/PreComputedAnimation.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyFrame.h"
#include "engine/models/Mesh.h"

#include <algorithm>
#include <functional>

namespace
{
// The track with the most keys, the first of equal ones.
const CHierarchyFrame* LongestTrack(const CHierarchyAnimation& animation)
{
    const CHierarchyFrame* pLongest = nullptr;
    for (const CHierarchyFrame* p = animation.GetFirstTrack(); p; p = p->GetNextTrack())
        if (!pLongest || p->GetKeyCount() > pLongest->GetKeyCount())
            pLongest = p;
    return pLongest;
}
} // namespace

CPreComputedAnimation::CPreComputedAnimation(CHierarchyFrame* pSkeleton, CHierarchyAnimation* pAnimation)
    : m_pSkeleton(pSkeleton)
{
    if (!pAnimation)
        return;
    const CHierarchyFrame* pLongest = LongestTrack(*pAnimation);
    if (!pLongest || pLongest->GetKeyCount() == 0)
        return;
    // An early return above leaves the count at 0, so the lookups answer -1, 0 or null and AddMesh
    // bakes nothing.
    m_iKeyCount = pLongest->GetKeyCount();
    m_pKeys.resize(static_cast<std::size_t>(m_iKeyCount));
    for (int i = 0; i < m_iKeyCount; ++i)
    {
        m_pKeys[static_cast<std::size_t>(i)].m_uTime = pLongest->GetKey(i).m_dwTime;
        BakeKey(m_pKeys[static_cast<std::size_t>(i)], *pAnimation);
    }
}

CPreComputedAnimation::~CPreComputedAnimation()
{
    // The maps hold raw pointers from CreateMeshUpdateDesc, which the map's own destructor would
    // not free.
    for (int i = 0; i < m_iKeyCount; ++i)
        for (auto& entry : m_pKeys[static_cast<std::size_t>(i)].m_mapDescs)
            DeleteMeshUpdateDesc(entry.second);
}

void CPreComputedAnimation::BakeKey(SPreComputedKey& key, CHierarchyAnimation& animation)
{
    key.m_pRoot = CPreComputedFrame::MirrorTree(m_pSkeleton);
    // The time must be set before FillPose, which reads each track's current key.
    animation.SetTime(key.m_uTime, true);
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    FillPose(key.m_pRoot.get(), m_pSkeleton, mIdentity, animation);
}

void CPreComputedAnimation::FillPose(CPreComputedFrame* pNode, const CHierarchyFrame* pFrame,
                                     const D3DXMATRIX& mParent, const CHierarchyAnimation& animation)
{
    for (; pNode && pFrame; pNode = pNode->GetNextSibling(), pFrame = pFrame->GetNextSibling())
    {
        const D3DXMATRIX* pLocal = &pFrame->m_mLocal;
        if (const CHierarchyFrame* pTrack = animation.FindTrack(pFrame->GetName());
            pTrack && pTrack->GetCurrentKey())
            pLocal = pTrack->GetCurrentKey();
        // Parent on the right: a point goes through the frame's own transform first. A root moved
        // by x = 10 and its child by x = 5 put the child at x = 15. Children get this product as
        // their parent; siblings share mParent.
        D3DXMatrixMultiply(&pNode->m_mMatrix, pLocal, &mParent);
        FillPose(pNode->GetFirstChild(), pFrame->GetFirstChild(), pNode->m_mMatrix, animation);
    }
}

int CPreComputedAnimation::FrameIndexAt(unsigned uTime) const
{
    const int n = m_iKeyCount;
    if (n == 0)
        return -1;
    const unsigned uLast = m_pKeys[static_cast<std::size_t>(n - 1)].m_uTime;
    // Guards the modulo against a last key at time 0.
    const unsigned t = uLast > 0 ? uTime % uLast : uTime;
    if (n <= 2)
        return 0;
    for (int c = 0; c <= n - 3; ++c)
    {
        const unsigned uLow = m_pKeys[static_cast<std::size_t>(c)].m_uTime;
        const unsigned uHigh = m_pKeys[static_cast<std::size_t>(c + 1)].m_uTime;
        // A tie goes to the later key. With keys at 0, 100, 200 and 300, time 350 wraps to 50,
        // equally far from 0 and 100, and gives key 1; time 260 lies past the searched intervals
        // and gives key 2.
        if (uLow <= t && t < uHigh)
            return t - uLow < uHigh - t ? c : c + 1;
    }
    return n - 2;
}

unsigned CPreComputedAnimation::GetKeyTime(int i) const
{
    return i >= 0 && i < m_iKeyCount ? m_pKeys[static_cast<std::size_t>(i)].m_uTime : 0;
}

CPreComputedFrame* CPreComputedAnimation::GetFrameRoot(int i) const
{
    return i >= 0 && i < m_iKeyCount ? m_pKeys[static_cast<std::size_t>(i)].m_pRoot.get() : nullptr;
}

SMeshUpdateDesc* CPreComputedAnimation::GetKeyDesc(int i, CMesh* pMesh) const
{
    if (i < 0 || i >= m_iKeyCount)
        return nullptr;
    const auto& mapDescs = m_pKeys[static_cast<std::size_t>(i)].m_mapDescs;
    const auto it = mapDescs.find(pMesh);
    return it == mapDescs.end() ? nullptr : it->second;
}

void CPreComputedAnimation::AddMesh(CMesh* pMesh)
{
    if (!pMesh)
        return;
    const auto itPlace = std::lower_bound(m_aMeshes.begin(), m_aMeshes.end(), pMesh, std::less<CMesh*>());
    if (itPlace != m_aMeshes.end() && *itPlace == pMesh)
        return;
    const int iPlace = static_cast<int>(itPlace - m_aMeshes.begin());
    for (int i = 0; i < m_iKeyCount; ++i)
    {
        SPreComputedKey& key = m_pKeys[static_cast<std::size_t>(i)];
        key.m_mapDescs[pMesh] = BakeMesh(*pMesh, key);
    }
    // The mesh enters the list at the place found above, which keeps the order that lower_bound
    // relies on.
    m_aMeshes.InsertAt(iPlace, pMesh);
}

SMeshUpdateDesc* CPreComputedAnimation::BakeMesh(const CMesh& mesh, const SPreComputedKey& key) const
{
    SMeshUpdateDesc* pDesc = CreateMeshUpdateDesc(mesh);
    for (int g = 0; g < pDesc->m_iGroupCount; ++g)
    {
        const SMeshSubsetInfo& group = mesh.m_aSubsets[static_cast<std::size_t>(g)];
        D3DXMATRIX* pPalette = pDesc->m_ppPalettes[g];
        for (int l = 0; pPalette && l < group.m_iBoneCount; ++l)
        {
            const int b = l < static_cast<int>(group.m_piBoneIndex.size())
                              ? group.m_piBoneIndex[static_cast<std::size_t>(l)]
                              : -1;
            // An unusable bone index leaves its palette entry as CreateMeshUpdateDesc made it; so
            // does a bone whose name matches no frame.
            if (b < 0 || b >= mesh.m_iBoneCount || b >= static_cast<int>(mesh.m_pBones.size()))
                continue;
            const SMeshBone& bone = mesh.m_pBones[static_cast<std::size_t>(b)];
            if (const CPreComputedFrame* pNode = FindNodeByName(bone.m_sName, key.m_pRoot.get(), m_pSkeleton))
                D3DXMatrixMultiply(&pPalette[l], &bone.m_mOffset, &pNode->m_mMatrix);
        }
    }
    return pDesc;
}

CPreComputedFrame* CPreComputedAnimation::FindNodeByName(const CString& sName, CPreComputedFrame* pNode,
                                                         const CHierarchyFrame* pFrame)
{
    if (!pNode || !pFrame)
        return nullptr;
    // Depth first, parent before children, so of two frames with the same name the first one met
    // wins.
    if (pFrame->GetName() == sName)
        return pNode;
    CPreComputedFrame* pChild = pNode->GetFirstChild();
    for (const CHierarchyFrame* pFrameChild = pFrame->GetFirstChild(); pChild && pFrameChild;
         pChild = pChild->GetNextSibling(), pFrameChild = pFrameChild->GetNextSibling())
        if (CPreComputedFrame* pFound = FindNodeByName(sName, pChild, pFrameChild))
            return pFound;
    return nullptr;
}
