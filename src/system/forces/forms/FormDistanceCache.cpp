/*
 * Numbers the listed forms into slots, records where each stood in an immutable snapshot, and lets
 * a form's cache work out distances from that snapshot on demand. A layout holds the key tables
 * and is shared by consecutive snapshots of an unchanged list, so usually only the positions are
 * new. A snapshot is built from a list, by retaking an earlier one, or through the taker, and
 * RefreshFrom then attaches it to a cache. Before a snapshot with another layout replaces it, or
 * its entries are listed, its distances are merged into the sorted stored entries.
 */
#include "system/forces/forms/FormDistanceCache.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace
{
// Keys beyond these are never made by the lists; a snapshot does not hold them.
constexpr int TABLE_PLAYERS = 256;
constexpr int TABLE_FORMS = 1 << 16;

// Only the key is compared, so a look-up may probe with any value, and entries with the same key
// count as equal for the stable sort in Assign.
bool KeyBefore(const CFormDistanceCache::SEntry& a, const CFormDistanceCache::SEntry& b)
{
    return a.key < b.key;
}
} // namespace

// Which forms a snapshot holds, in which slots: shared by consecutive snapshots of the same
// lists, so that a cache refreshed again from a snapshot of the same forms simply takes the new
// one (every distance the old one answered for, the new one answers for too).
class CFormDistanceCache::CLayout
{
public:
    explicit CLayout(const std::vector<CFormDistanceCache::SFormPoint>& aPoints);

    bool IsUsable() const { return m_bUsable; }
    bool Matches(const std::vector<CFormDistanceCache::SFormPoint>& aPoints) const;
    const CForm* FormAt(int nSlot) const { return m_aSlotForms[static_cast<size_t>(nSlot)].pForm; }
    const SFormPlayerIndex& KeyAt(int nSlot) const { return m_aSlotForms[static_cast<size_t>(nSlot)].key; }
    const std::vector<int>& SlotsInKeyOrder() const { return m_aKeyOrder; }
    const std::vector<CFormDistanceCache::SSlotForm>& SlotForms() const { return m_aSlotForms; }
    // The slot of the form; -1 when the layout does not hold it. A form is held in one slot at
    // most, mostly under the key its lists give it.
    int SlotOf(const CForm* pForm) const;
    // The tables of the slots by key (one row per player in player order) as a snapshot's view
    // holds them, made once; no positions.
    const CFormDistanceCache::SSnapshotView& View() const { return m_View; }
    // The room of gone snapshots' positions, handed to the next ones taken of the layout: a
    // snapshot is taken for every moving form in every step, and every position it holds is
    // written before it is read.
    std::vector<CFormDistanceCache::SFlatPosition> TakeSpareRoom() const
    {
        // The swap hands over the old vector with its size and stale values. As it came from a
        // snapshot of this same layout, the caller's resize to the slot count normally neither
        // allocates nor fills.
        std::vector<CFormDistanceCache::SFlatPosition> aRoom;
        if (!m_aSpareRooms.empty())
        {
            aRoom.swap(m_aSpareRooms.back());
            m_aSpareRooms.pop_back();
        }
        return aRoom;
    }
    void KeepSpareRoom(std::vector<CFormDistanceCache::SFlatPosition>& aRoom) const
    {
        if (aRoom.capacity() != 0 && m_aSpareRooms.size() < MAX_SPARE_ROOMS)
            m_aSpareRooms.push_back(std::move(aRoom));
    }

private:
    // A slot is the index here, in list order. Snapshot positions use the same index, so this
    // order must stay fixed once the layout is made.
    std::vector<CFormDistanceCache::SSlotForm> m_aSlotForms;
    // Slots by player, then by form. StoreSnapshot merges in this order against entries sorted by
    // the key's operator<, so the two orders must agree.
    std::vector<int> m_aKeyOrder;
    std::vector<CFormDistanceCache::SSnapshotRow> m_aRows;
    std::vector<int> m_anSlots;
    bool m_bUsable = true;
    // Points into this object's own m_aRows and m_anSlots: they must not change after
    // construction, and a copied layout would still point into its source.
    CFormDistanceCache::SSnapshotView m_View;
    // Room only, no part of what the layout is: kept by a layout that is shared as const. As
    // many as the snapshots of one step that outlive it.
    static constexpr std::size_t MAX_SPARE_ROOMS = 64;
    mutable std::vector<std::vector<CFormDistanceCache::SFlatPosition>> m_aSpareRooms;
};

