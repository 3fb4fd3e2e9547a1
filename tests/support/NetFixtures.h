#pragma once
// Nets for the tests and the benchmarks: a regular lattice from (0, 0) with one spacing along
// both axes, laid out as a loaded net is (bounds on the outer cells, spacing = span / (count -
// 1)). Header-only and free of the test framework, so that the benchmarks build on it too.

#include "system/battlenet/Halo.h"

#include <functional>

inline void MakeRegularNet(C_Halo& net, int nWidth, int nHeight, float fSpacing,
                           const std::function<short(int nColumn, int nRow)>& height = nullptr)
{
    net.CreateCells(nWidth, nHeight);
    const float fMaxX = fSpacing * static_cast<float>(nWidth - 1);
    const float fMaxY = fSpacing * static_cast<float>(nHeight - 1);
    net.SetCorner(0, VECTOR(0.0f, 0.0f, 0.0f));
    net.SetCorner(1, VECTOR(fMaxX, 0.0f, 0.0f));
    net.SetCorner(2, VECTOR(0.0f, fMaxY, 0.0f));
    net.SetCorner(3, VECTOR(fMaxX, fMaxY, 0.0f));
    net.SetBounds(fMaxX, fMaxY, 0.0f, fMaxX, 0.0f, fMaxY);
    net.UpdateCellSpacingFromBounds();
    for (int r = 0; r < nHeight; ++r)
    {
        for (int c = 0; c < nWidth; ++c)
        {
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            pCell->x = static_cast<short>(static_cast<float>(c) * fSpacing);
            pCell->y = static_cast<short>(static_cast<float>(r) * fSpacing);
            pCell->height = height ? height(c, r) : 0;
            pCell->SetGroundCode(TEREPTIPUS_MEZO);
        }
    }
    net.NoteGroundChanged();
}

inline void SetCode(C_Halo& net, int nColumn, int nRow, int nCode)
{
    net.GetCellAtColRow(nColumn, nRow)->SetGroundCode(nCode);
}
