/* Built with musl-gcc as a static program: replays the transcendental calls that a battle made in
   the glibc build and compares every result's bits with the recorded ones. Exits 0 when all agree.
   Usage: replay_calls FILE */

#include "CallRecord.h"
#include "system/foundation/math/Transcendental.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Builds the value from the highest byte, p[7], down to p[0], so a little-endian record reads the
   same whatever the byte order of the machine. */
static uint64_t ReadBits(const unsigned char* p)
{
    uint64_t v = 0;
    int i;
    for (i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

/* The cast keeps the low 32 bits, where a record holds a float. The bytes are copied with memcpy
   because reading them through a cast pointer would break C's aliasing rules. */
static float AsFloat(uint64_t bits)
{
    uint32_t low = (uint32_t)bits;
    float f;
    memcpy(&f, &low, sizeof f);
    return f;
}

static double AsDouble(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

/* Widening the unsigned value leaves the upper 32 bits zero, so main can compare all 64 bits with
   the recorded ones. */
static uint64_t FloatBits(float f)
{
    uint32_t low;
    memcpy(&low, &f, sizeof low);
    return low;
}

static uint64_t DoubleBits(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits;
}

/* The results of one call, as bits. */
static int Replay(int kind, uint64_t a, uint64_t b, uint64_t* pFirst, uint64_t* pSecond)
{
    /* The arguments are read in both widths before the kind is looked at; each case uses the pair
       that fits its function, and the one-argument functions leave the second unused. */
    float fa = AsFloat(a), fb = AsFloat(b), fs, fc;
    double da = AsDouble(a), db = AsDouble(b), ds, dc;
    *pSecond = 0;
    /* Functions with one result leave the second at 0, so their record must hold 0 there as well
       to count as agreeing. */
    switch (kind)
    {
    case CALL_SINF:
        *pFirst = FloatBits(SimSinf(fa));
        break;
    case CALL_COSF:
        *pFirst = FloatBits(SimCosf(fa));
        break;
    case CALL_SINCOSF:
        SimSincosf(fa, &fs, &fc);
        *pFirst = FloatBits(fs);
        *pSecond = FloatBits(fc);
        break;
    case CALL_TANF:
        *pFirst = FloatBits(SimTanf(fa));
        break;
    case CALL_ASINF:
        *pFirst = FloatBits(SimAsinf(fa));
        break;
    case CALL_ACOSF:
        *pFirst = FloatBits(SimAcosf(fa));
        break;
    case CALL_ATANF:
        *pFirst = FloatBits(SimAtanf(fa));
        break;
    case CALL_ATAN2F:
        *pFirst = FloatBits(SimAtan2f(fa, fb));
        break;
    case CALL_EXPF:
        *pFirst = FloatBits(SimExpf(fa));
        break;
    case CALL_LOGF:
        *pFirst = FloatBits(SimLogf(fa));
        break;
    case CALL_POWF:
        *pFirst = FloatBits(SimPowf(fa, fb));
        break;
    case CALL_HYPOTF:
        *pFirst = FloatBits(SimHypotf(fa, fb));
        break;
    case CALL_SIN:
        *pFirst = DoubleBits(SimSin(da));
        break;
    case CALL_COS:
        *pFirst = DoubleBits(SimCos(da));
        break;
    case CALL_SINCOS:
        SimSincos(da, &ds, &dc);
        *pFirst = DoubleBits(ds);
        *pSecond = DoubleBits(dc);
        break;
    case CALL_TAN:
        *pFirst = DoubleBits(SimTan(da));
        break;
    case CALL_ASIN:
        *pFirst = DoubleBits(SimAsin(da));
        break;
    case CALL_ACOS:
        *pFirst = DoubleBits(SimAcos(da));
        break;
    case CALL_ATAN:
        *pFirst = DoubleBits(SimAtan(da));
        break;
    case CALL_ATAN2:
        *pFirst = DoubleBits(SimAtan2(da, db));
        break;
    case CALL_EXP:
        *pFirst = DoubleBits(SimExp(da));
        break;
    case CALL_LOG:
        *pFirst = DoubleBits(SimLog(da));
        break;
    case CALL_POW:
        *pFirst = DoubleBits(SimPow(da, db));
        break;
    case CALL_HYPOT:
        *pFirst = DoubleBits(SimHypot(da, db));
        break;
    default:
        /* An unknown kind leaves *pFirst unset, so the caller must not read it after a 0. */
        return 0;
    }
    return 1;
}

/* A record is laid out as the kind in byte 0, the arguments at 1 and 9 and the results at 17 and
   25, each of 8 bytes: 1 + 4 * 8 = 33. The exit code is 1 for differing or absent calls and 2 for
   a bad argument, file or kind. */
int main(int argc, char** argv)
{
    /* Indexed by the CALL_ values, so a name must stand at the same place as its constant in the
       enum. */
    static const char* const kNames[CALL_KINDS] = {"sinf",  "cosf",   "sincosf", "tanf", "asinf", "acosf",
                                                   "atanf", "atan2f", "expf",    "logf", "powf",  "hypotf",
                                                   "sin",   "cos",    "sincos",  "tan",  "asin",  "acos",
                                                   "atan",  "atan2",  "exp",     "log",  "pow",   "hypot"};
    unsigned long calls[CALL_KINDS] = {0}, differ[CALL_KINDS] = {0}, total = 0, wrong = 0;
    unsigned char record[CALL_RECORD_BYTES];
    FILE* pFile;
    int k;
    /* The count is tested first, so argv[1] is opened only when there is exactly one argument. */
    if (argc != 2 || (pFile = fopen(argv[1], "rb")) == NULL)
    {
        fprintf(stderr, "usage: %s FILE (a readable record of calls)\n", argv[0]);
        return 2;
    }
    /* Only whole records are replayed; the first short read ends the loop. */
    while (fread(record, 1, sizeof record, pFile) == sizeof record)
    {
        uint64_t first, second;
        /* An unsigned byte cannot be negative, and Replay refuses CALL_KINDS and above, so the
           counters below are indexed within bounds. */
        int kind = record[0];
        if (!Replay(kind, ReadBits(record + 1), ReadBits(record + 9), &first, &second))
        {
            fprintf(stderr, "unknown function %d in the record\n", kind);
            fclose(pFile);
            return 2;
        }
        ++calls[kind];
        ++total;
        /* Bits are compared, so equal NaNs agree while 0.0 and -0.0 differ. Two wrong results of
           one call count as one difference. */
        if (first != ReadBits(record + 17) || second != ReadBits(record + 25))
        {
            ++differ[kind];
            ++wrong;
        }
    }
    fclose(pFile);
    for (k = 0; k < CALL_KINDS; ++k)
        if (calls[k] != 0)
            printf("%s: %lu calls, %lu differ\n", kNames[k], calls[k], differ[k]);
    printf("%lu recorded calls replayed, %lu differ\n", total, wrong);
    /* A file without a single record fails too, so a run that compared nothing cannot pass. */
    return total != 0 && wrong == 0 ? 0 : 1;
}
