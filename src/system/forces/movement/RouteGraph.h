#pragma once
// CRouteGraph: the one route graph of a battle, reached through gpRouteGraph. Its nodes are
// the cells of the battle net's bypass roads; two nodes are joined when a straight corridor
// between them crosses no obstacle, at the cost of their distance. A route search first tries
// the straight corridor, then links source and destination to the graph as two temporary
// nodes and runs a cost-ordered search (Dijkstra) over all of them.
//
// Built once per level; obstacles removed during the battle mark it dirty, and the next path
// finder rebuilds the roads added since the full build. Not re-entrant: a search appends its
// two temporary nodes to the shared node list.

#include "system/battlenet/MovementVertex.h"
#include "system/battlenet/ObstacleScene.h"
#include "system/forces/movement/EdgeMatrix.h"
#include "system/foundation/stream/AArray.h"

#include <vector>

class CByPassRoad;
class CRock;

class CRouteGraph : public IObstacleRouteGraph
{
public:
    // One node: a road point, or (road and point -1) a temporary node of a search.
    struct SListElement
    {
        int m_nIndex = 0;
        int m_nRoadId = -1;
        int m_nPointIndex = -1;
        SHaloCell* m_pCell = nullptr; // not owned

        bool operator==(const SListElement& o) const = default;
    };
    // An open entry of the search.
    struct _SNODE
    {
        int m_nCost = 0;
        int m_nPrevious = 0;
        int m_nNode = 0;

        bool operator==(const _SNODE& o) const = default;
    };

    // Registers itself as the graph the obstacle set marks dirty.
    CRouteGraph();
    ~CRouteGraph() override;

    CRouteGraph(const CRouteGraph&) = delete;
    CRouteGraph& operator=(const CRouteGraph&) = delete;

    // The full build from the net's roads; false when a road is missing or the table cannot
    // be made, and the graph stays dirty.
    bool BuildGraph();
    // Drops the nodes of roads added after the full build and takes in the roads the net holds
    // past the built ones, testing only their nodes.
    bool _ReBuildGraph();
    bool RebuildIfDirty();
    // The mode of the graph (the value of PATHFINDER_USING_GRAF); switching to 3 asks for a
    // rebuild. A result other than 0 allows the graph's use.
    unsigned int SetMode(unsigned int nMode);
    void MarkDirty() override { m_bNeedsRebuild = true; }

    // A route from the source to the destination cell for a body of the size (0: the cells'
    // own widths). On success the route is a new array that the caller frees with delete[]:
    // the cells after the source, ending with the destination. On failure the count is 0.
    bool FindRoute(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                   float fSize);

    // State
    bool NeedsRebuild() const { return m_bNeedsRebuild; }
    int GetNodeCount() const { return m_nNodeCount; }
    int GetEdgeCount() const { return m_nEdgeCount; }
    int GetObstacleCount() const { return m_nObstacleCount; }
    unsigned int GetMode() const { return m_nMode; }
    const CEdgeMatrix& GetEdgeMatrix() const { return m_EdgeMatrix; }
    const AArray<SListElement>& GetNodes() const { return m_aNodes; }

private:
    struct SSearchEntry
    {
        int m_nCost = -1; // -1 while the node is not reached
        int m_nPrevious = 0;
    };

    // Cost-ordered search from start to goal over the graph and both temporary nodes; the
    // nodes of the route, goal first, start excluded.
    bool SearchRoute(int nStart, int nGoal, std::vector<int>& aPath);
    float GetCellWidth(const SHaloCell* pCell) const;
    float GetPairWidth(const SHaloCell* pA, const SHaloCell* pB) const;
    bool IsBlocked(const CRock* pRock, const SHaloCell* pA, const SHaloCell* pB, float fWidth) const;
    // Appends a node per existing cell of the road.
    void AddRoadNodes(const CByPassRoad& road);
    // Tests node k against the nodes 0 to k and sets the edges found.
    void ConnectNode(const CRock* pRock, int k);
    void ReadScanWidths();
    void RemoveTemporaryNodes();

    bool m_bNeedsRebuild = true;
    int m_nNodeCount = 0;
    int m_nEdgeCount = 0;
    int m_nObstacleCount = 0;
    CEdgeMatrix m_EdgeMatrix;
    AArray<SListElement> m_aNodes;
    AArray<_SNODE> m_aOpen;
    std::vector<SSearchEntry> m_aSearch;
    unsigned int m_nMode = 0;
    float m_fScanWidth = 0.0f;
    float m_fTownScanWidth = 0.0f;
    int m_nStaticNodeCount = 0;
    int m_nStaticEdgeCount = 0;
    int m_nStaticObstacleCount = 0;
};

// The battle's route graph: the game core makes it at level start; a path finder makes one
// when there is none. Whoever ends the battle deletes it.
inline CRouteGraph* gpRouteGraph = nullptr;

// The battle core's obstacle set against which routes are tested; null without a battle core,
// and then no corridor is blocked.
CRock* GetRouteObstacleSet();
