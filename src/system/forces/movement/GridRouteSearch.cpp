#include "system/forces/movement/GridRouteSearch.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace
{

// The (column, row) offsets of the neighbour directions 1 to 8.
constexpr int kDirectionOffsets[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0}, {-1, 1},  {0, 1},  {1, 1}};

struct SGridNode
{
    int cost = 0;
    BYTE backDirection = 0;
};

// A search's nodes by key: open addressing over a power-of-two table whose places carry the
// stamp of the search that filled them, so that a search starts on an empty table without
// clearing it, and without a node allocated apiece as a tree map would (the battles' searches
// mostly hold their start alone).
class CGridNodeTable
{
public:
    void Start()
    {
        m_nUsed = 0;
        if (++m_nStamp != 0)
            return;
        // The stamps went round: no place may look filled by an earlier search.
        for (SPlace& place : m_aPlaces)
            place.nStamp = 0;
        m_nStamp = 1;
    }
    const SGridNode* Find(DWORD nKey) const
    {
        if (m_aPlaces.empty())
            return nullptr;
        for (size_t i = Home(nKey);; i = Next(i))
        {
            const SPlace& place = m_aPlaces[i];
            if (place.nStamp != m_nStamp)
                return nullptr;
            if (place.nKey == nKey)
                return &place.node;
        }
    }
    void Set(DWORD nKey, SGridNode node)
    {
        if (2 * (m_nUsed + 1) > m_aPlaces.size())
            Grow();
        size_t i = Home(nKey);
        while (m_aPlaces[i].nStamp == m_nStamp && m_aPlaces[i].nKey != nKey)
            i = Next(i);
        SPlace& place = m_aPlaces[i];
        if (place.nStamp != m_nStamp)
        {
            place.nStamp = m_nStamp;
            place.nKey = nKey;
            ++m_nUsed;
        }
        place.node = node;
    }

private:
    struct SPlace
    {
        DWORD nKey = 0;
        std::uint32_t nStamp = 0;
        SGridNode node;
    };

    size_t Home(DWORD nKey) const { return static_cast<size_t>((nKey * 0x9E3779B1u) >> m_nShift); }
    size_t Next(size_t i) const { return (i + 1) & (m_aPlaces.size() - 1); }
    // Twice the room, this search's nodes placed again.
    void Grow()
    {
        std::vector<SPlace> aOld(std::max<size_t>(16, 2 * m_aPlaces.size()));
        aOld.swap(m_aPlaces);
        m_nShift = 32 - std::countr_zero(m_aPlaces.size());
        m_nUsed = 0;
        for (const SPlace& place : aOld)
            if (place.nStamp == m_nStamp)
                Set(place.nKey, place.node);
    }

    std::vector<SPlace> m_aPlaces;
    size_t m_nUsed = 0;
    std::uint32_t m_nStamp = 0;
    int m_nShift = 32;
};

CGridNodeTable& ThreadNodes()
{
    static thread_local CGridNodeTable nodes;
    return nodes;
}

std::vector<CGridRouteSearch::_tagNODE>& ThreadOpenList()
{
    static thread_local std::vector<CGridRouteSearch::_tagNODE> aOpen;
    return aOpen;
}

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
    CGridNodeTable& nodes = ThreadNodes();
    nodes.Start();
    std::vector<_tagNODE>& aOpen = ThreadOpenList();
    aOpen.clear();
    nodes.Set(m_nStartKey, SGridNode{0, 0});
    aOpen.push_back(_tagNODE{0, 0, 0, static_cast<WORD>(pStart->x), static_cast<WORD>(pStart->y)});
    ++m_nInserted;
    while (!aOpen.empty())
    {
        const _tagNODE entry = aOpen.front();
        aOpen.erase(aOpen.begin());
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
            const SGridNode* pKnown = nodes.Find(nKey);
            if (pKnown && pKnown->cost <= nCost)
                continue;
            const BYTE nBack = static_cast<BYTE>(9 - nDirection);
            nodes.Set(nKey, SGridNode{nCost, nBack});
            const auto itOpen = std::find_if(aOpen.begin(), aOpen.end(),
                                             [nKey](const _tagNODE& open) { return MakeKey(open.x, open.y) == nKey; });
            if (itOpen != aOpen.end())
                aOpen.erase(itOpen);
            aOpen.push_back(_tagNODE{0, nCost, nBack, x, y});
            ++m_nInserted;
        }
    }
    const SGridNode* pGoalNode = nodes.Find(m_nGoalKey);
    if (!pGoalNode)
        return -1;
    const int nCount = pGoalNode->cost;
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
        const SGridNode* pNode = nodes.Find(nKey);
        if (!pNode)
            nKey = 0;
        else
        {
            const int* pOffset = kDirectionOffsets[pNode->backDirection <= 8 ? pNode->backDirection : 0];
            nKey = MakeKey(static_cast<WORD>(x + pOffset[0]), static_cast<WORD>(y + pOffset[1]));
        }
    }
    ppRoute = ppCells;
    return nCount;
}
