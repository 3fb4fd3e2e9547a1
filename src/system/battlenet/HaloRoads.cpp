// Obstacles on the net: the cells under an obstacle's polygon made blocked or free, and the
// bypass road found or built round it (outline of the blocked area, widened by about 100 world
// units, simplified to its corners).

#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Obstacle.h"
#include "system/battlenet/Rock.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <cmath>
#include <limits>

namespace
{
// Turns an obstacle's polygon into blocked cells and gives the obstacle a bypass road. Cells must
// be marked before the road is built, because the outline is read from their ground codes and not
// from the polygon. BuildByPassRoad first looks for a road whose region already holds the
// obstacle; otherwise it finds an edge cell, walks the outline both ways, widens it over open
// ground and stores the simplified ring as a new road. The obstacle keeps only the road's id, with
// -1 for none, and RemoveObstacle uses that id to delete the road again.
constexpr int SEARCH_LIMIT = 10000;
constexpr float ROAD_DISTANCE = 100.0f;

// The eight neighbours in the order of the first outline walk; the second walk goes backwards.
constexpr int NEIGHBOURS[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Toward zero into a 32-bit integer; values past its range are held at its ends, NaN is 0.
LONG TruncToLong(double v)
{
    if (!(v == v))
        return 0;
    // Casting a double outside the range of LONG is undefined, so the ends are dealt with before
    // the cast: 3e9 gives 2147483647, and -7.9 gives -7.
    if (v <= static_cast<double>(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    if (v >= static_cast<double>(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(v);
}

bool MakeObstacleRegion(const CObstacle& obstacle, CRgn& rgn)
{
    std::vector<RGNPOINT> aPoints;
    for (const D3DXVECTOR2& v : obstacle.GetOutline())
        aPoints.push_back(RGNPOINT{TruncToLong(v.x), TruncToLong(v.y)});
    return rgn.CreatePolygonRgn(aPoints.data(), static_cast<int>(aPoints.size()), ALTERNATE);
}
} // namespace

// Calls visit for the cells whose own position lies inside the polygon. A polygon that fits
// between cell positions reaches none. A spacing that is not positive returns early, as the index
// calculation divides by it.
template <typename TVisit> void C_Halo::ForEachCellUnder(const CObstacle& obstacle, TVisit visit)
{
    if (!HasCells() || !(m_fCellWidth > 0.0f && m_fCellDepth > 0.0f))
        return;
    CRgn rgn;
    if (!MakeObstacleRegion(obstacle, rgn))
        return;
    RGNRECT rc;
    if (rgn.GetRgnBox(&rc) == NULLREGION)
        return;
    const float x0 = m_avCorners[0].x;
    const float y0 = m_avCorners[0].y;
    // The box's cells and one more before it; positions off the net are skipped.
    const auto index = [](LONG n, float fOrigin, float fSpacing)
    { return TruncToLong(static_cast<double>((static_cast<float>(n) - fOrigin) / fSpacing)); };
    // With origin 0 and width 50, a box from 230 to 410 gives 4 - 1 = 3 as first column and 8 as
    // last. Unlike in StampCast, the last one is included.
    const LONG nFirstColumn = std::max<LONG>(index(rc.left, x0, m_fCellWidth) - 1, 0);
    const LONG nLastColumn = std::min<LONG>(index(rc.right, x0, m_fCellWidth), m_iWidth - 1);
    const LONG nFirstRow = std::max<LONG>(index(rc.top, y0, m_fCellDepth) - 1, 0);
    const LONG nLastRow = std::min<LONG>(index(rc.bottom, y0, m_fCellDepth), m_iHeight - 1);
    for (LONG r = nFirstRow; r <= nLastRow; ++r)
    {
        for (LONG c = nFirstColumn; c <= nLastColumn; ++c)
        {
            MovementVertex& cell = m_pCells[static_cast<size_t>(r) * static_cast<size_t>(m_iWidth) + static_cast<size_t>(c)];
            if (rgn.PtInRegion(cell.x, cell.y))
                visit(cell);
        }
    }
}

void C_Halo::GetExtent(VECTOR& vMin, VECTOR& vMax) const
{
    vMin = m_avCorners[0];
    vMax = m_avCorners[3];
}

void C_Halo::AddObstacle(CObstacle& obstacle, bool bSkipCells)
{
    if (!bSkipCells)
        ForEachCellUnder(obstacle, [](MovementVertex& cell) { cell.SetGroundCode(TEREPTIPUS_FORM_AKADALY); });
    CByPassRoad* pRoad = nullptr;
    BuildByPassRoad(obstacle, pRoad);
    obstacle.SetRoadId(pRoad ? static_cast<int>(pRoad->GetId()) : -1);
    RefreshRoadView();
}

// The cells of the whole batch are blocked before the first road is built, so touching obstacles
// are outlined as one area. A later obstacle can then fall inside a road built for an earlier one
// and share it.
void C_Halo::AddObstacles(AArray<CObstacle>& aObstacles, bool bSkipCells)
{
    if (!bSkipCells)
        for (const CObstacle& obstacle : aObstacles)
            ForEachCellUnder(obstacle, [](MovementVertex& cell) { cell.SetGroundCode(TEREPTIPUS_FORM_AKADALY); });
    for (CObstacle& obstacle : aObstacles)
    {
        CByPassRoad* pRoad = nullptr;
        BuildByPassRoad(obstacle, pRoad);
        obstacle.SetRoadId(pRoad ? static_cast<int>(pRoad->GetId()) : -1);
    }
    RefreshRoadView();
}

int C_Halo::RemoveObstacle(const CObstacle& obstacle)
{
    ForEachCellUnder(obstacle, [](MovementVertex& cell) { cell.SetGroundCode(TEREPTIPUS_FOLDUT); });
    const int nRoadId = obstacle.GetRoadId();
    // -1 names no road, whatever a map may have stored under all ones.
    if (nRoadId == -1 || !DeleteByPassRoad(nRoadId))
        return -1;
    return nRoadId;
}

void C_Halo::UpdateCellsUnderObject(bool bBackground, INetStampObject* pObject, const AArray<int>& aCastIndexes,
                                    bool bSetGround, int nGroundCode)
{
    (void)bBackground;
    ApplyObjectToCells(pObject, aCastIndexes, bSetGround, nGroundCode);
}

// Only the outline's vertices are tested, not its edges. An empty outline would match the first
// road that has a region; BuildByPassRoad turns such obstacles away beforehand.
CByPassRoad* C_Halo::FindRoadContaining(const CObstacle& obstacle) const
{
    for (const auto& [uId, pRoad] : m_mapByPassRoads)
    {
        const CRgn* pRegion = pRoad->GetRegion();
        if (!pRegion)
            continue;
        bool bAll = true;
        for (const D3DXVECTOR2& v : obstacle.GetOutline())
        {
            if (!pRegion->PtInRegion(TruncToLong(v.x), TruncToLong(v.y)))
            {
                bAll = false;
                break;
            }
        }
        if (bAll)
            return pRoad.get();
    }
    return nullptr;
}

// A blocked cell with an open cell on one of its four sides. Blocked cells enclosed by others are
// not edges, which keeps the outline walk on the rim.
bool C_Halo::IsEdgeCell(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_iCellCount && m_pCells[static_cast<size_t>(nIndex)].IsFormObstacle() &&
           HasOpenNeighbour(nIndex);
}

// Searches outward in rings from each vertex and then from the cast's centre, using only starting
// points that lie in blocked cells. nStart is written only when the result is true.
bool C_Halo::FindRoadStart(const CObstacle& obstacle, int& nStart) const
{
    // Every half cell outward; at least one unit, or the search would stand still.
    const int nStep = std::max(1, static_cast<int>(m_fCellWidth * 0.5f));
    std::vector<VECTOR> aFrom;
    for (const D3DXVECTOR2& v : obstacle.GetOutline())
        aFrom.push_back(VECTOR(v.x, v.y, 0.0f));
    aFrom.push_back(obstacle.GetCastCentre());
    for (const VECTOR& v : aFrom)
    {
        const MovementVertex* pCell = const_cast<C_Halo*>(this)->GetCellAt(v.x, v.y);
        if (!pCell || !pCell->IsFormObstacle())
            continue;
        for (int d = nStep; d < SEARCH_LIMIT; d += nStep)
        {
            for (int nDegrees = 0; nDegrees < 360; nDegrees += 36)
            {
                const float fAngle = static_cast<float>(nDegrees) * DEGREES_TO_RADIANS;
                const float x = static_cast<float>(pCell->x) + static_cast<float>(d) * SimMath::sin(fAngle);
                const float y = static_cast<float>(pCell->y) + static_cast<float>(d) * SimMath::cos(fAngle);
                int nIndex = 0;
                if (GetCellIndex(nIndex, x, y) && IsEdgeCell(nIndex))
                {
                    nStart = nIndex;
                    return true;
                }
            }
        }
    }
    return false;
}

// Moves on to the first untaken edge cell among the neighbours. Both walks share aInOutline, so
// the second cannot retake cells of the first. One appends and the other inserts at the front,
// which leaves nStart between the two parts of the list.
void C_Halo::WalkOutline(int nStart, bool bForward, std::vector<int>& aOutline, std::vector<bool>& aInOutline) const
{
    int nCurrent = nStart;
    int nPrevious = -1;
    for (;;)
    {
        const int c = nCurrent % m_iWidth;
        const int r = nCurrent / m_iWidth;
        int nNext = -1;
        for (int k = 0; k < 8 && nNext < 0; ++k)
        {
            const int* d = NEIGHBOURS[bForward ? k : 7 - k];
            const int nc = c + d[0];
            const int nr = r + d[1];
            if (nc < 0 || nc >= m_iWidth || nr < 0 || nr >= m_iHeight)
                continue;
            const int nIndex = nr * m_iWidth + nc;
            if (!aInOutline[static_cast<size_t>(nIndex)] && IsEdgeCell(nIndex))
                nNext = nIndex;
        }
        if (nNext < 0)
        {
            // One step back, once: the next dead end ends the walk.
            if (nPrevious < 0)
                return;
            nCurrent = nPrevious;
            nPrevious = -1;
            continue;
        }
        aInOutline[static_cast<size_t>(nNext)] = true;
        if (bForward)
            aOutline.push_back(nNext);
        else
            aOutline.insert(aOutline.begin(), nNext);
        // Taking a new cell makes a step back possible again, so only two dead ends in a row end
        // the walk.
        nPrevious = nCurrent;
        nCurrent = nNext;
    }
}

std::vector<int> C_Halo::WidenOutline(const std::vector<int>& aOutline)
{
    // Layers by average spacing, rounded to nearest: spacing 50 gives 2, 40 gives 3, and anything
    // above 200 gives 0.
    const int nLayers = static_cast<int>(ROAD_DISTANCE / ((m_fCellWidth + m_fCellDepth) * 0.5f) + 0.5f);
    std::vector<bool> aTaken(static_cast<size_t>(m_iCellCount), false);
    for (int nIndex : aOutline)
        aTaken[static_cast<size_t>(nIndex)] = true;
    std::vector<int> aRing = aOutline;
    for (int nLayer = 0; nLayer < nLayers; ++nLayer)
    {
        std::vector<int> aNext;
        for (int nIndex : aRing)
        {
            const int c = nIndex % m_iWidth;
            const int r = nIndex / m_iWidth;
            for (const int* d : NEIGHBOURS)
            {
                const int nc = c + d[0];
                const int nr = r + d[1];
                if (nc < 0 || nc >= m_iWidth || nr < 0 || nr >= m_iHeight)
                    continue;
                const size_t nCell = static_cast<size_t>(nr * m_iWidth + nc);
                if (aTaken[nCell] || m_pCells[nCell].IsFormObstacle())
                    continue;
                aTaken[nCell] = true;
                // Cells of every layer are flagged, though only the outermost ring is returned as
                // the road.
                m_pCells[nCell].flags |= MovementVertex::FLAG_BYPASS_ROAD;
                aNext.push_back(static_cast<int>(nCell));
            }
        }
        aRing.swap(aNext);
    }
    // With no layers aRing would still hold the blocked outline itself, so an empty list is
    // returned instead.
    return nLayers > 0 ? aRing : std::vector<int>();
}

void C_Halo::AddOutlineObstacle(const CObstacle& obstacle, const std::vector<int>& aOutline, UINT uRoadId)
{
    // A temporary road, used only to reduce the outline to fewer points; it is never stored among
    // the net's roads.
    CByPassRoad outline(this);
    for (int nIndex : aOutline)
        outline.Insert(&m_pCells[static_cast<size_t>(nIndex)], -1);
    if (obstacle.CastHasEnemyObjects())
        outline.Simplify(15, 8, 1, 4, 0.991f, 0.1f, false);
    else
        outline.Simplify(5, 3, 1, 2, 0.991f, 0.5f, false);
    AArray<D3DXVECTOR2> aPoints;
    for (int i = 0; i < outline.GetCount(); ++i)
        aPoints.Add(D3DXVECTOR2(static_cast<float>(outline.GetCell(i)->x), static_cast<float>(outline.GetCell(i)->y)));
    CObstacle generated;
    generated.SetOutline(aPoints);
    generated.SetRoadId(static_cast<int>(uRoadId));
    generated.SetGenerated(true);
    if (gpSceneRock)
        gpSceneRock->AddObstacle(generated);
}

CByPassRoad* C_Halo::BuildByPassRoad(const CObstacle& obstacle, CByPassRoad*& pRoad)
{
    pRoad = nullptr;
    if (obstacle.GetVertexCount() == 0 || !HasCells())
        return nullptr;
    const VECTOR& v0 = m_avCorners[0];
    const VECTOR& v3 = m_avCorners[3];
    for (const D3DXVECTOR2& v : obstacle.GetOutline())
    {
        // Each vertex must stay two cells inside the border: with spacing 50 on a net from 0 to
        // 5000, that is 100 to 4900. A single vertex outside refuses the road.
        if (!(v0.x + 2.0f * m_fCellWidth <= v.x && v.x <= v3.x - 2.0f * m_fCellWidth &&
              v0.y + 2.0f * m_fCellDepth <= v.y && v.y <= v3.y - 2.0f * m_fCellDepth))
            return nullptr;
    }
    if ((pRoad = FindRoadContaining(obstacle)) != nullptr)
        return pRoad;
    int nStart = 0;
    if (!FindRoadStart(obstacle, nStart))
        return nullptr;

    std::vector<int> aOutline{nStart};
    std::vector<bool> aInOutline(static_cast<size_t>(m_iCellCount), false);
    aInOutline[static_cast<size_t>(nStart)] = true;
    WalkOutline(nStart, true, aOutline, aInOutline);
    WalkOutline(nStart, false, aOutline, aInOutline);

    auto pNew = std::make_unique<CByPassRoad>(this);
    for (int nIndex : WidenOutline(aOutline))
        pNew->Insert(&m_pCells[static_cast<size_t>(nIndex)], -1);
    // The region is built while the road still holds the full ring, before Simplify reduces it;
    // FindRoadContaining later tests obstacles against this region.
    pNew->BuildRegion();
    pNew->Simplify(15, 8, 2, 5, 0.68f, 0.4f, true);
    // Ownership passes to the net here. The road must be added before the outline obstacle is
    // made, which carries its id.
    pRoad = AddByPassRoad(std::move(pNew));
    AddOutlineObstacle(obstacle, aOutline, pRoad->GetId());
    return pRoad;
}
