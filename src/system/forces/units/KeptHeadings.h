#pragma once
// CKeptHeadings: the headings of a soldier's last steps, oldest first. The move step reads and
// writes them at every step, so the usual few lie in place in the soldier's record, on a line
// the step reads anyway; a longer list (a larger count in the constants, or a loaded one) moves
// to the heap, with the same order and values. The least and the greatest of them are kept
// beside them, for the step's tests of the widest difference from a heading.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

class CKeptHeadings
{
public:
    static constexpr int IN_PLACE = 12;

    int GetCount() const { return m_nCount; }
    float operator[](int i) const { return Data()[i]; }
    const float* begin() const { return Data(); }
    const float* end() const { return Data() + m_nCount; }

    void Add(float flHeading)
    {
        NoteAdded(flHeading);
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

    void RemoveAll()
    {
        m_pMore.reset();
        m_nCount = 0;
        m_eBounds = BOUNDS_UNKNOWN;
    }

    // The least and the greatest heading kept; false for none, or for a list that holds a NaN
    // or an infinity, whose differences are not ordered by the headings.
    bool GetBounds(float& flLeast, float& flGreatest) const
    {
        if (m_nCount == 0)
            return false;
        if (m_eBounds == BOUNDS_UNKNOWN)
            FindBounds();
        if (m_eBounds != BOUNDS_KNOWN)
            return false;
        flLeast = m_flLeast;
        flGreatest = m_flGreatest;
        return true;
    }

private:
    enum EBounds : unsigned char
    {
        BOUNDS_UNKNOWN,
        BOUNDS_KNOWN,
        BOUNDS_UNORDERED,
    };

    const float* Data() const { return m_pMore ? m_pMore->data() : m_afInPlace; }

    void DropOldest(int nDrop)
    {
        // The bounds stay while every dropped heading lies strictly inside them.
        for (int i = 0; i < nDrop && m_eBounds != BOUNDS_UNKNOWN; ++i)
        {
            const float flDropped = Data()[i];
            if (m_eBounds == BOUNDS_UNORDERED || !(flDropped > m_flLeast && flDropped < m_flGreatest))
                m_eBounds = BOUNDS_UNKNOWN;
        }
        if (m_pMore)
        {
            m_pMore->erase(m_pMore->begin(), m_pMore->begin() + nDrop);
            m_nCount = static_cast<int>(m_pMore->size());
            return;
        }
        std::copy(m_afInPlace + nDrop, m_afInPlace + m_nCount, m_afInPlace);
        m_nCount -= nDrop;
    }

    void NoteAdded(float flHeading)
    {
        if (m_nCount == 0)
        {
            m_eBounds = BOUNDS_UNKNOWN;
            return;
        }
        if (m_eBounds != BOUNDS_KNOWN)
            return;
        if (!std::isfinite(flHeading))
        {
            m_eBounds = BOUNDS_UNORDERED;
            return;
        }
        m_flLeast = std::min(m_flLeast, flHeading);
        m_flGreatest = std::max(m_flGreatest, flHeading);
    }

    void FindBounds() const
    {
        const float* pFirst = Data();
        m_eBounds = BOUNDS_UNORDERED;
        if (!std::all_of(pFirst, pFirst + m_nCount, [](float f) { return std::isfinite(f); }))
            return;
        const auto [pLeast, pGreatest] = std::minmax_element(pFirst, pFirst + m_nCount);
        m_flLeast = *pLeast;
        m_flGreatest = *pGreatest;
        m_eBounds = BOUNDS_KNOWN;
    }

    float m_afInPlace[IN_PLACE] = {};
    int m_nCount = 0;
    mutable float m_flLeast = 0.0f;
    mutable float m_flGreatest = 0.0f;
    mutable EBounds m_eBounds = BOUNDS_UNKNOWN;
    std::unique_ptr<std::vector<float>> m_pMore;
};
