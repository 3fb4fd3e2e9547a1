#pragma once
// Whether a soldier's short grid route can start from a cell. The grid search expands only
// cells whose stored x and y, read as 16-bit column and row, lie below 100; from any other cell
// it expands nothing and ends with no route of a single step, whatever the goal. On most battle
// nets the stored coordinates are world units, so nearly every blocked soldier stands on such a
// cell, and the move step need not make the search there. Private to this folder.

#include "system/battlenet/MovementVertex.h"

#include <cstdint>

inline bool GridRouteCanStartAt(const SHaloCell& cell)
{
    constexpr std::uint16_t kGridLimit = 100;
    return static_cast<std::uint16_t>(cell.x) < kGridLimit && static_cast<std::uint16_t>(cell.y) < kGridLimit;
}
