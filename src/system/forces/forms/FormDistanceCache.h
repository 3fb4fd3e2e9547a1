#pragma once
// CFormDistanceCache: one form's distances to the other forms, under their index records, as
// they were at the last refresh. A refresh of all forms keeps only a snapshot of where every
// listed form stood, shared by every form refreshed at that moment; a distance is worked out
// from it when it is read, the very value the refresh would have stored, so that a game step
// no longer works out and stores all pairs of forms. Single entries (a first read, a refresh of
// one form, a load) are stored, in key order. What a reader sees, counts and saves is the
// union of both, the snapshot's over the stored ones.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/IndexRecords.h"

#include <cmath>
#include <memory>
#include <vector>

class CForm;

class CFormDistanceCache
{
public:
    struct SEntry
    {
        SFormPlayerIndex key;
        float fValue = 0.0f;
    };
    // A listed form at the moment of a snapshot.
    struct SFormPoint
    {
        const CForm* pForm = nullptr;
        SFormPlayerIndex key;
        VECTOR vPosition;
    };
    // A form a snapshot holds, under its key.
    struct SSlotForm
    {
        const CForm* pForm = nullptr;
        SFormPlayerIndex key;
    };
    // Where a form of a snapshot stood on the ground: the distances read only this.
    struct SFlatPosition
    {
        float x = 0.0f;
        float y = 0.0f;
    };
    class CSnapshot;
    class CLayout;
    using SnapshotPtr = std::shared_ptr<const CSnapshot>;

    // The snapshot of the listed forms in list order; null when two forms share a key, a form is
    // listed under two keys or a key lies outside the range a look-up table can hold: such
    // lists are refreshed entry by entry.
    static SnapshotPtr MakeSnapshot(const std::vector<SFormPoint>& aPoints);

    // The snapshot's forms under its keys where they stand now: what MakeSnapshot gives of the
    // lists when they still hold those forms under those keys, in any order.
    static SnapshotPtr TakeAgain(const CSnapshot& last);

    // MakeSnapshot of the forms added in list order. While they are the last snapshot's forms
    // under the same keys, only their positions are kept: the list is made only from the
    // first form that differs.
    class CTaker
    {
    public:
        // The list's room is the caller's, kept from one snapshot to the next.
        explicit CTaker(std::vector<SFormPoint>& aPoints);
        // Called for every form of every snapshot: a form that matches the layout costs a
        // comparison and its position's copy.
        void Add(const CForm* pForm, const SFormPlayerIndex& key, const VECTOR& vPosition)
        {
            if (m_pNext != m_pEnd && m_pNext->pForm == pForm && m_pNext->key == key)
            {
                m_pOut->x = vPosition.x;
                m_pOut->y = vPosition.y;
                ++m_pOut;
                ++m_pNext;
                return;
            }
            AddUnmatched(pForm, key, vPosition);
        }
        // Hands visit an adder that does what Add does, matching on copies of the cursor that
        // stay in registers over the whole walk of the lists.
        template <typename VISIT> void AddEach(VISIT visit)
        {
            const SSlotForm* pNext = m_pNext;
            const SSlotForm* pEnd = m_pEnd;
            SFlatPosition* pOut = m_pOut;
            visit(
                [&](const CForm* pForm, const SFormPlayerIndex& key, const VECTOR& vPosition)
                {
                    if (pNext != pEnd && pNext->pForm == pForm && pNext->key == key)
                    {
                        pOut->x = vPosition.x;
                        pOut->y = vPosition.y;
                        ++pOut;
                        ++pNext;
                        return;
                    }
                    m_pNext = pNext;
                    m_pOut = pOut;
                    AddUnmatched(pForm, key, vPosition);
                    pNext = m_pNext;
                    pEnd = m_pEnd;
                    pOut = m_pOut;
                });
            m_pNext = pNext;
            m_pOut = pOut;
        }
        SnapshotPtr Finish();

    private:
        void AddUnmatched(const CForm* pForm, const SFormPlayerIndex& key, const VECTOR& vPosition);
        // Lists the forms matched so far and stops matching.
        void Spill();

