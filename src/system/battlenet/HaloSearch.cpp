// The net's searches: free places for formations, escape points out of blocked ground.

#include "system/battlenet/Halo.h"
#include "system/battlenet/BlockedRowCounts.h"
#include "system/battlenet/WholeRect.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr size_t RESERVATION_LIMIT = 5000;

using SDiscOffset = CFreePlaceMemo::SDiscOffset;

// One row of a search's disc, an unbroken run of columns, from the disc's centre.
struct SDiscSpan
{
    int nRow;
    int nFirstColumn;
    int nLastColumn;
};

// The places that reserving free-place searches have handed out, shared by every net. All
// callers make temporary calls, which empty it.
std::vector<const MovementVertex*>& ReservedCells()
{
    static std::vector<const MovementVertex*> aCells;
    return aCells;
}
// A place's disc qualified only with every cell at the place's index plus the offset's index on
// the net, off its border and open, so with the same disc and net size those cells are all a
// fresh search would read for it: the place stands while they are open ground inside the active
// rectangle.
bool IsStillOpen(const C_Halo& net, int nPlace, const std::vector<SDiscOffset>& aDisc)
{
    const MovementVertex* pCells = net.GetCells();
    if (pCells[nPlace].IsFormObstacle())
        return false;
    const C_Halo::SRect& rect = net.GetActiveRect();
    for (const SDiscOffset& offset : aDisc)
    {
        const std::int64_t m = static_cast<std::int64_t>(nPlace) + offset.nIndex;
        if (m < 0 || m >= net.GetCellCount())
            return false;
        const MovementVertex& cell = pCells[m];
        const float x = static_cast<float>(cell.x);
        const float y = static_cast<float>(cell.y);
        if (cell.IsFormObstacle() || !(x >= rect.m_fMinX && x <= rect.m_fMaxX && y >= rect.m_fMinY && y <= rect.m_fMaxY))
            return false;
    }
    return true;
}

// Whether a cell nDx along and with dySq the square of its distance across lies in the disc,
// by the float steps the cell-by-cell lay takes.
bool IsWithinDisc(float fRadiusSq, int nDx, float dySq)
{
    const float dx = static_cast<float>(nDx);
    return fRadiusSq > dx * dx + dySq;
}

// 1 when the cell fails a disc lying off the net's border: blocked ground, or outside the active
// rectangle.
int BlocksInside(const MovementVertex& cell, const SWholeRect& rect)
{
    return static_cast<int>(cell.IsFormObstacle()) | (rect.Holds(cell.x, cell.y) ^ 1);
}


