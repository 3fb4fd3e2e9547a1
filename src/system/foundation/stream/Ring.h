#pragma once
// CRing: the last N values of a type, newest first; its users average it for smoothed rates.

#include <memory>
#include <new>

template <typename TYPE, int N> class CRing
{
public:
    CRing() : m_pBuffer(new (std::nothrow) TYPE[N]()), m_nCapacity(m_pBuffer ? N : 0) {}
    virtual ~CRing() = default;

    void Push(const TYPE& value)
    {
        if (m_nCapacity == 0)
            return;
        m_nHead = (m_nHead + 1) % m_nCapacity;
        if (m_nCount < m_nCapacity)
            ++m_nCount;
        m_pBuffer[m_nHead] = value;
    }

    // The value i steps back from the newest (0 is the newest); a zero value outside the ring.
    TYPE GetAt(int i) const
    {
        if (i < 0 || i >= m_nCapacity)
            return TYPE{};
        // The head and i are both below the capacity: one wrap at most, and no division.
        const int nPos = m_nHead - i;
        return m_pBuffer[nPos < 0 ? nPos + m_nCapacity : nPos];
    }

    // Empties the ring; its capacity stays.
    void RemoveAll()
    {
        m_nCount = 0;
        m_nHead = 0;
    }

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }

private:
    std::unique_ptr<TYPE[]> m_pBuffer;
    int m_nCapacity;
    int m_nCount = 0;
    int m_nHead = 0;
};
