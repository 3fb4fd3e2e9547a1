/*
 * Stands in for a modelled body with a small fixed frame tree chosen by body kind. Animate chains
 * the offsets from the world matrix into one matrix per frame, and the lookups serve those
 * matrices by name or by frame pointer. The frame pointer is the address of a tree entry:
 * FindFrame hands it out, and GetFrameMatrix and SetOverrideMatrix turn it back into an index.
 */
#include "engine/models/HierarchyMeshUpdaterBody.h"

#include <cstring>

namespace
{
// A rider on his horse: the horse's frames carry the rider's.
const std::vector<SBodyFrame> gMountedTree = {
    {"Horse Pelvis", -1, D3DXVECTOR3(0.0f, 0.0f, 14.0f)}, {"Horse Head", 0, D3DXVECTOR3(0.0f, 12.0f, 6.0f)},
    {"Pelvis", 0, D3DXVECTOR3(0.0f, 0.0f, 8.0f)},         {"Spine", 2, D3DXVECTOR3(0.0f, 0.0f, 6.0f)},
    {"Head", 3, D3DXVECTOR3(0.0f, 0.0f, 6.0f)},
};
// A soldier on foot.
const std::vector<SBodyFrame> gFootTree = {
    {"Pelvis", -1, D3DXVECTOR3(0.0f, 0.0f, 9.0f)},  {"Spine", 0, D3DXVECTOR3(0.0f, 0.0f, 6.0f)},
    {"Head", 1, D3DXVECTOR3(0.0f, 0.0f, 6.0f)},     {"L Thigh", 0, D3DXVECTOR3(-2.0f, 0.0f, -4.5f)},
    {"R Thigh", 0, D3DXVECTOR3(2.0f, 0.0f, -4.5f)},
};
// An archer: the foot soldier's frames and his bow arm.
const std::vector<SBodyFrame> gMissileTree = {
    {"Pelvis", -1, D3DXVECTOR3(0.0f, 0.0f, 9.0f)},  {"Spine", 0, D3DXVECTOR3(0.0f, 0.0f, 6.0f)},
    {"Head", 1, D3DXVECTOR3(0.0f, 0.0f, 6.0f)},     {"L Thigh", 0, D3DXVECTOR3(-2.0f, 0.0f, -4.5f)},
    {"R Thigh", 0, D3DXVECTOR3(2.0f, 0.0f, -4.5f)}, {"L Forearm", 1, D3DXVECTOR3(-4.0f, 3.0f, 3.0f)},
};
} // namespace

const std::vector<SBodyFrame>& CHierarchyMeshUpdaterBody::GetFrameTree(int nBodyKind)
{
    if (nBodyKind == 0)
        return gMountedTree;
    if (nBodyKind == 2)
        return gMissileTree;
    // Any kind other than 0 and 2 gets the foot tree, in step with the constructor, which stores
    // kind 1 for a value such as -1.
    return gFootTree;
}

CHierarchyMeshUpdaterBody::CHierarchyMeshUpdaterBody(int nBodyKind)
    : m_nBodyKind(nBodyKind >= 0 && nBodyKind < BODY_KINDS ? nBodyKind : 1), m_aTree(GetFrameTree(nBodyKind)),
      m_aAnimated(m_aTree.size())
{
    // Fills the matrices at once, so lookups made before the first outside Animate find a pose;
    // m_aAnimated already has the tree's size here.
    Animate(&m_mWorld, nullptr);
}

bool CHierarchyMeshUpdaterBody::Animate(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation)
{
    if (m_bFrozen)
        return true;
    m_pAnimation = pAnimation;
    // Without a world matrix the body stays where it was last placed.
    if (pWorld)
        m_mWorld = *pWorld;
    for (std::size_t i = 0; i < m_aTree.size(); ++i)
    {
        const SBodyFrame& frame = m_aTree[i];
        D3DXMATRIX mLocal;
        D3DXMatrixTranslation(&mLocal, frame.vOffset.x, frame.vOffset.y, frame.vOffset.z);
        // Parents come before their children in the tables.
        const D3DXMATRIX& mParent =
            frame.nParent < 0 ? m_mWorld : m_aAnimated[static_cast<std::size_t>(frame.nParent)];
        // With an identity world, the foot tree puts the pelvis at height 9, the spine at 9 + 6 =
        // 15 and the head at 15 + 6 = 21. Overrides play no part here, so an overridden frame does
        // not move its children.
        D3DXMatrixMultiply(&m_aAnimated[i], &mLocal, &mParent);
    }
    return true;
}

int CHierarchyMeshUpdaterBody::IndexOf(const void* pFrame) const
{
    // Frames are told apart by address, not by name, so a pointer from elsewhere gives -1.
    for (std::size_t i = 0; i < m_aTree.size(); ++i)
        if (&m_aTree[i] == pFrame)
            return static_cast<int>(i);
    return -1;
}

const D3DXMATRIX* CHierarchyMeshUpdaterBody::GetFrameMatrix(const void* pFrame) const
{
    const int n = IndexOf(pFrame);
    if (n < 0)
        return nullptr;
    // The override is laid over the animated matrix only on reading; once the ragdoll is off, the
    // animated one shows again.
    if (const D3DXMATRIX* pOverride = FindOverride(n))
        return pOverride;
    return &m_aAnimated[static_cast<std::size_t>(n)];
}

void CHierarchyMeshUpdaterBody::SetOverrideMatrix(const void* pFrame, const D3DXMATRIX* pMatrix)
{
    SetOverrideMatrix(IndexOf(pFrame), pMatrix);
}

const void* CHierarchyMeshUpdaterBody::FindFrame(const CString& sName, D3DXMATRIX& mCombined) const
{
    // The name must match exactly, case included. The matrix given is the animated one even while
    // an override is active, and mCombined is left alone when no name matches.
    for (std::size_t i = 0; i < m_aTree.size(); ++i)
        if (std::strcmp(m_aTree[i].pszName, static_cast<const char*>(sName)) == 0)
        {
            mCombined = m_aAnimated[i];
            return &m_aTree[i];
        }
    return nullptr;
}