// Whether any of the n cells from p (n at least 1) fails a disc off the border. The run is read
// whole, without a branch per cell: cells read twice change nothing.
bool RunBlocksInside(const MovementVertex* p, int n, const SWholeRect& rect)
{
#if defined(__SSE2__)
    if (n >= 4)
    {
        __m128i vAny = _mm_setzero_si128();
        int i = 0;
        for (; i + 4 <= n; i += 4)
            vAny = _mm_or_si128(vAny, QuadBlocksInside(p + i, rect));
        if (i < n)
            vAny = _mm_or_si128(vAny, QuadBlocksInside(p + n - 4, rect));
        return _mm_movemask_epi8(vAny) != 0;
    }
#endif
    int nAny = 0;
    for (int i = 0; i < n; ++i)
        nAny |= BlocksInside(p[i], rect);
    return nAny != 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Free places

MovementVertex* C_Halo::FindFreePlace(MovementVertex* pCell, float fRadius, bool bTemporary)
{
    std::vector<const MovementVertex*>& aReserved = ReservedCells();
    if (bTemporary || aReserved.size() > RESERVATION_LIMIT)
        aReserved.clear();
    int nCentre = 0;
    if (!GetCellIndexOf(pCell, nCentre))
        return nullptr;
    const float x = pCell->x;
    const float y = pCell->y;
    const int nColumn = nCentre % m_iWidth;
    const int nRow = nCentre / m_iWidth;

    // A search asked again round the same cell while the net's ground serial stays: the disc,
    // the net's size, the cells' places and the active rectangle are all as the kept search
    // found them, so only the blocked ground it rested on can differ, and that is read.
    const CFreePlaceMemo::SAnswer* pKept = bTemporary ? m_freePlaceMemo.Find(nCentre, fRadius) : nullptr;
    if (pKept && pKept->uSerial == m_nGroundSerial && pKept->pDisc && IsStillBlocked(pKept->aBlocked))
    {
        if (pKept->nPlace < 0)
            return nullptr;
        if (IsStillOpenGround(pKept->nPlace, *pKept->pReads))
            return &m_pCells[static_cast<size_t>(pKept->nPlace)];
    }

    // The disc as index offsets from the centre cell, with their column and row offsets; kept
    // between calls so that a search allocates nothing. Its rows' runs of columns are noted as
    // the rows are laid.
    static std::vector<SDiscOffset> aPattern;
    aPattern.clear();
    static std::vector<SDiscSpan> aSpans;
    aSpans.clear();
    bool bSpans = true;
    int nMinColumn = 0;
    int nMaxColumn = 0;
    {
        int nFirst = 0;
        int nLast = m_iCellCount - 1;
        GetCellIndexOf(GetCellAt(x - fRadius, y - fRadius), nFirst);
        GetCellIndexOf(GetCellAt(x + fRadius, y + fRadius), nLast);
        const float fColumns = std::trunc(fRadius / m_fCellWidth);
        const std::int64_t k = (fColumns >= 0.0f && fColumns < 1e9f) ? static_cast<std::int64_t>(fColumns) + 1 : 1;
        const float fRadiusSq = fRadius * fRadius;
        // The indexes nFirst to nLast whose column lies strictly within k of the centre's, in
        // ascending order, visited row by row so that the columns outside are never touched.
        const int nFirstColumn = static_cast<int>(std::max<std::int64_t>(0, nColumn - k + 1));
        const int nEndColumn = static_cast<int>(std::min<std::int64_t>(m_iWidth, nColumn + k));
        const int nFirstRow = nFirst / m_iWidth;
        const int nLastRow = nLast / m_iWidth;
        const SPlaceLattice& lattice = PlaceLattice();
        // On a lattice of places the row's disc cells are the columns within a reach of the
        // centre's: a cell's distance is its column's and row's offsets times the steps, the
        // same floats the cells' places give (whole numbers below 2^16, so their difference is
        // exact), and it does not fall as the column moves away. The reach is carried from row
        // to row.
        int nReach = -1;
        for (int r = nFirstRow; r <= nLastRow; ++r)
        {
            // Of the first row only the columns from nFirst's, of the last up to nLast's.
            const int nRowFirst = r == nFirstRow ? std::max(nFirstColumn, nFirst % m_iWidth) : nFirstColumn;
            const int nRowEnd = r == nLastRow ? std::min(nEndColumn, nLast % m_iWidth + 1) : nEndColumn;
            const MovementVertex* pRowCells = &m_pCells[static_cast<size_t>(r) * static_cast<size_t>(m_iWidth)];
            const size_t nRowStart = aPattern.size();
            if (lattice.bRegular)
            {
                const float dy = static_cast<float>((r - nRow) * lattice.nStepY);
                const float dySq = dy * dy;
                const int nStepX = lattice.nStepX;
                const int nMostReach = std::max(nColumn - nRowFirst, nRowEnd - 1 - nColumn);
                nReach = std::clamp(nReach, -1, std::max(nMostReach, -1));
                while (nReach < nMostReach && IsWithinDisc(fRadiusSq, (nReach + 1) * nStepX, dySq))
                    ++nReach;
                while (nReach >= 0 && !IsWithinDisc(fRadiusSq, nReach * nStepX, dySq))
                    --nReach;
                // Pushed one by one into the room kept from the searches before: a resize
                // would clear the row's offsets before they are written.
                const int nRowBase = r * m_iWidth - nCentre;
                const int nHigh = std::min(nRowEnd - 1, nColumn + nReach);
                for (int c = std::max(nRowFirst, nColumn - nReach); c <= nHigh; ++c)
                    aPattern.push_back({nRowBase + c, c - nColumn, r - nRow});
            }
            else
                for (int c = nRowFirst; c < nRowEnd; ++c)
                {
                    const MovementVertex& cell = pRowCells[c];
                    const float dx = static_cast<float>(cell.x) - x;
                    const float dy = static_cast<float>(cell.y) - y;
                    if (fRadiusSq > dx * dx + dy * dy)
                        aPattern.push_back({r * m_iWidth + c - nCentre, c - nColumn, r - nRow});
                }
            if (aPattern.size() == nRowStart)
                continue;
            const int nRunFirst = aPattern[nRowStart].nColumn;
            const int nRunLast = aPattern.back().nColumn;
            bSpans = bSpans && static_cast<size_t>(nRunLast - nRunFirst) == aPattern.size() - nRowStart - 1;
            aSpans.push_back({r - nRow, nRunFirst, nRunLast});
            nMinColumn = std::min(nMinColumn, nRunFirst);
            nMaxColumn = std::max(nMaxColumn, nRunLast);
        }
        bSpans = bSpans && !aPattern.empty();
    }

    // Otherwise the kept answer stands while the ground it rested on is as it was.
    if (pKept && pKept->nWidth == m_iWidth && pKept->nHeight == m_iHeight && CFreePlaceMemo::HasDisc(*pKept, aPattern) &&
        IsStillBlocked(pKept->aBlocked))
    {
        if (pKept->nPlace < 0 || IsStillOpen(*this, pKept->nPlace, aPattern))
        {
            m_freePlaceMemo.Slot(nCentre, fRadius).uSerial = m_nGroundSerial;
            return pKept->nPlace < 0 ? nullptr : &m_pCells[static_cast<size_t>(pKept->nPlace)];
        }
    }

    // A disc offset's cell is the cell at the candidate's index plus the offset's index, so a
    // blocked cell found for one candidate fails every later candidate whose disc holds it:
    // neighbouring candidates share most of their discs, and the last blocked cell is tried first,
    // looked up among the disc's cells by row and column of the disc's box (which holds the
    // centre's column). An unbroken row is marked whole.
    int nDiscFirstColumn = 0;
    int nDiscFirstRow = 0;
    int nDiscColumns = 0;
    int nDiscRows = 0;
    static std::vector<char> aInDisc;
    aInDisc.clear();
    if (!aPattern.empty())
    {
        nDiscFirstColumn = nMinColumn;
        nDiscFirstRow = aSpans.front().nRow;
        nDiscColumns = nMaxColumn - nMinColumn + 1;
        nDiscRows = aSpans.back().nRow - nDiscFirstRow + 1;
        aInDisc.assign(static_cast<size_t>(nDiscColumns) * static_cast<size_t>(nDiscRows), 0);
        const auto InDisc = [nDiscColumns](int nDiscRow, int nDiscColumn) {
            return static_cast<size_t>(nDiscRow) * static_cast<size_t>(nDiscColumns) + static_cast<size_t>(nDiscColumn);
        };
        if (bSpans)
            for (const SDiscSpan& span : aSpans)
                std::fill_n(&aInDisc[InDisc(span.nRow - nDiscFirstRow, span.nFirstColumn - nDiscFirstColumn)],
                            span.nLastColumn - span.nFirstColumn + 1, char{1});
        else
            for (const SDiscOffset& offset : aPattern)
                aInDisc[InDisc(offset.nRow - nDiscFirstRow, offset.nColumn - nDiscFirstColumn)] = 1;
    }
    bool bBlocker = false;
    int nBlockerColumn = 0;
    int nBlockerRow = 0;
    // The cell whose blocked ground failed the last candidate; -1 when the net's size alone did
    // (a disc off the net or on its border).
    int nFailedBy = -1;
    const auto NoteBlocker = [&](int nCellColumn, int nCellRow) {
        bBlocker = true;
        nBlockerColumn = nCellColumn;
        nBlockerRow = nCellRow;
        const bool bBorder = nCellColumn == 0 || nCellColumn == m_iWidth - 1 || nCellRow == 0 || nCellRow == m_iHeight - 1;
        nFailedBy = bBorder ? -1 : nCellRow * m_iWidth + nCellColumn;
    };
    const auto BlockerInDisc = [&](int nCandidateColumn, int nCandidateRow) {
        if (!bBlocker)
            return false;
        const int dc = nBlockerColumn - nCandidateColumn - nDiscFirstColumn;
        const int dr = nBlockerRow - nCandidateRow - nDiscFirstRow;
        return dc >= 0 && dc < nDiscColumns && dr >= 0 && dr < nDiscRows &&
               aInDisc[static_cast<size_t>(dr) * static_cast<size_t>(nDiscColumns) + static_cast<size_t>(dc)] != 0;
    };
    const SWholeRect rect(m_rcActive);
    // A disc of unbroken rows lying off the net's border is read run by run: its offsets go row
    // by row in ascending columns, so the first failing cell of the first failing run is the one
    // a reading cell by cell would stop at.
    const auto IsInside = [&](int nCandidateColumn, int nCandidateRow) {
        return bSpans && nCandidateRow + aSpans.front().nRow > 0 && nCandidateRow + aSpans.back().nRow < m_iHeight - 1 &&
               nCandidateColumn + nMinColumn > 0 && nCandidateColumn + nMaxColumn < m_iWidth - 1;
    };
    const auto QualifiesInside = [&](int nCandidateColumn, int nCandidateRow) {
        for (const SDiscSpan& span : aSpans)
        {
            const int nCellRow = nCandidateRow + span.nRow;
            const MovementVertex* pRowCells = &m_pCells[static_cast<size_t>(nCellRow) * static_cast<size_t>(m_iWidth)];
            const int nFirst = nCandidateColumn + span.nFirstColumn;
            const int nLast = nCandidateColumn + span.nLastColumn;
            if (!RunBlocksInside(pRowCells + nFirst, nLast - nFirst + 1, rect))
                continue;
            int c = nFirst;
            while (BlocksInside(pRowCells[c], rect) == 0)
                ++c;
            NoteBlocker(c, nCellRow);
            return false;
        }
        return true;
    };
    const auto Qualifies = [&](int nCandidate, int nCandidateColumn, int nCandidateRow) {
        if (BlockerInDisc(nCandidateColumn, nCandidateRow))
        {
            NoteBlocker(nBlockerColumn, nBlockerRow);
            return false;
        }
        if (IsInside(nCandidateColumn, nCandidateRow))
            return QualifiesInside(nCandidateColumn, nCandidateRow);
        for (const SDiscOffset& offset : aPattern)
        {
            // Off the border the offsets give the cell's column and row without a division.
            const int nCellColumn = nCandidateColumn + offset.nColumn;
            const int nCellRow = nCandidateRow + offset.nRow;
            if (nCellColumn > 0 && nCellColumn < m_iWidth - 1 && nCellRow > 0 && nCellRow < m_iHeight - 1)
            {
                const MovementVertex& cell = m_pCells[static_cast<size_t>(nCellRow * m_iWidth + nCellColumn)];
                if (cell.IsFormObstacle() || !IsInActiveRectInclusive(static_cast<float>(cell.x), static_cast<float>(cell.y)))
                {
                    NoteBlocker(nCellColumn, nCellRow);
                    return false;
                }
                continue;
            }
            const std::int64_t m = static_cast<std::int64_t>(nCandidate) + offset.nIndex;
            if (m < 0 || m >= m_iCellCount)
            {
                nFailedBy = -1;
                return false;
            }
            const MovementVertex& cell = m_pCells[static_cast<size_t>(m)];
            const int c = static_cast<int>(m % m_iWidth);
            const int r = static_cast<int>(m / m_iWidth);
            // The active rectangle counts here whether or not lookups honour it.
            if (cell.IsFormObstacle() || c == 0 || c == m_iWidth - 1 || r == 0 || r == m_iHeight - 1 ||
                !IsInActiveRectInclusive(static_cast<float>(cell.x), static_cast<float>(cell.y)))
            {
                NoteBlocker(c, r);
                return false;
            }
        }
        return true;
    };
    // Past the first rings a search often walks round blocked ground, trying thousands of discs,
    // and neighbouring discs share most of their rows: a disc whose rows are unbroken spans inside
    // the net is then read span by span against each row's running count of blocked cells
    // (blocked as a disc cell is above), each cell counted once; any other disc is read cell by
    // cell. Most searches end in their first rings, where a disc read cell by cell needs no room.
    CBlockedRowCounts rows(m_iWidth, m_iHeight);
    const auto CountedRow = [this, &rows, rect](int nCellRow, int nFirstColumn, int nEndColumn) {
        // Taken once a row: the counts' stores would otherwise make the net's fields be read
        // again for every cell.
        const MovementVertex* pRowCells = &m_pCells[static_cast<size_t>(nCellRow) * static_cast<size_t>(m_iWidth)];
        const int nLastColumn = m_iWidth - 1;
        const bool bBorderRow = nCellRow == 0 || nCellRow == m_iHeight - 1;
        const auto IsBlocked = [pRowCells, nLastColumn, bBorderRow, rect](int c) {
            const MovementVertex& cell = pRowCells[c];
            const int nEdge =
                static_cast<int>(c == 0) | static_cast<int>(c == nLastColumn) | static_cast<int>(bBorderRow);
            return (static_cast<int>(cell.IsFormObstacle()) | nEdge | (rect.Holds(cell.x, cell.y) ^ 1)) != 0;
        };
#if defined(__SSE2__)
        // The same test for four cells at once: the border's columns by their indexes.
        const auto AreBlocked = [pRowCells, nLastColumn, bBorderRow, rect](int c) {
            const __m128i vColumns = _mm_add_epi32(_mm_set1_epi32(c), _mm_setr_epi32(0, 1, 2, 3));
            const __m128i vEdge = _mm_or_si128(_mm_cmpeq_epi32(vColumns, _mm_setzero_si128()),
                                               _mm_cmpeq_epi32(vColumns, _mm_set1_epi32(nLastColumn)));
            const __m128i vRow = _mm_set1_epi32(bBorderRow ? -1 : 0);
            const __m128i vBlocked = _mm_or_si128(QuadBlocksInside(pRowCells + c, rect), _mm_or_si128(vEdge, vRow));
            return _mm_srli_epi32(vBlocked, 31);
        };
        return rows.Row(nCellRow, nFirstColumn, nEndColumn, IsBlocked, AreBlocked);
#else
        return rows.Row(nCellRow, nFirstColumn, nEndColumn, IsBlocked);
#endif
    };
    const auto QualifiesBySpans = [&](int nCandidate, int nCandidateColumn, int nCandidateRow) {
        if (!bSpans || nCandidateRow + aSpans.front().nRow < 0 || nCandidateRow + aSpans.back().nRow >= m_iHeight ||
            nCandidateColumn + nMinColumn < 0 || nCandidateColumn + nMaxColumn >= m_iWidth)
            return Qualifies(nCandidate, nCandidateColumn, nCandidateRow);
        if (BlockerInDisc(nCandidateColumn, nCandidateRow))
        {
            NoteBlocker(nBlockerColumn, nBlockerRow);
            return false;
        }
        for (const SDiscSpan& span : aSpans)
        {
            const int nFirst = nCandidateColumn + span.nFirstColumn;
            const int nLast = nCandidateColumn + span.nLastColumn;
            const int* pRow = rows.Counted(nCandidateRow + span.nRow, nFirst, nLast + 1);
            if (!pRow)
                pRow = CountedRow(nCandidateRow + span.nRow, nFirst, nLast + 1);
            if (pRow[nLast + 1] != pRow[nFirst])
            {
                int c = nFirst;
                while (pRow[c + 1] == pRow[c])
                    ++c;
                NoteBlocker(c, nCandidateRow + span.nRow);
                return false;
            }
        }
        return true;
    };
    const auto IsReserved = [this, &aReserved](int nCandidate) {
        for (const SDiscOffset& offset : aPattern)
            if (std::find(aReserved.begin(), aReserved.end(), &m_pCells[static_cast<size_t>(nCandidate + offset.nIndex)]) !=
                aReserved.end())
                return true;
        return false;
    };

    CFreePlaceMemo::SAnswer* pMemo = bTemporary ? &m_freePlaceMemo.Slot(nCentre, fRadius) : nullptr;
    if (pMemo)
    {
        pMemo->uSerial = m_nGroundSerial;
        pMemo->nWidth = m_iWidth;
        pMemo->nHeight = m_iHeight;
        m_freePlaceMemo.SetDisc(*pMemo, aPattern);
        pMemo->aBlocked.clear();
        pMemo->nPlace = -1;
    }
    const auto NoteFailure = [pMemo](int nBlocked) {
        if (pMemo && (pMemo->aBlocked.empty() || pMemo->aBlocked.back() != nBlocked))
            pMemo->aBlocked.push_back(nBlocked);
    };

    const int nRings = static_cast<int>(0.5f * std::sqrt(static_cast<float>(m_iWidth) * static_cast<float>(m_iHeight)));
    for (int j = 0; j <= nRings; ++j)
    {
        // Four sides in a fixed order; corners (and the centre of ring 0) come more than once.
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            for (int t = -j; t <= j; ++t)
            {
                const int c = nSide == 0 ? nColumn - j : nSide == 1 ? nColumn + j : nColumn + t;
                const int r = nSide == 0 || nSide == 1 ? nRow + t : nSide == 2 ? nRow - j : nRow + j;
                MovementVertex* pCandidate = GetCellAtColRow(c, r);
                if (!pCandidate)
                    continue;
                const int nCandidate = r * m_iWidth + c;
                if (pCandidate->IsFormObstacle())
                {
                    NoteFailure(~nCandidate);
                    continue;
                }
                constexpr int PLAIN_RINGS = 2;
                if (!(j < PLAIN_RINGS ? Qualifies(nCandidate, c, r) : QualifiesBySpans(nCandidate, c, r)))
                {
                    if (nFailedBy >= 0)
                        NoteFailure(nFailedBy);
                    continue;
                }
                if (bTemporary)
                {
                    if (pMemo)
                        pMemo->nPlace = nCandidate;
                    return pCandidate;
                }
                if (IsReserved(nCandidate))
                    goto next_ring;
                for (const SDiscOffset& offset : aPattern)
                    aReserved.push_back(&m_pCells[static_cast<size_t>(nCandidate + offset.nIndex)]);
                return pCandidate;
            }
        }
    next_ring:;
    }
    return nullptr;
}

