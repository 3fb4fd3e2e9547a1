#pragma once
// What the obstacle set needs of the rest of the battle and cannot include: the placed map
// objects whose casts obstacles are made from (a scene class, kept opaque here), the battle net
// that marks an obstacle's cells and builds the bypass road around it, and the route graph
// that must be rebuilt once obstacles are gone. Each side registers its implementation; with
// none registered the obstacle set still answers its line tests.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

class CObstacle;
class CRock;

// One placement of a placed map object; defined by the scene, only pointed to here.
struct STerrainMeshCastInfo;

class IObstacleCastSource
{
public:
    virtual ~IObstacleCastSource() = default;

    // The attackable-object flag of the cast's object; false without an object.
    virtual bool CastHasEnemyObjects(const STerrainMeshCastInfo* pCast) const = 0;
    // Whether the cast's object gives removable rock obstacles.
    virtual bool IsRockCast(const STerrainMeshCastInfo* pCast) const = 0;
    // The model's box centre placed by the cast; (0, 0, 0) without an object or model.
    virtual VECTOR GetCastCentre(const STerrainMeshCastInfo* pCast) const = 0;
    // The cast's object in the terrain's object list and the cast in the object's list; false,
    // with both -1, when the cast is not held by the terrain.
    virtual bool FindCastIndexes(const STerrainMeshCastInfo* pCast, int& nObject, int& nCast) const = 0;
    // The cast at those indexes; null when either lies outside its list.
    virtual STerrainMeshCastInfo* GetCastAt(int nObject, int nCast) const = 0;
    // Builds the obstacles of every rock object into the set (once per battle).
    virtual void BuildRockObstacles(CRock& rock) = 0;
};

class IObstacleNet
{
public:
    virtual ~IObstacleNet() = default;

    // Marks the cells under the obstacle blocked (unless skipped) and finds or builds its road;
    // the obstacle's road id becomes the road's id, -1 without a road.
    virtual void AddObstacle(CObstacle& obstacle, bool bSkipCells) = 0;
    virtual void AddObstacles(AArray<CObstacle>& aObstacles, bool bSkipCells) = 0;
    // Frees the cells under the obstacle and deletes its road; the deleted road's id, or -1.
    virtual int RemoveObstacle(const CObstacle& obstacle) = 0;
    // The ground height with the point held inside the net.
    virtual float GetHeightClamped(float x, float y) const = 0;
    // The net's rectangle: corner 0 (minimum) and corner 3 (maximum).
    virtual void GetExtent(VECTOR& vMin, VECTOR& vMax) const = 0;
};

class IObstacleRouteGraph
{
public:
    virtual ~IObstacleRouteGraph() = default;
    // The obstacles changed: the graph is rebuilt before its next search.
    virtual void MarkDirty() = 0;
};

// Registered by the battle scene, the battle net and the forces; null when absent, not owned.
inline IObstacleCastSource* gpObstacleCastSource = nullptr;
inline IObstacleNet* gpObstacleNet = nullptr;
inline IObstacleRouteGraph* gpObstacleRouteGraph = nullptr;
// The battle scene's obstacle set, to which the net adds the outline of every road it builds;
// registered by the battle scene, null when absent, not owned.
inline CRock* gpSceneRock = nullptr;
