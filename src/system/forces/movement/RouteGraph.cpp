/*
 * Builds the table of walkable links between road points and answers route queries against it.
 * BuildGraph numbers the road cells, sizes the edge table and tests each pair of nodes once; the
 * counts it ends with are kept as the static part. _ReBuildGraph cuts the graph back to that part
 * and appends the roads that follow it. FindRoute relies on node numbers being positions in
 * m_aNodes: the permanent nodes fill 0 to m_nNodeCount - 1, and a search borrows the next two
 * positions, which have to be given back before another search starts.
 */
#include "system/forces/movement/RouteGraph.h"

#include "platform/win32/Time.h"
#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/movement/RouteMath.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <new>

namespace
{

// Narrow passages and towns take the narrower scan.
bool IsNarrowGround(const SHaloCell* pCell)
{
    return (pCell->flags & MovementVertex::FLAG_BYPASS_ROAD) || pCell->GetGroundCode() == TEREPTIPUS_VAROS;
}

int Elapsed(DWORD nFrom, DWORD nTo)
{
    // The subtraction is unsigned, so a timer that wraps in between still gives the right span:
    // from 0xFFFFFFF0 to 0x10 it yields 32.
    return static_cast<int>(nTo - nFrom);
}

} // namespace

CRock* GetRouteObstacleSet()
{
    return gpCoreFrameServices ? gpCoreFrameServices->GetObstacleSet() : nullptr;
}

CRouteGraph::CRouteGraph()
{
    ReadScanWidths();
    gpObstacleRouteGraph = this;
}

CRouteGraph::~CRouteGraph()
{
    // A graph made later may have registered itself meanwhile; its registration must survive this
    // one's end.
    if (gpObstacleRouteGraph == this)
        gpObstacleRouteGraph = nullptr;
}

void CRouteGraph::ReadScanWidths()
{
    // gpConstArray is used without a test, so the constant table must be loaded before a graph is
    // constructed or built.
    m_fScanWidth = gpConstArray->GetFloat(PATHFINDER_GRAF_SCAN_WIDTH);
    m_fTownScanWidth = gpConstArray->GetFloat(PATHFINDER_GRAF_SCAN_WIDTH_IN_TOWN);
}

float CRouteGraph::GetCellWidth(const SHaloCell* pCell) const
{
    return IsNarrowGround(pCell) ? m_fTownScanWidth : m_fScanWidth;
}

float CRouteGraph::GetPairWidth(const SHaloCell* pA, const SHaloCell* pB) const
{
    // One narrow end is enough: a link from open ground to a cell with the bypass flag is tested
    // at the town width.
    return (IsNarrowGround(pA) || IsNarrowGround(pB)) ? m_fTownScanWidth : m_fScanWidth;
}

bool CRouteGraph::IsBlocked(const CRock* pRock, const SHaloCell* pA, const SHaloCell* pB, float fWidth) const
{
    return pRock && pRock->TestLine(pA, pB, nullptr, fWidth, fWidth, false);
}

void CRouteGraph::AddRoadNodes(const CByPassRoad& road)
{
    // The count is read before the node is added, so m_nIndex equals the node's position. Missing
    // cells leave a gap in the point numbers but not in the node numbers: cells A, null, C become
    // points 0 and 2 on neighbouring nodes.
    for (int j = 0; j < road.GetCount(); ++j)
        if (SHaloCell* pCell = road.GetCell(j))
            m_aNodes.Add(SListElement{m_aNodes.GetCount(), static_cast<int>(road.GetId()), j, pCell});
}

void CRouteGraph::ConnectNode(const CRock* pRock, int k)
{
    const SHaloCell* pCell = m_aNodes[k].m_pCell;
    // Looking at lower nodes alone is enough when k runs upwards: with 4 nodes the calls test 0 +
    // 1 + 2 + 3 = 6 pairs. A blocked pair writes nothing, so its entry keeps what Create or Grow
    // left there.
    for (int i = 0; i <= k; ++i)
    {
        if (i == k)
        {
            m_EdgeMatrix.Set(i, k, 0);
            continue;
        }
        const SHaloCell* pOther = m_aNodes[i].m_pCell;
        if (IsBlocked(pRock, pOther, pCell, GetPairWidth(pOther, pCell)))
            continue;
        // Costs are whole numbers, so a distance of 12.9 counts as 12 and routes are compared by
        // sums of truncated lengths.
        m_EdgeMatrix.Set(i, k, TruncateToInt(C_Halo::GetCellDistance(pOther, pCell)));
        ++m_nEdgeCount;
    }
}

// Building