namespace
{
#if defined(__SSE2__)
// The cells of a kept answer's disc tested for blocked ground, piece after piece into one
// register that is read at the end: a kept answer is mostly still open, so every piece is read
// anyway, and cells read twice or after a blocked one change nothing. Of each cell's upper four bytes (its
// height and flags) only the ground code, flag bits 3 to 7, is compared with blocked ground's.
class CBlockedGroundTest
{
public:
    // Adds the sixteen, eight, four, two or one cells from p.
    void AddSixteen(const MovementVertex* p)
    {
        m_vAny = _mm_or_si128(m_vAny, _mm_or_si128(_mm_or_si128(Quad(p), Quad(p + 4)),
                                                   _mm_or_si128(Quad(p + 8), Quad(p + 12))));
    }
    void AddEight(const MovementVertex* p) { m_vAny = _mm_or_si128(m_vAny, _mm_or_si128(Quad(p), Quad(p + 4))); }
    void AddFour(const MovementVertex* p) { m_vAny = _mm_or_si128(m_vAny, Quad(p)); }
    void AddTwo(const MovementVertex* p) { m_vAny = _mm_or_si128(m_vAny, Pair(Load(p))); }
    void AddOne(const MovementVertex* p)
    {
        m_vAny = _mm_or_si128(m_vAny, Pair(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
    bool Any() const { return _mm_movemask_epi8(m_vAny) != 0; }

private:
    static_assert(sizeof(MovementVertex) == 8 && offsetof(MovementVertex, flags) == 6);
    static constexpr int CODE_MASK = 0xF8 << 16;
    static constexpr int BLOCKED_CODE = TEREPTIPUS_FORM_AKADALY << 3 << 16;

    static __m128i Load(const MovementVertex* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    // Four cells: the upper halves of two loads gathered into one.
    __m128i Quad(const MovementVertex* p) const
    {
        const __m128i vUpper = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(Load(p)), _mm_castsi128_ps(Load(p + 2)), _MM_SHUFFLE(3, 1, 3, 1)));
        return _mm_cmpeq_epi32(_mm_and_si128(vUpper, m_vCode), m_vBlocked);
    }
    // Two cells as loaded (or one, the other half zero): each cell's lower four bytes are masked
    // to zero and compared with one, so that they never count.
    __m128i Pair(__m128i v) const { return _mm_cmpeq_epi32(_mm_and_si128(v, m_vPairCode), m_vPairBlocked); }

    __m128i m_vAny = _mm_setzero_si128();
    const __m128i m_vCode = _mm_set1_epi32(CODE_MASK);
    const __m128i m_vBlocked = _mm_set1_epi32(BLOCKED_CODE);
    const __m128i m_vPairCode = _mm_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(CODE_MASK) << 32));
    const __m128i m_vPairBlocked =
        _mm_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(BLOCKED_CODE) << 32 | 1u));
};
#endif
} // namespace

