#pragma once
// CRing: the last N values of a type, newest first; its users average it for smoothed rates.

template <typename TYPE, int N> class CRing
{
public:
    static_assert(N > 0, "a ring holds at least one value");

    void Push(const TYPE& value)
    {
        // The head stays below the capacity: a step past the last place wraps to the first.
        m_nHead = m_nHead == N - 1 ? 0 : m_nHead + 1;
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

    // Hands the values to the visitor newest first, as GetAt(0) to GetAt(GetCount() - 1) give
    // them: the run from the head down to the buffer's start, then the wrapped one from its end.
    template <typename VISITOR> void VisitNewestFirst(VISITOR&& visit) const
    {
        const int nFirst = m_nCount < m_nHead + 1 ? m_nCount : m_nHead + 1;
        for (int i = m_nHead; i > m_nHead - nFirst; --i)
            visit(m_aBuffer[i]);
        for (int i = N - 1; i > N - 1 - (m_nCount - nFirst); --i)
            visit(m_aBuffer[i]);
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
