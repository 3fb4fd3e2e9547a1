#include "system/forces/movement/PlacementChecker.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/BattleOrder.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace
{
// Every failure of the grid load reports the one text of the class.
[[noreturn]] void Fail()
{
    throw std::runtime_error("grid load");
}

// The neighbours of a grid cell, in their fixed order.
constexpr int NEIGHBOUR_STEPS[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

SUnitFormPlayerIndex KeyOf(const CUnit* pUnit)
{
    const CForm* pForm = pUnit->GetForm();
    const CPlayer* pPlayer = pForm ? pForm->GetPlayer() : nullptr;
    return SUnitFormPlayerIndex(pUnit->GetIndex(), pForm ? pForm->GetIndex() : -1, pPlayer ? pPlayer->GetIndex() : -1);
}

// Whether a list's kept groups are the grouping its units give now.
template <typename LIST_GROUPS> bool AreGroupsCurrent(const LIST_GROUPS& entry)
{
    return !entry.bStale && entry.nFormChanges == CUnit::GetFormChangeCount();
}

// The unit's place in a neighbour list, or -1, as AArray::Find gives it: a crowd's lists are
// long, and four units a round cost fewer tests of the end.
[[gnu::always_inline]] inline int PlaceOf(const AArray<CUnit*>& aList, const CUnit* pUnit)
{
    const int nCount = aList.GetCount();
    int i = 0;
    for (; i + 4 <= nCount; i += 4)
    {
        if (aList[i] == pUnit)
            return i;
        if (aList[i + 1] == pUnit)
            return i + 1;
        if (aList[i + 2] == pUnit)
            return i + 2;
        if (aList[i + 3] == pUnit)
            return i + 3;
    }
    for (; i < nCount; ++i)
        if (aList[i] == pUnit)
            return i;
    return -1;
}

// Whether the listed unit's key, as its form and player give it now, is not above the key: where
// BattleOrder's walk from the end of a list stops.
bool IsAtOrBelow(const CUnit* pListed, const SUnitFormPlayerIndex& key)
{
    const int nOrder = BattleOrder::ComparePlayerAndForm(key, pListed->GetForm());
    return nOrder > 0 || (nOrder == 0 && key.m_nUnit >= pListed->GetIndex());
}

// The count of changes a unit's key can come from: a unit given a form (and its place in it), a
// form given a player or an index, or made, gone or loaded.
std::uint32_t KeyChanges()
{
    return static_cast<std::uint32_t>(CUnit::GetFormChangeCount() + CForm::CountListChanges());
}

// IsAtOrBelow of the key of the unit, whose key's form and player are his form's: a listed unit
// of his form compares by its place in the form alone.
bool IsAtOrBelowKeyOf(const CUnit* pListed, const CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    if (pListed->GetForm() == pUnit->GetForm())
        return key.m_nUnit >= pListed->GetIndex();
    return IsAtOrBelow(pListed, key);
}

// The place after the last unit whose key is not above the unit's key, in a list in key order.
int PlaceInOrder(const AArray<CUnit*>& aList, const CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    int nLow = 0;
    int nHigh = aList.GetCount();
    while (nLow < nHigh)
    {
        const int nMiddle = nLow + (nHigh - nLow) / 2;
        if (IsAtOrBelowKeyOf(aList[nMiddle], pUnit, key))
            nLow = nMiddle + 1;
        else
            nHigh = nMiddle;
    }
    return nLow;
}

// Whether a list in key order holds the unit, whose key is given, before nEnd, the place after
// the last unit whose key is not above it: every unit before a unit of a lower key is lower too.
bool HoldsAmongKey(const AArray<CUnit*>& aList, int nEnd, const CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    for (int i = nEnd - 1; i >= 0; --i)
    {
        const CUnit* pListed = aList[i];
        if (pListed == pUnit)
            return true;
        if (pListed->GetIndex() != key.m_nUnit ||
            BattleOrder::ComparePlayerAndForm(key, pListed->GetForm()) != 0)
            return false;
    }
    return false;
}

using SFormRuns = std::vector<CPlacementChecker::SFormGroups::SRun>;

// The stretch of form groups that holds the list's place.
SFormRuns::iterator RunHolding(SFormRuns& aRuns, int nPos)
{
    return std::partition_point(aRuns.begin(), aRuns.end(),
                                [nPos](const CPlacementChecker::SFormGroups::SRun& run) { return run.nEnd <= nPos; });
}

// Every stretch after the given one moves by the step, as a place before them came or went.
void ShiftRunsAfter(SFormRuns& aRuns, SFormRuns::iterator it, int nStep)
{
    for (++it; it != aRuns.end(); ++it)
    {
        it->nBegin += nStep;
        it->nEnd += nStep;
    }
}

// The groups of a list of nCount units made what grouping the list gives once the unit at the
// place has left it, where that is only a shorter stretch: the forms and their order stay.
// Whether they were.
bool TakeOutOfGroups(CPlacementChecker::SFormGroups& groups, int nCount, int nPos)
{
    if (groups.anFormOf.size() != static_cast<size_t>(nCount) || nPos < 0 || nPos >= nCount)
        return false;
    const auto it = RunHolding(groups.aRuns, nPos);
    if (it == groups.aRuns.end() || it->nEnd - it->nBegin < 2)
        return false;
    --it->nEnd;
    ShiftRunsAfter(groups.aRuns, it, -1);
    groups.anFormOf.erase(groups.anFormOf.begin() + nPos);
    return true;
}

// The same for a unit of the form put into a list of nCount units at the place, where that
// only lengthens the stretch of the form beside the place and the groups have room for it:
// only a grouping made again takes more room.
bool PutInGroups(CPlacementChecker::SFormGroups& groups, int nCount, int nPos, const CForm* pForm)
{
    if (groups.anFormOf.size() != static_cast<size_t>(nCount) || groups.anFormOf.size() == groups.anFormOf.capacity() ||
        nPos < 0 || nPos > nCount)
        return false;
    const auto isOfForm = [&](int i) {
        return groups.apForms[static_cast<size_t>(groups.anFormOf[static_cast<size_t>(i)])] == pForm;
    };
    int nBeside = -1;
    if (nPos > 0 && isOfForm(nPos - 1))
        nBeside = nPos - 1;
    else if (nPos < nCount && isOfForm(nPos))
        nBeside = nPos;
    if (nBeside < 0)
        return false;
    const auto it = RunHolding(groups.aRuns, nBeside);
    ++it->nEnd;
    ShiftRunsAfter(groups.aRuns, it, 1);
    groups.anFormOf.insert(groups.anFormOf.begin() + nPos, static_cast<std::uint16_t>(it->nForm));
    return true;
}
} // namespace

C_Halo* CPlacementChecker::Net() const
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

void CPlacementChecker::Clear()
{
    ForgetNotes();
    ForgetAbsences();
    ForgetCellIndexes();
    m_UnitCells.clear();
    m_itWalk = m_UnitCells.end();
    m_apCellLists.clear();
    m_pLastLists = nullptr;
    // The pass's notes of forms go with the grid; their room stays for the next battle's.
    m_aFormVisits.clear();
    m_anVisitPlaces.clear();
    m_aKeptCells.clear();
    m_PlaceIndex.Clear();
    m_nGridWidth = m_nGridHeight = 0;
    m_fBuilt = false;
}

void CPlacementChecker::BuildPlaceIndex()
{
    m_PlaceIndex.Clear();
    C_Halo* pNet = Net();
    if (!pNet || gpCore->GetPlacementChecker() != this || pNet->GetCellCount() <= 0)
        return;
    // The net's cells span the index; a unit off them sits in an edge bucket.
    const MovementVertex* pCells = pNet->GetCells();
    VECTOR vMin = pCells[0].GetPosition();
    VECTOR vMax = vMin;
    for (int i = 1; i < pNet->GetCellCount(); ++i)
    {
        const VECTOR v = pCells[i].GetPosition();
        vMin.x = std::min(vMin.x, v.x);
        vMin.y = std::min(vMin.y, v.y);
        vMax.x = std::max(vMax.x, v.x);
        vMax.y = std::max(vMax.y, v.y);
    }
    m_PlaceIndex.Build(vMin.x, vMin.y, vMax.x, vMax.y, PLACE_BUCKET_WIDTH, m_nGridWidth, m_nGridHeight);
}

void CPlacementChecker::Build()
{
    Clear();
    m_nCellWidth = m_nCellHeight = CELL_SIZE;
    if (const C_Halo* pNet = Net())
    {
        m_nGridWidth = (pNet->GetWidth() + CELL_SIZE - 1) / CELL_SIZE;
        m_nGridHeight = (pNet->GetHeight() + CELL_SIZE - 1) / CELL_SIZE;
    }
    m_apCellLists.resize(static_cast<size_t>(m_nGridWidth) * static_cast<size_t>(m_nGridHeight));
    m_fBuilt = true;
    BuildPlaceIndex();
}

void CPlacementChecker::EnsureBuilt()
{
    if (!m_fBuilt)
        Build();
}

int CPlacementChecker::GetGridIndex(int nX, int nY) const
{
    // The grid's sides are never negative: as unsigned, a place before either edge is past it.
    if (static_cast<unsigned>(nX) >= static_cast<unsigned>(m_nGridWidth) ||
        static_cast<unsigned>(nY) >= static_cast<unsigned>(m_nGridHeight))
        return -1;
    return nX + nY * m_nGridWidth;
}

std::uint64_t CPlacementChecker::CellIndexSerial(const C_Halo* pNet) const
{
    if (IsNoteOfNet(pNet))
        return m_nCellSerial;
    const SNetShape shape{pNet, pNet->GetCells(), pNet->GetWidth(), pNet->GetCellCount(), pNet->GetGroundSerial()};
    if (shape.pNet != m_NetShape.pNet || shape.pCells != m_NetShape.pCells || shape.nWidth != m_NetShape.nWidth ||
        shape.nCount != m_NetShape.nCount)
        ForgetCellIndexes();
    m_NetShape = shape;
    return m_nCellSerial;
}

int CPlacementChecker::GetGridIndexOf(const CUnit* pUnit) const
{
    const C_Halo* pNet = Net();
    const SHaloCell* pCell = pUnit->GetCell();
    if (!pNet || !pCell)
        return -1;
    const CUnit::SPlaceGridNote& note = pUnit->m_PlaceGridNote;
    const std::uint64_t nSerial = CellIndexSerial(pNet);
    if (note.pIndexedCell == pCell && note.nCellSerial == nSerial)
        return note.nCellIndex;
    note.pIndexedCell = pCell;
    note.nCellSerial = nSerial;
    note.nCellIndex = WorkOutGridIndex(pNet, pCell);
    return note.nCellIndex;
}

void CPlacementChecker::BeginPass()
{
    m_pPassNet = Net();
    if (m_pPassNet)
        CellIndexSerial(m_pPassNet);
}

int CPlacementChecker::GridIndexInPass(const CUnit* pUnit) const
{
    const CUnit::SPlaceGridNote& note = pUnit->m_PlaceGridNote;
    const SHaloCell* pCell = pUnit->GetCell();
    if (!m_pPassNet || !pCell || m_pPassNet != Net())
        return GetGridIndexOf(pUnit);
    if (note.pIndexedCell == pCell && note.nCellSerial == m_nCellSerial)
        return note.nCellIndex;
    // A soldier gone to another net cell: on the noted net, GetGridIndexOf would work his index
    // out under the present serial, as here, without the net and his cell asked for again.
    if (!IsNoteOfNet(m_pPassNet))
        return GetGridIndexOf(pUnit);
    note.pIndexedCell = pCell;
    note.nCellSerial = m_nCellSerial;
    note.nCellIndex = WorkOutGridIndex(m_pPassNet, pCell);
    return note.nCellIndex;
}

int CPlacementChecker::WorkOutGridIndex(const C_Halo* pNet, const void* pCell) const
{
    int nColumn = 0;
    int nRow = 0;
    if (!pNet->GetCellColRow(static_cast<const SHaloCell*>(pCell), nColumn, nRow))
        return -1;
    // The built grid's cells are of the fixed size, whose divisions are multiplications; a
    // loaded grid may be of another.
    if (m_nCellWidth == CELL_SIZE && m_nCellHeight == CELL_SIZE)
        return GetGridIndex(nColumn / CELL_SIZE, nRow / CELL_SIZE);
    return GetGridIndex(nColumn / m_nCellWidth, nRow / m_nCellHeight);
}

int CPlacementChecker::GetEntryIndex(const CUnit* pUnit) const
{
    if (!pUnit)
        return -1;
    const auto it = m_UnitCells.find(KeyOf(pUnit));
    return it != m_UnitCells.end() && it->second.pUnit == pUnit ? it->second.nIndex : -1;
}

CPlacementChecker::SCellLists& CPlacementChecker::CellListsFor(int nIndex)
{
    std::unique_ptr<SCellLists>& pLists = m_apCellLists[static_cast<size_t>(nIndex)];
    if (!pLists)
        pLists = std::make_unique<SCellLists>();
    return *pLists;
}

const CPlacementChecker::SCellLists& CPlacementChecker::CellListsAt(int nIndex) const
{
    const SCellLists* pLists = m_apCellLists[static_cast<size_t>(nIndex)].get();
    return pLists ? *pLists : m_EmptyLists;
}

int CPlacementChecker::GetListedCellCount() const
{
    return static_cast<int>(std::count_if(m_apCellLists.begin(), m_apCellLists.end(),
                                          [](const std::unique_ptr<SCellLists>& pLists) { return pLists != nullptr; }));
}

const AArray<CUnit*>* CPlacementChecker::GetNeighbourList(int nIndex) const
{
    // A negative index, as unsigned, is past the end.
    if (static_cast<size_t>(nIndex) >= m_apCellLists.size())
        return nullptr;
    m_pLastLists = &CellListsAt(nIndex);
    return &m_pLastLists->aNear;
}

// A unit's radius and footing are set when it is made or loaded, before it enters the grid,
// and never change after: they are noted as it enters a cell's lists.
void CPlacementChecker::NoteShape(CUnit* pUnit)
{
    pUnit->GetBodyPlace().SetShape(pUnit->m_Properties.m_fRadius, pUnit->IsOnFoot());
}

const CPlacementChecker::PlaceList* CPlacementChecker::GetNeighbourPlaces(const AArray<CUnit*>* pList) const
{
    if (!pList)
        return nullptr;
    if (m_pLastLists && pList == &m_pLastLists->aNear)
        return &m_pLastLists->aPlaces;
    if (pList == &m_EmptyLists.aNear)
        return &m_EmptyLists.aPlaces;
    for (const std::unique_ptr<SCellLists>& pLists : m_apCellLists)
        if (pLists && pList == &pLists->aNear)
            return &pLists->aPlaces;
    return nullptr;
}

bool CPlacementChecker::HoldsShapeOf(const SBodyPlace& place, const CUnit* pUnit)
{
    return std::bit_cast<std::uint32_t>(place.fRadius) == std::bit_cast<std::uint32_t>(pUnit->m_Properties.m_fRadius) &&
           place.nOnFoot == (pUnit->IsOnFoot() ? 1 : 0);
}

void CPlacementChecker::EnterPlace(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nIndex)
{
    SBodyPlace& place = pUnit->GetBodyPlace().GetRecord();
    const bool bIndexed = m_PlaceIndex.IsUsable();
    // The index's entry takes the record's place and shape again: a record it holds already
    // that holds the unit's shape has nothing to tell it first (a moving soldier's, mostly).
    if (!bIndexed || place.pIndex != &m_PlaceIndex || !HoldsShapeOf(place, pUnit))
        NoteShape(pUnit);
    if (bIndexed)
        m_PlaceIndex.Enter(pUnit, place, key, nIndex % m_nGridWidth, nIndex / m_nGridWidth);
}

void CPlacementChecker::AddToNeighbourLists(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nIndex,
                                            const STakenOut* pTaken)
{
    EnterPlace(pUnit, key, nIndex);
    const int nX = nIndex % m_nGridWidth;
    const int nY = nIndex / m_nGridWidth;
    for (const auto& step : NEIGHBOUR_STEPS)
    {
        const int nNeighbour = GetGridIndex(nX + step[0], nY + step[1]);
        if (nNeighbour >= 0)
            EnterNeighbourList(pUnit, key, nNeighbour, pTaken);
    }
}

void CPlacementChecker::EnterNeighbourList(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nNeighbour,
                                           const STakenOut* pTaken)
{
    SCellLists& lists = CellListsFor(nNeighbour);
    const int nPos = InsertInBattleOrder(lists, pUnit, key);
    if (nPos < 0)
        return;
    // Most units come beside others of their form: the groups take them in without being
    // made again.
    if (AreGroupsCurrent(lists.groups) &&
        PutInGroups(lists.groups.groups, lists.aNear.GetCount() - 1, nPos, pUnit->GetForm()))
        return;
    // Put back where it was just taken out of, the unit leaves the list as it was, and
    // the list's form groups with it.
    lists.groups.bStale = !(pTaken && pTaken->Restores(&lists, nPos));
}

bool CPlacementChecker::STakenOut::Restores(const SCellLists* pLists, int nPos) const
{
    for (int i = 0; i < nCount; ++i)
        if (aLists[i].pLists == pLists)
            return aLists[i].nPos == nPos && aLists[i].bGroupsCurrent;
    return false;
}

// Asked at every insert and put-back test: the kept answer is read in place.
inline bool CPlacementChecker::IsInKeyOrder(const SCellLists& lists)
{
    const SListGroups& entry = lists.groups;
    const std::uint32_t nChanges = KeyChanges();
    if (entry.bOrderFound && entry.nOrderFoundAt == nChanges)
        return entry.bInKeyOrder;
    return FindKeyOrder(lists, nChanges);
}

// A neighbour list is kept in the units' battle order, not in the order they came near: a
// loaded battle rebuilds its lists from the stored cells and must find the same first blocker.
// The key every caller hands in is the unit's, as his form and player give it.
int CPlacementChecker::InsertInBattleOrder(SCellLists& lists, CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    AArray<CUnit*>& aList = lists.aNear;
    // A list holds a unit once at most. In a list in key order, BattleOrder's walk from the end
    // stops after the last unit whose key is not above the key: a halving search finds the same
    // place, and a unit listed already stands among those of his key just before it.
    int nPos = 0;
    if (IsInKeyOrder(lists))
    {
        nPos = PlaceInOrder(aList, pUnit, key);
        if (HoldsAmongKey(aList, nPos, pUnit, key))
            return -1;
    }
    else
    {
        // Whether it holds this one is read from the addresses alone, four a round, before the
        // walk to the place reads any unit.
        if (PlaceOf(aList, pUnit) >= 0)
            return -1;
        nPos = BattleOrder::PlaceFor(aList, pUnit, key);
    }
    PlaceList& aPlaces = lists.aPlaces;
    aList.InsertAt(nPos, pUnit);
    aPlaces.insert(aPlaces.begin() + nPos, &pUnit->GetBodyPlace().Get());
    return nPos;
}

void CPlacementChecker::RemoveFromCell(CUnit* pUnit, int nIndex)
{
    if (SCellLists* pLists = m_apCellLists[static_cast<size_t>(nIndex)].get())
    {
        pLists->aUnits.Remove(pUnit);
        ReleaseIfEmpty(nIndex);
    }
}

// The armies pass over many cells in a battle: a cell that no unit stands in or near gives all
// its room back, and answers with the empty lists until a unit comes near again.
bool CPlacementChecker::ReleaseIfEmpty(int nIndex)
{
    std::unique_ptr<SCellLists>& pLists = m_apCellLists[static_cast<size_t>(nIndex)];
    if (!pLists || pLists->aUnits.GetCount() != 0 || pLists->aNear.GetCount() != 0)
        return false;
    if (m_pLastLists == pLists.get())
        m_pLastLists = nullptr;
    pLists.reset();
    return true;
}

void CPlacementChecker::RemoveFromNeighbourLists(CUnit* pUnit, int nIndex, STakenOut* pTaken)
{
    const int nX = nIndex % m_nGridWidth;
    const int nY = nIndex / m_nGridWidth;
    for (const auto& step : NEIGHBOUR_STEPS)
    {
        const int nNeighbour = GetGridIndex(nX + step[0], nY + step[1]);
        if (nNeighbour >= 0)
            LeaveNeighbourList(pUnit, nNeighbour, pTaken);
    }
}

void CPlacementChecker::LeaveNeighbourList(CUnit* pUnit, int nNeighbour, STakenOut* pTaken)
{
    SCellLists* pLists = m_apCellLists[static_cast<size_t>(nNeighbour)].get();
    if (!pLists)
        return;
    const int nPos = PlaceOf(pLists->aNear, pUnit);
    // Groups that let the unit go without being made again stay current, and so have
    // nothing to be given back.
    const bool bGroupsKept =
        nPos < 0 || (AreGroupsCurrent(pLists->groups) &&
                     TakeOutOfGroups(pLists->groups.groups, pLists->aNear.GetCount(), nPos));
    if (nPos >= 0)
    {
        pLists->aNear.RemoveAt(nPos);
        pLists->aPlaces.erase(pLists->aPlaces.begin() + nPos);
    }
    const bool bGroupsCurrent = !bGroupsKept && !pLists->groups.bStale;
    if (!bGroupsKept)
        pLists->groups.bStale = true;
    // Lists let go of are not noted: another cell's lists may come to stand where they were.
    if (!ReleaseIfEmpty(nNeighbour) && pTaken && nPos >= 0)
        pTaken->aLists[pTaken->nCount++] = STakenOut::SList{pLists, nPos, bGroupsCurrent};
}

CPlacementChecker::EntryMap::iterator CPlacementChecker::FindEntry(const SUnitFormPlayerIndex& key)
{
    if (m_itWalk != m_UnitCells.end() && m_itWalk->first == key)
        return m_itWalk++;
    const bool bBeforeWalk = m_itWalk == m_UnitCells.end() || key < m_itWalk->first;
    if (bBeforeWalk && (m_itWalk == m_UnitCells.begin() || std::prev(m_itWalk)->first < key))
        return m_UnitCells.end();
    const auto it = m_UnitCells.lower_bound(key);
    if (it != m_UnitCells.end() && it->first == key)
    {
        m_itWalk = std::next(it);
        return it;
    }
    m_itWalk = it;
    return m_UnitCells.end();
}

CPlacementChecker::SEntry* CPlacementChecker::FindEntryOf(CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    // A current note's entry has not been erased since the note was made (that clears the note),
    // so it is still in the map under the key it had then: while that is the unit's key, it is
    // the unit's entry.
    if (IsNoteCurrent(pUnit, key))
        return &static_cast<EntryMap::value_type*>(pUnit->m_PlaceGridNote.pEntry)->second;
    const auto it = FindEntry(key);
    if (it == m_UnitCells.end())
        return nullptr;
    NoteEntry(pUnit, *it);
    return &it->second;
}

bool CPlacementChecker::IsNoteCurrent(const CUnit* pUnit, const SUnitFormPlayerIndex& key) const
{
    const CUnit::SPlaceGridNote& note = pUnit->m_PlaceGridNote;
    return note.nSerial == m_nEntrySerial && note.key == key;
}

void CPlacementChecker::NoteEntry(CUnit* pUnit, EntryMap::value_type& entry) const
{
    // Only the entry's own unit notes it, so that a change of the entry's index has one note
    // to mirror it in.
    if (entry.second.pUnit != pUnit)
        return;
    CUnit::SPlaceGridNote& note = pUnit->m_PlaceGridNote;
    note.nSerial = m_nEntrySerial;
    note.pEntry = &entry;
    note.key = entry.first;
    note.nIndex = entry.second.nIndex;
}

void CPlacementChecker::ForgetNoteOf(const SEntry& entry, CUnit* pUnit)
{
    // Only the entry's own unit can hold a note of it: the others' notes stay good, and a
    // death does not send every soldier back to the tree.
    if (entry.pUnit == pUnit)
        pUnit->m_PlaceGridNote.nSerial = 0;
    else
        ForgetNotes();
}

void CPlacementChecker::AddUnit(CUnit* pUnit)
{
    if (!pUnit)
        return;
    EnsureBuilt();
    const SUnitFormPlayerIndex key = KeyOf(pUnit);
    if (m_UnitCells.count(key))
    {
        UpdateUnit(pUnit);
        return;
    }
    const int nIndex = GetGridIndexOf(pUnit);
    if (!pUnit->IsAlive() || nIndex < 0)
        return;
    ForgetAbsences();
    Unsettle();
    const auto inserted = m_UnitCells.emplace(key, SEntry{pUnit, nIndex});
    NoteEntry(pUnit, *inserted.first);
    CellListsFor(nIndex).aUnits.Add(pUnit);
    AddToNeighbourLists(pUnit, key, nIndex);
}

void CPlacementChecker::UpdateUnit(CUnit* pUnit)
{
    if (!pUnit)
        return;
    // Asked outside the pass, or within it of a soldier by a form that does not own him.
    Unsettle();
    UpdateUnitUnder(pUnit, KeyOf(pUnit));
}

void CPlacementChecker::UpdateUnitUnder(CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    EnsureBuilt();
    // A current note mirrors the entry's index: a soldier that stays in its cell costs no read
    // of the entry. A note made by the look-up below copies the entry's index.
    const bool bNoted = IsNoteCurrent(pUnit, key);
    SEntry* pEntry = bNoted ? &static_cast<EntryMap::value_type*>(pUnit->m_PlaceGridNote.pEntry)->second
                            : FindEntryOf(pUnit, key);
    if (!pEntry)
    {
        AddUnit(pUnit);
        return;
    }
    const int nIndex = GridIndexInPass(pUnit);
    if (!pUnit->IsAlive() || nIndex < 0)
    {
        RemoveUnitUnder(pUnit, key);
        return;
    }
    const int nOld = bNoted ? pUnit->m_PlaceGridNote.nIndex : pEntry->nIndex;
    if (nIndex == nOld)
        return;
    NoteEntryChange(*pEntry, pUnit);
    pEntry->nIndex = nIndex;
    pEntry->pUnit->m_PlaceGridNote.nIndex = nIndex;
    RemoveFromCell(pUnit, nOld);
    CellListsFor(nIndex).aUnits.Add(pUnit);
    // Most of the lists around the old cell are around the new one too.
    SMoveCells cells;
    if (FindMoveCells(nOld, nIndex, cells))
    {
        FindKeptLists(pUnit, key, cells);
        MoveInNeighbourLists(pUnit, key, nIndex, cells);
        return;
    }
    STakenOut taken;
    RemoveFromNeighbourLists(pUnit, nOld, &taken);
    AddToNeighbourLists(pUnit, key, nIndex, &taken);
}

bool CPlacementChecker::FindMoveCells(int nOld, int nNew, SMoveCells& cells) const
{
    constexpr int SIDE = SKeptLists::SIDE;
    const int nOldX = nOld % m_nGridWidth;
    const int nOldY = nOld / m_nGridWidth;
    const int nNewX = nNew % m_nGridWidth;
    const int nNewY = nNew / m_nGridWidth;
    if (std::abs(nOldX - nNewX) > SIDE - 3 || std::abs(nOldY - nNewY) > SIDE - 3)
        return false;
    SKeptLists& window = cells.kept;
    window.nX0 = std::min(nOldX, nNewX) - 1;
    window.nY0 = std::min(nOldY, nNewY) - 1;
    window.nCorner = window.nX0 + window.nY0 * m_nGridWidth;
    KeepBitSteps();
    // The window's cells on the grid: all of them but near its edges.
    std::uint32_t nOnGrid = (1u << (SIDE * SIDE)) - 1u;
    if (window.nX0 < 0 || window.nY0 < 0 || window.nX0 + SIDE > m_nGridWidth ||
        window.nY0 + SIDE > m_nGridHeight)
    {
        nOnGrid = 0;
        for (int nRow = 0; nRow < SIDE; ++nRow)
            for (int nColumn = 0; nColumn < SIDE; ++nColumn)
                if (GetGridIndex(window.nX0 + nColumn, window.nY0 + nRow) >= 0)
                    nOnGrid |= 1u << (nRow * SIDE + nColumn);
    }
    // The 3 x 3 cells from the window's corner, shifted to their place.
    constexpr std::uint32_t AROUND = 0x7u | 0x7u << SIDE | 0x7u << (2 * SIDE);
    cells.nOldBits = (AROUND << ((nOldY - 1 - window.nY0) * SIDE + nOldX - 1 - window.nX0)) & nOnGrid;
    cells.nNewBits = (AROUND << ((nNewY - 1 - window.nY0) * SIDE + nNewX - 1 - window.nX0)) & nOnGrid;
    return true;
}

void CPlacementChecker::KeepBitSteps() const
{
    if (m_nBitStepsWidth == m_nGridWidth)
        return;
    for (int nBit = 0; nBit < SKeptLists::SIDE * SKeptLists::SIDE; ++nBit)
        m_anBitSteps[nBit] = nBit % SKeptLists::SIDE + nBit / SKeptLists::SIDE * m_nGridWidth;
    m_nBitStepsWidth = m_nGridWidth;
}

void CPlacementChecker::FindKeptLists(CUnit* pUnit, const SUnitFormPlayerIndex& key, SMoveCells& cells) const
{
    // The cells around both, walked once each: the test of one reads only its own list.
    for (std::uint32_t nBits = cells.nOldBits & cells.nNewBits; nBits != 0; nBits &= nBits - 1u)
    {
        const int nBit = std::countr_zero(nBits);
        const SCellLists* pLists = m_apCellLists[static_cast<size_t>(GridIndexOfBit(cells.kept, nBit))].get();
        if (pLists && TakesBackInPlace(*pLists, pUnit, key))
            cells.kept.nBits |= 1u << nBit;
    }
}

void CPlacementChecker::MoveInNeighbourLists(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nNew,
                                             const SMoveCells& cells)
{
    // A row's bits rise with its columns and the rows follow each other: the walks go in the
    // order of NEIGHBOUR_STEPS, as the walks around one cell do.
    STakenOut taken;
    for (std::uint32_t nBits = cells.nOldBits & ~cells.kept.nBits; nBits != 0; nBits &= nBits - 1u)
        LeaveNeighbourList(pUnit, GridIndexOfBit(cells.kept, std::countr_zero(nBits)), &taken);
    EnterPlace(pUnit, key, nNew);
    for (std::uint32_t nBits = cells.nNewBits & ~cells.kept.nBits; nBits != 0; nBits &= nBits - 1u)
        EnterNeighbourList(pUnit, key, GridIndexOfBit(cells.kept, std::countr_zero(nBits)), &taken);
}

namespace
{
// Whether BattleOrder::PlaceFor of the unit, in the list without it at nGap, is nGap: its walk
// from the end stops at none of the units after the gap, and at the one before it (or the gap
// is the list's first place). The walk's steps are PlaceFor's, over the list itself.
bool GoesBackAt(const AArray<CUnit*>& aList, int nGap, const CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    const CForm* pComparedForm = pUnit->GetForm();
    int nFormOrder = 0;
    const auto stopsAt = [&](const CUnit* pListed) {
        if (pListed->GetForm() != pComparedForm)
        {
            pComparedForm = pListed->GetForm();
            nFormOrder = BattleOrder::ComparePlayerAndForm(key, pComparedForm);
        }
        return nFormOrder > 0 || (nFormOrder == 0 && key.m_nUnit >= pListed->GetIndex());
    };
    for (int i = aList.GetCount() - 1; i > nGap; --i)
        if (stopsAt(aList[i]))
            return false;
    return nGap == 0 || stopsAt(aList[nGap - 1]);
}

// The walks back to a unit's place that go through the list's form groups: those over more
// units than this. A shorter one costs less unit by unit.
constexpr int GROUPS_WALK_FROM = 8;

// Whether the groups' stretches, made for a list of nCount units, cover it.
bool GroupsCover(const CPlacementChecker::SFormGroups& groups, int nCount)
{
    return groups.anFormOf.size() == static_cast<size_t>(nCount) &&
           (groups.aRuns.empty() ? nCount == 0 : groups.aRuns.back().nEnd == nCount);
}

// BattleOrder::PlaceFor of the unit in the list without the unit at nGap, read through the
// list's current form groups: a stretch of another form is passed over, or ends the walk, by
// one comparison of its form, and only the units of a stretch of the key's own form are read.
// The walk's steps are PlaceFor's: the form compared changes only at a unit read.
int PlaceWithoutByGroups(const AArray<CUnit*>& aList, const CPlacementChecker::SFormGroups& groups, int nGap,
                         const CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    const CForm* pComparedForm = pUnit->GetForm();
    int nFormOrder = 0;
    for (auto it = groups.aRuns.rbegin(); it != groups.aRuns.rend(); ++it)
    {
        const int nLast = it->nEnd - 1 == nGap ? it->nEnd - 2 : it->nEnd - 1;
        if (nLast < it->nBegin)
            continue;
        const CForm* pForm = groups.apForms[static_cast<size_t>(it->nForm)];
        if (pForm != pComparedForm)
        {
            pComparedForm = pForm;
            nFormOrder = BattleOrder::ComparePlayerAndForm(key, pForm);
        }
        if (nFormOrder < 0)
            continue;
        for (int i = nLast; i >= it->nBegin; --i)
            if (i != nGap && (nFormOrder > 0 || key.m_nUnit >= aList[i]->GetIndex()))
                return i < nGap ? i + 1 : i;
    }
    return 0;
}
} // namespace

// Whether taking the unit, whose key is given, out of the list and putting it in again leaves
// the list as it was: it is listed once, with its place, and goes back where it was taken from.
bool CPlacementChecker::TakesBackInPlace(const SCellLists& lists, CUnit* pUnit,
                                         const SUnitFormPlayerIndex& key)
{
    // A list holds a unit once at most: InsertInBattleOrder, its only way in, refuses a unit
    // it holds.
    const int nPos = PlaceOf(lists.aNear, pUnit);
    if (nPos < 0 || lists.aPlaces[static_cast<size_t>(nPos)] != &pUnit->GetBodyPlace().Get())
        return false;
    const CUnit* pPutBack = pUnit;
    // In a list in key order, the walk passes every unit after his place if it passes the next
    // one, and stops at the one before it: his own key is not below that one's.
    if (IsInKeyOrder(lists))
        return nPos + 1 == lists.aNear.GetCount() || !IsAtOrBelowKeyOf(lists.aNear[nPos + 1], pUnit, key);
    // The lists' groups are mostly current when a soldier moves: past a few units after his
    // place, they read far fewer of them.
    if (lists.aNear.GetCount() - nPos > GROUPS_WALK_FROM && AreGroupsCurrent(lists.groups) &&
        GroupsCover(lists.groups.groups, lists.aNear.GetCount()))
        return PlaceWithoutByGroups(lists.aNear, lists.groups.groups, nPos, pPutBack, key) == nPos;
    return GoesBackAt(lists.aNear, nPos, pPutBack, key);
}

bool CPlacementChecker::FindKeyOrder(const SCellLists& lists, std::uint32_t nChanges)
{
    SListGroups& entry = lists.groups;
    const AArray<CUnit*>& aList = lists.aNear;
    bool bInOrder = true;
    for (int i = 1; i < aList.GetCount() && bInOrder; ++i)
        bInOrder = IsAtOrBelow(aList[i - 1], KeyOf(aList[i]));
    entry.bOrderFound = true;
    entry.bInKeyOrder = bInOrder;
    entry.nOrderFoundAt = nChanges;
    return bInOrder;
}

void CPlacementChecker::RemoveUnit(CUnit* pUnit)
{
    if (!pUnit)
        return;
    // Asked outside the pass, or within it of a soldier by a form that does not own him, whose
    // own form may have found him staying.
    Unsettle();
    RemoveUnitUnder(pUnit, KeyOf(pUnit));
}

void CPlacementChecker::RemoveUnitUnder(CUnit* pUnit, const SUnitFormPlayerIndex& key)
{
    EnsureBuilt();
    // A fallen soldier is asked to leave every step: once it has, its note answers.
    CUnit::SPlaceGridNote& note = pUnit->m_PlaceGridNote;
    if (note.nAbsentSerial == m_nAbsentSerial && note.absentKey == key)
        return;
    const auto it = FindEntry(key);
    if (it == m_UnitCells.end())
    {
        note.nAbsentSerial = m_nAbsentSerial;
        note.absentKey = key;
        return;
    }
    const int nIndex = it->second.nIndex;
    NoteEntryChange(it->second, pUnit);
    ForgetNoteOf(it->second, pUnit);
    m_itWalk = m_UnitCells.erase(it);
    note.nAbsentSerial = m_nAbsentSerial;
    note.absentKey = key;
    RemoveFromCell(pUnit, nIndex);
    RemoveFromNeighbourLists(pUnit, nIndex);
    m_PlaceIndex.Leave(pUnit->GetBodyPlace().GetRecord());
}

void CPlacementChecker::MakeVisitRoom(SFormVisits& visits, std::uint16_t nCount)
{
    if (nCount <= visits.nRoom)
        return;
    const std::size_t nEnd = m_anVisitPlaces.size();
    if (nEnd + nCount <= m_anVisitPlaces.capacity())
    {
        m_anVisitPlaces.resize(nEnd + nCount);
        m_aKeptCells.resize(nEnd + nCount);
        visits.nBegin = static_cast<std::uint32_t>(nEnd);
        visits.nRoom = nCount;
        return;
    }
    // The store is made again, each note's room as long as the list it was made for and this
    // one's as asked: a form's place in the pass changes when a form before it goes, and the
    // rooms it leaves go with the old store.
    const auto roomOf = [&](const SFormVisits& each) -> std::uint16_t {
        return &each == &visits ? nCount : each.pForm ? each.nListCount : std::uint16_t{0};
    };
    std::size_t nTotal = 0;
    for (const SFormVisits& each : m_aFormVisits)
        nTotal += roomOf(each);
    std::vector<VisitPlace> anStore;
    std::vector<SKeptCell> aKeptStore;
    anStore.reserve(nTotal);
    aKeptStore.reserve(nTotal);
    for (SFormVisits& each : m_aFormVisits)
    {
        const std::uint16_t nRoom = roomOf(each);
        const std::size_t nBegin = anStore.size();
        each.nPlaces = std::min(each.nPlaces, nRoom);
        const auto itPlaces = m_anVisitPlaces.begin() + each.nBegin;
        anStore.insert(anStore.end(), itPlaces, itPlaces + each.nPlaces);
        anStore.resize(nBegin + nRoom);
        const auto itKept = m_aKeptCells.begin() + each.nBegin;
        aKeptStore.insert(aKeptStore.end(), itKept, itKept + each.nPlaces);
        aKeptStore.resize(nBegin + nRoom);
        each.nBegin = static_cast<std::uint32_t>(nBegin);
        each.nRoom = nRoom;
    }
    m_anVisitPlaces.swap(anStore);
    m_aKeptCells.swap(aKeptStore);
}

void CPlacementChecker::TakeOutForRekey(const AArray<CUnit*>& aUnits)
{
    Unsettle();
    for (CUnit* pUnit : aUnits)
    {
        const auto it = pUnit ? m_UnitCells.find(KeyOf(pUnit)) : m_UnitCells.end();
        if (it == m_UnitCells.end() || it->second.pUnit != pUnit)
            continue;
        ForgetNoteOf(it->second, pUnit);
        m_aRekeyed.push_back(it->second);
        RemoveFromNeighbourLists(pUnit, it->second.nIndex);
        m_UnitCells.erase(it);
    }
    m_itWalk = m_UnitCells.end();
}

void CPlacementChecker::PutBackRekeyed()
{
    Unsettle();
    ForgetAbsences();
    for (const SEntry& entry : m_aRekeyed)
    {
        const auto inserted = m_UnitCells.emplace(KeyOf(entry.pUnit), entry);
        if (inserted.second)
            AddToNeighbourLists(entry.pUnit, inserted.first->first, entry.nIndex);
        else
        {
            // Two units under one key: the grid keeps the one it holds.
            RemoveFromCell(entry.pUnit, entry.nIndex);
            m_PlaceIndex.Leave(entry.pUnit->GetBodyPlace().GetRecord());
        }
    }
    m_aRekeyed.clear();
    m_itWalk = m_UnitCells.end();
}

void CPlacementChecker::GetNeighbours(const CUnit* pUnit, AArray<CUnit*>& aUnits) const
{
    aUnits.RemoveAll();
    if (const AArray<CUnit*>* pList = FindNeighbours(pUnit))
        aUnits = *pList;
}

const AArray<CUnit*>* CPlacementChecker::FindNeighbours(const CUnit* pUnit, const SFormGroups** ppGroups) const
{
    if (!pUnit || !m_fBuilt)
        return nullptr;
    // The move step asks after every step taken: where the unit's note answers and the list's
    // groups are current, the answer needs no call, and so no frame. A note under the present
    // serial is of a cell, worked out over the net noted with the serial (IsNoteOfNet): the
    // unit's cell and the net need no tests of their own. It was worked out by this grid over
    // its present cells, which a build, a load or a clear gives a new serial with: its index is
    // one of them, or -1.
    const C_Halo* pNet = Net();
    const CUnit::SPlaceGridNote& note = pUnit->m_PlaceGridNote;
    if (note.pIndexedCell == pUnit->GetCell() && note.nCellSerial == m_nCellSerial && IsNoteOfNet(pNet) &&
        note.nCellIndex >= 0)
    {
        const SCellLists* pLists = m_apCellLists[static_cast<size_t>(note.nCellIndex)].get();
        if (!pLists)
            pLists = &m_EmptyLists;
        if (!ppGroups || AreGroupsCurrent(pLists->groups))
        {
            m_pLastLists = pLists;
            if (ppGroups)
                *ppGroups = &pLists->groups.groups;
            return &pLists->aNear;
        }
    }
    return FindNeighboursAfresh(pUnit, ppGroups);
}

const AArray<CUnit*>* CPlacementChecker::FindNeighboursAfresh(const CUnit* pUnit, const SFormGroups** ppGroups) const
{
    const int nIndex = GetGridIndexOf(Net(), pUnit);
    const AArray<CUnit*>* pList = GetNeighbourList(nIndex);
    if (!pList || !ppGroups)
        return pList;
    SListGroups& entry = m_pLastLists->groups;
    if (entry.bStale || entry.nFormChanges != CUnit::GetFormChangeCount())
        RegroupByForm(*pList, entry);
    *ppGroups = &entry.groups;
    return pList;
}

void CPlacementChecker::RegroupByForm(const AArray<CUnit*>& aList, SListGroups& entry)
{
    SFormGroups& groups = entry.groups;
    groups.apForms.clear();
    groups.aRuns.clear();
    // A count the changes have gone past: no ask finds it again before they go round their range.
    groups.nFromFirstStandingAt = CForm::CCountedState::CountChanges() - 1u;
    // A list's first grouping takes the room of its units; a list grown past its room takes an
    // eighth more, so that the next few units that come go in without a grouping.
    const size_t nCount = static_cast<size_t>(aList.GetCount());
    if (nCount > groups.anFormOf.capacity())
    {
        const size_t nRoom = groups.anFormOf.capacity() == 0 ? nCount : nCount + nCount / 8 + 1;
        groups.anFormOf.clear();
        groups.anFormOf.reserve(nRoom);
    }
    groups.anFormOf.resize(nCount);
    const int nUnits = aList.GetCount();
    if (nUnits > 0)
    {
        // The form's place among the list's forms, the form added if it is new; and a stretch
        // of its units begun at the unit's place.
        const auto beginRun = [&groups](CForm* pForm, int nAt) {
            const auto it = std::find(groups.apForms.begin(), groups.apForms.end(), pForm);
            const int nForm = static_cast<int>(it - groups.apForms.begin());
            if (it == groups.apForms.end())
                groups.apForms.push_back(pForm);
            groups.aRuns.push_back(SFormGroups::SRun{nForm, nAt, nAt});
            return nForm;
        };
        // The walk reads the list, the form of the stretch it is in and that form's place from
        // locals, which its stores of places cannot change; a stretch's end is written once.
        CUnit* const* ppUnits = &aList[0];
        std::uint16_t* pnFormOf = groups.anFormOf.data();
        const CForm* pRunForm = ppUnits[0]->GetForm();
        int nForm = beginRun(ppUnits[0]->GetForm(), 0);
        for (int i = 0; i < nUnits; ++i)
        {
            CForm* pForm = ppUnits[i]->GetForm();
            // Units of one form mostly stand together in the list: a unit of the form before him
            // goes on its stretch, and only another form is looked for among the list's forms.
            if (pForm != pRunForm)
            {
                groups.aRuns.back().nEnd = i;
                nForm = beginRun(pForm, i);
                pRunForm = pForm;
            }
            pnFormOf[i] = static_cast<std::uint16_t>(nForm);
        }
        groups.aRuns.back().nEnd = nUnits;
    }
    entry.nFormChanges = CUnit::GetFormChangeCount();
    entry.bStale = false;
}

void CPlacementChecker::RebuildNeighbourLists()
{
    Unsettle();
    for (std::unique_ptr<SCellLists>& pLists : m_apCellLists)
        if (pLists)
        {
            pLists->aNear.RemoveAll();
            pLists->aPlaces.clear();
            pLists->groups = SListGroups();
        }
    BuildPlaceIndex();
    for (const auto& entry : m_UnitCells)
        AddToNeighbourLists(entry.second.pUnit, KeyOf(entry.second.pUnit), entry.second.nIndex);
}

void CPlacementChecker::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "CPlacementChecker::Serialize", [&] {
        if (!buffer.IsStoring())
        {
            LoadFrom(buffer);
            return;
        }
        bool bOk = buffer.PutInt(m_nCellWidth) && buffer.PutInt(m_nCellHeight) && buffer.PutInt(m_nGridWidth) &&
                   buffer.PutInt(m_nGridHeight) && buffer.PutBool(m_fBuilt) && buffer.PutInt(static_cast<int>(m_apCellLists.size()));
        for (int i = 0; bOk && i < static_cast<int>(m_apCellLists.size()); ++i)
        {
            const AArray<CUnit*>& aUnits = CellListsAt(i).aUnits;
            bOk = buffer.PutInt(aUnits.GetCount());
            for (int j = 0; bOk && j < aUnits.GetCount(); ++j)
            {
                SUnitFormPlayerIndex index = KeyOf(aUnits[j]);
                index.Serialize(buffer);
            }
        }
        bOk = bOk && buffer.PutInt(static_cast<int>(m_UnitCells.size()));
        for (auto& entry : m_UnitCells)
        {
            SUnitFormPlayerIndex index = entry.first;
            index.Serialize(buffer);
            bOk = bOk && buffer.PutInt(entry.second.nIndex);
        }
        if (!bOk)
            Fail();
    });
}