CFormDistanceCache::CLayout::CLayout(const std::vector<CFormDistanceCache::SFormPoint>& aPoints)
{
    std::vector<std::vector<int>> aSlotByKey; // [player][form]
    for (const CFormDistanceCache::SFormPoint& point : aPoints)
    {
        const SFormPlayerIndex& key = point.key;
        // Tested before the casts to size_t below, where a negative index would become a huge one.
        // The upper bounds also cap how far a single key can stretch the tables.
        if (key.m_nPlayer < 0 || key.m_nPlayer >= TABLE_PLAYERS || key.m_nForm < 0 || key.m_nForm >= TABLE_FORMS)
        {
            m_bUsable = false;
            return;
        }
        if (key.m_nPlayer >= static_cast<int>(aSlotByKey.size()))
            aSlotByKey.resize(static_cast<size_t>(key.m_nPlayer) + 1);
        std::vector<int>& aSlots = aSlotByKey[static_cast<size_t>(key.m_nPlayer)];
        if (key.m_nForm >= static_cast<int>(aSlots.size()))
            aSlots.resize(static_cast<size_t>(key.m_nForm) + 1, -1);
        int& nSlot = aSlots[static_cast<size_t>(key.m_nForm)];
        // A second form under the same key: one table cell cannot name two slots, so the layout is
        // given up and MakeSnapshot returns null.
        if (nSlot >= 0)
        {
            m_bUsable = false;
            return;
        }
        nSlot = static_cast<int>(m_aSlotForms.size());
        m_aSlotForms.push_back({point.pForm, key});
    }
    // Flattens the rows into one array. Forms listed as (player 0, form 2), (2, 1), (0, 0) get
    // slots 0, 1, 2; the rows become {0,3}, {3,0}, {3,2}, the slots 2, -1, 0, -1, 1, and the key
    // order 2, 0, 1. Player 1 keeps an empty row, so that rows can be indexed by player.
    for (const std::vector<int>& aSlots : aSlotByKey)
    {
        m_aRows.push_back({static_cast<int>(m_anSlots.size()), static_cast<int>(aSlots.size())});
        m_anSlots.insert(m_anSlots.end(), aSlots.begin(), aSlots.end());
        for (const int nSlot : aSlots)
            if (nSlot >= 0)
                m_aKeyOrder.push_back(nSlot);
    }
    // A look-up leaves out its owner by the owner's one slot.
    std::vector<const CForm*> apForms;
    // Sorts a copy of the pointers so that a form listed under two keys shows up as neighbours,
    // while m_aSlotForms keeps its list order.
    apForms.reserve(m_aSlotForms.size());
    for (const CFormDistanceCache::SSlotForm& slot : m_aSlotForms)
        apForms.push_back(slot.pForm);
    std::sort(apForms.begin(), apForms.end());
    if (std::adjacent_find(apForms.begin(), apForms.end()) != apForms.end())
    {
        m_bUsable = false;
        return;
    }
    // Taken only once the vectors have stopped growing, since a push_back could move their
    // storage. pPositions stays null here; each snapshot fills in its own.
    m_View.pRows = m_aRows.data();
    m_View.nPlayers = static_cast<int>(m_aRows.size());
    m_View.pSlots = m_anSlots.data();
}

// Tries the form's present key first and accepts the slot only if it really holds this form,
// because the key may have passed to another form since the layout was made.
int CFormDistanceCache::CLayout::SlotOf(const CForm* pForm) const
{
    if (pForm && pForm->GetPlayer())
    {
        const SFormPlayerIndex key = MakeFormPlayerIndex(pForm);
        const auto p = static_cast<unsigned>(key.m_nPlayer);
        const auto f = static_cast<unsigned>(key.m_nForm);
        if (p < m_aRows.size() && f < static_cast<unsigned>(m_aRows[p].nLength))
            if (const int nSlot = m_anSlots[static_cast<unsigned>(m_aRows[p].nStart) + f];
                nSlot >= 0 && FormAt(nSlot) == pForm)
                return nSlot;
    }
    // Reached by a form without a player or whose key has changed since: it is still found under
    // its old slot, at the cost of a walk over all slots.
    for (std::size_t i = 0; i < m_aSlotForms.size(); ++i)
        if (m_aSlotForms[i].pForm == pForm)
            return static_cast<int>(i);
    return -1;
}

