/*
 * Sorts meshes and terrain casts into a tree of boxes and decides on each pass which of them are
 * visible. Nodes split in x and y only, four children to a node, and each keeps the full height.
 * Add puts an entry into the deepest node that holds it whole. Cull, called on the root, resets
 * the states, sets up the frustum and the detail distance, and lets Visit go down the tree, where
 * each node passes its state to its entries. The counters are shared globals that Cull clears at
 * its start and GetStatistics prints.
 */
#include "engine/terrain/OctTree.h"

#include "engine/models/Mesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/TerrainMesh.h"
#include "platform/engine/D3DWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int DEBUG_DEPTH = 4;
// Indexed by a node's visibility state. The first colour has zero alpha, so with the source-alpha
// blending of RenderDebugBoxes its lines do not show.
constexpr DWORD DEBUG_COLOURS[3] = {0x00FFFFFF, 0xFF7FFF7F, 0xFF7F7FFF};
// The twelve edges of a node box as corner pairs: bottom, top, verticals.
constexpr int BOX_EDGES[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                  {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

struct SDebugVertex
{
    float x, y, z;
    DWORD dwColour;
};
static_assert(sizeof(SDebugVertex) == 16);
} // namespace

// -----------------------------------------------------------------------------------------------
// Entries

COctTreeObjectMesh::COctTreeObjectMesh(CMesh* pMesh) : m_pMesh(pMesh)
{
    // The identity matrix means that the mesh's centre and size are taken as world coordinates as
    // they stand.
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    if (pMesh)
        m_clip.Set(pMesh->m_vCenter, pMesh->m_vSize, pMesh->m_fRadius, &mIdentity);
}

bool COctTreeObjectMesh::FitsInBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const
{
    return m_clip.IsInsideBox(vMin, vMax);
}

// Visit does not reach the entries of a hidden node, so m_bVisible then keeps its value from an
// earlier pass.
void COctTreeObjectMesh::UpdateVisibility(int nState)
{
    if (nState == OCTTREE_PARTLY_VISIBLE)
        m_bVisible = m_clip.IsInFrustum() ? 1 : 0;
    else if (nState == OCTTREE_VISIBLE)
        m_bVisible = 1;
}

bool COctTreeObjectTerrainMeshCast::FitsInBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const
{
    return m_pCast && m_pCast->m_pClip && m_pCast->m_pClip->IsInsideBox(vMin, vMax);
}

// Runs the cheap tests first: the node's detail flag, then the cast's own distance, then the
// frustum. A cast dropped by distance returns before SetCastVisible, so its flag is not touched
// here. Casts of obstacle-only owners count as processed but neither as hidden nor as visible, so
// the totals need not add up.
void COctTreeObjectTerrainMeshCast::UpdateVisibility(int nState)
{
    SOctTreeStatistics& s = gOctTreeStatistics;
    ++s.nObjectsProcessed;
    CTerrainMesh* pOwner = m_pCast->m_pOwner;
    if (!pOwner || pOwner->IsObstacleOnly())
        return;
    // A cast's index is not renumbered when casts before it go; find it when it no longer fits.
    int nIndex = m_pCast->m_nIndex;
    // The range test has to come before GetCast, which would otherwise be asked for an index
    // outside the list. The index found is used for this call only; m_nIndex is not corrected.
    if (nIndex < 0 || nIndex >= pOwner->GetCastCount() || pOwner->GetCast(nIndex) != m_pCast)
        nIndex = pOwner->FindCast(m_pCast);
    if (nIndex < 0)
        return;

    const D3DXVECTOR3& vOffset = pOwner->GetCameraOffset();
    const float dx = vOffset.x - m_pCast->m_vPos.x;
    const float dy = vOffset.y - m_pCast->m_vPos.y;
    if (pOwner->IsDistanceCroppable())
    {
        if (GetSegment() && GetSegment()->IsBeyondDetail())
        {
            ++s.nHiddenObjects;
            ++s.nHiddenByDistance;
            ++s.nHiddenByDistanceSegment;
            return;
        }
        // Distance is measured on the ground, without height, and stays squared to save the root:
        // dx 30 and dy 40 give 2500, compared with a limit that is squared too.
        m_pCast->m_fDistSq = dx * dx + dy * dy;
        m_pCast->m_fSpecularAtten = m_pCast->m_fDistSq;
        if (m_pCast->m_fDistSq > s_fDetailDistanceSq)
        {
            ++s.nHiddenObjects;
            ++s.nHiddenByDistance;
            return;
        }
    }
    if (nState == OCTTREE_PARTLY_VISIBLE)
        pOwner->SetCastVisible(nIndex, m_pCast->m_pClip && m_pCast->m_pClip->IsInFrustum());
    else if (nState == OCTTREE_VISIBLE)
    {
        pOwner->SetCastVisible(nIndex, true);
        ++s.nVisibleBySegment;
    }
    if (!pOwner->IsCastVisible(nIndex))
    {
        ++s.nHiddenObjects;
        return;
    }
    // Owners that are not cropped by distance have skipped the block above, so their distance is
    // filled in here, and only for visible casts.
    if (!pOwner->IsDistanceCroppable())
        m_pCast->m_fDistSq = dx * dx + dy * dy;
    pOwner->AddVisibleCast();
    ++s.nVisibleObjects;
}

// -----------------------------------------------------------------------------------------------
// Nodes

COctTreeSegment::COctTreeSegment(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax, int nDepth,
                                 COctTreeSegment* pParent, int nLevel)
    : m_pParent(pParent), m_nDepth(nLevel)
{
    // Bit 0 of the corner number picks max x, bit 1 max y and bit 2 max z: corner 5 is max x, min
    // y, max z. Corners 0 and 7 are therefore the box's minimum and maximum, which Add and Visit
    // rely on.
    for (int k = 0; k < 8; ++k)
        m_avCorners[k] = D3DXVECTOR3((k & 1) ? vMax.x : vMin.x, (k & 2) ? vMax.y : vMin.y, (k & 4) ? vMax.z : vMin.z);
    // nDepth is the deepest level of the whole tree and nLevel this node's own, which is what
    // m_nDepth stores. A root at level 0 with nDepth 2 gives 1 + 4 + 16 = 21 nodes.
    if (nLevel >= nDepth)
        return;
    const float fMidX = (vMin.x + vMax.x) * 0.5f;
    const float fMidY = (vMin.y + vMax.y) * 0.5f;
    for (int i = 0; i < 4; ++i)
    {
        // Child bit 0 picks the upper half in x and bit 1 the upper half in y; z is passed on
        // whole. For x from 0 to 100, child 1 covers 50 to 100.
        const D3DXVECTOR3 vChildMin((i & 1) ? fMidX : vMin.x, (i & 2) ? fMidY : vMin.y, vMin.z);
        const D3DXVECTOR3 vChildMax((i & 1) ? vMax.x : fMidX, (i & 2) ? vMax.y : fMidY, vMax.z);
        m_apChildren[i] = new COctTreeSegment(vChildMin, vChildMax, nDepth, this, nLevel + 1);
    }
    m_nChildren = 4;
}

COctTreeSegment::~COctTreeSegment()
{
    // The tree owns its entries: whatever is still listed is deleted with its node.
    for (COctTreeObjectBase* pEntry : m_aEntries)
        delete pEntry;
    for (COctTreeSegment* pChild : m_apChildren)
        delete pChild;
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pDebugBuffer);
}