void CPlacementChecker::LoadFrom(CSLBuffer& buffer)
{
    // Every unit record takes at least three bits; a count beyond the bytes left is forged.
    auto checkCount = [&](int nCount) {
        if (nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits())
            Fail();
    };
    auto resolve = [](SUnitFormPlayerIndex& index) {
        CUnit* pUnit = gpCore ? gpCore->GetUnitByIndex(index) : nullptr;
        if (!pUnit)
            Fail();
        return pUnit;
    };
    int nCellWidth = 0, nCellHeight = 0, nGridWidth = 0, nGridHeight = 0, nCells = 0;
    bool fBuilt = false;
    if (!buffer.GetInt(nCellWidth) || !buffer.GetInt(nCellHeight) || !buffer.GetInt(nGridWidth) ||
        !buffer.GetInt(nGridHeight) || !buffer.GetBool(fBuilt) || !buffer.GetInt(nCells))
        Fail();
    checkCount(nCells);
    if (nCellWidth <= 0 || nCellHeight <= 0 || nGridWidth < 0 || nGridHeight < 0 ||
        static_cast<long long>(nGridWidth) * nGridHeight != nCells)
        Fail();
    Clear();
    m_nCellWidth = nCellWidth;
    m_nCellHeight = nCellHeight;
    m_nGridWidth = nGridWidth;
    m_nGridHeight = nGridHeight;
    m_fBuilt = fBuilt;
    m_apCellLists.resize(static_cast<size_t>(nCells));
    for (int i = 0; i < nCells; ++i)
    {
        int nUnits = 0;
        if (!buffer.GetInt(nUnits))
            Fail();
        checkCount(nUnits);
        for (int j = 0; j < nUnits; ++j)
        {
            SUnitFormPlayerIndex index;
            index.Serialize(buffer);
            CUnit* pUnit = resolve(index);
            CellListsFor(i).aUnits.Add(pUnit);
        }
    }
    int nEntries = 0;
    if (!buffer.GetInt(nEntries))
        Fail();
    checkCount(nEntries);
    for (int i = 0; i < nEntries; ++i)
    {
        SUnitFormPlayerIndex index;
        index.Serialize(buffer);
        int nIndex = -1;
        if (!buffer.GetInt(nIndex) || nIndex < 0 || nIndex >= nCells)
            Fail();
        m_UnitCells[index] = {resolve(index), nIndex};
    }
    ForgetNotes();
    ForgetAbsences();
    RebuildNeighbourLists();
}
