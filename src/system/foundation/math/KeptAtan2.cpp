#include "system/foundation/math/KeptAtan2.h"

#include "system/foundation/math/Transcendental.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr int KEPT_BITS = 12;

// A pair by the bits of y, then x, with its angle. The zero pair is +0's pair, whose angle is +0,
// so an empty table answers every pair it holds truly.
struct SKeptAngle
{
    std::uint64_t nPair = 0;
    float fAngle = 0.0f;
};

using CKeptAngles = std::array<SKeptAngle, std::size_t{1} << KEPT_BITS>;

// Per thread, so that no lock is needed; it is the same answer on every thread.
thread_local constinit CKeptAngles tKeptAngles{};

// An empty table, only ever read: each thread's look-ups start there, and its first pair not
// found there moves them to its own table.
constinit CKeptAngles gNoAngles{};

// The thread's tables reached through a pointer at a fixed offset from the thread's base, so that
// a look-up calls nothing and saves no registers; the tables themselves may lie wherever the
// thread's storage is made, as in a library loaded late.
[[gnu::tls_model("initial-exec")]] thread_local constinit CKeptAngles* tpKeptAngles = &gNoAngles;

std::uint64_t PairOf(float y, float x)
{
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(y)) << 32) | std::bit_cast<std::uint32_t>(x);
}

std::size_t PlaceOf(std::uint64_t nPair)
{
    return static_cast<std::size_t>((nPair * 0x9E3779B97F4A7C15ull) >> (64 - KEPT_BITS));
}

// The thread's own table, reached once: where a library's thread storage lies is asked by a call.
[[gnu::noinline]] CKeptAngles* OwnAngles()
{
    tpKeptAngles = &tKeptAngles;
    return tpKeptAngles;
}

// The function asked for the pair and its answer kept in the thread's own table. Out of line and
// handed the pair's bits alone, so that a kept answer's path saves no registers.
[[gnu::noinline]] float KeepAngle(std::uint64_t nPair)
{
    CKeptAngles* pAngles = tpKeptAngles;
    if (pAngles == &gNoAngles) [[unlikely]]
        pAngles = OwnAngles();
    SKeptAngle& kept = (*pAngles)[PlaceOf(nPair)];
    kept.nPair = nPair;
    kept.fAngle = SimAtan2f(std::bit_cast<float>(static_cast<std::uint32_t>(nPair >> 32)),
                            std::bit_cast<float>(static_cast<std::uint32_t>(nPair)));
    return kept.fAngle;
}
} // namespace

float KeptAtan2f(float y, float x)
{
    const std::uint64_t nPair = PairOf(y, x);
    const SKeptAngle& kept = (*tpKeptAngles)[PlaceOf(nPair)];
    if (kept.nPair != nPair)
        return KeepAngle(nPair);
    return kept.fAngle;
}
