/* Every function works in double precision, carrying a second double of lower order (a
   double-double) where the last bits of a double result depend on it; the float forms round the
   double result once. Only IEEE operations appear (+, -, *, /, the square root, conversions), so
   the bits depend neither on the C library nor on the compiler. Products whose rounding error is
   recovered (TwoProduct) rely on each operation being rounded on its own: the build compiles this
   file without contraction into fused multiply-adds (-ffp-contract=off).
   This file is C as much as C++, so that a C compiler builds it for another C library. */

#include "system/foundation/math/Transcendental.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

typedef struct DoubleDouble
{
    double hi;
    double lo;
} DoubleDouble;

static const double kTwoOverPi = 0x1.45f306dc9c883p-1;
/* Pi/2 in four pieces; the first three have at most 33 significant bits, so that their products
   with a quadrant count below 2^20 are exact. */
static const double kHalfPi1 = 0x1.921fb544p+0;
static const double kHalfPi2 = 0x1.0b4611a6p-34;
static const double kHalfPi3 = 0x1.3198a2ep-69;
static const double kHalfPi4 = 0x1.b839a252049c1p-104;
static const DoubleDouble kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
static const DoubleDouble kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
static const DoubleDouble kQuarterPi = {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};
static const DoubleDouble kAtanHalf = {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56};
static const double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
/* ln 2 in three pieces; the first two have 32 significant bits (exact products with an exponent). */
static const double kLn2Hi = 0x1.62e42feep-1;
static const double kLn2Mid = 0x1.a39ef356p-33;
static const double kLn2Lo = 0x1.93c7673007e5fp-65;
static const double kInvLn2 = 0x1.71547652b82fep+0;
static const double kSqrt2 = 0x1.6a09e667f3bcdp+0;
static const double kRoundingShift = 0x1.8p52;

/* The bits of 2/pi after the binary point, most significant first, for reducing huge arguments. */
static const uint64_t kTwoOverPiBits[24] = {
    0xa2f9836e4e441529ULL, 0xfc2757d1f534ddc0ULL, 0xdb6295993c439041ULL, 0xfe5163abdebbc561ULL,
    0xb7246e3a424dd2e0ULL, 0x06492eea09d1921cULL, 0xfe1deb1cb129a73eULL, 0xe88235f52ebb4484ULL,
    0xe99c7026b45f7e41ULL, 0x3991d639835339f4ULL, 0x9c845f8bbdf9283bULL, 0x1ff897ffde05980fULL,
    0xef2f118b5a0a6d1fULL, 0x6d367ecf27cb09b7ULL, 0x4f463f669e5fea2dULL, 0x7527bac7ebe5f17bULL,
    0x3d0739f78a5292eaULL, 0x6bfb5fb11f8d5d08ULL, 0x56033046fc7b6babULL, 0xf0cfbc209af4361dULL,
    0xa9e391615ee61b08ULL, 0x6599855f14a06840ULL, 0x8dffd8804d732731ULL, 0x06061556ca73a8c9ULL,
};

/* Taylor coefficients: (-1)^k/(2k+1)! from k = 1, (-1)^k/(2k)! from k = 2, 1/n! from n = 2. */
static const double kSinCoefficients[10] = {
    -0x1.5555555555555p-3,  0x1.1111111111111p-7,  -0x1.a01a01a01a01ap-13, 0x1.71de3a556c734p-19,
    -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33, -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49,
    -0x1.2f49b46814157p-57, 0x1.71b8ef6dcf572p-66,
};
static const double kCosCoefficients[10] = {
    0x1.5555555555555p-5,  -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16, -0x1.27e4fb7789f5cp-22,
    0x1.1eed8eff8d898p-29, -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45, -0x1.6827863b97d97p-53,
    0x1.e542ba4020225p-62, -0x1.0ce396db7f853p-70,
};
static const double kExpCoefficients[14] = {
    0x1.0000000000000p-1,  0x1.5555555555555p-3,  0x1.5555555555555p-5,  0x1.1111111111111p-7,
    0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19,
    0x1.27e4fb7789f5cp-22, 0x1.ae64567f544e4p-26, 0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33,
    0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-41,
};
/* asin x = x + sum of c_k x^(2k+1), c_k = (2k)! / (4^k (k!)^2 (2k+1)), from k = 1. */
static const double kAsinCoefficients[27] = {
    0x1.5555555555555p-3, 0x1.3333333333333p-4, 0x1.6db6db6db6db7p-5, 0x1.f1c71c71c71c7p-6,
    0x1.6e8ba2e8ba2e9p-6, 0x1.1c4ec4ec4ec4fp-6, 0x1.c99999999999ap-7, 0x1.7a87878787878p-7,
    0x1.3fde50d79435ep-7, 0x1.12ef3cf3cf3cfp-7, 0x1.df3bd37a6f4dfp-8, 0x1.a6863d70a3d71p-8,
    0x1.782dda12f684cp-8, 0x1.51ba308d3dcb1p-8, 0x1.31683bdef7bdfp-8, 0x1.15ee9d45d1746p-8,
    0x1.fcaf8fb6db6dbp-9, 0x1.d3d2a8e0dd67dp-9, 0x1.b026f57b13b14p-9, 0x1.90cb77f60c7cep-9,
    0x1.750de64d7d05fp-9, 0x1.5c5f56efaaaabp-9, 0x1.464c0950f7d47p-9, 0x1.3275586c5f2f0p-9,
    0x1.208d3570ae5a6p-9, 0x1.1052bc5fa960ap-9, 0x1.018f963c229bfp-9,
};
/* atan u = u + sum of (-1)^k u^(2k+1) / (2k+1), from k = 1. */
static const double kAtanCoefficients[14] = {
    -0x1.5555555555555p-2, 0x1.999999999999ap-3, -0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,
    -0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4, -0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,
    -0x1.af286bca1af28p-5, 0x1.8618618618618p-5, -0x1.642c8590b2164p-5, 0x1.47ae147ae147bp-5,
    -0x1.2f684bda12f68p-5, 0x1.1a7b9611a7b96p-5,
};
/* ln((1+s)/(1-s)) = 2s + 2s t U(t), t = s^2, U(t) = sum of t^i / (2i+3); the first three in two
   doubles each, since power needs the logarithm well past double precision. */
