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
    // Most forms deal few slots: their answers are kept in small places, so that as many forms
    // as a large battle has find theirs in about the room 64 places of the most slots took.
    static constexpr int SMALL_SLOTS = 60;
    static constexpr int SMALL_ENTRIES = 144;
    static constexpr int LARGE_ENTRIES = 16;
    template <int CAPACITY> struct SEntry
    {
        int nCount = -1; // of the points held; -1 for none
        SSpacing spacing;
        // Four more for the reads four at a time.
        std::array<float, CAPACITY + 4> afX;
        std::array<float, CAPACITY + 4> afY;
    };
    // An entry's columns, whatever its room.
    struct SColumns
    {
        int& nCount;
        SSpacing& spacing;
        float* pX;
        float* pY;
    };
    template <int CAPACITY> static SColumns ColumnsOf(SEntry<CAPACITY>& entry)
    {
        return {entry.nCount, entry.spacing, entry.afX.data(), entry.afY.data()};
    }

    static bool Holds(const SColumns& entry, const VECTOR* pSlots, int nCount);
    static void Make(const SColumns& entry, const VECTOR* pSlots, int nCount);
    static float LeastSquares(const SColumns& entry);
    static SColumns PlaceOf(const void* pOwner, int nCount);
};