bool CRouteGraph::BuildGraph()
{
    const DWORD t0 = timeGetTime();
    // _ReBuildGraph does not read the widths again, so roads added later are tested with the same
    // widths as the static part.
    ReadScanWidths();
    m_nNodeCount = 0;
    m_nEdgeCount = 0;
    m_nObstacleCount = 0;
    m_aNodes.RemoveAll();
    C_Halo* pNet = BattleNet();
    const int nRoads = pNet ? pNet->GetByPassRoadCount() : 0;
    for (int i = 0; i < nRoads; ++i)
    {
        CByPassRoad* pRoad = pNet->GetByPassRoad(i);
        if (!pRoad)
        {
            m_aNodes.RemoveAll();
            CoreLog(LOG_KERNEL, 0, "BuildGraph()O:%d N:%d, E:%d, sw:%f  T1: %d, T2: %d", m_nObstacleCount, 0,
                    0, static_cast<double>(m_fScanWidth), 0, 0);
            return false;
        }
        ++m_nObstacleCount;
        AddRoadNodes(*pRoad);
    }
    const int nNodes = m_aNodes.GetCount();
    // m_nNodeCount is still 0 here. If the table cannot be made, a later FindRoute therefore sees
    // a graph without permanent nodes instead of numbers that have no table behind them.
    if (!m_EdgeMatrix.Create(static_cast<unsigned int>(nNodes), static_cast<unsigned int>(nNodes)))
    {
        m_aNodes.RemoveAll();
        m_nObstacleCount = 0;
        CoreLog(LOG_KERNEL, 0, "BuildGraph()O:%d N:%d, E:%d, sw:%f  T1: %d, T2: %d", 0, nNodes, 0,
                static_cast<double>(m_fScanWidth), Elapsed(t0, timeGetTime()), 0);
        return false;
    }
    // From here on these counts mark the border between the static part and what _ReBuildGraph may
    // drop and append again.
    m_nNodeCount = nNodes;
    m_nStaticNodeCount = nNodes;
    m_nStaticObstacleCount = m_nObstacleCount;
    const DWORD t1 = timeGetTime();
    const CRock* pRock = GetRouteObstacleSet();
    for (int k = 0; k < nNodes; ++k)
        ConnectNode(pRock, k);
    m_nStaticEdgeCount = m_nEdgeCount;
    const DWORD t2 = timeGetTime();
    m_bNeedsRebuild = false;
    m_aOpen.RemoveAll();
    // Two more entries than nodes, for the source and the destination of a search.
    m_aSearch.reserve(static_cast<size_t>(nNodes) + 2);
    CoreLog(LOG_KERNEL, 0, "BuildGraph()O:%d N:%d, E:%d, sw:%f  T1: %d, T2: %d", m_nObstacleCount,
            m_nNodeCount, m_nEdgeCount, static_cast<double>(m_fScanWidth), Elapsed(t0, t1), Elapsed(t1, t2));
    return true;
}

bool CRouteGraph::_ReBuildGraph()
{
    const DWORD t0 = timeGetTime();
    m_nObstacleCount = m_nStaticObstacleCount;
    // Going from the end keeps the numbers of the remaining nodes. With 40 static nodes and 46 in
    // all, nodes 45 down to 40 go.
    for (int i = m_aNodes.GetCount() - 1; i >= m_nStaticNodeCount; --i)
    {
        CoreLog(LOG_PATHFINDER, 0, "_ReBuildGraph()delete Node:%d Obst: %d", i, m_aNodes[i].m_nRoadId);
        m_aNodes.RemoveAt(i);
    }
    C_Halo* pNet = BattleNet();
    const int nRoads = pNet ? pNet->GetByPassRoadCount() : 0;
    // Relies on the net listing added roads behind those of the full build: the first
    // m_nStaticObstacleCount roads are not looked at again.
    for (int i = m_nStaticObstacleCount; i < nRoads; ++i)
    {
        CByPassRoad* pRoad = pNet->GetByPassRoad(i);
        if (!pRoad)
        {
            // The graph keeps its built part; the next path finder tries again.
            for (int k = m_aNodes.GetCount() - 1; k >= m_nStaticNodeCount; --k)
                m_aNodes.RemoveAt(k);
            m_nNodeCount = m_aNodes.GetCount();
            return false;
        }
        ++m_nObstacleCount;
        CoreLog(LOG_PATHFINDER, 0, "_ReBuildGraph()Add Obst: %d, N: %d", static_cast<int>(pRoad->GetId()),
                pRoad->GetCount());
        AddRoadNodes(*pRoad);
    }
    m_nNodeCount = m_aNodes.GetCount();
    const DWORD t1 = timeGetTime();
    // The table must have its new size before ConnectNode writes entries up to m_nNodeCount - 1.
    m_EdgeMatrix.Grow(static_cast<unsigned int>(m_nNodeCount), static_cast<unsigned int>(m_nStaticNodeCount));
    // ConnectNode adds to this count, so it has to restart at the static edges, or the links of
    // dropped nodes would stay in the sum.
    m_nEdgeCount = m_nStaticEdgeCount;
    const CRock* pRock = GetRouteObstacleSet();
    // New nodes are also tested against the static ones: 40 static and 3 new nodes take 40 + 41 +
    // 42 = 123 tests, where a full build would take 903.
    for (int k = m_nStaticNodeCount; k < m_nNodeCount; ++k)
        ConnectNode(pRock, k);
    const DWORD t2 = timeGetTime();
    CoreLog(LOG_PATHFINDER, 0, "_ReBuildGraph()O:%d N:%d, E:%d, sw:%f  T1: %d, T2: %d", m_nObstacleCount,
            m_nNodeCount, m_nEdgeCount, static_cast<double>(m_fScanWidth), Elapsed(t0, t1), Elapsed(t1, t2));
    m_bNeedsRebuild = false;
    return true;
}

