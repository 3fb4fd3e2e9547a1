#include "system/forces/movement/GridRouteSearch.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"

#include <new>

namespace
{

// The (column, row) offsets of the neighbour directions 1 to 8.
constexpr int kDirectionOffsets[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0}, {-1, 1},  {0, 1},  {1, 1}};

} // namespace

int CGridRouteSearch::Search(SHaloCell* pStart, SHaloCell* pGoal, SHaloCell**& ppRoute)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet || !pStart || !pGoal)
        return -1;
    m_nStartKey = MakeKey(static_cast<WORD>(pStart->x), static_cast<WORD>(pStart->y));
    m_nGoalKey = MakeKey(static_cast<WORD>(pGoal->x), static_cast<WORD>(pGoal->y));
    // A start that is the goal, or that does not expand, ends the search at its first node:
    // answered without the node map and the open list, which on the battle nets (whose places
    // are not columns and rows) were made and freed for that node alone at every search.
    if (m_nStartKey == m_nGoalKey || !CanLeave(*pStart))
    {
        ++m_nInserted;
        if (m_nStartKey != m_nGoalKey)
            return -1;
        SHaloCell** ppNone = new (std::nothrow) SHaloCell*[1];
        if (!ppNone)
            return -1;
        ppRoute = ppNone;
        return 0;
    }
    // Only a search that expands reads the nodes and the open list, from here on.
    m_mapNodes.clear();
    m_aOpen.RemoveAll();
    m_mapNodes[m_nStartKey] = SNode{0, 0};
    m_aOpen.Add(_tagNODE{0, 0, 0, static_cast<WORD>(pStart->x), static_cast<WORD>(pStart->y)});
    ++m_nInserted;
    while (m_aOpen.GetCount() > 0)
    {
        const _tagNODE entry = m_aOpen[0];
        m_aOpen.RemoveAt(0);
        if (MakeKey(entry.x, entry.y) == m_nGoalKey)
            break;
        if (entry.x >= GRID_LIMIT || entry.y >= GRID_LIMIT)
            continue;
        ++m_nExpanded;
        SHaloCell* pCell = pNet->GetCellAtColRow(entry.x, entry.y);
        for (int nDirection = 1; nDirection <= 8; ++nDirection)
        {
            SHaloCell* pNext = pNet->GetAdjacentCell(pCell, nDirection);
            if (!pNext || pNext->GetGroundCode() == TEREPTIPUS_UNIT_AKADALY ||
                pNext->GetGroundCode() == TEREPTIPUS_FORM_AKADALY)
                continue;
            const int nCost = entry.cost + 1;
            const WORD x = static_cast<WORD>(pNext->x);
            const WORD y = static_cast<WORD>(pNext->y);
            const DWORD nKey = MakeKey(x, y);
            const auto it = m_mapNodes.find(nKey);
            if (it != m_mapNodes.end() && it->second.cost <= nCost)
                continue;
            const BYTE nBack = static_cast<BYTE>(9 - nDirection);
            m_mapNodes[nKey] = SNode{nCost, nBack};
            for (int i = 0; i < m_aOpen.GetCount(); ++i)
                if (MakeKey(m_aOpen[i].x, m_aOpen[i].y) == nKey)
                {
                    m_aOpen.RemoveAt(i);
                    break;
                }
            m_aOpen.Add(_tagNODE{0, nCost, nBack, x, y});
            ++m_nInserted;
        }
    }
    const auto itGoal = m_mapNodes.find(m_nGoalKey);
    if (itGoal == m_mapNodes.end())
        return -1;
    const int nCount = itGoal->second.cost;
    SHaloCell** ppCells = new (std::nothrow) SHaloCell*[static_cast<size_t>(nCount > 0 ? nCount : 1)];
    if (!ppCells)
        return -1;
    DWORD nKey = m_nGoalKey;
    for (int i = nCount - 1; i >= 0; --i)
    {
        if (nKey == m_nStartKey && i > 1)
        {
            delete[] ppCells;
            return -1;
        }
        const int x = static_cast<int>(nKey & 0xFFFF);
        const int y = static_cast<int>(nKey >> 16);
        ppCells[i] = pNet->GetCellAtInt(x, y);
        if (!ppCells[i])
        {
            delete[] ppCells;
            return -1;
        }
        const auto it = m_mapNodes.find(nKey);
        if (it == m_mapNodes.end())
            nKey = 0;
        else
        {
            const int* pOffset =
                kDirectionOffsets[it->second.backDirection <= 8 ? it->second.backDirection : 0];
            nKey = MakeKey(static_cast<WORD>(x + pOffset[0]), static_cast<WORD>(y + pOffset[1]));
        }
    }
    ppRoute = ppCells;
    return nCount;
}
