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
    class CSnapshot;
    using SnapshotPtr = std::shared_ptr<const CSnapshot>;

    // The snapshot of the listed forms in list order; null when two forms share a key or a key
    // lies outside the range a look-up table can hold: such lists are refreshed entry by entry.
    static SnapshotPtr MakeSnapshot(const std::vector<SFormPoint>& aPoints);

    // Reading
    // The distance under the key; false when there is none.
    bool Find(const SFormPlayerIndex& key, float& fValue) const;
    // All entries in key order (the snapshot's are stored first).
    const std::vector<SEntry>& GetEntries();
    int GetCount() { return static_cast<int>(GetEntries().size()); }

    // Writing
    void Set(const SFormPlayerIndex& key, float fValue);
    // Every form of the snapshot but the owner at its distance from the owner's point.
    void RefreshFrom(const SnapshotPtr& pSnapshot, const CForm* pOwner, const VECTOR& vOwnerPosition);
    void RemoveAll();
    // The entries read from a save, in their order there: a repeated key keeps its last value.
    void Assign(std::vector<SEntry> aEntries);

private:
    // True when the snapshot answers for the key.
    bool FindInSnapshot(const SFormPlayerIndex& key, float& fValue) const;
    // Stores the snapshot's distances and lets the snapshot go.
    void StoreSnapshot();

    std::vector<SEntry> m_aEntries; // in key order
    SnapshotPtr m_pSnapshot;
    const CForm* m_pOwner = nullptr; // not owned: the form that holds the cache
    VECTOR m_vOwnerPosition;
};
