#pragma once
// CPlacementChecker: the placement grid. It groups the living units of all players into cells
// of 3 x 3 net cells and keeps, for every cell, the units of that cell and of the eight cells
// around it, so that a unit's neighbours are one lookup. The core brings it up to date first in
// every game step and saves it with the battle.
//
// Units are keyed by their (player, form, unit) positions rather than by address, so the order
// of the neighbour lists and of the save is the same on every peer and after every reload.
// The core's own grid keeps its units in a place index as well, by where they stand now.

#include "system/forces/movement/BodyPlace.h"
#include "system/forces/movement/PlaceIndex.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class C_Halo;
class CForm;
class CUnit;

class CPlacementChecker : public ISerializable
{
public:
    CPlacementChecker() = default;
    // The walk hint points into the own entries.
    CPlacementChecker(const CPlacementChecker&) = delete;
    CPlacementChecker& operator=(const CPlacementChecker&) = delete;

    static constexpr int CELL_SIZE = 3;
    // The place index's bucket width, in map units: a little more than a foot soldier's reach.
    static constexpr float PLACE_BUCKET_WIDTH = 24.0f;
    // Forms a list's filter result is kept for; further forms are asked unit by unit.
    static constexpr int MAX_FILTERED_FORMS = 64;

    // (Re)builds the empty grid over the battle net; without a net the grid stays empty.
    void Build();
    // Keep a unit's entry current; each builds the grid first when needed and ignores null.
    void AddUnit(CUnit* pUnit);
    void UpdateUnit(CUnit* pUnit);
    void RemoveUnit(CUnit* pUnit);
    // The same for a unit whose key the caller has made, as the unit's form and player give it:
    // a pass over a form's soldiers reads the form's part of the key once.
    void UpdateUnitUnder(CUnit* pUnit, const SUnitFormPlayerIndex& key);
    // The core's pass over every unit, between the two calls: nothing in it remakes the net, so
    // the net's shape is checked once at the start instead of for every unit.
    void BeginPass();
    void EndPass() { m_pPassNet = nullptr; }
    void RemoveUnitUnder(CUnit* pUnit, const SUnitFormPlayerIndex& key);
    // Every entered unit in the 3 x 3 grid cells around the unit's cell, the unit included.
    void GetNeighbours(const CUnit* pUnit, AArray<CUnit*>& aUnits) const;
    // A neighbour list's units by form: the distinct forms, and for every unit of the list the
    // place of its form among them.
    struct SFormGroups
    {
        std::vector<CForm*> apForms;
        // Two bytes a unit: a list is a few grid cells' units, whose forms are far fewer than
        // a word of 16 bits counts, and the grid keeps a list for every cell near a unit.
        std::vector<std::uint16_t> anFormOf;
        // The list's stretches of one form's units, in the list's order: a search passes over
        // a refused form's stretch at once.
        struct SRun
        {
            int nForm;
            int nBegin;
            int nEnd;
        };
        std::vector<SRun> aRuns;
        // How many forms there are from the first that stands or reforms to the end, as last
        // worked out, and the forms' change count it was worked out under: it holds while the
        // forms stay these and that count the same. Made again with the forms, under a count
        // gone by. Two words, so that a cell's lists take no more room.
        mutable std::uint32_t nFromFirstStanding = 0;
        mutable std::uint32_t nFromFirstStandingAt = 0;
    };
    // The same units without a copy, or null; valid until the grid next changes. With
    // ppGroups, the list's units by form come alongside, so that a search can pass over other
    // forms' units without reading them.
    const AArray<CUnit*>* FindNeighbours(const CUnit* pUnit, const SFormGroups** ppGroups = nullptr) const;
    // The places of a neighbour list's units, in the list's order, kept with the list.
    using PlaceList = std::vector<const SBodyPlace*>;
    const PlaceList* GetNeighbourPlaces(const AArray<CUnit*>* pList) const;
    // Calls visit(unit) in the list's order for the units whose form the filter accepts, until
    // visit answers true; the filter sees each form once.
    template <typename FILTER, typename VISIT>
    static void VisitByForm(const AArray<CUnit*>& aList, const SFormGroups& groups, FILTER accept, VISIT visit)
    {
        struct SNone
        {
        };
        VisitByFormWith<SNone>(
            aList, groups, [&](CForm* pForm, SNone&) { return accept(pForm); },
            [&](CUnit* pUnit, const SNone&, int) { return visit(pUnit); });
    }
    // The same with a value the filter works out once per form (a radius factor of its state,
    // say), handed to visit with each of the form's units and its place in the list; with pOnly,
    // only the list's units at those places (in rising order) are visited. The forms before
    // nFirst in the groups are known refused by the caller and are not asked. A stretch holds
    // one form's units, so its form is asked once for all of them.
    template <typename VALUE, typename FILTER, typename VISIT>
    static void VisitByFormWith(const AArray<CUnit*>& aList, const SFormGroups& groups, FILTER accept, VISIT visit,
                                const std::vector<int>* pOnly = nullptr, int nFirst = 0)
    {
        bool abAccepted[MAX_FILTERED_FORMS];
        VALUE aValues[MAX_FILTERED_FORMS];
        const int nForms = static_cast<int>(groups.apForms.size());
        for (int f = nFirst; f < nForms && f < MAX_FILTERED_FORMS; ++f)
        {
            aValues[f] = VALUE{};
            abAccepted[f] = accept(groups.apForms[static_cast<size_t>(f)], aValues[f]);
        }
        // Whether the form is accepted, with its value.
        const auto acceptedForm = [&](int nForm, VALUE& value) {
            if (nForm < nFirst)
                return false;
            if (nForm >= MAX_FILTERED_FORMS)
                return accept(groups.apForms[static_cast<size_t>(nForm)], value);
            value = aValues[nForm];
            return abAccepted[nForm];
        };
        if (pOnly)
        {
            for (const int i : *pOnly)
            {
                VALUE value{};
                if (acceptedForm(groups.anFormOf[static_cast<size_t>(i)], value) && visit(aList[i], value, i))
                    return;
            }
            return;
        }
        for (const SFormGroups::SRun& run : groups.aRuns)
        {
            VALUE value{};
            if (!acceptedForm(run.nForm, value))
                continue;
            for (int i = run.nBegin; i < run.nEnd; ++i)
                if (visit(aList[i], value, i))
                    return;
        }
    }
    // The keys of these units are about to change (their form takes another's soldiers): their
    // entries leave the grid under the old keys, and PutBackRekeyed enters them under the new
    // ones in the same grid cells, so that the lists keep their key order.
    void TakeOutForRekey(const AArray<CUnit*>& aUnits);
    // The core's pass's note of a form: the places in its list of the soldiers the pass looks
    // at, which are all but those of its own who have left the grid and are to stay out (the
    // fallen, or all of them while the form is fallen or routed), and what it holds under. A
    // fallen soldier stands up only with a count of revivals, and a note of absence is written
    // only under the grid's absent serial and the soldier's key. So while the list's length,
    // the counts of form changes and revivals, the serial, the form's part of the key and
    // whether the form is gone stay the same, the soldiers left out are to stay out, and their
    // notes say they have left.
    struct SFormVisits
    {
        const CForm* pForm = nullptr;
        // The epoch (VisitsEpoch) it was made in; none is nought.
        std::uint64_t nEpoch = 0;
        // The form's part of the key, laid out as in a key.
        std::uint64_t nFormPlayer = 0;
        // Where its room in the store of places begins, how much room it has and how many
        // places it holds.
        std::uint32_t nBegin = 0;
        std::uint16_t nRoom = 0;
        std::uint16_t nPlaces = 0;
        std::uint16_t nListCount = 0;
        bool bGone = false;
        // Whether the last pass ended with every soldier of the note kept in his own cell (found
        // there, or left staying in his grid cell by the call for him), and the form's count of
        // its soldiers' cell writes when it began: while the note and the kept cells hold and
        // the count stays, each of them stands in the cell he was kept in, and a pass has only
        // to find them all alive.
        bool bStill = false;
        // The settled count (GetSettledCount) its soldiers' kept cells were noted under; nought:
        // they hold nothing.
        std::uint64_t nSettled = 0;
        std::uint64_t nStillCellWrites = 0;
    };
    // A place in a form's list, as a note holds it: a form holds at most Form's MAX_UNITS.
    using VisitPlace = std::uint8_t;
    // Beside each place of a note, the soldier there and the net cell his entry was found to
    // stand for, or nulls: while he stands in that cell, lives and the settled count is the
    // one noted, his entry is still the one his cell gives, and the pass has nothing to do.
    struct SKeptCell
    {
        const CUnit* pUnit = nullptr;
        const void* pCell = nullptr;
    };
    // The notes of the pass's forms, by a form's place in the pass: as many as nForms at least,
    // and room in the store for nUnits places. Made once for a battle's forms: each store given
    // up would stay counted as the heap's while the allocator keeps it.
    void KeepFormVisits(std::size_t nForms, std::size_t nUnits)
    {
        if (m_aFormVisits.size() < nForms)
        {
            m_aFormVisits.reserve(nForms);
            m_aFormVisits.resize(nForms);
        }
        if (m_anVisitPlaces.capacity() < nUnits)
        {
            m_anVisitPlaces.reserve(nUnits);
            m_aKeptCells.reserve(nUnits);
        }
    }
    SFormVisits& FormVisitsAt(std::size_t n) { return m_aFormVisits[n]; }
    // The note of the pass's n-th form, or null before any note was made.
    SFormVisits* FindFormVisits(std::size_t n) { return n < m_aFormVisits.size() ? &m_aFormVisits[n] : nullptr; }
    VisitPlace* VisitPlaces(const SFormVisits& visits) { return m_anVisitPlaces.data() + visits.nBegin; }
    SKeptCell* KeptCells(const SFormVisits& visits) { return m_aKeptCells.data() + visits.nBegin; }
    // Counts what can leave a unit's entry other than his cell gives it without the pass's look
    // at him: an entry made, a move or erase of an entry made outside the core's pass or of an
    // entry other than the one of the unit asked for, any ask by the unit alone (UpdateUnit,
    // RemoveUnit: the pass asks so only of a soldier of a form that does not own him), a rekey,
    // and the grid's shape or the net's changed. The pass's asks under a key change only the
    // entry of the unit asked for, which the pass looks at then: a living soldier of a living
    // form is moved to what his cell gives, and a fallen one or one of a gone form is erased.
    std::uint64_t GetSettledCount() const { return m_nSettledCount; }
    // Room for nCount places for the note: its own while it has as much, else new room at the
    // end of the store while it has as much, else the store is made again, every note's places
    // moved with it.
    void MakeVisitRoom(SFormVisits& visits, std::uint16_t nCount);
    // A number that moves on whenever one of the given counts does: a note made in an epoch
    // holds what it held under while the epoch stays.
    std::uint64_t VisitsEpoch(std::uint64_t nFormChanges, std::uint64_t nRevivals, std::uint64_t nAbsentSerial)
    {
        if (nFormChanges != m_nVisitsFormChanges || nRevivals != m_nVisitsRevivals ||
            nAbsentSerial != m_nVisitsAbsentSerial)
        {
            m_nVisitsFormChanges = nFormChanges;
            m_nVisitsRevivals = nRevivals;
            m_nVisitsAbsentSerial = nAbsentSerial;
            ++m_nVisitsEpoch;
        }
        return m_nVisitsEpoch;
    }
    void PutBackRekeyed();
    void RebuildNeighbourLists();
    // Empties the grid and forgets its geometry; the next entry builds it again.
    void Clear();

