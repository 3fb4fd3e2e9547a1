#pragma once
// CObstacleChecker: circular obstacle records by grid cell of the battle net, which the core's
// test of whether a unit may stand at a point asks for the obstacles there. Nothing in a battle
// fills it; it changes only by loading, and the core saves and loads it with the battle.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

// One obstacle: centre, radius and radius squared; stored as a raw 16-byte block.
struct SObstacleData
{
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float radiusSq = 0.0f;

    bool operator==(const SObstacleData& o) const
    {
        return x == o.x && y == o.y && radius == o.radius && radiusSq == o.radiusSq;
    }
};
static_assert(sizeof(SObstacleData) == 16, "obstacle records are stored as 16-byte blocks");

class CObstacleChecker : public ISerializable
{
public:
    // The records of the grid cell under the point; empty when unbuilt or off the net.
    void GetObstaclesAt(float x, float y, AArray<SObstacleData>& aObstacles) const;
    // The same records in place, or null for none; valid until the records change.
    const AArray<SObstacleData>* FindObstaclesAt(float x, float y) const;
    // The geometry, then each cell's records in key order. Loading empties the map first and
    // fails on a count the stream cannot hold.
    void Serialize(CSLBuffer& buffer) override;
    void Clear();

    // Sets the grid over the net and adds a record to a grid cell (for tools and tests; a
    // battle only loads them).
    void SetGrid(int nCellWidth, int nCellHeight, int nGridWidth, int nGridHeight);
    void AddObstacle(int nIndex, const SObstacleData& obstacle) { m_Obstacles[nIndex].Add(obstacle); }
    int GetCellCount() const { return static_cast<int>(m_Obstacles.size()); }

private:
    std::map<int, AArray<SObstacleData>> m_Obstacles;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nGridWidth = 0;
    int m_nGridHeight = 0;
    bool m_fBuilt = false;
};