bool CRouteGraph::RebuildIfDirty()
{
    return m_bNeedsRebuild ? _ReBuildGraph() : true;
}

unsigned int CRouteGraph::SetMode(unsigned int nMode)
{
    // Setting mode 3 again while it is in force does not ask for another rebuild.
    if (nMode == m_nMode)
        return m_nMode;
    m_nMode = nMode;
    if (nMode == 3)
        m_bNeedsRebuild = true;
    return nMode;
}

// Searching

void CRouteGraph::RemoveTemporaryNodes()
{
    while (m_aNodes.GetCount() > m_nNodeCount)
        m_aNodes.RemoveAt(m_aNodes.GetCount() - 1);
}

bool CRouteGraph::FindRoute(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                            float fSize)
{
    // On failure, here and below, ppRoute keeps the value the caller passed in.
    if (!pSource || !pDestination)
    {
        CoreLog(LOG_PATHFINDER, 0, "FindRoute() Invalid Parameter!!! ");
        nCount = 0;
        return false;
    }
    float flS = GetCellWidth(pSource);
    float flD = GetCellWidth(pDestination);
    CoreLog(LOG_PATHFINDER, 0, "FindRoute() flSize: %f flS: %f flD: %f ", static_cast<double>(fSize),
            static_cast<double>(flS), static_cast<double>(flD));
    // A size can narrow the corridor but not widen it: with cell widths 60 and 40, size 50 gives
    // 50 and 40, and the direct test below uses 40.
    if (fSize != 0.0f)
    {
        if (fSize < flS)
            flS = fSize;
        if (fSize < flD)
            flD = fSize;
    }
    const CRock* pRock = GetRouteObstacleSet();
    if (!IsBlocked(pRock, pSource, pDestination, flS < flD ? flS : flD))
    {
        CoreLog(LOG_PATHFINDER, 0,
                "FindRoute() Nem kell keresni mert lathato a celp Src.x:%d pSrc.y:%d pDest.x:%d pDest.y:%d ",
                pSource->x, pSource->y, pDestination->x, pDestination->y);
        ppRoute = new SHaloCell* [1] { pDestination };
        nCount = 1;
        return true;
    }

    nCount = 0;
    const int N = m_nNodeCount;
    // The source must land at position N and the destination at N + 1, the numbers given to
    // SearchRoute. That holds while m_aNodes has exactly N entries here, so the exits below remove
    // both nodes again.
    m_aNodes.Add(SListElement{N, -1, -1, pSource});
    m_aNodes.Add(SListElement{N + 1, -1, -1, pDestination});
    const DWORD t0 = timeGetTime();
    // Links left from the previous search would join the new source and destination to nodes they
    // may not reach. The two get no edge between them, as their direct corridor was just found
    // blocked.
    m_EdgeMatrix.ClearSourceEdges();
    m_EdgeMatrix.ClearDestinationEdges();
    for (int v = 0; v < N; ++v)
    {
        const SHaloCell* pCell = m_aNodes[v].m_pCell;
        const float w = GetCellWidth(pCell);
        if (!IsBlocked(pRock, pCell, pSource, std::min(flS, w)))
            m_EdgeMatrix.SetSourceEdge(v, TruncateToInt(C_Halo::GetCellDistance(pCell, pSource)));
        if (!IsBlocked(pRock, pCell, pDestination, std::min(flD, w)))
            m_EdgeMatrix.SetDestinationEdge(v, TruncateToInt(C_Halo::GetCellDistance(pCell, pDestination)));
    }
    const DWORD t1 = timeGetTime();
    std::vector<int> aPath;
    const bool bFound = SearchRoute(N, N + 1, aPath);
    const DWORD t2 = timeGetTime();
    if (!bFound)
    {
        CoreLog(LOG_PATHFINDER, 0, "FindRoute() FAILED!!! ");
        RemoveTemporaryNodes();
        CoreLog(LOG_PATHFINDER, 0, "FindRoute() pSrc.x:%d pSrc.y:%d pDest.x:%d pDest.y:%d ", pSource->x,
                pSource->y, pDestination->x, pDestination->y);
        CoreLog(LOG_PATHFINDER, 0, "FindRoute() NumOfP: %d T1-T0: %d  T2-T1: %d ", -1, Elapsed(t0, t1),
                Elapsed(t1, t2));
        return false;
    }
    const int n = static_cast<int>(aPath.size());
    CoreLog(LOG_PATHFINDER, 0, "FindRoute() pSrc.x:%d pSrc.y:%d pDest.x:%d pDest.y:%d ", pSource->x,
            pSource->y, pDestination->x, pDestination->y);
    CoreLog(LOG_PATHFINDER, 0, "FindRoute() NumOfP: %d T1-T0: %d  T2-T1: %d ", n, Elapsed(t0, t1),
            Elapsed(t1, t2));
    SHaloCell** ppCells = new (std::nothrow) SHaloCell*[static_cast<size_t>(n)];
    if (!ppCells)
    {
        RemoveTemporaryNodes();
        return false;
    }
    // The path comes goal first and is turned round here: destination, 7, 3 becomes the cells of
    // 3, 7 and the destination.
    for (int e = 0; e < n; ++e)
        ppCells[e] = m_aNodes[aPath[static_cast<size_t>(n - 1 - e)]].m_pCell;
    for (int e = n - 1; e >= 0; --e)
        CoreLog(LOG_PATHFINDER, 0, "FindRoute() Route[%d] N:%d x:%d y:%d", e,
                aPath[static_cast<size_t>(n - 1 - e)], ppCells[e]->x, ppCells[e]->y);
    RemoveTemporaryNodes();
    ppRoute = ppCells;
    nCount = n;
    return true;
}

