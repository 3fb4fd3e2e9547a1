#pragma once
// CRing: the last N values of a type, newest first; its users average it for smoothed rates.

template <typename TYPE, int N> class CRing
{
public:
    static_assert(N > 0, "a ring holds at least one value");

    void Push(const TYPE& value)
    {
        m_nHead = (m_nHead + 1) % N;
        if (m_nCount < N)
            ++m_nCount;
        m_aBuffer[m_nHead] = value;
    }

    // The value i steps back from the newest (0 is the newest); a zero value outside the ring.
    TYPE GetAt(int i) const
    {
        if (i < 0 || i >= N)
            return TYPE{};
        // The head and i are both below the capacity: one wrap at most, and no division.
        const int nPos = m_nHead - i;
        return m_aBuffer[nPos < 0 ? nPos + N : nPos];
    }

    // Empties the ring; its capacity stays.
    void RemoveAll()
    {
        m_nCount = 0;
        m_nHead = 0;
    }

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return N; }

private:
    // In place: the rings are read every step, and a buffer of their own would be one more
    // place in memory to fetch.
    TYPE m_aBuffer[N] = {};
    int m_nCount = 0;
    int m_nHead = 0;
};
