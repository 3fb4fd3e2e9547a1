/*
 * Finds how finely one cell of the partition grid must be sampled to follow the net's heights
 * within a bound, and turns a height into a 16-bit sample. ChooseHeightfieldResolution has
 * MeasureErrors sample the cell through CCellHeights, refines one axis and measures again, until
 * the errors fit or the refinements run out. The column and row counts passed in are both its
 * starting point and its result.
 */
#include "physics/HeightFieldPartition.h"

#include "system/battlenet/Halo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The net's heights over one cell, by fractions of the cell's sample spans.
class CCellHeights
{
public:
    // Both counts have to be at least 2, since At divides by the count less one. The net is held
    // by reference and must outlive this object.
    CCellHeights(const C_Halo& net, int nCellColumn, int nCellRow, int nColumns, int nRows)
        : m_net(net), m_nCellColumn(nCellColumn), m_nCellRow(nCellRow), m_nColumns(nColumns), m_nRows(nRows)
    {
    }

    // At column position c and row position r, both counted in samples.
    float At(float c, float r) const
    {
        // Sample 2 of 5 in cell 3 lies at 3 + 2/4 = 3.5 cells, then divided by the grid's columns.
        // The last sample of a cell falls where the first of the next one does, so neighbours meet
        // at the same heights.
        const float u = (static_cast<float>(m_nCellColumn) + c / static_cast<float>(m_nColumns - 1)) /
                        static_cast<float>(SHeightFieldPartitionInfo::GRID_COLUMNS);
        const float v = (static_cast<float>(m_nCellRow) + r / static_cast<float>(m_nRows - 1)) /
                        static_cast<float>(SHeightFieldPartitionInfo::GRID_ROWS);
        return m_net.GetHeightAtFraction(u, v);
    }

private:
    const C_Halo& m_net;
    int m_nCellColumn;
    int m_nCellRow;
    int m_nColumns;
    int m_nRows;
};

// The first two decide whether the sampling is good enough, the midpoint pair which axis to
// refine.
struct SSpanErrors
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fMidX = 0.0f;
    float fMidY = 0.0f;
};

// The largest error of the straight line from a to b against the net along one span.
template <typename Lookup>
float SpanError(float a, float b, int nTestPoints, Lookup lookup)
{
    float fError = 0.0f;
    // The ends are left out, as the line meets the samples there. Four test points check t at
    // 0.25, 0.5 and 0.75; a single one checks nothing and gives an error of 0.
    for (int k = 1; k < nTestPoints; ++k)
    {
        const float t = static_cast<float>(k) / static_cast<float>(nTestPoints);
        fError = std::max(fError, std::fabs((1.0f - t) * a + t * b - lookup(t)));
    }
    return fError;
}

SSpanErrors MeasureErrors(const CCellHeights& heights, int nColumns, int nRows, int nTestPoints)
{
    std::vector<float> aSamples(static_cast<size_t>(nColumns) * static_cast<size_t>(nRows));
    // Samples lie row by row; the reference returned lets the same lambda fill the table and read
    // it.
    auto sample = [&](int c, int r) -> float& { return aSamples[static_cast<size_t>(r) * nColumns + c]; };
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c)
            sample(c, r) = heights.At(static_cast<float>(c), static_cast<float>(r));
    SSpanErrors errors;
    for (int c = 0; c + 1 < nColumns; ++c)
        for (int r = 0; r + 1 < nRows; ++r)
        {
            const float fc = static_cast<float>(c);
            const float fr = static_cast<float>(r);
            const float h = sample(c, r);
            const float hx = sample(c + 1, r);
            const float hy = sample(c, r + 1);
            errors.fX = std::max(errors.fX, SpanError(h, hx, nTestPoints, [&](float t) { return heights.At(fc + t, fr); }));
            errors.fY = std::max(errors.fY, SpanError(h, hy, nTestPoints, [&](float t) { return heights.At(fc, fr + t); }));
            errors.fMidX = std::max(errors.fMidX, std::fabs(0.5f * (h + hx) - heights.At(fc + 0.5f, fr)));
            errors.fMidY = std::max(errors.fMidY, std::fabs(0.5f * (h + hy) - heights.At(fc, fr + 0.5f)));
        }
    return errors;
}
} // namespace

void ChooseHeightfieldResolution(int& nColumns, int& nRows, const C_Halo& net, float fErrorBound, int nTestPoints,
                                 int nMaxRefinements, int nCellColumn, int nCellRow)
{
    for (int nRefinements = 0;; ++nRefinements)
    {
        const SSpanErrors errors =
            MeasureErrors(CCellHeights(net, nCellColumn, nCellRow, nColumns, nRows), nColumns, nRows, nTestPoints);
        // The bound is tested first on the counts as given, so with no refinements allowed one
        // measurement is made and the counts stay.
        if ((errors.fX <= fErrorBound && errors.fY <= fErrorBound) || nRefinements >= nMaxRefinements)
            return;
        // Going from n to 2n - 1 halves every span and keeps the old sample positions: 5 samples
        // become 9, 4 spans become 8. A tie refines the rows.
        if (errors.fMidX > errors.fMidY)
            nColumns = 2 * nColumns - 1;
        else
            nRows = 2 * nRows - 1;
    }
}

NxI16 HeightToSample(float fHeight)
{
    // NaN would pass through the clamp, and its conversion to an integer is undefined.
    if (std::isnan(fHeight))
        return 0;
    // Clamping comes before the cast because a value out of range has no defined conversion: 40000
    // becomes 32767. Fractions are cut toward zero, 12.9 to 12 and -12.9 to -12.
    return static_cast<NxI16>(std::trunc(std::clamp(fHeight, -32768.0f, 32767.0f)));
}