bool CRouteGraph::SearchRoute(int nStart, int nGoal, std::vector<int>& aPath)
{
    const int nNodes = m_nNodeCount + 2;
    aPath.clear();
    m_aSearch.assign(static_cast<size_t>(nNodes), SSearchEntry{});
    m_aOpen.RemoveAll();
    m_aOpen.Add(_SNODE{0, 0, nStart});
    // Cost 0 at the start keeps any later path from replacing it, since edge costs are not
    // negative.
    m_aSearch[static_cast<size_t>(nStart)] = SSearchEntry{0, nStart};
    while (m_aOpen.GetCount() > 0)
    {
        const _SNODE taken = m_aOpen[0];
        m_aOpen.RemoveAt(0);
        // The list is sorted by cost, so once the goal is taken no open entry can still lead to it
        // more cheaply.
        if (taken.m_nNode == nGoal)
            break;
        // Every other node with an edge, in ascending order.
        m_EdgeMatrix.VisitEdgesOf(taken.m_nNode, nNodes, [&](int e, int nEdge) {
            const int nCost = taken.m_nCost + nEdge;
            SSearchEntry& known = m_aSearch[static_cast<size_t>(e)];
            // On equal cost the path found first stays. A node known at 30 through node 2 is left
            // alone by another way of 30, but one of 28 replaces it and moves its open entry
            // forward.
            if (known.m_nCost >= 0 && known.m_nCost <= nCost)
                return;
            known = SSearchEntry{nCost, taken.m_nNode};
            // Re-sorting stably after one change puts the entry after every entry of no
            // greater cost, equal costs keeping their order: the same as moving it there.
            for (int i = 0; i < m_aOpen.GetCount(); ++i)
                if (m_aOpen[i].m_nNode == e)
                {
                    m_aOpen.RemoveAt(i);
                    break;
                }
            int nAt = m_aOpen.GetCount();
            while (nAt > 0 && m_aOpen[nAt - 1].m_nCost > nCost)
                --nAt;
            m_aOpen.InsertAt(nAt, _SNODE{nCost, taken.m_nNode, e});
        });
    }
    const bool bFound = m_aSearch[static_cast<size_t>(nGoal)].m_nCost >= 0;
    // Follows the predecessors back from the goal; the size test bounds the walk by the number of
    // nodes.
    if (bFound)
        for (int nNode = nGoal; nNode != nStart && static_cast<int>(aPath.size()) < nNodes;
             nNode = m_aSearch[static_cast<size_t>(nNode)].m_nPrevious)
            aPath.push_back(nNode);
    m_aSearch.clear();
    m_aOpen.RemoveAll();
    return bFound;
}