int COctTreeSegment::CountNodes() const
{
    int n = 1;
    for (int i = 0; i < m_nChildren; ++i)
        n += m_apChildren[i]->CountNodes();
    return n;
}

// The node's own box is tested first, then the children are tried in order; an entry that crosses
// a middle line fits none of them and stays here. False means that nothing was stored and the
// caller still owns the entry. There is no test for duplicates, so an entry may be added once
// only.
bool COctTreeSegment::Add(COctTreeObjectBase* pEntry)
{
    if (!pEntry || !pEntry->FitsInBox(m_avCorners[0], m_avCorners[7]))
        return false;
    for (int i = 0; i < m_nChildren; ++i)
        if (m_apChildren[i]->Add(pEntry))
            return true;
    if (m_aEntries.size() == m_aEntries.capacity())
        m_aEntries.reserve(m_aEntries.capacity() + ENTRY_GROWTH);
    m_aEntries.push_back(pEntry);
    pEntry->SetSegment(this);
    return true;
}

// Searches by pointer through the whole subtree, not by box, so an entry is found even if its
// bounds have changed since Add. It is not deleted: ownership goes back to the caller.
bool COctTreeSegment::Remove(COctTreeObjectBase* pEntry)
{
    for (int i = 0; i < m_nChildren; ++i)
        if (m_apChildren[i]->Remove(pEntry))
            return true;
    const auto it = std::find(m_aEntries.begin(), m_aEntries.end(), pEntry);
    if (it == m_aEntries.end())
        return false;
    pEntry->SetSegment(nullptr);
    m_aEntries.erase(it);
    return true;
}

void COctTreeSegment::ResetState()
{
    m_nState = OCTTREE_HIDDEN;
    m_bBeyondDetail = false;
    for (int i = 0; i < m_nChildren; ++i)
        m_apChildren[i]->ResetState();
}