bool C_Halo::IsStillOpenGround(int nPlace, const CFreePlaceMemo::SDiscReads& reads) const
{
    if (m_pCells[static_cast<size_t>(nPlace)].IsFormObstacle())
        return false;
    const MovementVertex* pPlace = &m_pCells[static_cast<size_t>(nPlace)];
#if defined(__SSE2__)
    CBlockedGroundTest test;
    for (const int nFirst : reads.aSixteens)
        test.AddSixteen(pPlace + nFirst);
    for (const int nFirst : reads.aEights)
        test.AddEight(pPlace + nFirst);
    for (const int nFirst : reads.aFours)
        test.AddFour(pPlace + nFirst);
    for (const int nFirst : reads.aTwos)
        test.AddTwo(pPlace + nFirst);
    for (const int nFirst : reads.aOnes)
        test.AddOne(pPlace + nFirst);
    return !test.Any();
#else
    const auto AnyBlocked = [pPlace](const std::vector<int>& aPieces, int nCells) {
        for (const int nFirst : aPieces)
            for (int i = 0; i < nCells; ++i)
                if (pPlace[nFirst + i].IsFormObstacle())
                    return true;
        return false;
    };
    return !AnyBlocked(reads.aSixteens, 16) && !AnyBlocked(reads.aEights, 8) && !AnyBlocked(reads.aFours, 4) &&
           !AnyBlocked(reads.aTwos, 2) && !AnyBlocked(reads.aOnes, 1);
#endif
}

