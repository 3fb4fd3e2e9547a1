#pragma once
// CAtan2Memo: the simulation's atan2 of the last pair asked for, kept. A soldier who holds his
// heading, or faces his form's unchanged direction, asks for the same pair step after step.
// The pair is compared by its bits, so signed zeros and NaNs give exactly what the function
// gives them.

#include "system/foundation/math/Transcendental.h"

#include <cstdint>
#include <cstring>

class CAtan2Memo
{
public:
    float Get(float y, float x)
    {
        const std::uint32_t nY = BitsOf(y);
        const std::uint32_t nX = BitsOf(x);
        if (nY != m_nY || nX != m_nX)
        {
            m_fAngle = SimMath::atan2(y, x);
            m_nY = nY;
            m_nX = nX;
        }
        return m_fAngle;
    }
    // The same, where an answer is kept for the pair the memo holds: a new pair ends it.
    float Get(float y, float x, bool& fKeptForPair)
    {
        if (!Holds(y, x))
        {
            m_fAngle = SimMath::atan2(y, x);
            m_nY = BitsOf(y);
            m_nX = BitsOf(x);
            fKeptForPair = false;
        }
        return m_fAngle;
    }
    bool Holds(float y, float x) const { return BitsOf(y) == m_nY && BitsOf(x) == m_nX; }

private:
    static std::uint32_t BitsOf(float f)
    {
        std::uint32_t n = 0;
        std::memcpy(&n, &f, sizeof(n));
        return n;
    }

    // atan2(+0, +0) is +0, so the memo starts with a true pair.
    std::uint32_t m_nY = 0;
    std::uint32_t m_nX = 0;
    float m_fAngle = 0.0f;
};
