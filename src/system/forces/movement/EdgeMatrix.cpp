/*
 * Keeps the costs between graph nodes in one flat array and the edges of a search's two temporary
 * nodes in two arrays with one entry per row. Create must succeed before anything can be stored; a
 * failed allocation there or in Grow turns every later write into a no-op and every lookup into -1
 * until Create succeeds. The side arrays can be filled and cleared for each search while the
 * graph's own costs stay.
 */
#include "system/forces/movement/EdgeMatrix.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace
{

// Null on failure or for a count no allocation can hold; never throws.
std::unique_ptr<int[]> NewFilled(std::uint64_t nCount)
{
    // The limit is 2^29 entries for a four-byte int, so a square table may have up to 23170 rows.
    if (nCount > (std::uint64_t{1} << 31) / sizeof(int))
        return nullptr;
    std::unique_ptr<int[]> p(new (std::nothrow) int[static_cast<size_t>(nCount)]);
    if (p)
        std::fill_n(p.get(), static_cast<size_t>(nCount), -1);
    return p;
}

} // namespace

bool CEdgeMatrix::Create(unsigned int nRows, unsigned int nColumns)
{
    if (nColumns == 0)
        nColumns = nRows;
    // The old arrays go first, so old and new never take memory together, but a failed Create also
    // loses the old costs.
    m_pMatrix.reset();
    m_pSourceEdges.reset();
    m_pDestinationEdges.reset();
    m_nRows = nRows;
    m_nColumns = nColumns;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the size
    // limit.
    m_pMatrix = NewFilled(static_cast<std::uint64_t>(nRows) * nColumns);
    m_pSourceEdges = NewFilled(nRows);
    m_pDestinationEdges = NewFilled(nRows);
    m_bValid = m_pMatrix && m_pSourceEdges && m_pDestinationEdges;
    return m_bValid;
}

bool CEdgeMatrix::Set(int a, int b, int nCost)
{
    const int nLow = std::min(a, b);
    const int nHigh = std::max(a, b);
    if (!m_bValid || nLow < 0 || static_cast<unsigned int>(nLow) >= m_nRows ||
        static_cast<unsigned int>(nHigh) >= m_nColumns)
        return false;
    // The order of the nodes does not matter: with 10 columns, both (5, 2) and (2, 5) land at 2 *
    // 10 + 5 = 25.
    m_pMatrix[static_cast<size_t>(nLow) * m_nColumns + static_cast<size_t>(nHigh)] = nCost;
    return true;
}

int CEdgeMatrix::Get(int a, int b) const
{
    const int nLow = std::min(a, b);
    const int nHigh = std::max(a, b);
    // Both temporary nodes (or anything past them): their direct corridor was tested before
    // the graph was searched, and the side arrays hold only graph nodes.
    if (!m_bValid || nLow < 0 || static_cast<unsigned int>(nLow) >= m_nRows)
        return -1;
    const unsigned int nColumn = static_cast<unsigned int>(nHigh);
    if (nColumn < m_nColumns)
        return m_pMatrix[static_cast<size_t>(nLow) * m_nColumns + nColumn];
    // With 10 columns, Get(3, 10) reads the source's edge to node 3 and Get(3, 11) the
    // destination's.
    if (nColumn == m_nColumns)
        return m_pSourceEdges[static_cast<size_t>(nLow)];
    if (nColumn == m_nColumns + 1)
        return m_pDestinationEdges[static_cast<size_t>(nLow)];
    return -1;
}

bool CEdgeMatrix::Grow(unsigned int nNewSize, unsigned int nKept)
{
    // Refusal comes before any change, so the table stays usable as it was.
    if (nNewSize < nKept || m_nRows < nKept || m_nColumns < nKept)
        return false;
    std::unique_ptr<int[]> pMatrix = NewFilled(static_cast<std::uint64_t>(nNewSize) * nNewSize);
    std::unique_ptr<int[]> pSource = NewFilled(nNewSize);
    std::unique_ptr<int[]> pDestination = NewFilled(nNewSize);
    m_bValid = m_bValid && pMatrix && pSource && pDestination;
    // Copied while the old table and its sizes are still in place, because Get reads them. Growing
    // from 4 to 8 moves edge (1, 3) from entry 7 to entry 11.
    if (pMatrix && m_bValid)
        for (unsigned int i = 0; i < nKept; ++i)
            for (unsigned int j = i; j < nKept; ++j)
                pMatrix[static_cast<size_t>(i) * nNewSize + j] =
                    Get(static_cast<int>(i), static_cast<int>(j));
    m_pMatrix = std::move(pMatrix);
    m_pSourceEdges = std::move(pSource);
    m_pDestinationEdges = std::move(pDestination);
    m_nRows = nNewSize;
    m_nColumns = nNewSize;
    return m_bValid;
}

void CEdgeMatrix::SetSourceEdge(int nNode, int nCost)
{
    if (m_bValid && nNode >= 0 && static_cast<unsigned int>(nNode) < m_nRows)
        m_pSourceEdges[static_cast<size_t>(nNode)] = nCost;
}

void CEdgeMatrix::SetDestinationEdge(int nNode, int nCost)
{
    if (m_bValid && nNode >= 0 && static_cast<unsigned int>(nNode) < m_nRows)
        m_pDestinationEdges[static_cast<size_t>(nNode)] = nCost;
}

void CEdgeMatrix::ClearSourceEdges()
{
    if (m_bValid)
        std::fill_n(m_pSourceEdges.get(), m_nRows, -1);
}

void CEdgeMatrix::ClearDestinationEdges()
{
    if (m_bValid)
        std::fill_n(m_pDestinationEdges.get(), m_nRows, -1);
}
