// Ground analysis of the net: the near-obstacle marks of level start, the blocked-ground tests
// round a cell, and the stamp of a placed object onto the cells below it.

#include "system/battlenet/Halo.h"
#include "system/battlenet/NetStampObject.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Used while no constant table exists.
constexpr int DEFAULT_UNIT_OBSTACLE_MARK_DISTANCE = 30;

// Shares the unit of the cell spacing, since the marking divides it by that spacing and compares
// it with distances between cells.
int UnitObstacleMarkDistance()
{
    return gpConstArray ? gpConstArray->GetInt(TEREP_UNITAKADALY_KITERJESZTO_FLAG_TAVOLSAGA)
                        : DEFAULT_UNIT_OBSTACLE_MARK_DISTANCE;
}

// A spacing below one unit would truncate to a zero divisor.
int SpacingDivisor(float fSpacing)
{
    // Whole units only: 12.7 gives 12, while 0.4, a negative spacing or NaN gives 1. The upper cap
    // keeps the cast inside the range of int.
    const float fTruncated = std::trunc(fSpacing);
    return fTruncated >= 1.0f ? (fTruncated < 1e9f ? static_cast<int>(fTruncated) : 1000000000) : 1;
}

// Converting a float outside the range of short is undefined, so the value is held at the ends
// first: 40000 becomes 32767.
short ClampToShort(float v)
{
    return static_cast<short>(std::clamp(v, -32768.0f, 32767.0f));
}

// The directions the blocked-ground test looks along, every 36 degrees: the same sines and
// cosines at every test, so worked out once.
constexpr int FORM_OBSTACLE_DIRECTIONS = 10;
// Entry i of both arrays belongs to the angle 36 * i degrees. The sine is applied along x and the
// cosine along y, so entry 0 looks along +y.
struct SFormObstacleDirections
{
    float afSin[FORM_OBSTACLE_DIRECTIONS];
    float afCos[FORM_OBSTACLE_DIRECTIONS];
};

const SFormObstacleDirections& FormObstacleDirections()
{
    static const SFormObstacleDirections directions = [] {
        SFormObstacleDirections made{};
        for (int i = 0; i < FORM_OBSTACLE_DIRECTIONS; ++i)
        {
            const float fAngle = static_cast<float>(36 * i) * DEGREES_TO_RADIANS;
            made.afSin[i] = SimMath::sin(fAngle);
            made.afCos[i] = SimMath::cos(fAngle);
        }
        return made;
    }();
    return directions;
}
} // namespace

// Flags the cells within the mark distance of each cell coded TEREPTIPUS_UNIT_AKADALY. Obstacles
// are recognised by ground code and not by flag, so a marked cell never spreads the mark further.
void C_Halo::MarkCellsNearUnitObstacles()
{
    if (!m_pCells)
        return;
    // Old marks go first, over the whole net: the inner loop passes over a cell that already has a
    // flag, so a stale one would survive a second run.
    for (int i = 0; i < m_iCellCount; ++i)
        m_pCells[static_cast<size_t>(i)].flags &=
            static_cast<BYTE>(~(MovementVertex::FLAG_NEAR_UNIT_OBSTACLE | MovementVertex::FLAG_UNUSED_MARK));
    const int d = UnitObstacleMarkDistance();
    const float fDistance = static_cast<float>(d);
    // The window's reach in cells. Distance 30 and spacing 12 give 2, as a third column would
    // already be 36 units away. The 64-bit type keeps the sums below from overflowing at a huge
    // distance.
    const std::int64_t kx = d / SpacingDivisor(m_fCellWidth);
    const std::int64_t ky = d / SpacingDivisor(m_fCellDepth);
    for (int c = 0; c < m_iWidth; ++c)
    {
        for (int r = 0; r < m_iHeight; ++r)
        {
            const MovementVertex& obstacle = *GetCellAtColRow(c, r);
            if (obstacle.GetGroundCode() != TEREPTIPUS_UNIT_AKADALY)
                continue;
            // End values are exclusive, so a reach of 2 runs from c - 3 to c + 2, cut at the net's
            // borders. The window only limits the work; the distance test decides.
            const int nFirstColumn = static_cast<int>(std::max<std::int64_t>(0, c - kx - 1));
            const int nEndColumn = static_cast<int>(std::min<std::int64_t>(m_iWidth, c + kx + 1));
            const int nFirstRow = static_cast<int>(std::max<std::int64_t>(0, r - ky - 1));
            const int nEndRow = static_cast<int>(std::min<std::int64_t>(m_iHeight, r + ky + 1));
            for (int wc = nFirstColumn; wc < nEndColumn; ++wc)
            {
                for (int wr = nFirstRow; wr < nEndRow; ++wr)
                {
                    MovementVertex& cell = *GetCellAtColRow(wc, wr);
                    if (cell.flags & (MovementVertex::FLAG_NEAR_UNIT_OBSTACLE | MovementVertex::FLAG_UNUSED_MARK))
                        continue;
                    if (GetCellDistance(&cell, &obstacle) <= fDistance)
                        cell.flags |= MovementVertex::FLAG_NEAR_UNIT_OBSTACLE;
                }
            }
        }
    }
}