    // The grid geometry, its cell lists and its entries. Loading resolves the units through
    // the core's look-ups, so the players must be loaded first; a record that names no unit
    // fails with "Unexpected exception in CPlacementChecker::Serialize".
    void Serialize(CSLBuffer& buffer) override;

    // The place index of the grid's units, or null where the searches must read the lists:
    // a grid other than the core's, an index switched off, or one that cannot hold every unit.
    const CPlaceIndex* GetPlaceIndex() const
    {
        return m_bPlaceIndexUsed && m_PlaceIndex.IsUsable() ? &m_PlaceIndex : nullptr;
    }
    CPlaceIndex* GetPlaceIndex() { return m_bPlaceIndexUsed && m_PlaceIndex.IsUsable() ? &m_PlaceIndex : nullptr; }
    // Off, the searches read the neighbour lists, as they must agree with the index.
    void SetPlaceIndexUsed(bool bUsed) { m_bPlaceIndexUsed = bUsed; }
    // The grid index under a unit's current net cell, or -1.
    int GetGridIndexOf(const CUnit* pUnit) const;
    // GetGridIndexOf made part of a caller that reads the net (Net()'s, passed in) and the unit
    // itself: the unit's note answers while it holds for the net's shape as noted; anything else
    // goes to GetGridIndexOf.
    template <typename NET, typename UNIT>
    int GetGridIndexOf(const NET* pNet, const UNIT* pUnit) const
    {
        // Without a net or a cell, no note holds, and GetGridIndexOf answers -1.
        const auto& note = pUnit->m_PlaceGridNote;
        if (note.pIndexedCell == pUnit->GetCell() && note.nCellSerial == m_nCellSerial && IsNoteOfNet(pNet))
            return note.nCellIndex;
        return GetGridIndexOf(pUnit);
    }