// The order counts too: the same forms listed in another order do not match, because positions are
// stored by slot.
bool CFormDistanceCache::CLayout::Matches(const std::vector<CFormDistanceCache::SFormPoint>& aPoints) const
{
    if (!m_bUsable || aPoints.size() != m_aSlotForms.size())
        return false;
    for (size_t i = 0; i < aPoints.size(); ++i)
        if (aPoints[i].pForm != m_aSlotForms[i].pForm || !(aPoints[i].key == m_aSlotForms[i].key))
            return false;
    return true;
}

namespace
{
// The last layout made: the lists rarely change from one step to the next.
std::weak_ptr<const CFormDistanceCache::CLayout>& LastLayout()
{
    // Weak, so it does not keep a layout alive: once the last snapshot or taker using it is gone,
    // lock() gives null and the next MakeSnapshot builds a new one.
    static std::weak_ptr<const CFormDistanceCache::CLayout> s_pLastLayout;
    return s_pLastLayout;
}
} // namespace

class CFormDistanceCache::CSnapshot
{
public:
    // Expects one position per slot of the layout, in slot order; the count is not checked.
    CSnapshot(std::shared_ptr<const CLayout> pLayout, std::vector<SFlatPosition> aPositions)
        : m_pLayout(std::move(pLayout)), m_aPositions(std::move(aPositions))
    {
    }
    // The layout is still alive here, as members are destroyed after this body. If this was its
    // last holder, it then goes together with its spare rooms.
    ~CSnapshot() { m_pLayout->KeepSpareRoom(m_aPositions); }
    CSnapshot(const CSnapshot&) = delete;
    CSnapshot& operator=(const CSnapshot&) = delete;

    const CLayout& Layout() const { return *m_pLayout; }
    const std::shared_ptr<const CLayout>& SharedLayout() const { return m_pLayout; }
    bool SharesLayoutWith(const CSnapshot& other) const { return m_pLayout == other.m_pLayout; }
    const SFlatPosition& PositionAt(int nSlot) const { return m_aPositions[static_cast<size_t>(nSlot)]; }
    // The layout's tables and the snapshot's positions, as every form refreshed from it reads them.
    SSnapshotView View() const
    {
        // The copy points into the layout and m_aPositions, so whoever keeps it must also keep the
        // snapshot, as RefreshFrom does.
        SSnapshotView view = m_pLayout->View();
        view.pPositions = m_aPositions.data();
        return view;
    }

private:
    std::shared_ptr<const CLayout> m_pLayout;
    std::vector<SFlatPosition> m_aPositions; // by slot
};

CFormDistanceCache::SnapshotPtr CFormDistanceCache::MakeSnapshot(const std::vector<SFormPoint>& aPoints)
{
    std::shared_ptr<const CLayout> pLayout = LastLayout().lock();
    if (!pLayout || !pLayout->Matches(aPoints))
    {
        pLayout = std::make_shared<const CLayout>(aPoints);
        // Returns before LastLayout is replaced, so an unusable list does not displace the last
        // good layout.
        if (!pLayout->IsUsable())
            return nullptr;
        LastLayout() = pLayout;
    }
    std::vector<SFlatPosition> aPositions;
    aPositions.reserve(aPoints.size());
    for (const SFormPoint& point : aPoints)
        aPositions.push_back({point.vPosition.x, point.vPosition.y});
    return std::make_shared<const CSnapshot>(std::move(pLayout), std::move(aPositions));
}

// Reads each position through the form pointer kept in the layout, so every form in it must still
// exist. The keys are not checked again.
CFormDistanceCache::SnapshotPtr CFormDistanceCache::TakeAgain(const CSnapshot& last)
{
    std::shared_ptr<const CLayout> pLayout = last.SharedLayout();
    const std::vector<SSlotForm>& aSlotForms = pLayout->SlotForms();
    std::vector<SFlatPosition> aPositions = pLayout->TakeSpareRoom();
    aPositions.resize(aSlotForms.size());
    SFlatPosition* pOut = aPositions.data();
    for (const SSlotForm& slot : aSlotForms)
    {
        const VECTOR& vPosition = slot.pForm->GetPosition();
        *pOut++ = {vPosition.x, vPosition.y};
    }
    return std::make_shared<const CSnapshot>(std::move(pLayout), std::move(aPositions));
}

