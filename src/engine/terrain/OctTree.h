#pragma once
// The visibility tree of the terrain's static map objects, built once per map load: every
// cast of every placed object and every mesh of the ground model is an entry, held by the
// deepest node whose box contains it. A pass classifies the nodes against the view frustum
// and the detail distance, so that whole regions are hidden or shown without testing their
// entries one by one. Although named an octree, each node splits into four in the ground plane
// (x and y halves) and keeps its full height.

#include "engine/scene/Camera.h"
#include "engine/scene/ClipBox.h"
#include "engine/scene/Frustum.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"

#include <vector>

class CMesh;
class COctTreeSegment;
class CTerrainMesh;
struct STerrainMeshCastInfo;

// What the last pass counted; the pass counter is reset by the scene each frame, the others by
// every pass.
struct SOctTreeStatistics
{
    int nPasses = 0;
    int nSegmentsProcessed = 0;
    int nHiddenSegments = 0;
    int nPartlyVisibleSegments = 0;
    int nVisibleSegments = 0;
    int nSegmentsBeyondDetail = 0;
    int nObjectsProcessed = 0;
    int nHiddenObjects = 0;
    int nHiddenBySegment = 0;
    int nHiddenByDistance = 0;
    int nHiddenByDistanceSegment = 0;
    int nVisibleObjects = 0;
    int nVisibleBySegment = 0;
};

inline SOctTreeStatistics gOctTreeStatistics;

// Node states of a pass
enum EOctTreeState
{
    OCTTREE_HIDDEN = 0,
    OCTTREE_PARTLY_VISIBLE = 1,
    OCTTREE_VISIBLE = 2,
};

class COctTreeObjectBase : public CDeviceRestorable
{
public:
    virtual bool FitsInBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const = 0;
    virtual bool IsFor(const void* pObject) const = 0;
    virtual void UpdateVisibility(int nState) = 0;
    virtual void ResetVisibility() = 0;

    COctTreeSegment* GetSegment() const { return m_pSegment; }
    void SetSegment(COctTreeSegment* pSegment) { m_pSegment = pSegment; }

private:
    COctTreeSegment* m_pSegment = nullptr;
};

// An entry for one mesh of the ground model.
class COctTreeObjectMesh : public COctTreeObjectBase
{
public:
    explicit COctTreeObjectMesh(CMesh* pMesh);

    bool FitsInBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const override;
    bool IsFor(const void* pObject) const override { return pObject == m_pMesh; }
    void UpdateVisibility(int nState) override;
    void ResetVisibility() override { m_bVisible = 0; }
    bool IsVisible() const { return m_bVisible != 0; }

private:
    CMesh* m_pMesh;
    C_ClipBox m_clip{gpCamera};
    BYTE m_bVisible = 0;
};

// An entry for one cast of a placed object.
class COctTreeObjectTerrainMeshCast : public COctTreeObjectBase
{
public:
    explicit COctTreeObjectTerrainMeshCast(STerrainMeshCastInfo* pCast) : m_pCast(pCast) {}

    bool FitsInBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const override;
    bool IsFor(const void* pObject) const override { return pObject == m_pCast; }
    void UpdateVisibility(int nState) override;
    void ResetVisibility() override {}

    // The squared detail distance of the current pass.
    static inline float s_fDetailDistanceSq = 0.0f;

private:
    STerrainMeshCastInfo* m_pCast;
};

class COctTreeSegment : public CDeviceRestorable
{
public:
    // The map loader's depth.
    static constexpr int MAP_DEPTH = 4;
    static constexpr int ENTRY_GROWTH = 2048;

    // Builds the whole tree below the box to the given depth.
    COctTreeSegment(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax, int nDepth,
                    COctTreeSegment* pParent = nullptr, int nLevel = 0);
    ~COctTreeSegment() override;
    COctTreeSegment(const COctTreeSegment&) = delete;
    COctTreeSegment& operator=(const COctTreeSegment&) = delete;

    void OnLostDevice() override {}

    // The entry goes to the deepest node that contains it; false, and not in the tree, when
    // this node's box does not. The node owns what it holds.
    bool Add(COctTreeObjectBase* pEntry);
    // Takes the entry out of this node or its subtree; ownership goes back to the caller.
    bool Remove(COctTreeObjectBase* pEntry);
    // One visibility pass with the frustum of the matrix (null: the camera's, or the first
    // light's in the shadow passes) and the squared detail distance.
    void Cull(const D3DXMATRIX* pMatrix, float fDetailDistanceSq);

    int GetChildCount() const { return m_nChildren; }
    COctTreeSegment* GetChild(int i) const { return m_apChildren[i]; }
    COctTreeSegment* GetParent() const { return m_pParent; }
    int GetDepth() const { return m_nDepth; }
    int GetState() const { return m_nState; }
    bool IsBeyondDetail() const { return m_bBeyondDetail; }
    const D3DXVECTOR3& GetCorner(int k) const { return m_avCorners[k & 7]; }
    int GetEntryCount() const { return static_cast<int>(m_aEntries.size()); }
    size_t GetEntryCapacity() const { return m_aEntries.capacity(); }
    COctTreeObjectBase* GetEntry(int i) const { return m_aEntries[static_cast<size_t>(i)]; }
    // This node and every node below it.
    int CountNodes() const;

    // Wire boxes of the nodes of depth 4 or more, coloured by the last pass.
    void CreateDebugBoxes();
    void RenderDebugBoxes();
    IDirect3DVertexBuffer9* GetDebugBuffer() const { return m_pDebugBuffer; }

    static std::vector<CString> GetStatistics();

    // The light matrix the shadow passes cull with; set by the scene.
    static inline D3DXMATRIX s_mLightMatrix;

private:
    void Visit(const SFrustumPlanes& planes, float r, const D3DXVECTOR3& e);
    void ResetState();

    int m_nChildren = 0;
    COctTreeSegment* m_pParent;
    COctTreeSegment* m_apChildren[4] = {};
    D3DXVECTOR3 m_avCorners[8];
    int m_nDepth;
    int m_nState = OCTTREE_HIDDEN;
    bool m_bBeyondDetail = false;
    std::vector<COctTreeObjectBase*> m_aEntries;
    IDirect3DVertexBuffer9* m_pDebugBuffer = nullptr;
};