    bool IsBuilt() const { return m_fBuilt; }
    // A unit's note of its key as absent holds while this is the serial it was noted under.
    std::uint64_t GetAbsentSerial() const { return m_nAbsentSerial; }
    // A unit's note of its entry holds while this is the serial it was noted under.
    std::uint64_t GetEntrySerial() const { return m_nEntrySerial; }
    // A unit's noted grid index holds while this is the serial it was worked out under.
    std::uint64_t GetCellSerial() const { return m_nCellSerial; }
    // The net of the pass under way, null outside one.
    const C_Halo* GetPassNet() const { return m_pPassNet; }
    // GetGridIndexOf within a pass: a note of the unit's cell under the present serial answers
    // without the net's shape read again. The unit's note is brought up to date as
    // GetGridIndexOf brings it.
    int GridIndexInPass(const CUnit* pUnit) const;
    int GetGridWidth() const { return m_nGridWidth; }
    int GetGridHeight() const { return m_nGridHeight; }
    int GetEntryCount() const { return static_cast<int>(m_UnitCells.size()); }
    // The grid index of the unit's entry, or -1.
    int GetEntryIndex(const CUnit* pUnit) const;
    // The units of one grid cell and of the cells around it; null outside the grid.
    const AArray<CUnit*>* GetNeighbourList(int nIndex) const;
    // How many grid cells have lists of their own: those some unit stands in or near.
    int GetListedCellCount() const;

private:
    struct SEntry
    {
        CUnit* pUnit = nullptr;
        int nIndex = -1;
    };