CFormDistanceCache::CTaker::CTaker(std::vector<SFormPoint>& aPoints) : m_pLayout(LastLayout().lock()), m_aPoints(aPoints)
{
    m_aPoints.clear();
    // Without a layout the cursors stay null and equal, so Add sends every form to AddUnmatched
    // and the whole list is collected.
    if (!m_pLayout)
        return;
    const std::vector<SSlotForm>& aSlotForms = m_pLayout->SlotForms();
    m_pFirst = aSlotForms.data();
    m_pNext = m_pFirst;
    m_pEnd = m_pFirst + aSlotForms.size();
    m_aPositions = m_pLayout->TakeSpareRoom();
    m_aPositions.resize(aSlotForms.size());
    m_pOut = m_aPositions.data();
}

// If the layout holds A, B, C and the forms added are A, B, D, this lists A and B from their kept
// positions, and AddUnmatched then appends D. The height is put at 0, which loses nothing as
// MakeSnapshot reads only x and y. Nulling the cursors stops any later form from matching, which
// would leave it out of the list.
void CFormDistanceCache::CTaker::Spill()
{
    for (const SSlotForm* pSlot = m_pFirst; pSlot != m_pNext; ++pSlot)
    {
        const SFlatPosition& position = m_aPositions[static_cast<size_t>(pSlot - m_pFirst)];
        m_aPoints.push_back({pSlot->pForm, pSlot->key, VECTOR(position.x, position.y, 0.0f)});
    }
    m_pLayout.reset();
    m_pFirst = m_pNext = m_pEnd = nullptr;
    m_pOut = nullptr;
}

void CFormDistanceCache::CTaker::AddUnmatched(const CForm* pForm, const SFormPlayerIndex& key,
                                              const VECTOR& vPosition)
{
    // Must come before the push, so that the forms matched earlier stand ahead of this one in the
    // list.
    if (m_pLayout)
        Spill();
    m_aPoints.push_back({pForm, key, vPosition});
}

CFormDistanceCache::SnapshotPtr CFormDistanceCache::CTaker::Finish()
{
    // Every slot has to be filled: if four forms were added against a layout of five, the four are
    // spilled and MakeSnapshot makes a layout for them.
    if (m_pLayout && m_pNext == m_pEnd)
        return std::make_shared<const CSnapshot>(std::move(m_pLayout), std::move(m_aPositions));
    if (m_pLayout)
        Spill();
    return MakeSnapshot(m_aPoints);
}

// Compares the identity of the layouts, not the positions: true even when the forms have moved
// between the two snapshots.
bool CFormDistanceCache::AnswersLike(const CSnapshot& snapshot) const
{
    return m_pSnapshot && m_pSnapshot->SharesLayoutWith(snapshot);
}

bool CFormDistanceCache::Holds(const CSnapshot& snapshot, const CForm* pForm, const SFormPlayerIndex& key)
{
    const int nSlot = snapshot.Layout().SlotOf(pForm);
    return nSlot >= 0 && snapshot.Layout().KeyAt(nSlot) == key;
}

// Binary search, relying on m_aEntries being sorted with unique keys. On a miss fValue is left
// untouched.
bool CFormDistanceCache::FindStored(const SFormPlayerIndex& key, float& fValue) const
{
    const SEntry probe{key, 0.0f};
    const auto it = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), probe, KeyBefore);
    if (it == m_aEntries.end() || !(it->key == key))
        return false;
    fValue = it->fValue;
    return true;
}

const std::vector<CFormDistanceCache::SEntry>& CFormDistanceCache::GetEntries()
{
    // Afterwards the cache holds no snapshot, so AnswersLike is false until the next RefreshFrom.
    // The returned reference shows later writes too.
    StoreSnapshot();
    return m_aEntries;
}

