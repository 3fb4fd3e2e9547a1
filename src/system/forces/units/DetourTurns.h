#pragma once
// CDetourTurns: the turns a blocked soldier's detour search tries, by growing multiples of one
// angle, each to the left and then to the right. Every search of a battle turns by the same few
// angles, so their cosines and sines are taken once, for as long as the angle and the multiples
// stay. A turn is worked out with the sums of RotateAroundZ, so it gives the same bits.

#include "system/foundation/math/TurnAroundZ.h"
#include "system/foundation/math/Vector.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CDetourTurns
{
public:
    // No more multiples than this are kept: the constants come from files.
    static constexpr int MOST_KEPT = 64;

    // The turns by +k and then -k times the angle, for k from nFirst to nLast in turn (none
    // when nFirst is past nLast); null for more multiples than are kept.
    const std::vector<CTurnAroundZ>* For(float flAngle, int nFirst, int nLast)
    {
        if (nFirst <= nLast && static_cast<long long>(nLast) - nFirst >= MOST_KEPT)
            return nullptr;
        const std::uint32_t nAngle = BitsOf(flAngle);
        if (!m_bMade || nAngle != m_nAngle || nFirst != m_nFirst || nLast != m_nLast)
            Make(flAngle, nFirst, nLast);
        return &m_aTurns;
    }

private:
    static std::uint32_t BitsOf(float f)
    {
        std::uint32_t n = 0;
        std::memcpy(&n, &f, sizeof(n));
        return n;
    }

    void Make(float flAngle, int nFirst, int nLast)
    {
        m_aTurns.clear();
        for (long long k = nFirst; k <= nLast; ++k)
            for (const float flSign : {1.0f, -1.0f})
                // The angle as the search has always formed it.
                m_aTurns.emplace_back(flSign * static_cast<float>(k) * flAngle);
        m_nAngle = BitsOf(flAngle);
        m_nFirst = nFirst;
        m_nLast = nLast;
        m_bMade = true;
    }

    std::vector<CTurnAroundZ> m_aTurns;
    std::uint32_t m_nAngle = 0;
    int m_nFirst = 0;
    int m_nLast = 0;
    bool m_bMade = false;
};
