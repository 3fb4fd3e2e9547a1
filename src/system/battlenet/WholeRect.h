#pragma once
// SWholeRect: the net's active rectangle as the whole-number places a cell's coordinates may
// take inside it, so that a search counting cells row by row compares ints without a branch.

#include "system/battlenet/Halo.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A short v lies at or past a float f exactly when it lies at or past ceil(f), and at or before f
// exactly when at or before floor(f). A bound past the shorts' range, or not a number, lets
// every place through or none, as the float comparison does.
struct SWholeRect
{
    int nMinX;
    int nMinY;
    int nMaxX;
    int nMaxY;

    static int LeastAtOrPast(float f)
    {
        if (!(f <= 32767.0f))
            return 32768;
        if (f <= -32768.0f)
            return -32768;
        return static_cast<int>(std::ceil(f));
    }
    static int MostAtOrBefore(float f)
    {
        if (!(f >= -32768.0f))
            return -32769;
        if (f >= 32767.0f)
            return 32767;
        return static_cast<int>(std::floor(f));
    }
    explicit SWholeRect(const C_Halo::SRect& rect)
        : nMinX(LeastAtOrPast(rect.m_fMinX)), nMinY(LeastAtOrPast(rect.m_fMinY)),
          nMaxX(MostAtOrBefore(rect.m_fMaxX)), nMaxY(MostAtOrBefore(rect.m_fMaxY))
    {
    }
    // 1 when the place lies inside, else 0; without a branch, since a row is counted cell by cell.
    int Holds(int x, int y) const
    {
        return static_cast<int>(x >= nMinX) & static_cast<int>(x <= nMaxX) & static_cast<int>(y >= nMinY) &
               static_cast<int>(y <= nMaxY);
    }
};

#if defined(__SSE2__)
// For the four cells from p, all ones where a cell is blocked ground or its place lies outside
// x from nMinX to nMaxX and y from nMinY to nMaxY (inclusive): their lower halves give the
// places, their upper halves the ground codes.
inline __m128i QuadBlocksWithin(const MovementVertex* p, int nMinX, int nMinY, int nMaxX, int nMaxY)
{
    static_assert(sizeof(MovementVertex) == 8 && offsetof(MovementVertex, flags) == 6);
    constexpr int CODE_MASK = 0xF8 << 16;
    constexpr int BLOCKED_CODE = TEREPTIPUS_FORM_AKADALY << 3 << 16;
    const __m128 vFirst = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    const __m128 vSecond = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)));
    const __m128i vPlaces = _mm_castps_si128(_mm_shuffle_ps(vFirst, vSecond, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i vUpper = _mm_castps_si128(_mm_shuffle_ps(vFirst, vSecond, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i vX = _mm_srai_epi32(_mm_slli_epi32(vPlaces, 16), 16);
    const __m128i vY = _mm_srai_epi32(vPlaces, 16);
    const __m128i vBlocked =
        _mm_cmpeq_epi32(_mm_and_si128(vUpper, _mm_set1_epi32(CODE_MASK)), _mm_set1_epi32(BLOCKED_CODE));
    const __m128i vOutX =
        _mm_or_si128(_mm_cmplt_epi32(vX, _mm_set1_epi32(nMinX)), _mm_cmpgt_epi32(vX, _mm_set1_epi32(nMaxX)));
    const __m128i vOutY =
        _mm_or_si128(_mm_cmplt_epi32(vY, _mm_set1_epi32(nMinY)), _mm_cmpgt_epi32(vY, _mm_set1_epi32(nMaxY)));
    return _mm_or_si128(vBlocked, _mm_or_si128(vOutX, vOutY));
}

// Whether each of the four cells from p fails a disc off the border: blocked ground, or outside
// the rectangle, as Holds tells.
inline __m128i QuadBlocksInside(const MovementVertex* p, const SWholeRect& rect)
{
    return QuadBlocksWithin(p, rect.nMinX, rect.nMinY, rect.nMaxX, rect.nMaxY);
}
#endif
