#include "system/battlenet/Halo.h"
#include "system/battlenet/BlockedRowCounts.h"
#include "system/battlenet/WholeRect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int MAX_RESERVED_CELLS = 5000;

// A blocked cell a free-cell search found, by column and row.
struct SBlocker
{
    int nColumn = -1000000;
    int nRow = -1000000;
};

// The last blocked cells a search found, newest replacing oldest; the far-off start fails no
// disc.
struct SBlockers
{
    SBlocker a[4];
    int nNext = 0;

    void Add(int nColumn, int nRow)
    {
        a[nNext] = {nColumn, nRow};
        nNext = (nNext + 1) % 4;
    }
};
// The active rectangle's whole places as unsigned spans from its least ones: a place lies
// inside when its offsets lie within the spans, two comparisons a cell. An empty rectangle
// starts past every short's place, so that none lies inside.
struct SWholeSpans
{
    static constexpr int PAST_EVERY_PLACE = 65536;

    int nMinX;
    int nMinY;
    unsigned nSpanX;
    unsigned nSpanY;

    explicit SWholeSpans(const SWholeRect& rect)
    {
        const bool bEmpty = rect.nMaxX < rect.nMinX || rect.nMaxY < rect.nMinY;
        nMinX = bEmpty ? PAST_EVERY_PLACE : rect.nMinX;
        nMinY = bEmpty ? PAST_EVERY_PLACE : rect.nMinY;
        nSpanX = bEmpty ? 0u : static_cast<unsigned>(rect.nMaxX - rect.nMinX);
        nSpanY = bEmpty ? 0u : static_cast<unsigned>(rect.nMaxY - rect.nMinY);
    }
    int Holds(int x, int y) const
    {
        return static_cast<int>(static_cast<unsigned>(x - nMinX) <= nSpanX) &
               static_cast<int>(static_cast<unsigned>(y - nMinY) <= nSpanY);
    }
};

// The columns (or rows) whose disc of a reach lies off the net's border: from reach + 1 to
// count - 2 - reach.
struct SCandidateSpan
{
    int nFirst;
    int nLast;

    SCandidateSpan(int nReach, int nCount)
        : nFirst(static_cast<int>(std::min<std::int64_t>(std::int64_t{nReach} + 1, nCount))),
          nLast(static_cast<int>(std::max<std::int64_t>(std::int64_t{nCount} - 2 - nReach, -1)))
    {
    }
    bool IsEmpty() const { return nFirst > nLast; }
    bool Holds(int n) const { return n >= nFirst && n <= nLast; }
    // Whether the span lies inside the square of rings before nRing round n.
    bool IsWithin(int n, int nRing) const { return n - nRing < nFirst && n + nRing > nLast; }
};
} // namespace