const C_Halo::SPlaceLattice& C_Halo::PlaceLattice() const
{
    if (m_placeLattice.nSerial == m_nGroundSerial)
        return m_placeLattice;
    SPlaceLattice lattice;
    lattice.nSerial = m_nGroundSerial;
    if (HasCells() && m_iCellCount == m_iWidth * m_iHeight)
    {
        lattice.nStepX = m_iWidth > 1 ? m_pCells[1].x - m_pCells[0].x : 0;
        lattice.nStepY = m_iHeight > 1 ? m_pCells[static_cast<size_t>(m_iWidth)].y - m_pCells[0].y : 0;
        lattice.bRegular = AreCellsOn(lattice.nStepX, lattice.nStepY);
    }
    m_placeLattice = lattice;
    return m_placeLattice;
}

bool C_Halo::AreCellsOn(int nStepX, int nStepY) const
{
    const int nFirstX = m_pCells[0].x;
    const int nFirstY = m_pCells[0].y;
    // The last column's and row's places must be shorts too, so that no place of the lattice
    // lies past the shorts' range and each one's bits as a short stand for it alone.
    const std::int64_t nLastX = nFirstX + static_cast<std::int64_t>(m_iWidth - 1) * nStepX;
    const std::int64_t nLastY = nFirstY + static_cast<std::int64_t>(m_iHeight - 1) * nStepY;
    if (nLastX < -32768 || nLastX > 32767 || nLastY < -32768 || nLastY > 32767)
        return false;
    for (int r = 0; r < m_iHeight; ++r)
    {
        const MovementVertex* pRowCells = &m_pCells[static_cast<size_t>(r) * static_cast<size_t>(m_iWidth)];
        const int nY = nFirstY + r * nStepY;
        int c = 0;
#if defined(__SSE2__)
        // Four cells a step: their places' x and y as one word each, against the lattice's as
        // shorts, the columns' x moved on by four steps in their halves alone.
        static_assert(sizeof(MovementVertex) == 8 && offsetof(MovementVertex, y) == 2);
        const auto Place = [nFirstX, nStepX, nY](int nColumn) {
            return static_cast<int>(static_cast<std::uint16_t>(nFirstX + nColumn * nStepX) |
                                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(nY)) << 16);
        };
        __m128i vPlaces = _mm_setr_epi32(Place(0), Place(1), Place(2), Place(3));
        const __m128i vStep = _mm_set1_epi32(static_cast<std::uint16_t>(4 * nStepX));
        __m128i vAllOn = _mm_set1_epi32(-1);
        for (; c + 4 <= m_iWidth; c += 4)
        {
            const __m128 vFirst = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pRowCells + c)));
            const __m128 vSecond = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pRowCells + c + 2)));
            const __m128i vCells = _mm_castps_si128(_mm_shuffle_ps(vFirst, vSecond, _MM_SHUFFLE(2, 0, 2, 0)));
            vAllOn = _mm_and_si128(vAllOn, _mm_cmpeq_epi32(vCells, vPlaces));
            vPlaces = _mm_add_epi16(vPlaces, vStep);
        }
        if (_mm_movemask_epi8(vAllOn) != 0xFFFF)
            return false;
