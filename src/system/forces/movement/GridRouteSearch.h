#pragma once
// CGridRouteSearch: a breadth-first search over adjacent net cells for a single soldier's short
// detour. Cells are keyed by their stored x and y read as column and row, so it finds routes
// only on nets whose stored coordinates are those and below 100; elsewhere it expands the
// start alone. Made for one search; its nodes and open list are the thread's, kept with their
// room from one search to the next.

#include "system/battlenet/MovementVertex.h"

class CGridRouteSearch
{
public:
    struct _tagNODE
    {
        int estimate = 0; // kept, not used by the search
        int cost = 0;
        BYTE backDirection = 0;
        WORD x = 0;
        WORD y = 0;

        bool operator==(const _tagNODE& o) const = default;
    };

    // The cells after the start up to the goal, as a new array the caller delete[]s; -1 when
    // there is no route, else the count.
    int Search(SHaloCell* pStart, SHaloCell* pGoal, SHaloCell**& ppRoute);

    // Whether a search from this cell expands it: the grid keys only cells whose stored x and y,
    // read as column and row, lie below its limit. From any other cell no search finds a route of
    // a single step, whatever the goal.
    static bool CanLeave(const SHaloCell& cell)
    {
        return static_cast<WORD>(cell.x) < GRID_LIMIT && static_cast<WORD>(cell.y) < GRID_LIMIT;
    }

    int GetExpandedCount() const { return m_nExpanded; }
    int GetInsertedCount() const { return m_nInserted; }

private:
    static constexpr WORD GRID_LIMIT = 100;

    static DWORD MakeKey(WORD x, WORD y) { return (static_cast<DWORD>(y) << 16) | x; }

    DWORD m_nStartKey = 0;
    DWORD m_nGoalKey = 0;
    int m_nExpanded = 0;
    int m_nInserted = 0;
};
