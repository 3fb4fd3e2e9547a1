#pragma once
// CObstacle: a closed polygon on the ground that formations may not cross (the outline of a
// house, a wall, a rock, or the ring of a bypass road). The last point joins the first. An
// obstacle made from a placed map object remembers that object's cast, so that the obstacles
// of a shattered object can be found and removed.

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "system/battlenet/ObstacleScene.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

class CCryptedFile;

// The bounding rectangle of an outline.
struct SObstacleBounds
{
    float fMinX = 0.0f;
    float fMinY = 0.0f;
    float fMaxX = 0.0f;
    float fMaxY = 0.0f;

    bool operator==(const SObstacleBounds& o) const = default;
};

class CObstacle : public CDeviceRestorable
{
public:
    CObstacle() = default;
    CObstacle(const CObstacle& other) = default;
    CObstacle& operator=(const CObstacle& other) = default;
    ~CObstacle() override = default;


    // Outline
    void SetOutline(const AArray<D3DXVECTOR2>& aPoints);
    const AArray<D3DXVECTOR2>& GetOutline() const { return m_aOutline; }
    int GetVertexCount() const { return m_aOutline.GetCount(); }
    // Point i; a shared (0, 0) for an index outside the outline.
    const D3DXVECTOR2& GetVertex(int i) const;
    const SObstacleBounds& GetBounds() const { return m_rcBounds; }
    // Whether the segment a-b can reach the bounding rectangle: false only when it surely
    // cannot, so that the edge tests are spared.
    bool SegmentMayCross(const VECTOR& a, const VECTOR& b) const;

    // Properties
    int GetRoadId() const { return m_nRoadId; }
    void SetRoadId(int nRoadId) { m_nRoadId = nRoadId; }
    STerrainMeshCastInfo* GetCast() const { return m_pCast; }
    void SetCast(STerrainMeshCastInfo* pCast) { m_pCast = pCast; }
    bool IsLineTest() const { return m_bLineTest; }
    void SetLineTest(bool bLineTest) { m_bLineTest = bLineTest; }
    bool IsGenerated() const { return m_bGenerated; }
    void SetGenerated(bool bGenerated) { m_bGenerated = bGenerated; }
    bool IsDynamic() const { return m_bDynamic; }
    void SetDynamic(bool bDynamic) { m_bDynamic = bDynamic; }

    // Questions about the source cast, answered by the scene; neutral without one.
    bool CastHasEnemyObjects() const;
    VECTOR GetCastCentre() const;

    // The map-file record at version nVersion. Load fails, leaving the obstacle empty, when the
    // stored point count or the fields after it would run past the data; the cast is resolved
    // only while the scene's objects are registered.
    bool Load(CCryptedFile& file, BYTE nVersion);
    void Save(CCryptedFile& file) const;

    // Equal outlines point by point, road id, cast and flags.
    bool operator==(const CObstacle& other) const;

private:
    void UpdateBounds();

    AArray<D3DXVECTOR2> m_aOutline;
    int m_nRoadId = -1;
    STerrainMeshCastInfo* m_pCast = nullptr; // not owned
    SObstacleBounds m_rcBounds;
    bool m_bLineTest = true;
    bool m_bGenerated = false;
    bool m_bDynamic = false;
};

// A removal waiting for its time: the obstacles of the cast go when it runs out.
struct SObstacleRemoveInfo
{
    STerrainMeshCastInfo* m_pCast = nullptr;
    int m_nRemaining = 0; // milliseconds

    bool operator==(const SObstacleRemoveInfo& o) const = default;
};
