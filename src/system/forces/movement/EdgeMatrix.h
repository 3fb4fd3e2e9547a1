#pragma once
// CEdgeMatrix: the edge costs of the route graph. A dense, undirected table (the half with the
// smaller index as row is stored) plus two side arrays that hold the edges of the two
// temporary nodes of a search: index columns is the search's source, columns + 1 its
// destination. A cost is 0 or more, -1 for no edge; every lookup outside the table answers -1.

#include <algorithm>
#include <cstddef>
#include <memory>

class CEdgeMatrix
{
public:
    // A table of rows x columns (columns = rows for 0), every entry -1. An allocation that
    // fails, or a size past the addressable, leaves the matrix invalid.
    bool Create(unsigned int nRows, unsigned int nColumns = 0);
    bool Set(int a, int b, int nCost);
    int Get(int a, int b) const;
    // Calls visit(e, cost) for every e from 0 to nEnd - 1 but nNode whose Get(nNode, e) is not
    // -1, in ascending order, with that cost: a search's walk of one node's edges, read along
    // the node's column and row without a lookup's tests for each entry.
    template <typename Visit>
    void VisitEdgesOf(int nNode, int nEnd, Visit&& visit) const;
    // A square table of the new size that keeps the edges among the first nKept nodes; the
    // side arrays start over. Refused when nNewSize < nKept or the table has fewer rows.
    bool Grow(unsigned int nNewSize, unsigned int nKept);

    void SetSourceEdge(int nNode, int nCost);
    void SetDestinationEdge(int nNode, int nCost);
    void ClearSourceEdges();
    void ClearDestinationEdges();

    bool IsValid() const { return m_bValid; }
    unsigned int GetRows() const { return m_nRows; }
    unsigned int GetColumns() const { return m_nColumns; }

private:
    std::unique_ptr<int[]> m_pMatrix;
    unsigned int m_nRows = 0;
    unsigned int m_nColumns = 0;
    bool m_bValid = false;
    std::unique_ptr<int[]> m_pSourceEdges;
    std::unique_ptr<int[]> m_pDestinationEdges;
};

template <typename Visit>
void CEdgeMatrix::VisitEdgesOf(int nNode, int nEnd, Visit&& visit) const
{
    if (!m_bValid || nNode < 0)
        return;
    const unsigned int nAt = static_cast<unsigned int>(nNode);
    const auto VisitIn = [&](const int* pCosts, std::size_t nStride, int nFirst, int nLast) {
        for (int e = nFirst; e < nLast; ++e)
            if (const int nCost = pCosts[static_cast<std::size_t>(e) * nStride]; nCost != -1)
                visit(e, nCost);
    };
    // Below the node each row's entry at the node's column, or the side array the node is.
    const int nBelow = static_cast<int>(std::min<long long>(std::min(nNode, nEnd), m_nRows));
    if (nAt < m_nColumns)
        VisitIn(&m_pMatrix[nAt], m_nColumns, 0, nBelow);
    else if (nAt == m_nColumns)
        VisitIn(m_pSourceEdges.get(), 1, 0, nBelow);
    else if (nAt - m_nColumns == 1)
        VisitIn(m_pDestinationEdges.get(), 1, 0, nBelow);
    // Above it the node's row, then its edges with the two temporary nodes.
    if (nAt >= m_nRows)
        return;
    const int nRowEnd = static_cast<int>(std::min<long long>(nEnd, m_nColumns));
    VisitIn(&m_pMatrix[static_cast<std::size_t>(nAt) * m_nColumns], 1, nNode + 1, nRowEnd);
    const long long nSource = m_nColumns;
    if (nSource > nNode && nSource < nEnd)
        VisitIn(&m_pSourceEdges[nAt], 0, static_cast<int>(nSource), static_cast<int>(nSource) + 1);
    if (nSource + 1 > nNode && nSource + 1 < nEnd)
        VisitIn(&m_pDestinationEdges[nAt], 0, static_cast<int>(nSource) + 1, static_cast<int>(nSource) + 2);
}
