#pragma once
// CRing: the last N values of a type, newest first; its users average it for smoothed rates.

#include <cstring>
#include <type_traits>
#include <utility>

template <typename TYPE, int N> class CRing
{
public:
    static_assert(N > 0, "a ring holds at least one value");
    static_assert(std::is_trivially_copyable_v<TYPE>, "a push moves the older values as bytes");

    // The buffer is kept newest first: a push moves the older values one place on, so a reader
    // walks it straight, with no head to wrap.
    void Push(const TYPE& value)
    {
        if constexpr (N > 1)
        {
            // Through a copy, so the move is whole loads then whole stores, with no library call.
            unsigned char aOlder[(N - 1) * sizeof(TYPE)];
            std::memcpy(aOlder, m_aBuffer, sizeof aOlder);
            std::memcpy(m_aBuffer + 1, aOlder, sizeof aOlder);
        }
        m_aBuffer[0] = value;
        m_nCount = m_nCount < N ? m_nCount + 1 : N;
    }

    // The value i steps back from the newest (0 is the newest); a zero value outside the ring.
    TYPE GetAt(int i) const
    {
        if (i < 0 || i >= N)
            return TYPE{};
        return m_aBuffer[i];
    }

    // Hands the values to the visitor newest first, as GetAt(0) to GetAt(GetCount() - 1) give
    // them. A full ring, the common case, is visited with no loop test.
    template <typename VISITOR> void VisitNewestFirst(VISITOR&& visit) const
    {
        if (m_nCount == N)
        {
            VisitFirst(visit, std::make_integer_sequence<int, N>{});
            return;
        }
        for (int i = 0; i < m_nCount; ++i)
            visit(m_aBuffer[i]);
    }

    // Empties the ring; its capacity stays.
    void RemoveAll() { m_nCount = 0; }

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return N; }

private:
    template <typename VISITOR, int... I> void VisitFirst(VISITOR& visit, std::integer_sequence<int, I...>) const
    {
        (visit(m_aBuffer[I]), ...);
    }

    // In place: the rings are read every step, and a buffer of their own would be one more
    // place in memory to fetch.
    TYPE m_aBuffer[N] = {};
    int m_nCount = 0;
};
