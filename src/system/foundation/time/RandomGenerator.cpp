/*
 * Draws pseudo-random numbers from separate 32-bit states, kept in a map by channel number. The
 * ranged draws check their bounds, then scale a fraction made from Next, which steps the channel's
 * state. SeedAll gives channels 0 to 5 one state and notes it in m_nLevelSeed, from which
 * RestartSimulationChannel later rewinds channel 0. Serialize writes the map and, on loading,
 * replaces it as a whole.
 */
#include "system/foundation/time/RandomGenerator.h"

#include "platform/win32/Time.h"

#include <utility>

namespace
{
constexpr DWORD LCG_MULTIPLIER = 214013u;
constexpr DWORD LCG_INCREMENT = 2531011u;

// The state's bytes, least significant first, whatever the host's byte order.
void StateToBytes(DWORD nState, BYTE (&aBytes)[4])
{
    for (int i = 0; i < 4; ++i)
        aBytes[i] = static_cast<BYTE>(nState >> (8 * i));
}

DWORD StateFromBytes(const BYTE (&aBytes)[4])
{
    DWORD nState = 0;
    // The widening to DWORD comes before the shift: a byte of 0x80 or more, promoted to a signed
    // int, would not fit after a shift by 24.
    for (int i = 0; i < 4; ++i)
        nState |= static_cast<DWORD>(aBytes[i]) << (8 * i);
    return nState;
}
} // namespace

CRandomGenerator& CRandomGenerator::GetInstance()
{
    static CRandomGenerator instance;
    return instance;
}

CRandomGenerator::CRandomGenerator()
{
    SeedAll(static_cast<int>(GetSystemClock().GetCalendarSeconds()));
}

int CRandomGenerator::Next(BYTE nChannel)
{
    const auto it = m_channels.find(nChannel);
    if (it == m_channels.end())
        return 0;
    // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on. From state 0 the new
    // state is 2531011, and its bits 16 to 30 give 38.
    it->second = it->second * LCG_MULTIPLIER + LCG_INCREMENT;
    return static_cast<int>((it->second >> 16) & 0x7FFFu);
}

void CRandomGenerator::SetSeed(BYTE nChannel, int nState)
{
    m_channels[nChannel] = static_cast<DWORD>(nState);
}

void CRandomGenerator::Restart()
{
    // SeedAll only overwrites channels 0 to 5, so the map has to be emptied first for the others
    // to go.
    m_channels.clear();
    SeedAll(0);
}

void CRandomGenerator::SeedAll(int nState)
{
    for (BYTE nChannel = 0; nChannel < CHANNEL_COUNT; ++nChannel)
        SetSeed(nChannel, nState);
    m_nLevelSeed = static_cast<DWORD>(nState);
}

void CRandomGenerator::RestartSimulationChannel()
{
    SetSeed(RANDOM_SIMULATION, static_cast<int>(m_nLevelSeed));
}

int CRandomGenerator::GetState(BYTE nChannel) const
{
    const auto it = m_channels.find(nChannel);
    return it == m_channels.end() ? 0 : static_cast<int>(it->second);
}

int CRandomGenerator::RandInt(BYTE nChannel, int n, const char*, int)
{
    if (n <= 0)
        return 0;
    // The fraction stays below 1, so the result is 0 to n - 1: a draw of 16384 is 0.5 and gives 5
    // for n = 10, the top draw 32767 gives 9.
    return static_cast<int>(n * NextFraction(nChannel));
}

int CRandomGenerator::RandRange(BYTE nChannel, int a, int b, const char*, int)
{
    if (a == b)
        return a;
    if (a > b)
        std::swap(a, b);
    // The span is taken in double: b - a overflows an int for bounds of opposite extremes.
    const double fSpan = static_cast<double>(b) - static_cast<double>(a);
    // With bounds 5 and 8, a fraction of 0.5 gives 1.5 + 5 = 6.5, cut to 6.
    return static_cast<int>(fSpan * NextFraction(nChannel) + a);
}

UINT CRandomGenerator::RandUInt(BYTE nChannel, UINT n, const char*, int)
{
    if (n == 0)
        return 0;
    return static_cast<UINT>(NextFraction(nChannel) * n);
}

float CRandomGenerator::RandFloat(BYTE nChannel, float x, const char*, int)
{
    // The negated test also turns away NaN, for which x <= 0 would be false.
    if (!(x > 0.0f))
        return 0.0f;
    return static_cast<float>(x * NextFraction(nChannel));
}

float CRandomGenerator::RandFloatRange(BYTE nChannel, float a, float b, const char*, int)
{
    if (a == b)
        return a;
    if (a > b)
        std::swap(a, b);
    return static_cast<float>(a + (static_cast<double>(b) - a) * NextFraction(nChannel));
}

void CRandomGenerator::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutUInt(static_cast<UINT>(m_channels.size()));
        for (const auto& [nChannel, nState] : m_channels)
        {
            BYTE aState[4];
            StateToBytes(nState, aState);
            buffer.PutBlock(&nChannel, 1);
            buffer.PutBlock(aState, 4);
        }
        return;
    }
    // The channels are read into a copy first: a truncated or garbled stream fails with this
    // file's line and leaves the generator as it was.
    GuardSerialize(__FILE__, "CRandomGenerator::Serialize",
                   [&]
                   {
                       std::map<BYTE, DWORD> channels;
                       UINT nCount = 0;
                       if (!buffer.GetUInt(nCount))
                           throw static_cast<int>(__LINE__);
                       for (UINT i = 0; i < nCount; ++i)
                       {
                           BYTE nChannel = 0;
                           BYTE aState[4] = {};
                           if (!buffer.GetBlock(&nChannel, 1) || !buffer.GetBlock(aState, 4))
                               throw static_cast<int>(__LINE__);
                           channels[nChannel] = StateFromBytes(aState);
                       }
                       // Channels the stream did not name are gone after this.
                       m_channels = std::move(channels);
                   });
}