void CFormDistanceCache::Set(const SFormPlayerIndex& key, float fValue)
{
    // Find asks the snapshot first, so a value stored under a key it answers for would stay
    // hidden. Storing the snapshot first makes the new value the one that is read.
    float fUnused = 0.0f;
    if (FindInSnapshot(key, fUnused))
        StoreSnapshot();
    // Keys that arrive in ascending order are appended without a search or a shift.
    if (m_aEntries.empty() || m_aEntries.back().key < key)
    {
        m_aEntries.push_back({key, fValue});
        return;
    }
    const SEntry entry{key, fValue};
    const auto it = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), entry, KeyBefore);
    if (it != m_aEntries.end() && it->key == key)
        it->fValue = fValue;
    else
        m_aEntries.insert(it, entry);
}

void CFormDistanceCache::RefreshFrom(const SnapshotPtr& pSnapshot, const CForm* pOwner, const VECTOR& vOwnerPosition)
{
    // The owner keeps his slot in every snapshot of the same layout.
    const bool bSameLayout =
        m_pSnapshot && pSnapshot && m_pOwner == pOwner && m_pSnapshot->SharesLayoutWith(*pSnapshot);
    // Must run before the owner and his position are overwritten, since the old distances are
    // worked out from them. Storing them keeps the last distance to forms the new snapshot lacks;
    // with the same layout every one of them is replaced, so nothing needs storing.
    if (m_pSnapshot && !bSameLayout)
        StoreSnapshot();
    if (!bSameLayout)
        m_nOwnerSlot = pSnapshot ? pSnapshot->Layout().SlotOf(pOwner) : -1;
    m_pSnapshot = pSnapshot;
    m_pOwner = pOwner;
    m_vOwnerPosition = vOwnerPosition;
    m_View = m_pSnapshot ? m_pSnapshot->View() : SSnapshotView();
}

// The view is emptied along with the snapshot because it points into it; with no players in it,
// FindInSnapshot fails at its first test.
void CFormDistanceCache::DropSnapshot()
{
    m_pSnapshot.reset();
    m_View = SSnapshotView();
    m_nOwnerSlot = -1;
}

void CFormDistanceCache::RemoveAll()
{
    m_aEntries.clear();
    DropSnapshot();
}

void CFormDistanceCache::Assign(std::vector<SEntry> aEntries)
{
    DropSnapshot();
    // Stable, so repeated keys keep their order and the last wins: K2=5, K1=3, K2=7 sorts to K1=3,
    // K2=5, K2=7 and ends as K1=3, K2=7.
    std::stable_sort(aEntries.begin(), aEntries.end(), KeyBefore);
    m_aEntries.clear();
    for (const SEntry& entry : aEntries)
        if (!m_aEntries.empty() && m_aEntries.back().key == entry.key)
            m_aEntries.back().fValue = entry.fValue;
        else
            m_aEntries.push_back(entry);
}

void CFormDistanceCache::StoreSnapshot()
{
    if (!m_pSnapshot)
        return;
    const CLayout& layout = m_pSnapshot->Layout();
    std::vector<SEntry> aMerged;
    aMerged.reserve(m_aEntries.size() + layout.SlotsInKeyOrder().size());
    // A merge of two sorted runs in which the snapshot wins: stored K1=4, K2=6, K4=9 with snapshot
    // distances K2=5, K3=8 gives K1=4, K2=5, K3=8, K4=9.
    auto it = m_aEntries.begin();
    for (const int nSlot : layout.SlotsInKeyOrder())
    {
        // Only the snapshot's slot is skipped: an entry already stored under the owner's key is
        // still carried over by the loop below or by the final insert.
        if (layout.FormAt(nSlot) == m_pOwner)
            continue;
        const SFormPlayerIndex& key = layout.KeyAt(nSlot);
        while (it != m_aEntries.end() && it->key < key)
            aMerged.push_back(*it++);
        if (it != m_aEntries.end() && it->key == key)
            ++it;
        aMerged.push_back({key, DistanceTo(m_pSnapshot->PositionAt(nSlot))});
    }
    aMerged.insert(aMerged.end(), it, m_aEntries.end());
    m_aEntries = std::move(aMerged);
    // Comes last, because layout and the positions read above belong to the snapshot.
    DropSnapshot();
}