MovementVertex* C_Halo::FindFreeCellNear(const MovementVertex* pCell, float fRadius, bool bFresh)
{
    int nColumn = 0;
    int nRow = 0;
    if (!m_pCells || !GetCellColRow(pCell, nColumn, nRow))
        return nullptr;
    if (bFresh || m_aReservedCells.GetCount() > MAX_RESERVED_CELLS)
        m_aReservedCells.RemoveAll();
    const float fRadiusX = m_fCellWidth > 0.0f ? fRadius / m_fCellWidth : 0.0f;
    const float fRadiusY = m_fCellDepth > 0.0f ? fRadius / m_fCellDepth : 0.0f;
    const int nReachX = static_cast<int>(std::ceil(std::max(fRadiusX, 0.0f)));
    const int nReachY = static_cast<int>(std::ceil(std::max(fRadiusY, 0.0f)));
    // A search often goes far round blocked ground, and neighbouring discs share most of their
    // rows: a disc is read row by row against each row's running count of blocked cells (cells
    // outside the active rectangle and blocked ground), each cell counted once per search. A
    // disc that reaches the border is never tried, so no border cell is ever counted. A bound of
    // the rectangle that is not a number fails no cell here, and the rectangle counts only while
    // it is switched on.
    const auto OpenBound = [](float f, float fOpen) { return std::isnan(f) ? fOpen : f; };
    const SRect open;
    const SWholeSpans spans(SWholeRect(m_bActiveRect ? SRect{OpenBound(m_rcActive.m_fMinX, open.m_fMinX),
                                                             OpenBound(m_rcActive.m_fMinY, open.m_fMinY),
                                                             OpenBound(m_rcActive.m_fMaxX, open.m_fMaxX),
                                                             OpenBound(m_rcActive.m_fMaxY, open.m_fMaxY)}
                                                     : open));
    CBlockedRowCounts rows(m_iWidth, m_iHeight);
    const auto countedRow = [&](int nCellRow, int nFirstColumn, int nEndColumn) {
        // Taken once a row: the counts' stores would otherwise make the net's fields be read
        // again for every cell.
        const MovementVertex* pRowCells = &m_pCells[static_cast<size_t>(nCellRow) * static_cast<size_t>(m_iWidth)];
        const auto IsBlocked = [pRowCells, spans](int c) {
            const MovementVertex& cell = pRowCells[c];
            return (static_cast<int>(cell.IsFormObstacle()) | (spans.Holds(cell.x, cell.y) ^ 1)) != 0;
        };
#if defined(__SSE2__)
        // Four cells at once: a short place lies in a span exactly when it lies from its least
        // place to the least plus the span (an empty rectangle's least lies past every short).
        const auto AreBlocked = [pRowCells, spans](int c) {
            return _mm_srli_epi32(QuadBlocksWithin(pRowCells + c, spans.nMinX, spans.nMinY,
                                                   spans.nMinX + static_cast<int>(spans.nSpanX),
                                                   spans.nMinY + static_cast<int>(spans.nSpanY)),
                                  31);
        };
        return rows.Row(nCellRow, nFirstColumn, nEndColumn, IsBlocked, AreBlocked);
#else
        return rows.Row(nCellRow, nFirstColumn, nEndColumn, IsBlocked);
#endif
    };
    // A blocked cell found in one disc fails every later candidate whose disc holds it, and the
    // ring's next candidates lie beside the last ones (along a whole row, or a row down at either
    // end): the last few blocked cells found are tried first. One that holds a candidate holds
    // the next ones along the row (or down the ring's side) up to its reach, which are passed
    // over at once: a candidate failed so leaves nothing behind.
    SBlockers blockers;
    const auto heldBy = [&](int c, int r) -> const SBlocker* {
        for (const SBlocker& blocker : blockers.a)
            if (std::abs(blocker.nColumn - c) <= nReachX && std::abs(blocker.nRow - r) <= nReachY)
                return &blocker;
        return nullptr;
    };
    // A disc off the border (the only ones asked) that no kept blocker holds is free when none of
    // its rows' spans holds a blocked cell. Of a failing disc the blocked cell of its lowest
    // failing row, the rightmost there, is kept: it reaches furthest along the ring's order.
    const auto isDiscFreeByRows = [&](int c, int r) {
        for (int rr = r + nReachY; rr >= r - nReachY; --rr)
        {
            const int* pRow = countedRow(rr, c - nReachX, c + nReachX + 1);
            if (pRow[c + nReachX + 1] != pRow[c - nReachX])
            {
                int b = c + nReachX;
                while (pRow[b + 1] == pRow[b])
                    --b;
                blockers.Add(b, rr);
                return false;
            }
        }
        return true;
    };
    // Only a disc off the border can be free, and a candidate whose disc reaches it failed before
    // anything was read or kept: the rings are walked over the other candidates alone, in the
    // same order, and end once a ring lies wholly past them (a search that finds nothing walked
    // every ring of the net's size before, mostly off the net).
    const SCandidateSpan columnSpan(nReachX, m_iWidth);
    const SCandidateSpan rowSpan(nReachY, m_iHeight);
    if (columnSpan.IsEmpty() || rowSpan.IsEmpty())
        return nullptr;
    const int nRings = std::max(m_iWidth, m_iHeight);
    // A ring's cells row by row, each row left to right: its first and last rows whole, the
    // rows between at their two ends only (the square's inside was tried by the rings before).
    for (int nRing = 0; nRing <= nRings; ++nRing)
    {
        if (columnSpan.IsWithin(nColumn, nRing) && rowSpan.IsWithin(nRow, nRing))
            break;
        // The last row of the ring's left and right side that a blocker was found to hold.
        int anHeldToRow[2] = {nRow - nRing - 1, nRow - nRing - 1};
        const int nLastRow = std::min(nRow + nRing, rowSpan.nLast);
        for (int r = std::max(nRow - nRing, rowSpan.nFirst); r <= nLastRow; ++r)
        {
            const auto tryCell = [&](int c) {
                if (!isDiscFreeByRows(c, r))
                    return false;
                const int nIndex = r * m_iWidth + c;
                if (!bFresh && m_aReservedCells.Contains(nIndex))
                    return false;
                if (!bFresh)
                    for (int rr = r - nReachY; rr <= r + nReachY; ++rr)
                        for (int cc = c - nReachX; cc <= c + nReachX; ++cc)
                            m_aReservedCells.Add(rr * m_iWidth + cc);
                return true;
            };
            if (std::abs(r - nRow) == nRing)
            {
                const int nLastColumn = std::min(nColumn + nRing, columnSpan.nLast);
                for (int c = std::max(nColumn - nRing, columnSpan.nFirst); c <= nLastColumn; ++c)
                {
                    if (const SBlocker* pHeld = heldBy(c, r))
                        c = pHeld->nColumn + nReachX;
                    else if (tryCell(c))
                        return &m_pCells[static_cast<size_t>(r * m_iWidth + c)];
                }
                continue;
            }
            for (int nSide = 0; nSide < 2; ++nSide)
            {
                const int c = nSide == 0 ? nColumn - nRing : nColumn + nRing;
                if (!columnSpan.Holds(c) || r <= anHeldToRow[nSide])
                    continue;
                if (const SBlocker* pHeld = heldBy(c, r))
                    anHeldToRow[nSide] = pHeld->nRow + nReachY;
                else if (tryCell(c))
                    return &m_pCells[static_cast<size_t>(r * m_iWidth + c)];
            }
        }
    }
    return nullptr;
}
