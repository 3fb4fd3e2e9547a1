/* Every input is computed from its index with integer and IEEE operations alone, so that every
   build forms the same table. */

#include "TranscendentalTable.h"

#include "system/foundation/math/Transcendental.h"

#include <string.h>

// Turns an index into a fixed test input for the one-argument and two-argument functions, and
// folds the bits of the results into one 64-bit hash. Each table is a row of blocks laid end to
// end: a lookup compares the index with a block's size, then subtracts that size before trying the
// next block. No table is stored whole or keeps state, so an index gives its value in whatever
// order the caller asks. TableResultHash chains the three hash passes, each starting from the hash
// the last one returned, so both block order and call order count in the final value.
static double FromBits(uint64_t u)
{
    double x;
    memcpy(&x, &u, sizeof x);
    return x;
}

static uint64_t BitsOfDouble(double x)
{
    uint64_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}

static float FromFloatBits(uint32_t u)
{
    float x;
    memcpy(&x, &u, sizeof x);
    return x;
}

static uint32_t BitsOfFloat(float x)
{
    uint32_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}

// Unsigned 64-bit arithmetic wraps by definition, so a seed gives the same bits on each build.
// There is no running state: neighbouring seeds such as i and i + 1 give unrelated values without
// a sequence to replay.
static uint64_t Mix(uint64_t z)
{
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

/* A double in [0, 1) from 53 mixed bits. */
static double UnitOf(uint64_t seed)
{
    // Dropping 11 bits leaves 53, which a double holds exactly; the largest result is 1 - 2^-53,
    // so 1.0 is not reached.
    return (double)(Mix(seed) >> 11) * 0x1p-53;
}

// Adding an entry lengthens the unary table, which shifts the later indices and also changes which
// inputs TablePair draws, so the pinned hash changes with it.
static const uint64_t kSpecials[] = {
    0x0000000000000000ULL, 0x8000000000000000ULL, 0x0000000000000001ULL, 0x8000000000000001ULL,
    0x000fffffffffffffULL, 0x800fffffffffffffULL, 0x0010000000000000ULL, 0x8010000000000000ULL,
    0x7fefffffffffffffULL, 0xffefffffffffffffULL, 0x7ff0000000000000ULL, 0xfff0000000000000ULL,
    0x7ff8000000000000ULL, 0x3ff0000000000000ULL, 0xbff0000000000000ULL, 0x3fe0000000000000ULL,
    0xbfe0000000000000ULL, 0x4000000000000000ULL, 0xc000000000000000ULL,
};
static const uint64_t kMantissas[4] = {0x0ULL, 0x8000000000000ULL, 0x5555555555555ULL, 0xfffffffffffffULL};
enum
{
    kSpecialCount = (int)(sizeof kSpecials / sizeof kSpecials[0]),
    // 683 exponents in steps of 3 run from 0 to 2046, stopping just short of 2047, the exponent of
    // infinities and NaNs; each takes 4 mantissas and 2 signs.
    kSweepCount = 683 * 4 * 2,
    kLinearCount = 1025,
    // 129 small multiples, 56 powers of two and 34 of the form 3 * 2^n + 1; the limits 129 and 185
    // in QuarterPiMultiple must agree with these parts.
    kQuarterPiKCount = 129 + 56 + 34,
    kQuarterPiCount = kQuarterPiKCount * 7,
    kRandomCount = 2000,
    kFloatSweepCount = 255 * 4 * 2,
    kFloatQuarterPiKCount = 129 + 24,
    kFloatQuarterPiCount = kFloatQuarterPiKCount * 7,
    kGridSize = 25,
    kGridCount = kGridSize * kGridSize,
    kRandomPairCount = 2000,
    kPowPairCount = 1000,
    kNegativePowCount = 300,
    kNearOnePowCount = 200,
};
static const double kQuarterPi = 0x1.921fb54442d18p-1;

static double QuarterPiMultiple(int k)
{
    // k = 0 to 128 gives -64 to 64 quarter turns of pi/4, with exact zero at k = 64.
    if (k < 129)
        return (double)(k - 64) * kQuarterPi;
    // The power of two is built straight in the exponent field: k = 129 gives 2^7 and k = 184
    // gives 2^62.
    if (k < 129 + 56)
        return FromBits((uint64_t)(k - 129 + 7 + 1023) << 52) * kQuarterPi;
    // These multiples are odd, from 385 at k = 185 up to 3 * 2^40 + 1 at k = 218, so they test
    // argument reduction at large odd multiples of pi/4.
    return (3.0 * FromBits((uint64_t)(k - 185 + 7 + 1023) << 52) + 1.0) * kQuarterPi;
}

/* x moved by `steps` representable doubles (x finite and nonzero). */
static double Neighbour(double x, int steps)
{
    // Adjacent doubles of one sign have adjacent bit patterns, so adding to the bits moves away
    // from zero for either sign. From zero a negative step would wrap round to a NaN pattern,
    // which is why zero is excluded.
    uint64_t u = BitsOfDouble(x);
    return FromBits(steps >= 0 ? u + (uint64_t)steps : u - (uint64_t)(-steps));
}

int TableUnaryCount(void)
{
    return kSpecialCount + kSweepCount + kLinearCount + kQuarterPiCount + kRandomCount;
}

double TableUnary(int i)
{
    if (i < kSpecialCount)
        return FromBits(kSpecials[i]);
    i -= kSpecialCount;
    if (i < kSweepCount)
    {
        // The index is split as sign, mantissa, exponent from the lowest digit up: i = 13 gives
        // the negative sign, mantissa 2 and exponent 3.
        uint64_t exponent = (uint64_t)(i / 8) * 3, sign = (uint64_t)(i % 2) << 63;
        return FromBits(sign | (exponent << 52) | kMantissas[(i / 2) % 4]);
    }
    i -= kSweepCount;
    // Steps of 1/32 from -16 to just over 16, each nudged by 0 to 6 times 1/1024 so that the
    // points do not all fall on round binary fractions.
    if (i < kLinearCount)
        return (double)(i - 512) * 0.03125 + 0.0009765625 * (double)(i % 7);
    i -= kLinearCount;
    if (i < kQuarterPiCount)
    {
        double x = QuarterPiMultiple(i / 7);
        // Seven inputs surround each multiple, from 3 steps below its bit pattern to 3 above. Zero
        // has no such lower neighbours, so it takes +0 and the six smallest positive subnormals
        // instead.
        return x == 0.0 ? FromBits((uint64_t)(i % 7)) : Neighbour(x, i % 7 - 3);
    }
    i -= kQuarterPiCount;
    // Raw mixed bits rather than a scaled fraction, so the inputs spread over the whole exponent
    // range and may include NaNs.
    return FromBits(Mix((uint64_t)i + 1000003ULL));
}

static float FloatQuarterPiMultiple(int k)
{
    if (k < 129)
        return (float)((double)(k - 64) * kQuarterPi);
    return (float)(FromBits((uint64_t)(k - 129 + 7 + 1023) << 52) * kQuarterPi);
}

int TableUnaryFloatCount(void)
{
    return TableUnaryCount() + kFloatSweepCount + kFloatQuarterPiCount + kRandomCount;
}

float TableUnaryFloat(int i)
{
    // The double table comes first, narrowed to float: values too large become infinities and very
    // small ones become zeros or subnormals.
    if (i < TableUnaryCount())
        return (float)TableUnary(i);
    i -= TableUnaryCount();
    if (i < kFloatSweepCount)
    {
        static const uint32_t kFloatMantissas[4] = {0x0U, 0x400000U, 0x2aaaaaU, 0x7fffffU};
        // Here each exponent from 0 to 254 is taken, as a float has few enough; 255 would be
        // infinity or NaN.
        uint32_t exponent = (uint32_t)(i / 8), sign = (uint32_t)(i % 2) << 31;
        return FromFloatBits(sign | (exponent << 23) | kFloatMantissas[(i / 2) % 4]);
    }
    i -= kFloatSweepCount;
    if (i < kFloatQuarterPiCount)
    {
        float x = FloatQuarterPiMultiple(i / 7);
        int steps = i % 7 - 3;
        if (x == 0.0f)
            return FromFloatBits((uint32_t)(i % 7));
        return FromFloatBits(steps >= 0 ? BitsOfFloat(x) + (uint32_t)steps
                                        : BitsOfFloat(x) - (uint32_t)(-steps));
    }
    i -= kFloatQuarterPiCount;
    return FromFloatBits((uint32_t)(Mix((uint64_t)i + 2000003ULL) >> 32));
}

/* Every sign and axis of atan2, every special case of pow and hypot. */
static const double kGrid[kGridSize] = {
    0.0,
    -0.0,
    0x1p-1074,
    -0x1p-1074,
    0.5,
    -0.5,
    1.0,
    -1.0,
    1.5,
    -1.5,
    2.0,
    -2.0,
    3.0,
    -3.0,
    10.5,
    -10.5,
    1e-300,
    -1e-300,
    1e300,
    -1e300,
    0x1.fffffffffffffp+1023,
    -0x1.fffffffffffffp+1023,
    1.0 / 0.0,
    -1.0 / 0.0,
    0.0,
};

static double GridValue(int i)
{
    // The last slot yields a quiet NaN built from its bits; the 0.0 stored there in kGrid only
    // fills the place and is not read.
    return i == kGridSize - 1 ? FromBits(0x7ff8000000000000ULL) : kGrid[i];
}

int TablePairCount(void)
{
    return kGridCount + kRandomPairCount + kPowPairCount + kNegativePowCount + kNearOnePowCount;
}

void TablePair(int i, double* pA, double* pB)
{
    // Row and column of the grid: i = 27 pairs entry 1, -0.0, with entry 2, 2^-1074.
    if (i < kGridCount)
    {
        *pA = GridValue(i / kGridSize);
        *pB = GridValue(i % kGridSize);
        return;
    }
    i -= kGridCount;
    // Seeds 2i + 5 and 2i + 6 never repeat between pairs, and the remainder keeps both picks
    // inside the unary table.
    if (i < kRandomPairCount)
    {
        *pA = TableUnary((int)(Mix((uint64_t)i * 2 + 5) % (uint64_t)TableUnaryCount()));
        *pB = TableUnary((int)(Mix((uint64_t)i * 2 + 6) % (uint64_t)TableUnaryCount()));
        return;
    }
    i -= kRandomPairCount;
    if (i < kPowPairCount)
    {
        *pA = 4.0 * UnitOf((uint64_t)i * 2 + 3000001ULL);
        *pB = 400.0 * UnitOf((uint64_t)i * 2 + 3000002ULL) - 200.0;
        return;
    }
    i -= kPowPairCount;
    // A negative base needs a whole exponent to have a real power, so the exponents are the
    // integers -40 to 40.
    if (i < kNegativePowCount)
    {
        *pA = -4.0 * UnitOf((uint64_t)i + 4000001ULL);
        *pB = (double)(i % 81 - 40);
        return;
    }
    // The base lies 1 to 10 doubles from 1.0, skipping 1.0 itself, and the exponent is 2^40 to
    // 2^52 with either sign. At i = 179 the base is 1 + 10 * 2^-52 and the exponent 2^52, so the
    // power is near e^10 and a tiny error in the logarithm would show.
    i -= kNegativePowCount;
    *pA = Neighbour(1.0, i % 20 - 10 + (i % 20 >= 10 ? 1 : 0));
    *pB = (i % 40 < 20 ? 1.0 : -1.0) * FromBits((uint64_t)(1023 + 40 + i / 40 * 3) << 52);
}

static uint64_t HashBits(uint64_t hash, uint64_t bits, int bytes)
{
    int b;
    for (b = 0; b < bytes; ++b)
    {
        // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's
        // byte order.
        hash ^= (bits >> (8 * b)) & 0xff;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

static uint64_t HashDouble(uint64_t hash, double x)
{
    return HashBits(hash, BitsOfDouble(x), 8);
}

static uint64_t HashFloat(uint64_t hash, float x)
{
    return HashBits(hash, BitsOfFloat(x), 4);
}

static uint64_t HashUnary(uint64_t h)
{
    int i;
    for (i = 0; i < TableUnaryCount(); ++i)
    {
        double x = TableUnary(i), s, c;
        // The pair's sine and cosine are hashed besides those of the single functions, so a change
        // in either route shows. NaN results enter with their sign and payload bits too.
        SimSincos(x, &s, &c);
        h = HashDouble(h, SimSin(x));
        h = HashDouble(h, SimCos(x));
        h = HashDouble(HashDouble(h, s), c);
        h = HashDouble(h, SimTan(x));
        h = HashDouble(h, SimAsin(x));
        h = HashDouble(h, SimAcos(x));
        h = HashDouble(h, SimAtan(x));
        h = HashDouble(h, SimExp(x));
        h = HashDouble(h, SimLog(x));
    }
    return h;
}

static uint64_t HashUnaryFloat(uint64_t h)
{
    int i;
    for (i = 0; i < TableUnaryFloatCount(); ++i)
    {
        float x = TableUnaryFloat(i), s, c;
        SimSincosf(x, &s, &c);
        h = HashFloat(h, SimSinf(x));
        h = HashFloat(h, SimCosf(x));
        h = HashFloat(HashFloat(h, s), c);
        h = HashFloat(h, SimTanf(x));
        h = HashFloat(h, SimAsinf(x));
        h = HashFloat(h, SimAcosf(x));
        h = HashFloat(h, SimAtanf(x));
        h = HashFloat(h, SimExpf(x));
        h = HashFloat(h, SimLogf(x));
    }
    return h;
}

static uint64_t HashPairs(uint64_t h)
{
    int i;
    for (i = 0; i < TablePairCount(); ++i)
    {
        double a, b;
        float fa, fb;
        TablePair(i, &a, &b);
        // Narrowing happens once, before the float calls; a base close to 1.0 from the last block
        // becomes exactly 1.0f here.
        fa = (float)a;
        fb = (float)b;
        h = HashDouble(h, SimAtan2(a, b));
        h = HashDouble(h, SimPow(a, b));
        h = HashDouble(h, SimHypot(a, b));
        h = HashFloat(h, SimAtan2f(fa, fb));
        h = HashFloat(h, SimPowf(fa, fb));
        h = HashFloat(h, SimHypotf(fa, fb));
    }
    return h;
}

uint64_t TableResultHash(void)
{
    return HashPairs(HashUnaryFloat(HashUnary(0xcbf29ce484222325ULL)));
}