// Tests the cell itself and the cells touching it, diagonals included. The ranges are cut at the
// borders, so a corner cell of a larger net has four cells to test.
bool C_Halo::HasFormObstacleAround(int nIndex) const
{
    if (!m_pCells || nIndex < 0 || nIndex >= m_iCellCount)
        return false;
    const int c = nIndex % m_iWidth;
    const int r = nIndex / m_iWidth;
    for (int wr = std::max(0, r - 1); wr <= std::min(m_iHeight - 1, r + 1); ++wr)
        for (int wc = std::max(0, c - 1); wc <= std::min(m_iWidth - 1, c + 1); ++wc)
            if (m_pCells[static_cast<size_t>(wr * m_iWidth + wc)].IsFormObstacle())
                return true;
    return false;
}

// Only the four side neighbours count, and a place off the net is not open. The cell's own state
// is not looked at; IsEdgeCell adds that test.
bool C_Halo::HasOpenNeighbour(int nIndex) const
{
    if (!m_pCells || nIndex < 0 || nIndex >= m_iCellCount)
        return false;
    const int c = nIndex % m_iWidth;
    const int r = nIndex / m_iWidth;
    const auto IsOpen = [this](int wc, int wr) {
        return wc >= 0 && wc < m_iWidth && wr >= 0 && wr < m_iHeight &&
               !m_pCells[static_cast<size_t>(wr * m_iWidth + wc)].IsFormObstacle();
    };
    return IsOpen(c, r - 1) || IsOpen(c, r + 1) || IsOpen(c - 1, r) || IsOpen(c + 1, r);
}

// Samples points on rays from the cell and stops at the first one in a blocked cell. Blocked cells
// between the samples can go unnoticed, and the starting cell itself is not tested.
bool C_Halo::IsFormObstacleWithin(const MovementVertex* pCell, int nDistance) const
{
    if (!pCell)
        return false;
    const float x = pCell->x;
    const float y = pCell->y;
    const SFormObstacleDirections& directions = FormObstacleDirections();
    for (int i = 0; i < FORM_OBSTACLE_DIRECTIONS; ++i)
    {
        const float fSin = directions.afSin[i];
        const float fCos = directions.afCos[i];
        // The distance is exclusive: 250 samples at 100 and 200, 200 samples only at 100, and 100
        // or less samples nothing and gives false.
        for (int s = 100; s < nDistance; s += 100)
        {
            int nIndex = 0;
            if (GetCellIndex(nIndex, x + static_cast<float>(s) * fSin, y + static_cast<float>(s) * fCos) &&
                m_pCells[static_cast<size_t>(nIndex)].IsFormObstacle())
                return true;
        }
    }
    return false;
}

bool C_Halo::IsFormObstacleNear(const VECTOR& vPosition, int nDistance)
{
    return IsFormObstacleWithin(GetCellAt(vPosition.x, vPosition.y), nDistance);
}

// ---------------------------------------------------------------------------------------------
// Object stamp

void C_Halo::ApplyObjectToCells(INetStampObject* pObject, const AArray<int>& aCastIndexes, bool bSetGround,
                                int nGroundCode)
{
    if (!pObject || !m_pCells)
        return;
    VECTOR vCentre;
    VECTOR vSize;
    if (!pObject->GetStampBox(vCentre, vSize))
        return;
    const float fSize = std::max(vSize.x, vSize.y);
    SNetStampTriangles triangles;
    // Once this succeeds there must be no early return before UnlockStampTriangles. That is why
    // unusable buffers skip the loop instead of leaving the method.
    if (!pObject->LockStampTriangles(triangles))
        return;
    // Positions are the vertex's first 12 bytes.
    if (triangles.m_pVertices && triangles.m_pIndices && triangles.m_nStride >= sizeof(float) * 3)
    {
        for (int i = 0; i < pObject->GetStampCastCount(); ++i)
        {
            if (!aCastIndexes.Contains(i))
                continue;
            D3DXMATRIX mWorld;
            VECTOR vScale;
            if (pObject->GetStampCast(i, mWorld, vScale))
                StampCast(triangles, mWorld, vScale, vCentre, fSize, bSetGround, nGroundCode);
        }
    }
    pObject->UnlockStampTriangles();
    RefreshRoadView();
}