#endif
        int nOff = 0;
        for (; c < m_iWidth; ++c)
            nOff |= static_cast<int>(pRowCells[c].x != nFirstX + c * nStepX) | static_cast<int>(pRowCells[c].y != nY);
        if (nOff != 0)
            return false;
    }
    return true;
}

bool C_Halo::IsStillBlocked(const std::vector<int>& aBlocked) const
{
    for (const int nBlocked : aBlocked)
    {
        if (nBlocked < 0)
        {
            if (!m_pCells[static_cast<size_t>(~nBlocked)].IsFormObstacle())
                return false;
            continue;
        }
        const MovementVertex& cell = m_pCells[static_cast<size_t>(nBlocked)];
        if (!cell.IsFormObstacle() && IsInActiveRectInclusive(static_cast<float>(cell.x), static_cast<float>(cell.y)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Escape points

bool C_Halo::IsPassableAt(float x, float y, int& nIndex) const
{
    return GetCellIndex(nIndex, x, y) && !m_pCells[static_cast<size_t>(nIndex)].IsFormObstacle();
}

bool C_Halo::FindEscapeStart(const MovementVertex& cell, int& nStart) const
{
    const float x = cell.x;
    const float y = cell.y;
    for (int nDegrees = 0; nDegrees < 360; nDegrees += 36)
    {
        const float fAngle = static_cast<float>(nDegrees) * DEGREES_TO_RADIANS;
        const float fSin = SimMath::sin(fAngle);
        const float fCos = SimMath::cos(fAngle);
        for (int d = 100; d <= 9900; d += 100)
        {
            int nIndex = 0;
            if (!IsPassableAt(x + static_cast<float>(d) * fSin, y + static_cast<float>(d) * fCos, nIndex))
                continue;
            // Back along the ray to the first open unit of the last stretch.
            for (int m = d - 100; m < d; ++m)
            {
                if (IsPassableAt(x + static_cast<float>(m) * fSin, y + static_cast<float>(m) * fCos, nIndex))
                {
                    nStart = nIndex;
                    return true;
                }
            }
        }
    }
    return false;
}

void C_Halo::TraceEscapeContour(int nStart)
{
    std::unordered_set<int> aInContour;
    m_aEscapeContour.Add(nStart);
    aInContour.insert(nStart);
    int nCurrent = nStart;
    for (;;)
    {
        const int c = nCurrent % m_iWidth;
        const int r = nCurrent / m_iWidth;
        int nNext = -1;
        for (int dr = -1; dr <= 1 && nNext < 0; ++dr)
        {
            for (int dc = -1; dc <= 1; ++dc)
            {
                const int wr = std::clamp(r + dr, 0, m_iHeight - 1);
                const int wc = std::clamp(c + dc, 0, m_iWidth - 1);
                const int nIndex = wr * m_iWidth + wc;
                if (m_pCells[static_cast<size_t>(nIndex)].IsFormObstacle() || !HasFormObstacleAround(nIndex) ||
                    aInContour.count(nIndex))
                    continue;
                nNext = nIndex;
                break;
            }
        }
        // Each cell joins once, so the walk ends within the cell count.
        if (nNext < 0)
            return;
        m_aEscapeContour.Add(nNext);
        aInContour.insert(nNext);
        nCurrent = nNext;
    }
}

MovementVertex* C_Halo::FindEscapePoint(MovementVertex* pCell)
{
    m_aEscapeContour.RemoveAll();
    if (!pCell || !m_pCells)
        return nullptr;
    int nStart = 0;
    if (!FindEscapeStart(*pCell, nStart))
        return nullptr;
    TraceEscapeContour(nStart);

    const MovementVertex* pNearest = nullptr;
    std::int64_t nBest = 0;
    float fMinX = 0.0f, fMaxX = 0.0f, fMinY = 0.0f, fMaxY = 0.0f;
    for (int i = 0; i < m_aEscapeContour.GetCount(); ++i)
    {
        const MovementVertex& cell = m_pCells[static_cast<size_t>(m_aEscapeContour[i])];
        const std::int64_t dx = static_cast<std::int64_t>(cell.x) - pCell->x;
        const std::int64_t dy = static_cast<std::int64_t>(cell.y) - pCell->y;
        const std::int64_t nDistanceSq = dx * dx + dy * dy;
        if (!pNearest || nDistanceSq < nBest)
        {
            pNearest = &cell;
            nBest = nDistanceSq;
        }
        const float x = cell.x;
        const float y = cell.y;
        fMinX = i == 0 ? x : std::min(fMinX, x);
        fMaxX = i == 0 ? x : std::max(fMaxX, x);
        fMinY = i == 0 ? y : std::min(fMinY, y);
        fMaxY = i == 0 ? y : std::max(fMaxY, y);
    }
    const float fCentreX = fMinX + (fMaxX - fMinX) * 0.5f;
    const float fCentreY = fMinY + (fMaxY - fMinY) * 0.5f;
    const float fToNearestX = static_cast<float>(pNearest->x) - fCentreX;
    const float fToNearestY = static_cast<float>(pNearest->y) - fCentreY;
    const float fDistance = std::sqrt(fToNearestX * fToNearestX + fToNearestY * fToNearestY);
    if (fDistance == 0.0f)
        return nullptr;
    // 100 units beyond the nearest contour cell, on the ray from the contour's centre.
    const float fReach = fDistance + 100.0f;
    int nIndex = 0;
    if (!GetCellIndex(nIndex, fCentreX + fToNearestX * fReach / fDistance, fCentreY + fToNearestY * fReach / fDistance))
        return nullptr;
    return &m_pCells[static_cast<size_t>(nIndex)];
}