    C_Halo* Net() const;
    // (Re)builds the empty place index over the net, for the core's own grid only.
    void BuildPlaceIndex();
    int GetGridIndex(int nX, int nY) const;
    struct SCellLists;
    // The place the unit, whose key is given, is put in, or -1 where the list holds it already.
    static int InsertInBattleOrder(SCellLists& lists, CUnit* pUnit, const SUnitFormPlayerIndex& key);
    // Whether the list's units stand in the order of their keys as their forms and players give
    // them now: found by a walk when a key may have changed since it was last found, and kept
    // while none may, since an insert where BattleOrder places a unit and a removal keep a list
    // in order.
    static bool IsInKeyOrder(const SCellLists& lists);
    // IsInKeyOrder where the list's order must be found again, under the count of key changes.
    [[gnu::noinline]] static bool FindKeyOrder(const SCellLists& lists, std::uint32_t nChanges);
    // The unit's radius and footing in its place record, read by the place test.
    static void NoteShape(CUnit* pUnit);
    // Whether the record holds the unit's radius and footing as NoteShape notes them, bit for bit.
    static bool HoldsShapeOf(const SBodyPlace& place, const CUnit* pUnit);
    // Where a unit moving to another grid cell was taken out of the lists around its old one,
    // and whether their form groups were current then.
    struct STakenOut
    {
        struct SList
        {
            const SCellLists* pLists;
            int nPos;
            bool bGroupsCurrent;
        };
        SList aLists[9];
        int nCount = 0;
        // Whether putting the unit back at the place gives the lists as they were, groups and all.
        bool Restores(const SCellLists* pLists, int nPos) const;
    };
    // The lists around both cells of a unit moving to another grid cell that would take it
    // back where it stands: they are left as they are, groups and all. Held by their grid cells,
    // a bit each in the 5 x 5 cells from (nX0, nY0), row by row, which hold the cells around both
    // wherever the two sets of cells meet.
    struct SKeptLists
    {
        static constexpr int SIDE = 5;
        int nX0 = 0;
        int nY0 = 0;
        // The grid index of the corner cell, (nX0, nY0), whether on the grid or not.
        int nCorner = 0;
        std::uint32_t nBits = 0;
    };
    // A move between grid cells at most two apart on either axis, in SKeptLists' 5 x 5 cells:
    // the cells on the grid around the old cell and around the new one, a bit each, so that
    // only the lists that change are visited, in the order of NEIGHBOUR_STEPS.
    struct SMoveCells
    {
        SKeptLists kept;
        std::uint32_t nOldBits = 0;
        std::uint32_t nNewBits = 0;
    };
    // Whether the move fits the 5 x 5 cells; if so, their bits are made.
    bool FindMoveCells(int nOld, int nNew, SMoveCells& cells) const;
    // The grid index of a bit of the 5 x 5 cells.
    int GridIndexOfBit(const SKeptLists& window, int nBit) const
    {
        return window.nCorner + m_anBitSteps[static_cast<std::size_t>(nBit)];
    }
    // The steps from the window's corner to each of its cells, a bit's column and row apart, for
    // a grid of the width they were made for: worked out once a width rather than at every bit.
    void KeepBitSteps() const;
    void FindKeptLists(CUnit* pUnit, const SUnitFormPlayerIndex& key, SMoveCells& cells) const;
    static bool TakesBackInPlace(const SCellLists& lists, CUnit* pUnit, const SUnitFormPlayerIndex& key);
    // The unit's key, as KeyOf makes it, comes from the caller, who has made it already.
    void AddToNeighbourLists(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nIndex,
                             const STakenOut* pTaken = nullptr);
    void RemoveFromNeighbourLists(CUnit* pUnit, int nIndex, STakenOut* pTaken = nullptr);
    // A move's lists that change, by its cells' bits: it leaves those around the old cell and
    // enters those around the new one that keep it not.
    void MoveInNeighbourLists(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nNew,
                              const SMoveCells& cells);
    // The unit's entry into, and leave of, one grid cell's neighbour list.
    void EnterNeighbourList(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nNeighbour,
                            const STakenOut* pTaken);
    void LeaveNeighbourList(CUnit* pUnit, int nNeighbour, STakenOut* pTaken);
    // The unit's shape noted and its place in the place index, as it enters the lists around the cell.
    void EnterPlace(CUnit* pUnit, const SUnitFormPlayerIndex& key, int nIndex);
    void RemoveFromCell(CUnit* pUnit, int nIndex);
    // Lets go of a grid cell's lists that hold no unit; whether it did.
    bool ReleaseIfEmpty(int nIndex);
    void EnsureBuilt();
    void LoadFrom(CSLBuffer& buffer);

