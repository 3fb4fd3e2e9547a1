#pragma once
// CKeptHeadings: the headings of a soldier's last steps, oldest first. The move step reads and
// writes them at every step, so the usual few lie in place in the soldier's record, on a line
// the step reads anyway; a longer list (a larger count in the constants, or a loaded one) moves
// to the heap, with the same order and values.

#include <algorithm>
#include <cstring>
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
    }

private:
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
            // The step's own case, one in and one out: the whole array moves down by one, a
            // move of fixed size made in place of a call; what lies past the count is unread.
            float afMoved[IN_PLACE - 1];
            std::memcpy(afMoved, m_afInPlace + 1, sizeof(afMoved));
            std::memcpy(m_afInPlace, afMoved, sizeof(afMoved));
        }
        else
            std::copy(m_afInPlace + nDrop, m_afInPlace + m_nCount, m_afInPlace);
        m_nCount -= nDrop;
    }

    float m_afInPlace[IN_PLACE] = {};
    int m_nCount = 0;
    std::unique_ptr<std::vector<float>> m_pMore;
};