// Call it on the root: an inner node would take over a parent state left by an earlier pass.
void COctTreeSegment::Cull(const D3DXMATRIX* pMatrix, float fDetailDistanceSq)
{
    // The pass count survives the clearing, so several passes in one frame can be seen in the
    // statistics.
    const int nPasses = gOctTreeStatistics.nPasses;
    gOctTreeStatistics = SOctTreeStatistics{};
    gOctTreeStatistics.nPasses = nPasses;
    ResetState();

    D3DXMATRIX mFrustum;
    D3DXMatrixIdentity(&mFrustum);
    // A matrix passed in wins, then the light matrix for pass kinds 0 and 1, then the camera; with
    // none of these the identity stays.
    if (pMatrix)
        mFrustum = *pMatrix;
    else if (gpRenderCore && (gpRenderCore->m_nPassKind == 0 || gpRenderCore->m_nPassKind == 1))
        mFrustum = s_mLightMatrix;
    else if (gpCamera)
        mFrustum = gpCamera->GetViewProjection();
    SFrustumPlanes planes;
    planes.FromMatrix(mFrustum);
    // The same planes serve the entries' own frustum tests.
    CClipObjectBase::UpdateFrustumPlanes(&mFrustum);

    // The entries compare squared distances, while Visit gets the plain distance because it widens
    // boxes by it.
    COctTreeObjectTerrainMeshCast::s_fDetailDistanceSq = fDetailDistanceSq;
    const D3DXVECTOR3 vEye = gpCamera ? gpCamera->GetEye() : D3DXVECTOR3();
    Visit(planes, std::sqrt(fDetailDistanceSq), vEye);
    ++gOctTreeStatistics.nPasses;
}

void COctTreeSegment::Visit(const SFrustumPlanes& planes, float r, const D3DXVECTOR3& e)
{
    SOctTreeStatistics& s = gOctTreeStatistics;
    ++s.nSegmentsProcessed;
    // Only a partly visible parent makes a test necessary. Children of a wholly visible node are
    // visible too, and those of a hidden node are never reached.
    if (m_pParent && m_pParent->m_nState != OCTTREE_PARTLY_VISIBLE)
        m_nState = m_pParent->m_nState;
    else
    {
        bool bSomeOutside = false;
        for (int nPlane = 0; nPlane < 6; ++nPlane)
        {
            int nOutside = 0;
            // A corner exactly on the plane counts as outside. All eight outside one plane hide
            // the node; a box that misses the frustum but lies behind no single plane still counts
            // as partly visible, which costs time but loses nothing.
            for (const D3DXVECTOR3& p : m_avCorners)
                if (!(planes.Distance(nPlane, p) > 0.0f))
                    ++nOutside;
            if (nOutside == 8)
            {
                m_nState = OCTTREE_HIDDEN;
                s.nObjectsProcessed += GetEntryCount();
                s.nHiddenBySegment += GetEntryCount();
                ++s.nHiddenSegments;
                // The nodes below are not visited; they are hidden already because ResetState
                // marked the whole tree before the pass.
                return;
            }
            bSomeOutside |= nOutside > 0;
        }
        m_nState = bSomeOutside ? OCTTREE_PARTLY_VISIBLE : OCTTREE_VISIBLE;
    }
    if (m_nState == OCTTREE_PARTLY_VISIBLE)
        ++s.nPartlyVisibleSegments;
    else
        ++s.nVisibleSegments;

    const D3DXVECTOR3& vMin = m_avCorners[0];
    const D3DXVECTOR3& vMax = m_avCorners[7];
    // The box widened by r on all sides: with r 100 and a node from x 0 to 200, an eye at x -80 is
    // still near.
    const bool bEyeNear = e.x >= vMin.x - r && e.x <= vMax.x + r && e.y >= vMin.y - r && e.y <= vMax.y + r &&
                          e.z >= vMin.z - r && e.z <= vMax.z + r;
    m_bBeyondDetail = !bEyeNear;
    // An eye can fail the box test by height alone, so the corners are tried again on the ground
    // plane. With r 100, a node from 0 to 200 in x and y and 0 to 50 in z, and an eye at (10, 10,
    // 300), corner (0, 0) gives 200, under 10000, and the node stays within detail.
    if (m_bBeyondDetail)
        for (const D3DXVECTOR3& p : m_avCorners)
        {
            const float dx = p.x - e.x;
            const float dy = p.y - e.y;
            if (dx * dx + dy * dy <= r * r)
            {
                m_bBeyondDetail = false;
                break;
            }
        }
    if (m_bBeyondDetail)
        ++s.nSegmentsBeyondDetail;

    // Both m_nState and m_bBeyondDetail have to be final here, since cast entries read the flag
    // back through GetSegment.
    for (COctTreeObjectBase* pEntry : m_aEntries)
        pEntry->UpdateVisibility(m_nState);
    for (int i = 0; i < m_nChildren; ++i)
        m_apChildren[i]->Visit(planes, r, e);
}