    using EntryMap = std::map<SUnitFormPlayerIndex, SEntry>;
    // The unit's entry, or the end. The core's walk of all units goes in key order, so the
    // entry after the one found last is asked first, and a key between it and the one before
    // it has no entry: a whole walk then costs no tree search.
    EntryMap::iterator FindEntry(const SUnitFormPlayerIndex& key);
    // The entry of the unit, whose key is given, through the unit's own note of it when the
    // note is current, else as FindEntry finds it; the note is then brought up to date.
    SEntry* FindEntryOf(CUnit* pUnit, const SUnitFormPlayerIndex& key);
    bool IsNoteCurrent(const CUnit* pUnit, const SUnitFormPlayerIndex& key) const;
    void NoteEntry(CUnit* pUnit, EntryMap::value_type& entry) const;
    // Entries are erased: every unit's note of one is out of date.
    void ForgetNotes() { m_nEntrySerial = ++s_nLastEntrySerial; }
    // The entry, found for the unit, is erased: the note of it is out of date.
    void ForgetNoteOf(const SEntry& entry, CUnit* pUnit);
    // An entry is made: every note of a key without one is out of date.
    void ForgetAbsences() { m_nAbsentSerial = ++s_nLastEntrySerial; }
    // The grid's shape or the net's changed: every unit's noted grid index is out of date.
    void ForgetCellIndexes() const
    {
        m_nCellSerial = ++s_nLastEntrySerial;
        Unsettle();
    }
    void Unsettle() const { ++m_nSettledCount; }
    // An entry, found for the unit, moves to another grid cell or is erased: outside the pass,
    // or where it is another unit's, that unsettles.
    void NoteEntryChange(const SEntry& entry, const CUnit* pUnit) const
    {
        if (!m_pPassNet || entry.pUnit != pUnit)
            Unsettle();
    }
    // Whether a note of a unit's cell under the present serial holds for the net. Asked only of
    // such a note: it was worked out over the net noted with the serial, which is never none (nor
    // is the noted cell), so that a net of none fails the first comparison. The net's ground
    // serial changes with its cell array, and it was noted with a shape found the noted one:
    // while it stays, the shape does. A changed one sends the ask to CellIndexSerial.
    template <typename NET> bool IsNoteOfNet(const NET* pNet) const
    {
        return pNet == m_NetShape.pNet && pNet->GetGroundSerial() == m_NetShape.nGroundSerial;
    }
    // The serial of the units' noted grid indexes, renewed first when the net is not the one
    // they were worked out over; the net's ground serial is noted with its shape.
    std::uint64_t CellIndexSerial(const C_Halo* pNet) const;
    int WorkOutGridIndex(const C_Halo* pNet, const void* pCell) const;
    // FindNeighbours where the unit's note or the list's groups must be made again.
    [[gnu::noinline]] const AArray<CUnit*>* FindNeighboursAfresh(const CUnit* pUnit,
                                                                  const SFormGroups** ppGroups) const;

