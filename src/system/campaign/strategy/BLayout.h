#pragma once
// CBLayout: a building's footprint, rows of cells that are 0 or 1, with an origin.

#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <vector>

class CBLayout : public ISerializable
{
public:
    // The width, the origin x and y and the row count (i32 each), then every row's cells as
    // bytes. A load replaces the rows; a failure throws its text.
    void Serialize(CSLBuffer& buffer) override;

    // Rows of the width, every cell 0.
    void Resize(int nRows, int nWidth);
    // The cell becomes 1 for a value other than 0; row and column within the footprint.
    void SetCell(int nRow, int nColumn, int nValue);
    BYTE GetCell(int nRow, int nColumn) const { return m_aRows[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)]; }
    void SetOrigin(int x, int y)
    {
        m_nOriginX = x;
        m_nOriginY = y;
    }
    int GetRowCount() const { return static_cast<int>(m_aRows.size()); }
    int GetWidth() const { return m_nWidth; }
    int GetOriginX() const { return m_nOriginX; }
    int GetOriginY() const { return m_nOriginY; }

private:
    void FreeRows() { m_aRows.clear(); }

    std::vector<std::vector<BYTE>> m_aRows;
    int m_nWidth = 0;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
};
