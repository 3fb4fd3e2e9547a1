#pragma once
// CKeptHeadings: the headings of a soldier's last steps, oldest first. The move step reads and
// writes them at every step, so the usual few lie in place in the soldier's record, on a line
// the step reads anyway; a longer list (a larger count in the constants, or a loaded one) moves
// to the heap, with the same order and values. A soldier walking steadily adds the very heading
// it has just added: what the last comparison found of the newest is kept for it. The record's
// places past the count hold no number, which no comparison finds farther than a bound, so the
// test four at a time needs no mask of the count.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class CKeptHeadings
{
public:
    static constexpr int IN_PLACE = 12;
    static_assert(IN_PLACE % 4 == 0, "the record's headings are compared four at a time");

    int GetCount() const { return m_nCount; }
    float operator[](int i) const { return Data()[i]; }
    const float* begin() const { return Data(); }
    const float* end() const { return Data() + m_nCount; }

    void Add(float flHeading)
    {
        m_nWithinOfNewest = NONE_KNOWN;
        if (!m_pMore && m_nCount < IN_PLACE)
        {
            m_afInPlace[m_nCount++] = flHeading;
            return;
        }
        if (!m_pMore)
            m_pMore = std::make_unique<std::vector<float>>(m_afInPlace, m_afInPlace + m_nCount);
        m_pMore->push_back(flHeading);
        m_nCount = static_cast<int>(m_pMore->size());
    }

    // Keeps the newest nKept - 1 headings and adds this one; none at all for a count of zero
    // or less.
    void Record(float flHeading, int nKept)
    {
        if (nKept <= 0)
        {
            RemoveAll();
            return;
        }
        if (m_nCount >= nKept)
            DropOldest(m_nCount - nKept + 1);
        Add(flHeading);
    }

    // Record, told that AnyFartherThan(flHeading, flMost) has just answered false: no heading
    // kept then lies farther than flMost from the new one, nor does the new one from itself
    // (its difference is nought, or not a number) unless the bound is below nought.
    void RecordWithin(float flHeading, int nKept, float flMost)
    {
        Record(flHeading, nKept);
        if (!(0.0f > flMost))
            m_nWithinOfNewest = std::bit_cast<std::uint32_t>(flMost);
    }

    // Whether some kept heading lies farther than flMost from flHeading, by the plain difference
    // |flHeading - kept|. The step asks it of all of them at every step, so the record's few are
    // compared four at a time, each lane with the same subtraction and comparison as one alone.
    bool AnyFartherThan(float flHeading, float flMost) const
    {
        // The newest again, against the bound it is known to hold within.
        if (m_nCount > 0 && std::bit_cast<std::uint32_t>(flMost) == m_nWithinOfNewest &&
            std::bit_cast<std::uint32_t>(flHeading) == std::bit_cast<std::uint32_t>(Data()[m_nCount - 1]))
            return false;
#if defined(__SSE2__)
        if (!m_pMore)
        {
            // |kept - flHeading| is |flHeading - kept| bit for bit; a place past the count gives
            // no number, which passes no bound.
            const __m128 vHeading = _mm_set1_ps(flHeading);
            const __m128 vMost = _mm_set1_ps(flMost);
            const __m128 vNoSign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
            __m128 vFarther = _mm_setzero_ps();
            for (int i = 0; i < IN_PLACE; i += 4)
            {
                const __m128 vDiff = _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(m_afInPlace + i), vHeading), vNoSign);
                vFarther = _mm_or_ps(vFarther, _mm_cmpgt_ps(vDiff, vMost));
            }
            return _mm_movemask_ps(vFarther) != 0;
        }
#endif
        for (const float flKept : *this)
            if (std::fabs(flHeading - flKept) > flMost)
                return true;
        return false;
    }

    void RemoveAll()
    {
        m_nWithinOfNewest = NONE_KNOWN;
        m_pMore.reset();
        m_nCount = 0;
        std::fill(m_afInPlace, m_afInPlace + IN_PLACE, NOT_KEPT);
    }

private:
    // Not a number: a bound of these bits finds no heading farther, so a match says nothing false.
    static constexpr std::uint32_t NONE_KNOWN = 0x7fc00001u;
    // What the record's places past the count hold.
    static constexpr float NOT_KEPT = std::numeric_limits<float>::quiet_NaN();

    const float* Data() const { return m_pMore ? m_pMore->data() : m_afInPlace; }

    void DropOldest(int nDrop)
    {
        if (m_pMore)
        {
            m_pMore->erase(m_pMore->begin(), m_pMore->begin() + nDrop);
            m_nCount = static_cast<int>(m_pMore->size());
            return;
        }
        if (nDrop == 1)
        {
            // The step's own case, one in and one out: all but the last place take the next
            // one's value, the last keeps its own (past the count it holds no number, and at a
            // full record the heading added next takes it).
            MoveDownByOne();
            m_nCount -= 1;
            return;
        }
        std::copy(m_afInPlace + nDrop, m_afInPlace + m_nCount, m_afInPlace);
        std::fill(m_afInPlace + m_nCount - nDrop, m_afInPlace + m_nCount, NOT_KEPT);
        m_nCount -= nDrop;
    }

    void MoveDownByOne()
    {
#if defined(__SSE2__)
        // Three moves of four, all read before any is written; the last two overlap by one
        // place, which both give the same value.
        static_assert(IN_PLACE == 12, "the record's move down is three moves of four");
        const __m128 vFirst = _mm_loadu_ps(m_afInPlace + 1);
        const __m128 vSecond = _mm_loadu_ps(m_afInPlace + 5);
        const __m128 vLast = _mm_loadu_ps(m_afInPlace + 8);
        _mm_storeu_ps(m_afInPlace, vFirst);
        _mm_storeu_ps(m_afInPlace + 4, vSecond);
        _mm_storeu_ps(m_afInPlace + 7, vLast);
#else
        std::memmove(m_afInPlace, m_afInPlace + 1, sizeof(float) * (IN_PLACE - 1));
#endif
    }

    float m_afInPlace[IN_PLACE] = {NOT_KEPT, NOT_KEPT, NOT_KEPT, NOT_KEPT, NOT_KEPT, NOT_KEPT,
                                   NOT_KEPT, NOT_KEPT, NOT_KEPT, NOT_KEPT, NOT_KEPT, NOT_KEPT};
    int m_nCount = 0;
    // The bits of a bound within which every kept heading lies of the newest; NONE_KNOWN when no
    // such bound is known. It fills the room before the pointer.
    std::uint32_t m_nWithinOfNewest = NONE_KNOWN;
    std::unique_ptr<std::vector<float>> m_pMore;
};