    static inline std::uint64_t s_nLastEntrySerial = 0;
    std::uint64_t m_nEntrySerial = ++s_nLastEntrySerial;
    std::uint64_t m_nAbsentSerial = ++s_nLastEntrySerial;
    // The net the noted grid indexes were worked out over, as far as its cells' places go.
    struct SNetShape
    {
        const C_Halo* pNet = nullptr;
        const void* pCells = nullptr;
        int nWidth = 0;
        int nCount = 0;
        // The net's ground serial when the shape was last found this one.
        std::uint32_t nGroundSerial = 0;
    };
    mutable SNetShape m_NetShape;
    mutable std::uint64_t m_nCellSerial = ++s_nLastEntrySerial;
    EntryMap m_UnitCells;
    EntryMap::iterator m_itWalk = m_UnitCells.end();
    // A neighbour list's units by form, made again when the list or any unit's form has changed.
    struct SListGroups
    {
        SFormGroups groups;
        std::uint64_t nFormChanges = 0;
        bool bStale = true;
        // With the groups, in the room their padding leaves: whether the list was last found in
        // key order (IsInKeyOrder), and the count of key changes it was found under, if found.
        // Both counts only grow, and 2^32 changes of keys in the life of a list do not happen.
        bool bOrderFound = false;
        bool bInKeyOrder = false;
        std::uint32_t nOrderFoundAt = 0;
    };
    // The list's groups made again; out of the searches' common case, which only reads them.
    [[gnu::noinline]] static void RegroupByForm(const AArray<CUnit*>& aList, SListGroups& entry);
    // What the grid keeps of one grid cell: its own units, and the units of it and of the eight
    // cells around it with their places and forms.
    struct SCellLists
    {
        AArray<CUnit*> aUnits;
        AArray<CUnit*> aNear;
        PlaceList aPlaces;
        // Made by the searches, which only read the grid.
        mutable SListGroups groups;
    };
    // The lists of a grid cell, made when a unit comes near it and let go when none is near;
    // the cell's lists or the empty ones.
    SCellLists& CellListsFor(int nIndex);
    const SCellLists& CellListsAt(int nIndex) const;
    // By grid index while the grid is built, null where no unit is near: a battle fills a
    // small part of its net, and an empty cell costs a pointer.
    std::vector<std::unique_ptr<SCellLists>> m_apCellLists;
    // Every cell without lists of its own answers with these, which stay empty.
    SCellLists m_EmptyLists;
    // The lists handed out last, whose places are mostly asked for next.
    mutable const SCellLists* m_pLastLists = nullptr;
    int m_nCellWidth = CELL_SIZE;
    int m_nCellHeight = CELL_SIZE;
    int m_nGridWidth = 0;
    int m_nGridHeight = 0;
    mutable int m_anBitSteps[SKeptLists::SIDE * SKeptLists::SIDE] = {};
    mutable int m_nBitStepsWidth = -1;
    bool m_fBuilt = false;
    std::vector<SEntry> m_aRekeyed;
    std::vector<SFormVisits> m_aFormVisits;
    // The notes' places, each note's in its own room.
    std::vector<VisitPlace> m_anVisitPlaces;
    // The kept cells beside them, place for place.
    std::vector<SKeptCell> m_aKeptCells;
    mutable std::uint64_t m_nSettledCount = 1;
    std::uint64_t m_nVisitsEpoch = 1;
    std::uint64_t m_nVisitsFormChanges = 0;
    std::uint64_t m_nVisitsRevivals = 0;
    std::uint64_t m_nVisitsAbsentSerial = 0;
    CPlaceIndex m_PlaceIndex;
    bool m_bPlaceIndexUsed = true;
    // The net of the pass under way, whose shape was checked at its start; null outside one.
    const C_Halo* m_pPassNet = nullptr;
};