static const DoubleDouble kLogLeadingCoefficients[3] = {
    {0x1.5555555555555p-2, 0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {0x1.2492492492492p-3, 0x1.2492492492492p-57},
};
static const double kLogCoefficients[11] = {
    0x1.c71c71c71c71cp-4, 0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4, 0x1.1111111111111p-4,
    0x1.e1e1e1e1e1e1ep-5, 0x1.af286bca1af28p-5, 0x1.8618618618618p-5, 0x1.642c8590b2164p-5,
    0x1.47ae147ae147bp-5, 0x1.2f684bda12f68p-5, 0x1.1a7b9611a7b96p-5,
};

/* Bits and powers of two */

static uint64_t BitsOf(double x)
{
    uint64_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}

static double DoubleOf(uint64_t u)
{
    double x;
    memcpy(&x, &u, sizeof x);
    return x;
}

/* 2^n for n in the normal range. */
static double PowerOfTwo(int n)
{
    return DoubleOf((uint64_t)(n + 1023) << 52);
}

static double QuietNaN(void)
{
    return DoubleOf(0x7ff8000000000000ULL);
}

static double Infinity(void)
{
    return DoubleOf(0x7ff0000000000000ULL);
}

static double Magnitude(double x)
{
    return DoubleOf(BitsOf(x) & 0x7fffffffffffffffULL);
}

static double WithSignOf(double magnitude, double sign)
{
    return DoubleOf((BitsOf(magnitude) & 0x7fffffffffffffffULL) | (BitsOf(sign) & 0x8000000000000000ULL));
}

static int IsNaN(double x)
{
    return x != x;
}

static int IsInfinite(double x)
{
    return Magnitude(x) == Infinity();
}

/* The unbiased exponent of a finite nonzero normal number. */
static int ExponentOf(double x)
{
    return (int)((BitsOf(x) >> 52) & 0x7ff) - 1023;
}

/* Exact sums and products */

static DoubleDouble TwoSum(double a, double b)
{
    DoubleDouble r;
    double bb;
    r.hi = a + b;
    bb = r.hi - a;
    r.lo = (a - (r.hi - bb)) + (b - bb);
    return r;
}

/* Needs |a| >= |b| or a == 0. */
static DoubleDouble FastTwoSum(double a, double b)
{
    DoubleDouble r;
    r.hi = a + b;
    r.lo = b - (r.hi - a);
    return r;
}

static DoubleDouble Split(double a)
{
    DoubleDouble r;
    double c = 134217729.0 * a;
    r.hi = c - (c - a);
    r.lo = a - r.hi;
    return r;
}

static DoubleDouble TwoProduct(double a, double b)
{
    DoubleDouble r;
    DoubleDouble sa = Split(a);
    DoubleDouble sb = Split(b);
    r.hi = a * b;
    r.lo = ((sa.hi * sb.hi - r.hi) + sa.hi * sb.lo + sa.lo * sb.hi) + sa.lo * sb.lo;
    return r;
}

static DoubleDouble Dd(double hi, double lo)
{
    DoubleDouble r;
    r.hi = hi;
    r.lo = lo;
    return r;
}

static DoubleDouble DdNegate(DoubleDouble a)
{
    return Dd(-a.hi, -a.lo);
}

static DoubleDouble DdAdd(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = TwoSum(a.hi, b.hi);
    DoubleDouble t = TwoSum(a.lo, b.lo);
    s = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(s.hi, s.lo + t.lo);
}

static DoubleDouble DdSub(DoubleDouble a, DoubleDouble b)
{
    return DdAdd(a, DdNegate(b));
}

static DoubleDouble DdMul(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble p = TwoProduct(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

static DoubleDouble DdMulDouble(DoubleDouble a, double b)
{
    DoubleDouble p = TwoProduct(a.hi, b);
    return FastTwoSum(p.hi, p.lo + a.lo * b);
}

static DoubleDouble DdDiv(DoubleDouble a, DoubleDouble b)
{
    double q1 = a.hi / b.hi;
    DoubleDouble p = DdMulDouble(b, q1);
    DoubleDouble r = DdSub(a, p);
    return FastTwoSum(q1, r.hi / b.hi);
}

/* Argument reduction: x = n pi/2 + r, |r| <= about pi/4, r as a double-double */

static uint64_t MultiplyHigh(uint64_t a, uint64_t b, uint64_t* pLow)
{
    uint64_t a0 = a & 0xffffffffULL, a1 = a >> 32, b0 = b & 0xffffffffULL, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffULL) + (p10 & 0xffffffffULL);
    *pLow = (mid << 32) | (p00 & 0xffffffffULL);
    return p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

/* Sixty-four bits of the 256-bit number `limbs` (least significant limb first) from bit `at`. */
static uint64_t BitsAt(const uint64_t limbs[4], int at)
{
    int limb = at / 64, offset = at % 64;
    uint64_t v = limbs[limb] >> offset;
    if (offset != 0 && limb + 1 < 4)
        v |= limbs[limb + 1] << (64 - offset);
    return v;
}

/* Sixty-four bits of 2/pi starting at bit `first` after the binary point (0-based). */
static uint64_t TwoOverPiWord(int first)
{
    int word = first / 64, offset = first % 64;
    if (offset == 0)
        return kTwoOverPiBits[word];
    return (kTwoOverPiBits[word] << offset) | (kTwoOverPiBits[word + 1] >> (64 - offset));
}

static int LeadingZeros(uint64_t v)
{
    int n = 0;
    while (n < 64 && !(v & 0x8000000000000000ULL))
    {
        v <<= 1;
        ++n;
    }
    return n;
}

/* The 128-bit fraction (hi, lo) x 2^-128 as a double-double. */
static DoubleDouble FractionToDd(uint64_t hi, uint64_t lo)
{
    int shift;
    uint64_t top, rest;
    if (hi == 0 && lo == 0)
        return Dd(0.0, 0.0);
    shift = hi != 0 ? LeadingZeros(hi) : 64 + LeadingZeros(lo);
    if (shift >= 64)
    {
        hi = lo << (shift - 64);
        lo = 0;
    }
    else if (shift > 0)
    {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
    }
    top = hi >> 11;
    rest = ((hi & 0x7ffULL) << 53) | (lo >> 11);
    return FastTwoSum((double)top * PowerOfTwo(-53 - shift), (double)rest * PowerOfTwo(-117 - shift));
}

/* For |x| >= 2^20: the product of x with enough bits of 2/pi, in integers. x = m 2^e; the bits of
   2/pi that make m 2^e 2^-i a multiple of 4 are left out, 192 bits from there on are used. */
static int ReduceHuge(double x, DoubleDouble* pR)
{
    uint64_t bits = BitsOf(x);
    uint64_t m = (bits & 0x000fffffffffffffULL) | 0x0010000000000000ULL;
    int e = (int)((bits >> 52) & 0x7ff) - 1075;
    int first = e >= 2 ? e - 1 : 1;
    int point = first + 191 - e;
    uint64_t w0 = TwoOverPiWord(first - 1), w1 = TwoOverPiWord(first + 63), w2 = TwoOverPiWord(first + 127);
    uint64_t h0, l0, h1, l1, h2, l2, limbs[4], t, fracHi, fracLo;
    int n, carry1, carry2a, carry2b, negative = 0;
    DoubleDouble r;
    h2 = MultiplyHigh(m, w2, &l2);
    h1 = MultiplyHigh(m, w1, &l1);
    h0 = MultiplyHigh(m, w0, &l0);
    limbs[0] = l2;
    limbs[1] = h2 + l1;
    carry1 = limbs[1] < h2;
    t = h1 + l0;
    carry2a = t < h1;
    limbs[2] = t + (uint64_t)carry1;
    carry2b = limbs[2] < t;
    limbs[3] = h0 + (uint64_t)carry2a + (uint64_t)carry2b;
    n = (int)(BitsAt(limbs, point) & 3);
    fracHi = BitsAt(limbs, point - 64);
    fracLo = BitsAt(limbs, point - 128);
    if (fracHi & 0x8000000000000000ULL)
    {
        /* Past one half: count the next quadrant and take the fraction below one. */
        n = (n + 1) & 3;
        fracLo = ~fracLo + 1;
        fracHi = ~fracHi + (fracLo == 0 ? 1 : 0);
        negative = 1;
    }
    r = DdMul(FractionToDd(fracHi, fracLo), kHalfPi);
    if (negative)
        r = DdNegate(r);
    if (x < 0.0)
    {
        r = DdNegate(r);
        n = (4 - n) & 3;
    }
    *pR = r;
    return n;
}

/* The quadrant count modulo 4 and the remainder, for finite x. */
static int ReduceHalfPi(double x, DoubleDouble* pR)
{
    double fn, r1;
    DoubleDouble a, b;
    if (Magnitude(x) <= kQuarterPi.hi)
    {
        *pR = Dd(x, 0.0);
        return 0;
    }
    if (Magnitude(x) >= 0x1p20)
        return ReduceHuge(x, pR);
    fn = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
    r1 = x - fn * kHalfPi1;
    a = TwoSum(r1, -(fn * kHalfPi2));
    b = TwoSum(a.hi, -(fn * kHalfPi3));
    *pR = TwoSum(b.hi, (a.lo + b.lo) - fn * kHalfPi4);
    return (int)fn & 3;
}

/* Sine and cosine of a reduced argument, each as a double-double */

static double SinTail(double r, double z)
{
    double p = kSinCoefficients[9];
    int i;
    for (i = 8; i >= 0; --i)
        p = kSinCoefficients[i] + z * p;
    return r * z * p;
}

static DoubleDouble KernelSin(DoubleDouble r)
{
    double z = r.hi * r.hi;
    return FastTwoSum(r.hi, SinTail(r.hi, z) + r.lo * (1.0 - 0.5 * z));
}

static DoubleDouble KernelCos(DoubleDouble r)
{
    DoubleDouble z = TwoProduct(r.hi, r.hi);
    double half = 0.5 * z.hi, w = 1.0 - half, p = kCosCoefficients[9], tail;
    int i;
    for (i = 8; i >= 0; --i)
        p = kCosCoefficients[i] + z.hi * p;
    tail = z.hi * z.hi * p;
    return FastTwoSum(w, (((1.0 - w) - half) - 0.5 * z.lo) + (tail - r.hi * r.lo));
}

/* Exponential of a double-double, with the rounding to double at the end */

static double ScaleByPowerOfTwo(double y, int k)
{
    if (k > 1023)
        return y * PowerOfTwo(k - 1023) * PowerOfTwo(1023);
    if (k < -1021)
        return y * PowerOfTwo(k + 54) * PowerOfTwo(-54);
    return y * PowerOfTwo(k);
}

static double ExpOfDd(DoubleDouble x)
{
    double fk, r1, p, q;
    DoubleDouble r, a;
    int i;
    if (x.hi > 709.8)
        return Infinity();
    if (x.hi < -745.2)
        return 0.0;
    fk = (x.hi * kInvLn2 + kRoundingShift) - kRoundingShift;
    r1 = x.hi - fk * kLn2Hi;
    r = TwoSum(r1, -(fk * kLn2Mid));
    r = TwoSum(r.hi, r.lo + (x.lo - fk * kLn2Lo));
    p = kExpCoefficients[13];
    for (i = 12; i >= 0; --i)
        p = kExpCoefficients[i] + r.hi * p;
    q = r.hi * r.hi * p;
    a = FastTwoSum(1.0, r.hi);
    return ScaleByPowerOfTwo(a.hi + (a.lo + (r.lo + (q + r.lo * r.hi))), (int)fk);
}

/* Natural logarithm of a finite positive x as a double-double */

static DoubleDouble LogOfPositive(double x)
{
    int k = 0, i;
    double m, v;
    DoubleDouble f, s, t, twoS, u;
    if (x < 0x1p-1022)
    {
        x *= 0x1p54;
        k = -54;
    }
    k += ExponentOf(x);
    m = DoubleOf((BitsOf(x) & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    if (m > kSqrt2)
    {
        m *= 0.5;
        ++k;
    }
    /* ln m = 2 atanh s with s = (m - 1) / (m + 1); m - 1 is exact. */
    f = Dd(m - 1.0, 0.0);
    s = DdDiv(f, TwoSum(2.0, f.hi));
    t = DdMul(s, s);
    v = kLogCoefficients[10];
    for (i = 9; i >= 0; --i)
        v = kLogCoefficients[i] + t.hi * v;
    u = Dd(v, 0.0);
    for (i = 2; i >= 0; --i)
        u = DdAdd(kLogLeadingCoefficients[i], DdMul(t, u));
    twoS = Dd(2.0 * s.hi, 2.0 * s.lo);
    u = DdAdd(twoS, DdMul(DdMul(twoS, t), u));
    if (k == 0)
        return u;
    return DdAdd(DdAdd(Dd((double)k * kLn2Hi, (double)k * kLn2Mid), Dd((double)k * kLn2Lo, 0.0)), u);
}

/* Arc tangent of a double-double t in [0, 1] */

static DoubleDouble AtanOfUnit(DoubleDouble t)
{
    DoubleDouble u, base, atanU;
    double z, p;
    int i;
    if (t.hi <= 0.25)
    {
        u = t;
        base = Dd(0.0, 0.0);
    }
    else if (t.hi <= 0.75)
    {
        u = DdDiv(DdAdd(t, Dd(-0.5, 0.0)), DdAdd(Dd(1.0, 0.0), Dd(0.5 * t.hi, 0.5 * t.lo)));
        base = kAtanHalf;
    }
    else
    {
        u = DdDiv(DdAdd(t, Dd(-1.0, 0.0)), DdAdd(Dd(1.0, 0.0), t));
        base = kQuarterPi;
    }
    z = u.hi * u.hi;
    p = kAtanCoefficients[13];
    for (i = 12; i >= 0; --i)
        p = kAtanCoefficients[i] + z * p;
    atanU = FastTwoSum(u.hi, u.lo * (1.0 - z) + u.hi * z * p);
    return DdAdd(base, atanU);
}

/* asin s for |s| <= 1/2, as a double-double (s with its own low part) */

static DoubleDouble AsinOfSmall(DoubleDouble s)
{
    double z = s.hi * s.hi, p = kAsinCoefficients[26];
    int i;
    for (i = 25; i >= 0; --i)
        p = kAsinCoefficients[i] + z * p;
    return FastTwoSum(s.hi, s.lo * (1.0 + 0.5 * z) + s.hi * z * p);
}

/* sqrt((1 - a) / 2) for a in [1/2, 1], as a double-double */

static DoubleDouble HalfComplementRoot(double a)
{
    double w = (1.0 - a) * 0.5, s = sqrt(w);
    DoubleDouble sq;
    if (s == 0.0)
        return Dd(0.0, 0.0);
    sq = TwoProduct(s, s);
    return Dd(s, ((w - sq.hi) - sq.lo) / (2.0 * s));
}

/* The double forms */

double SimSin(double x)
{
    DoubleDouble r, v;
    int n;
    if (x == 0.0 || IsNaN(x))
        return x + x;
    if (IsInfinite(x))
        return QuietNaN();
    n = ReduceHalfPi(x, &r);
    v = (n & 1) ? KernelCos(r) : KernelSin(r);
    return (n & 2) ? -v.hi : v.hi;
}

double SimCos(double x)
{
    DoubleDouble r, v;
    int n;
    if (IsNaN(x))
        return x + x;
    if (IsInfinite(x))
        return QuietNaN();
    n = ReduceHalfPi(x, &r);
    v = (n & 1) ? KernelSin(r) : KernelCos(r);
    return ((n + 1) & 2) ? -v.hi : v.hi;
}

void SimSincos(double x, double* pSin, double* pCos)
{
    DoubleDouble r, s, c;
    int n;
    if (IsNaN(x) || IsInfinite(x) || x == 0.0)
    {
        *pSin = IsInfinite(x) ? QuietNaN() : x + x;
        *pCos = IsInfinite(x) ? QuietNaN() : (IsNaN(x) ? x + x : 1.0);
        return;
    }
    n = ReduceHalfPi(x, &r);
    s = KernelSin(r);
    c = KernelCos(r);
    switch (n)
    {
    case 0:
        *pSin = s.hi;
        *pCos = c.hi;
        break;
    case 1:
        *pSin = c.hi;
        *pCos = -s.hi;
        break;
    case 2:
        *pSin = -s.hi;
        *pCos = -c.hi;
        break;
    default:
        *pSin = -c.hi;
        *pCos = s.hi;
        break;
    }
}

double SimTan(double x)
{
    DoubleDouble r, s, c;
    int n;
    if (x == 0.0 || IsNaN(x))
        return x + x;
    if (IsInfinite(x))
        return QuietNaN();
    n = ReduceHalfPi(x, &r);
    s = KernelSin(r);
    c = KernelCos(r);
    if (n & 1)
        return -DdDiv(c, s).hi;
    return DdDiv(s, c).hi;
}

double SimAsin(double x)
{
    double a = Magnitude(x);
    DoubleDouble v;
    if (IsNaN(x))
        return x + x;
    if (a > 1.0)
        return QuietNaN();
    if (a < 0x1p-27)
        return x;
    if (a <= 0.5)
        return AsinOfSmall(Dd(x, 0.0)).hi;
    v = AsinOfSmall(HalfComplementRoot(a));
    v = DdSub(kHalfPi, Dd(2.0 * v.hi, 2.0 * v.lo));
    return WithSignOf(v.hi, x);
}

double SimAcos(double x)
{
    double a = Magnitude(x);
    DoubleDouble v;
    if (IsNaN(x))
        return x + x;
    if (a > 1.0)
        return QuietNaN();
    if (a <= 0.5)
        return DdSub(kHalfPi, AsinOfSmall(Dd(x, 0.0))).hi;
    v = AsinOfSmall(HalfComplementRoot(a));
    v = Dd(2.0 * v.hi, 2.0 * v.lo);
    return x > 0.0 ? v.hi : DdSub(kPi, v).hi;
}

double SimAtan(double x)
{
    double a = Magnitude(x);
    DoubleDouble v;
    if (IsNaN(x))
        return x + x;
    if (a < 0x1p-27)
        return x;
    if (a > 0x1p66)
        return WithSignOf(kHalfPi.hi, x);
    if (a <= 1.0)
        v = AtanOfUnit(Dd(a, 0.0));
    else
        v = DdSub(kHalfPi, AtanOfUnit(DdDiv(Dd(1.0, 0.0), Dd(a, 0.0))));
    return WithSignOf(v.hi, x);
}

/* atan2 of two finite nonzero magnitudes, before the sign of y */
static double AtanOfRatio(double ay, double ax, int xNegative)
{
    int ey, ex, e;
    DoubleDouble v;
    if (ay < 0x1p-960 && ax < 0x1p-960)
    {
        ay *= 0x1p60;
        ax *= 0x1p60;
    }
    ey = ExponentOf(ay);
    ex = ExponentOf(ax);
    if (ey - ex > 60)
        return kHalfPi.hi;
    if (ex - ey > 60)
        return xNegative ? kPi.hi : ay / ax;
    e = ey > ex ? ey : ex;
    ay = ScaleByPowerOfTwo(ay, -e);
    ax = ScaleByPowerOfTwo(ax, -e);
    if (ay <= ax)
        v = AtanOfUnit(DdDiv(Dd(ay, 0.0), Dd(ax, 0.0)));
    else
        v = DdSub(kHalfPi, AtanOfUnit(DdDiv(Dd(ax, 0.0), Dd(ay, 0.0))));
    if (xNegative)
        v = DdSub(kPi, v);
    return v.hi;
}

double SimAtan2(double y, double x)
{
    int xNegative = (BitsOf(x) >> 63) != 0;
    if (IsNaN(x) || IsNaN(y))
        return x + y;
    if (y == 0.0)
        return xNegative ? WithSignOf(kPi.hi, y) : y;
    if (IsInfinite(y))
    {
        if (IsInfinite(x))
            return WithSignOf(xNegative ? kThreeQuarterPi : kQuarterPi.hi, y);
        return WithSignOf(kHalfPi.hi, y);
    }
    if (x == 0.0)
        return WithSignOf(kHalfPi.hi, y);
    if (IsInfinite(x))
        return WithSignOf(xNegative ? kPi.hi : 0.0, y);
    return WithSignOf(AtanOfRatio(Magnitude(y), Magnitude(x), xNegative), y);
}

double SimExp(double x)
{
    if (IsNaN(x))
        return x + x;
    if (IsInfinite(x))
        return x > 0.0 ? x : 0.0;
    return ExpOfDd(Dd(x, 0.0));
}

double SimLog(double x)
{
    DoubleDouble v;
    if (IsNaN(x))
        return x + x;
    if (x == 0.0)
        return -Infinity();
    if (x < 0.0)
        return QuietNaN();
    if (IsInfinite(x))
        return x;
    v = LogOfPositive(x);
    return v.hi;
}

/* 0: not an integer, 1: odd integer, 2: even integer. */
static int IntegerKind(double y)
{
    double a = Magnitude(y);
    int64_t i;
    if (IsInfinite(y))
        return 2;
    if (a >= 0x1p53)
        return 2;
    i = (int64_t)y;
    if ((double)i != y)
        return 0;
    return (i & 1) ? 1 : 2;
}

/* pow for a zero or infinite x or y, and the answers that need no logarithm. */
static int PowSpecial(double x, double y, double* pResult)
{
    double ax = Magnitude(x);
    int kind;
    if (y == 0.0 || x == 1.0)
    {
        *pResult = 1.0;
        return 1;
    }
    if (IsNaN(x) || IsNaN(y))
    {
        *pResult = x + y;
        return 1;
    }
    if (IsInfinite(y))
    {
        if (ax == 1.0)
            *pResult = 1.0;
        else
            *pResult = (ax < 1.0) == (y < 0.0) ? Infinity() : 0.0;
        return 1;
    }
    kind = IntegerKind(y);
    if (x == 0.0 || IsInfinite(x))
    {
        double magnitude = (x == 0.0) == (y < 0.0) ? Infinity() : 0.0;
        *pResult = kind == 1 ? WithSignOf(magnitude, x) : magnitude;
        return 1;
    }
    if (x < 0.0 && kind == 0)
    {
        *pResult = QuietNaN();
        return 1;
    }
    if (ax == 1.0)
    {
        *pResult = kind == 1 ? -1.0 : 1.0;
        return 1;
    }
    return 0;
}

double SimPow(double x, double y)
{
    double result, estimate;
    DoubleDouble lx;
    int negative;
    if (PowSpecial(x, y, &result))
        return result;
    negative = x < 0.0 && IntegerKind(y) == 1;
    lx = LogOfPositive(Magnitude(x));
    estimate = y * lx.hi;
    if (estimate > 710.0)
        result = Infinity();
    else if (estimate < -746.0)
        result = 0.0;
    else
        result = ExpOfDd(DdMulDouble(lx, y));
    return negative ? -result : result;
}

double SimHypot(double x, double y)
{
    double ax = Magnitude(x), ay = Magnitude(y), big, small, s;
    int e;
    DoubleDouble sum, p;
    if (IsInfinite(x) || IsInfinite(y))
        return Infinity();
    if (IsNaN(x) || IsNaN(y))
        return x + y;
    big = ax > ay ? ax : ay;
    small = ax > ay ? ay : ax;
    if (small == 0.0)
        return big;
    if (big < 0x1p-900)
    {
        big *= 0x1p600;
        small *= 0x1p600;
        return SimHypot(big, small) * 0x1p-600;
    }
    e = ExponentOf(big);
    if (e - ExponentOf(small) > 60)
        return big + small;
    big = ScaleByPowerOfTwo(big, -e);
    small = ScaleByPowerOfTwo(small, -e);
    sum = DdAdd(TwoProduct(big, big), TwoProduct(small, small));
    s = sqrt(sum.hi);
    p = TwoProduct(s, s);
    s += (((sum.hi - p.hi) - p.lo) + sum.lo) / (2.0 * s);
    return ScaleByPowerOfTwo(s, e);
}

/* The float forms. A float result needs far fewer bits than a double one: where the double form
   spends its time on a second double, the float form evaluates in plain double precision (an
   error of a few 2^-50 relative), which its one rounding to float leaves within one ulp. */

/* atan(k/8), then k/8 itself, k = 0..8: one table, so that one address reaches both. k/8 is
   exact, so its load gives the product k * 0.125 would. */
static const double kAtanEighths[18] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
    0.0,
    0.125,
    0.25,
    0.375,
    0.5,
    0.625,
    0.75,
    0.875,
    1.0,
};
static const double kLn2 = 0x1.62e42fefa39efp-1;

/* atan t for t in [0, 1]: t = tan(atan(k/8) + atan u), |u| <= 1/16. */
static double FastAtanOfUnit(double t)
{
    long k = (long)(t * 8.0 + 0.5);
    double c = kAtanEighths[9 + k], u = (t - c) / (1.0 + t * c), z = u * u, p = kAtanCoefficients[5];
    int i;
    for (i = 4; i >= 0; --i)
        p = kAtanCoefficients[i] + z * p;
    return kAtanEighths[k] + (u + u * z * p);
}

/* atan2 of finite nonzero magnitudes in float range. The kernel is laid out on each side of
   the diagonal, so that the side is asked once. */
static double FastAtanOfRatio(double ay, double ax, int xNegative)
{
    double a;
    if (ay <= ax)
        a = FastAtanOfUnit(ay / ax);
    else
        a = kHalfPi.hi - FastAtanOfUnit(ax / ay);
    return xNegative ? kPi.hi - a : a;
}

/* ln x for x positive, finite and normal in double. */
static double FastLog(double x)
{
    int k = ExponentOf(x), i;
    double m = DoubleOf((BitsOf(x) & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL), f, s, t, u;
    if (m > kSqrt2)
    {
        m *= 0.5;
        ++k;
    }
    f = m - 1.0;
    s = f / (2.0 + f);
    t = s * s;
    u = kLogCoefficients[3];
    for (i = 2; i >= 0; --i)
        u = kLogCoefficients[i] + t * u;
    for (i = 2; i >= 0; --i)
        u = kLogLeadingCoefficients[i].hi + t * u;
    return (double)k * kLn2 + (2.0 * s + 2.0 * s * t * u);
}

/* e^x for x in [-110, 90], where every float result lies. */
static double FastExp(double x)
{
    double fk = (x * kInvLn2 + kRoundingShift) - kRoundingShift;
    double r = (x - fk * kLn2Hi) - fk * (kLn2Mid + kLn2Lo), p = kExpCoefficients[10];
    int i;
    for (i = 9; i >= 0; --i)
        p = kExpCoefficients[i] + r * p;
    return (1.0 + (r + r * r * p)) * PowerOfTwo((int)fk);
}

float SimSinf(float x)
{
    return (float)SimSin((double)x);
}

float SimCosf(float x)
{
    return (float)SimCos((double)x);
}

void SimSincosf(float x, float* pSin, float* pCos)
{
    double s, c;
    SimSincos((double)x, &s, &c);
    *pSin = (float)s;
    *pCos = (float)c;
}

float SimTanf(float x)
{
    DoubleDouble r;
    int n;
    if (x == 0.0f || x != x || IsInfinite((double)x))
        return (float)SimTan((double)x);
    n = ReduceHalfPi((double)x, &r);
    if (n & 1)
        return (float)(-KernelCos(r).hi / KernelSin(r).hi);
    return (float)(KernelSin(r).hi / KernelCos(r).hi);
}

/* Whether a float is a zero, an infinity or a NaN, from its magnitude's bits in one test: one
   less than those bits reaches the largest finite float's bits only for these (a zero's wraps
   round to the largest unsigned). */
static int IsFloatZeroOrNotFinite(uint32_t magnitude)
{
    return magnitude - 1u >= 0x7f7fffffu;
}

static uint32_t FloatBitsOf(float x)
{
    uint32_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}

static float FloatOf(uint32_t u)
{
    float x;
    memcpy(&x, &u, sizeof x);
    return x;
}

/* One of either sign, by a sign bit. */
static const double kSignOfBit[2] = {1.0, -1.0};

float SimAtan2f(float y, float x)
{
    uint32_t yBits = FloatBitsOf(y), xBits = FloatBitsOf(x);
    uint32_t yMagnitude = yBits & 0x7fffffffu, xMagnitude = xBits & 0x7fffffffu;
    if (IsFloatZeroOrNotFinite(yMagnitude) || IsFloatZeroOrNotFinite(xMagnitude))
    {
        /* A zero x under a finite y off the axis, the heading straight along y, is the most asked
           of these: the double form's quarter turn with y's sign, rounded. */
        if (xMagnitude == 0 && !IsFloatZeroOrNotFinite(yMagnitude))
            return FloatOf(FloatBitsOf((float)kHalfPi.hi) | (yBits & 0x80000000u));
        return (float)SimAtan2((double)y, (double)x);
    }
    /* The magnitudes and the sign bits are taken from the floats' bits. The angle before the
       sign is above zero, a product by -1 is exact and rounding to nearest is symmetric, so the
       sign of y goes on before the rounding to float as a product by one of either sign. */
    return (float)(FastAtanOfRatio((double)FloatOf(yMagnitude), (double)FloatOf(xMagnitude), (int)(xBits >> 31)) *
                   kSignOfBit[yBits >> 31]);
}

float SimAtanf(float x)
{
    return SimAtan2f(x, 1.0f);
}

float SimAsinf(float x)
{
    double d = (double)x;
    if (!(Magnitude(d) < 1.0))
        return (float)SimAsin(d);
    return (float)WithSignOf(FastAtanOfRatio(Magnitude(d), sqrt((1.0 - d) * (1.0 + d)), 0), d);
}

float SimAcosf(float x)
{
    double d = (double)x;
    if (!(Magnitude(d) < 1.0) || x == 0.0f)
        return (float)SimAcos(d);
    return (float)FastAtanOfRatio(sqrt((1.0 - d) * (1.0 + d)), Magnitude(d), x < 0.0f);
}

float SimExpf(float x)
{
    double d = (double)x;
    if (!(d > -110.0 && d < 90.0))
        return (float)SimExp(d);
    return (float)FastExp(d);
}

float SimLogf(float x)
{
    double d = (double)x;
    if (!(d > 0.0) || IsInfinite(d))
        return (float)SimLog(d);
    return (float)FastLog(d);
}

float SimPowf(float x, float y)
{
    double dx = (double)x, dy = (double)y, result, exponent;
    if (PowSpecial(dx, dy, &result))
        return (float)result;
    exponent = dy * FastLog(Magnitude(dx));
    if (exponent >= 90.0)
        result = Infinity();
    else if (exponent <= -110.0)
        result = 0.0;
    else
        result = FastExp(exponent);
    return (float)(x < 0.0f && IntegerKind(dy) == 1 ? -result : result);
}

float SimHypotf(float x, float y)
{
    double dx = (double)x, dy = (double)y;
    if (IsInfinite(dx) || IsInfinite(dy))
        return (float)Infinity();
    /* The squares of floats are exact in double and cannot overflow there. */
    return (float)sqrt(dx * dx + dy * dy);
}
