/*
 * Keeps a footprint as separate rows of bytes and moves it to and from a stream, where the sizes
 * come first so that a load can build the rows before filling them.
 */
#include "system/campaign/strategy/BLayout.h"

#include "platform/mfc/String.h"
#include "system/campaign/strategy/StrategyStream.h"

#include <cstdint>

void CBLayout::Resize(int nRows, int nWidth)
{
    // The loop appends, so old rows must go first; this also resets cells that existed before.
    FreeRows();
    m_nWidth = nWidth;
    for (int i = 0; i < nRows; ++i)
        m_aRows.emplace_back(static_cast<size_t>(nWidth > 0 ? nWidth : 0), BYTE{0});
}

void CBLayout::SetCell(int nRow, int nColumn, int nValue)
{
    m_aRows[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)] = nValue != 0 ? 1 : 0;
}

void CBLayout::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(m_nWidth);
        buffer.PutInt(m_nOriginX);
        buffer.PutInt(m_nOriginY);
        buffer.PutInt(GetRowCount());
        for (const std::vector<BYTE>& aRow : m_aRows)
            for (BYTE nCell : aRow)
                buffer.PutByte(nCell);
        return;
    }
    int nWidth = 0;
    int nRows = 0;
    buffer.GetInt(nWidth);
    buffer.GetInt(m_nOriginX);
    buffer.GetInt(m_nOriginY);
    buffer.GetInt(nRows);
    // Tested before the casts below, which would turn a negative size into a huge count.
    if (nWidth < 0 || nRows < 0)
        throw CString("BLayout: a negative size");
    // Checked before Resize allocates. The product is taken in 64 bits: 65536 by 65536 would wrap
    // to 0 in 32.
    RequireStrategyCount(buffer, static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nRows), 1, "BLayout");
    Resize(nRows, nWidth);
    for (std::vector<BYTE>& aRow : m_aRows)
        for (BYTE& nCell : aRow)
            buffer.GetByte(nCell);
}