void C_Halo::StampCast(const SNetStampTriangles& triangles, const D3DXMATRIX& mWorld, const VECTOR& vScale,
                       const VECTOR& vBoxCentre, float fSize, bool bSetGround, int nGroundCode)
{
    const float cx = vBoxCentre.x + mWorld._41;
    const float cy = vBoxCentre.y + mWorld._42;
    const float fLeft = std::max(cx - fSize * vScale.x, m_avCorners[0].x);
    const float fRight = std::min(cx + fSize * vScale.x, m_avCorners[1].x);
    const float fBottom = std::max(cy - fSize * vScale.y, m_avCorners[0].y);
    const float fTop = std::min(cy + fSize * vScale.y, m_avCorners[3].y);
    const float fSpanX = m_avCorners[3].x - m_avCorners[0].x;
    const float fSpanY = m_avCorners[3].y - m_avCorners[0].y;
    if (!(fSpanX > 0.0f && fSpanY > 0.0f))
        return;
    const float ix = static_cast<float>(m_iWidth) / fSpanX;
    const float iy = static_cast<float>(m_iHeight) / fSpanY;
    const float ox = m_avCorners[0].x - 0.5f;
    const float oy = m_avCorners[0].y - 0.5f;
    const auto Range = [](float v, int nCount) {
        return static_cast<int>(std::clamp(std::trunc(v), 0.0f, static_cast<float>(nCount)));
    };
    // From world position to cell number: with 100 columns over 1000 units, a left border 25 units
    // in gives (25 + 0.5) * 0.1 = 2.55, so column 2. The end values are exclusive, so Range may
    // return the count itself.
    const int nFirstColumn = Range((fLeft - ox) * ix, m_iWidth);
    const int nEndColumn = Range((fRight - ox) * ix, m_iWidth);
    const int nFirstRow = Range((fBottom - oy) * iy, m_iHeight);
    const int nEndRow = Range((fTop - oy) * iy, m_iHeight);

    const UINT nFaces = triangles.m_nIndexCount / 3;
    const auto Vertex = [&triangles, &mWorld](WORD nIndex) {
        D3DXVECTOR3 v;
        std::memcpy(&v, triangles.m_pVertices + static_cast<size_t>(nIndex) * triangles.m_nStride, sizeof(v));
        D3DXVec3TransformCoord(&v, &v, &mWorld);
        return v;
    };
    const D3DXVECTOR3 direction(0.0f, 0.0f, 2000.0f);
    for (int r = nFirstRow; r < nEndRow; ++r)
    {
        for (int c = nFirstColumn; c < nEndColumn; ++c)
        {
            MovementVertex& cell = m_pCells[static_cast<size_t>(r * m_iWidth + c)];
            // The ray runs upward from far below through the cell's x and y. Each valid face is
            // tested without stopping at the first hit, so the highest one sets the height.
            const D3DXVECTOR3 origin(static_cast<float>(cell.x), static_cast<float>(cell.y), -10000.0f);
            for (UINT f = 0; f < nFaces; ++f)
            {
                const WORD* pFace = triangles.m_pIndices + static_cast<size_t>(f) * 3;
                if (pFace[0] >= triangles.m_nVertexCount || pFace[1] >= triangles.m_nVertexCount ||
                    pFace[2] >= triangles.m_nVertexCount)
                    continue;
                const D3DXVECTOR3 p0 = Vertex(pFace[0]);
                const D3DXVECTOR3 p1 = Vertex(pFace[1]);
                const D3DXVECTOR3 p2 = Vertex(pFace[2]);
                float u = 0.0f;
                float v = 0.0f;
                float fDistance = 0.0f;
                if (!D3DXIntersectTri(&p0, &p1, &p2, &origin, &direction, &u, &v, &fDistance))
                    continue;
                // The height comes from the corner weights, not from fDistance: u 0.25 and v 0.5
                // over corner heights 0, 40 and 80 give 10 + 40 = 50.
                const float fHit = (1.0f - u - v) * p0.z + u * p1.z + v * p2.z;
                // Heights only grow; the code follows every hit.
                if (fHit > static_cast<float>(cell.height))
                {
                    // Cell heights are whole numbers: a hit at 50.7 over a height of 50 truncates
                    // to 50 again, and then no change is noted.
                    const short nRaised = ClampToShort(std::trunc(fHit));
                    if (nRaised != cell.height)
                        NoteGroundChanged();
                    cell.height = nRaised;
                }
                if (bSetGround)
                    cell.SetGroundCode(nGroundCode);
            }
        }
    }
}
