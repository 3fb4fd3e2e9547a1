#pragma once
// CKeptSlotSpacing: the least distance on the ground between two of a form's slot offsets and
// the largest of their coordinates. The slot deal asks for it at every rearrangement of a moving
// form, whose offsets mostly stay while it moves, and working it out takes every pair. The
// answers for a few forms are kept with the offsets they were worked out from and given again
// only for offsets equal to those bit for bit, whoever asks.

#include "system/foundation/math/Vector.h"

#include <array>
#include <cstdint>

class CKeptSlotSpacing
{
public:
    static constexpr int MAX_SLOTS = 200;
    struct SSpacing
    {
        // The least square of the distance between two of the points (a pair that is no number
        // passed over); infinity for fewer than two.
        float fLeastSquares = 0.0f;
        // The largest magnitude of an x or a y of the points.
        float fLargest = 0.0f;
    };

    // Of the points pSlots[nFirst, nEnd), 0 <= nFirst <= nEnd <= MAX_SLOTS. pOwner only picks
    // the place the answer is kept in.
    static SSpacing Of(const void* pOwner, const VECTOR* pSlots, int nFirst, int nEnd);

private:
    static constexpr int ENTRIES = 64;
    struct SEntry
    {
        int nCount = -1; // of the points held; -1 for none
        SSpacing spacing;
        // Four more for the reads four at a time.
        std::array<float, MAX_SLOTS + 4> afX;
        std::array<float, MAX_SLOTS + 4> afY;
    };

    static bool Holds(const SEntry& entry, const VECTOR* pSlots, int nCount);
    static void Make(SEntry& entry, const VECTOR* pSlots, int nCount);
    static float LeastSquares(const SEntry& entry);
    static std::array<SEntry, ENTRIES>& Entries();
    static std::size_t PlaceOf(const void* pOwner);
};
