#pragma once
// CEdgeMatrix: the edge costs of the route graph. A dense, undirected table (the half with the
// smaller index as row is stored) plus two side arrays that hold the edges of the two
// temporary nodes of a search: index columns is the search's source, columns + 1 its
// destination. A cost is 0 or more, -1 for no edge; every lookup outside the table answers -1.

#include <memory>

class CEdgeMatrix
{
public:
    // A table of rows x columns (columns = rows for 0), every entry -1. An allocation that
    // fails, or a size past the addressable, leaves the matrix invalid.
    bool Create(unsigned int nRows, unsigned int nColumns = 0);
    bool Set(int a, int b, int nCost);
    int Get(int a, int b) const;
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