        std::shared_ptr<const CLayout> m_pLayout; // the last one made, while the forms match it
        const SSlotForm* m_pFirst = nullptr;      // the layout's slots; all null once matching stopped
        const SSlotForm* m_pNext = nullptr;
        const SSlotForm* m_pEnd = nullptr;
        std::vector<SFlatPosition> m_aPositions; // by slot, as many as the layout has
        SFlatPosition* m_pOut = nullptr;
        std::vector<SFormPoint>& m_aPoints;
    };

    // Reading
    // The distance under the key; false when there is none.
    bool Find(const SFormPlayerIndex& key, float& fValue) const
    {
        return FindInSnapshot(key, fValue) || FindStored(key, fValue);
    }
    // All entries in key order (the snapshot's are stored first).
    const std::vector<SEntry>& GetEntries();
    int GetCount() { return static_cast<int>(GetEntries().size()); }

    // The snapshot held shares the layout of the given one: it answers for every form that one
    // holds, under the key it holds it by, but for the owner.
    bool AnswersLike(const CSnapshot& snapshot) const;
    // The snapshot holds the form under the key.
    static bool Holds(const CSnapshot& snapshot, const CForm* pForm, const SFormPlayerIndex& key);

    // Writing
    void Set(const SFormPlayerIndex& key, float fValue);
    // Every form of the snapshot but the owner at its distance from the owner's point.
    void RefreshFrom(const SnapshotPtr& pSnapshot, const CForm* pOwner, const VECTOR& vOwnerPosition);
    void RemoveAll();
    // The entries read from a save, in their order there: a repeated key keeps its last value.
    void Assign(std::vector<SEntry> aEntries);

private:
    // A player's row of the slot table: where it starts and how many forms it holds.
    struct SSnapshotRow
    {
        int nStart = 0;
        int nLength = 0;
    };
    // The held snapshot's tables, read in place by the look-ups of every step. No players
    // without a snapshot, so a look-up needs no other test for one.
    struct SSnapshotView
    {
        const SSnapshotRow* pRows = nullptr; // by player
        int nPlayers = 0;
        const int* pSlots = nullptr; // by row and form; -1 for a key not held
        const SFlatPosition* pPositions = nullptr;
    };

    // True when the snapshot answers for the key. The archers' and the range searches ask for
    // every form they pass, so the key's parts are each tested once, unsigned, and the owner by
    // his slot.
    bool FindInSnapshot(const SFormPlayerIndex& key, float& fValue) const
    {
        const SSnapshotView& view = m_View;
        const auto p = static_cast<unsigned>(key.m_nPlayer);
        if (p >= static_cast<unsigned>(view.nPlayers))
            return false;
        const SSnapshotRow row = view.pRows[p];
        const auto f = static_cast<unsigned>(key.m_nForm);
        if (f >= static_cast<unsigned>(row.nLength))
            return false;
        const int nSlot = view.pSlots[static_cast<unsigned>(row.nStart) + f];
        if (nSlot < 0 || nSlot == m_nOwnerSlot)
            return false;
        fValue = DistanceTo(view.pPositions[nSlot]);
        return true;
    }
    // As Distance2D from the owner's point.
    float DistanceTo(const SFlatPosition& position) const
    {
        const float dx = m_vOwnerPosition.x - position.x;
        const float dy = m_vOwnerPosition.y - position.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    bool FindStored(const SFormPlayerIndex& key, float& fValue) const;
    void DropSnapshot();
    // Stores the snapshot's distances and lets the snapshot go.
    void StoreSnapshot();

    std::vector<SEntry> m_aEntries; // in key order
    SnapshotPtr m_pSnapshot;
    SSnapshotView m_View; // of m_pSnapshot, empty without one
    const CForm* m_pOwner = nullptr; // not owned: the form that holds the cache
    int m_nOwnerSlot = -1;           // the owner's slot in m_pSnapshot's layout; -1 for none
    VECTOR m_vOwnerPosition;
};
