/*
 * Answers repeated questions about the spacing of a run of points without going over the pairs
 * again while the points stay the same. Of takes a place from the owner's address and the count,
 * compares the points held there with those asked about, and has Make refill the place when they
 * differ. The points decide whether an answer is given again, so two owners that land on the same
 * place only overwrite each other and still get right answers. The tables are per thread, so no
 * lock is taken.
 */
#include "system/forces/forms/FormSlotSpacing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CKeptSlotSpacing::SSpacing CKeptSlotSpacing::Of(const void* pOwner, const VECTOR* pSlots, int nFirst, int nEnd)
{
    const int nCount = nEnd - nFirst;
    const SColumns entry = PlaceOf(pOwner, nCount);
    if (!Holds(entry, pSlots + nFirst, nCount))
        Make(entry, pSlots + nFirst, nCount);
    return entry.spacing;
}

// The very points, by their bits: the same bits give the same answer.
bool CKeptSlotSpacing::Holds(const SColumns& entry, const VECTOR* pSlots, int nCount)
{
    // A fresh place holds -1, so it matches no request, not even one for zero points.
    if (entry.nCount != nCount)
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        // Compared as floats, a NaN would never equal itself and its entry would be made anew each
        // time. By bits, 0.0 and -0.0 differ, which costs only a needless refill.
        if (std::bit_cast<std::uint32_t>(entry.pX[k]) != std::bit_cast<std::uint32_t>(pSlots[i].x) ||
            std::bit_cast<std::uint32_t>(entry.pY[k]) != std::bit_cast<std::uint32_t>(pSlots[i].y))
            return false;
    }
    return true;
}

void CKeptSlotSpacing::Make(const SColumns& entry, const VECTOR* pSlots, int nCount)
{
    float fLargest = 0.0f;
    for (int i = 0; i < nCount; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        entry.pX[k] = pSlots[i].x;
        entry.pY[k] = pSlots[i].y;
        // A coordinate that is no number is passed over, as its pairs are.
        fLargest = std::max(fLargest, std::fabs(pSlots[i].x));
        // fLargest has to stay the first argument: std::max gives back its first when the
        // comparison fails, as it does with a NaN.
        fLargest = std::max(fLargest, std::fabs(pSlots[i].y));
    }
    // Past the last, points at no finite place.
    for (int i = 0; i < 4; ++i)
    {
        entry.pX[static_cast<std::size_t>(nCount + i)] = std::numeric_limits<float>::infinity();
        entry.pY[static_cast<std::size_t>(nCount + i)] = std::numeric_limits<float>::infinity();
    }
    // Set before LeastSquares runs, since that reads the count from the entry.
    entry.nCount = nCount;
    entry.spacing.fLargest = fLargest;
    entry.spacing.fLeastSquares = LeastSquares(entry);
}

float CKeptSlotSpacing::LeastSquares(const SColumns& entry)
{
    float fLeast = std::numeric_limits<float>::infinity();
    const int nCount = entry.nCount;
#if defined(__SSE2__)
    // One running least per lane. It is the second operand of the minimum below because that is
    // the one _mm_min_ps returns when a lane is NaN.
    __m128 vLeast = _mm_set1_ps(fLeast);
    for (int a = 0; a + 1 < nCount; ++a)
    {
        const __m128 vAX = _mm_set1_ps(entry.pX[static_cast<std::size_t>(a)]);
        const __m128 vAY = _mm_set1_ps(entry.pY[static_cast<std::size_t>(a)]);
        // The last read may run past the points: with 6 points and a = 0 the reads start at 1 and
        // 5, and the second takes 5 to 8, where 6 to 8 are the infinities set by Make.
        for (int b = a + 1; b < nCount; b += 4)
        {
            const __m128 vDx = _mm_sub_ps(_mm_loadu_ps(entry.pX + b), vAX);
            const __m128 vDy = _mm_sub_ps(_mm_loadu_ps(entry.pY + b), vAY);
            // A lane that is no number leaves the least as it was.
            vLeast = _mm_min_ps(_mm_add_ps(_mm_mul_ps(vDx, vDx), _mm_mul_ps(vDy, vDy)), vLeast);
        }
    }
    // Folds four lanes into one: 9, 4, 1, 16 becomes 1, 4 in the low two, then 1 in the lowest.
    vLeast = _mm_min_ps(vLeast, _mm_movehl_ps(vLeast, vLeast));
    vLeast = _mm_min_ss(vLeast, _mm_shuffle_ps(vLeast, vLeast, 1));
    fLeast = _mm_cvtss_f32(vLeast);
#else
    for (int a = 0; a < nCount; ++a)
        for (int b = a + 1; b < nCount; ++b)
        {
            const float dx = entry.pX[static_cast<std::size_t>(b)] - entry.pX[static_cast<std::size_t>(a)];
            const float dy = entry.pY[static_cast<std::size_t>(b)] - entry.pY[static_cast<std::size_t>(a)];
            fLeast = std::min(fLeast, dx * dx + dy * dy);
        }
#endif
    return fLeast;
}

CKeptSlotSpacing::SColumns CKeptSlotSpacing::PlaceOf(const void* pOwner, int nCount)
{
    static thread_local std::array<SEntry<SMALL_SLOTS>, SMALL_ENTRIES> s_aSmall;
    static thread_local std::array<SEntry<MAX_SLOTS>, LARGE_ENTRIES> s_aLarge;
    const auto nBits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pOwner));
    // The upper half of the low 64 bits of the product, below 2^32; multiplying by the table size
    // and shifting by 32 scales it to an index without a division. A hash of 0x80000000 gives 72
    // of 144, or 8 of 16.
    const std::uint64_t nHash = (nBits * 0x9E3779B97F4A7C15ull) >> 32;
    if (nCount <= SMALL_SLOTS)
        return ColumnsOf(s_aSmall[static_cast<std::size_t>((nHash * SMALL_ENTRIES) >> 32)]);
    return ColumnsOf(s_aLarge[static_cast<std::size_t>((nHash * LARGE_ENTRIES) >> 32)]);
}