// The colour is written into the vertices from the state at this moment, so the boxes show a later
// Cull only after another call. Levels above DEBUG_DEPTH get no box of their own.
void COctTreeSegment::CreateDebugBoxes()
{
    for (int i = 0; i < m_nChildren; ++i)
        m_apChildren[i]->CreateDebugBoxes();
    if (m_nDepth < DEBUG_DEPTH)
        return;
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pDebugBuffer);
    // Twelve edges of two vertices each, 24 in all, because a line list shares no vertices.
    if (CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, gpD3DDevice, 24 * sizeof(SDebugVertex), 0,
                                          D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &m_pDebugBuffer) != S_OK)
        return;
    void* pData = nullptr;
    if (m_pDebugBuffer->Lock(0, 0, &pData, 0) != S_OK)
        return;
    auto* pVertices = static_cast<SDebugVertex*>(pData);
    const DWORD dwColour = DEBUG_COLOURS[std::clamp(m_nState, 0, 2)];
    for (int nEdge = 0; nEdge < 12; ++nEdge)
        for (int k = 0; k < 2; ++k)
        {
            const D3DXVECTOR3& p = m_avCorners[BOX_EDGES[nEdge][k]];
            pVertices[nEdge * 2 + k] = SDebugVertex{p.x, p.y, p.z, dwColour};
        }
    m_pDebugBuffer->Unlock();
}

// Call it on the root: only a node without a parent sets the states and restores them, after all
// its descendants have drawn with them.
void COctTreeSegment::RenderDebugBoxes()
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (!pDevice)
        return;
    static constexpr D3DRENDERSTATETYPE SAVED[6] = {D3DRS_LIGHTING,  D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE,
                                                    D3DRS_ALPHAREF, D3DRS_SRCBLEND,         D3DRS_DESTBLEND};
    DWORD adwSaved[6] = {};
    const bool bRoot = m_pParent == nullptr;
    if (bRoot)
    {
        for (int i = 0; i < 6; ++i)
            pDevice->GetRenderState(SAVED[i], &adwSaved[i]);
        pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        pDevice->SetRenderState(D3DRS_ALPHAREF, 0);
        D3DXMATRIX mIdentity;
        D3DXMatrixIdentity(&mIdentity);
        // The corners are world positions already.
        pDevice->SetTransform(D3DTS_WORLD, &mIdentity);
    }
    if (m_pDebugBuffer)
    {
        pDevice->SetStreamSource(0, m_pDebugBuffer, 0, sizeof(SDebugVertex));
        pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        pDevice->DrawPrimitive(D3DPT_LINELIST, 0, 12);
    }
    for (int i = 0; i < m_nChildren; ++i)
        m_apChildren[i]->RenderDebugBoxes();
    if (bRoot)
        for (int i = 0; i < 6; ++i)
            pDevice->SetRenderState(SAVED[i], adwSaved[i]);
}

// Shows the counters of the last Cull. Only cast entries count themselves when visited, mesh
// entries do not; objects lost with a hidden node appear in their own line and not under "Hidden
// Objects".
std::vector<CString> COctTreeSegment::GetStatistics()
{
    const SOctTreeStatistics& s = gOctTreeStatistics;
    auto Line = [](const char* pszFormat, int n) {
        char sz[160];
        std::snprintf(sz, sizeof(sz), pszFormat, n);
        return CString(sz);
    };
    return {
        CString("QuadTree Statistics:"),
        CString(""),
        Line("Cropping Processed At this frame ( must be 0 or 1 ):     %d", s.nPasses),
        CString(""),
        Line("Segments Processed:                                      %d", s.nSegmentsProcessed),
        Line("Hidden Segments:                                         %d", s.nHiddenSegments),
        Line("Partially Visible Segments:                              %d", s.nPartlyVisibleSegments),
        Line("Copmletely Visible Segments:                             %d", s.nVisibleSegments),
        Line("Segments Completely in DistanceCrop:                     %d", s.nSegmentsBeyondDetail),
        CString(""),
        Line("Objects Processed:                                       %d", s.nObjectsProcessed),
        Line("Hidden Objects:                                          %d", s.nHiddenObjects),
        Line("Hidden Objects ( by Segment hideness ):                  %d", s.nHiddenBySegment),
        Line("Hidden Objects ( by Distance Crop ):                     %d", s.nHiddenByDistance),
        Line("Hidden Objects ( by Distance Crop by Segment Property ): %d", s.nHiddenByDistanceSegment),
        Line("Visible Objects:                                         %d", s.nVisibleObjects),
        Line("Visible Objects ( by Segments Visibility ):              %d", s.nVisibleBySegment),
    };
}
