// The simulation's own transcendental functions: the same bits on every build (a pinned hash of
// the whole table), within one ulp of a reference of higher precision on that table, and the
// C standard's special cases exactly.

#include "system/foundation/math/Transcendental.h"

#include "TranscendentalTable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
using Unary = double (*)(double);
using UnaryFloat = float (*)(float);
using Binary = double (*)(double, double);
using BinaryFloat = float (*)(float, float);
using UnaryReference = long double (*)(long double);
using BinaryReference = long double (*)(long double, long double);

// Comparing bits tells -0.0 from 0.0, which == would treat as equal.
std::uint64_t Bits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// The error of `result` in ulps of the reference rounded to the result's precision; 0 when both
// agree on NaN or on an infinity, and a large number when only one of them is NaN.
template <typename T> double UlpError(T result, long double reference)
{
    // The rounded reference decides overflow and the size of one ulp; the distance itself is
    // measured from the unrounded reference, so a correctly rounded result can show an error of up
    // to half an ulp.
    const T rounded = static_cast<T>(reference);
    if (std::isnan(reference) || std::isnan(result))
        return std::isnan(reference) && std::isnan(result) ? 0.0 : 1e9;
    // A finite long double can still round to infinity here, as exp(710) does for double where
    // long double has the wider range.
    if (std::isinf(rounded))
    {
        // Past the largest finite value: the largest value itself is within one ulp.
        const bool bSameSign = std::signbit(result) == std::signbit(rounded);
        return bSameSign && (std::isinf(result) || std::fabs(result) == std::numeric_limits<T>::max()) ? 0.0
                                                                                                       : 1e9;
    }
    // The reference rounds to a finite value at this point, so an infinite result is a plain
    // failure, and 1e9 lies far above the limit of 1.0.
    if (std::isinf(result))
        return 1e9;
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1), so for 1.0 the exponent is 1 and a double's ulp comes
    // out as 2^(1 - 53) = 2^-52.
    std::frexp(static_cast<long double>(rounded), &exponent);
    const int digits = std::numeric_limits<T>::digits;
    // Subnormals share one fixed spacing, 2^-1074 for double and 2^-149 for float. Without this
    // floor the ulp of a subnormal would come out too small and its error too large.
    const int lowest = std::numeric_limits<T>::min_exponent - digits;
    const long double ulp = std::ldexp(1.0L, std::max(exponent - digits, lowest));
    return static_cast<double>(std::fabs(static_cast<long double>(result) - reference) / ulp);
}

// One row ties the double form, the float form and the reference together. The name is also the
// key by which Apply and the float special-value test find the row, so it must be unique and spelt
// as in kExactCases.
struct UnaryCase
{
    const char* pName;
    Unary ours;
    UnaryFloat oursFloat;
    UnaryReference reference;
};

// These four wrappers give one output of the paired call the signature of a one-argument function,
// so that sincos goes through the same loops as the rest.
double SinOfSincos(double x)
{
    double s, c;
    SimSincos(x, &s, &c);
    return s;
}

double CosOfSincos(double x)
{
    double s, c;
    SimSincos(x, &s, &c);
    return c;
}

float SinOfSincosf(float x)
{
    float s, c;
    SimSincosf(x, &s, &c);
    return s;
}

float CosOfSincosf(float x)
{
    float s, c;
    SimSincosf(x, &s, &c);
    return c;
}

// The lambdas capture nothing and so convert to plain function pointers. The references compute in
// long double; they are sharper than the double results only where long double is wider than
// double.
const UnaryCase kUnaryCases[] = {
    {"sin", SimSin, SimSinf, [](long double x) { return sinl(x); }},
    {"cos", SimCos, SimCosf, [](long double x) { return cosl(x); }},
    {"sincos sine", SinOfSincos, SinOfSincosf, [](long double x) { return sinl(x); }},
    {"sincos cosine", CosOfSincos, CosOfSincosf, [](long double x) { return cosl(x); }},
    {"tan", SimTan, SimTanf, [](long double x) { return tanl(x); }},
    {"asin", SimAsin, SimAsinf, [](long double x) { return asinl(x); }},
    {"acos", SimAcos, SimAcosf, [](long double x) { return acosl(x); }},
    {"atan", SimAtan, SimAtanf, [](long double x) { return atanl(x); }},
    {"exp", SimExp, SimExpf, [](long double x) { return expl(x); }},
    {"log", SimLog, SimLogf, [](long double x) { return logl(x); }},
};

struct BinaryCase
{
    const char* pName;
    Binary ours;
    BinaryFloat oursFloat;
    BinaryReference reference;
};

// The first value of a pair goes to the first parameter throughout, which is y for atan2 and x for
// pow and hypot.
const BinaryCase kBinaryCases[] = {
    {"atan2", SimAtan2, SimAtan2f, [](long double y, long double x) { return atan2l(y, x); }},
    {"pow", SimPow, SimPowf, [](long double x, long double y) { return powl(x, y); }},
    {"hypot", SimHypot, SimHypotf, [](long double x, long double y) { return hypotl(x, y); }},
};

// The largest error over the table and the input where it falls, for the failure message.
struct Worst
{
    double error = 0.0;
    std::string where;

    void Note(double e, double a, double b)
    {
        // The strict comparison keeps the first input among equal errors, and leaves the text
        // empty while the errors are all zero.
        if (e > error)
        {
            // std::to_string prints six decimals, so a tiny input reads as 0.000000; the bits,
            // printed as decimal integers, identify it exactly. Float inputs arrive widened, so
            // their bits are those of the equal double.
            error = e;
            where = std::to_string(a) + " " + std::to_string(b) + " (bits " + std::to_string(Bits(a)) + " " +
                    std::to_string(Bits(b)) + ")";
        }
    }
};
} // namespace

// One number covers the inputs, their order and the results, so a mismatch shows that something
// changed but not which function. A deliberate change to the table or to a function's results
// needs a new TABLE_EXPECTED_HASH.
TEST(TranscendentalTable, EveryResultHasThePinnedBits)
{
    EXPECT_EQ(TableResultHash(), TABLE_EXPECTED_HASH);
}

TEST(TranscendentalTable, DoubleFormsStayWithinOneUlp)
{
    for (const UnaryCase& c : kUnaryCases)
    {
        Worst worst;
        for (int i = 0; i < TableUnaryCount(); ++i)
        {
            const double x = TableUnary(i);
            // The 0.0 only fills the second place in the message, as these functions take one
            // argument.
            worst.Note(UlpError(c.ours(x), c.reference(x)), x, 0.0);
        }
        // Checking once after the loop gives one failure per function, with its worst input,
        // rather than one for each bad input.
        EXPECT_LE(worst.error, 1.0) << c.pName << " at " << worst.where;
    }
    for (const BinaryCase& c : kBinaryCases)
    {
        Worst worst;
        for (int i = 0; i < TablePairCount(); ++i)
        {
            double a, b;
            TablePair(i, &a, &b);
            worst.Note(UlpError(c.ours(a, b), c.reference(a, b)), a, b);
        }
        EXPECT_LE(worst.error, 1.0) << c.pName << " at " << worst.where;
    }
}

TEST(TranscendentalTable, FloatFormsStayWithinOneUlp)
{
    for (const UnaryCase& c : kUnaryCases)
    {
        Worst worst;
        for (int i = 0; i < TableUnaryFloatCount(); ++i)
        {
            const float x = TableUnaryFloat(i);
            // Widening a float to long double is exact, so the reference answers for the float
            // actually passed and not for the double it may have been narrowed from.
            worst.Note(UlpError(c.oursFloat(x), c.reference(x)), x, 0.0);
        }
        EXPECT_LE(worst.error, 1.0) << c.pName << "f at " << worst.where;
    }
    for (const BinaryCase& c : kBinaryCases)
    {
        Worst worst;
        for (int i = 0; i < TablePairCount(); ++i)
        {
            double a, b;
            TablePair(i, &a, &b);
            // Both sides take the narrowed pair. Giving the reference the original doubles would
            // count the narrowing of the arguments as an error of the function.
            const float fa = static_cast<float>(a), fb = static_cast<float>(b);
            worst.Note(UlpError(c.oursFloat(fa, fb), c.reference(fa, fb)), fa, fb);
        }
        EXPECT_LE(worst.error, 1.0) << c.pName << "f at " << worst.where;
    }
}

namespace
{
// The expected values below are compared bit for bit, so the constants carry enough digits to name
// a single double.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// The smallest denormal and the largest finite float.
constexpr double kFloatTiny = 0x1p-149;
// Both limits are doubles that a float holds exactly, so the cases built on them also run in the
// float test.
constexpr double kFloatMax = 0x1.fffffep127;

// One-argument cases carry 0 in b, which Apply does not pass on.
struct ExactCase
{
    const char* pName;
    double a, b, expected;
};

// The name picks the double form, one-argument functions first. An unknown name falls through to
// NaN, so a new case must use a name from one of the two tables.
double Apply(const char* pName, double a, double b)
{
    for (const UnaryCase& c : kUnaryCases)
        if (std::strcmp(c.pName, pName) == 0)
            return c.ours(a);
    for (const BinaryCase& c : kBinaryCases)
        if (std::strcmp(c.pName, pName) == 0)
            return c.ours(a, b);
    return kNaN;
}

// The C standard's special values; the sign of a zero counts.
const ExactCase kExactCases[] = {
    {"sin", -0.0, 0, -0.0},
    {"sin", kInf, 0, kNaN},
    {"sin", kNaN, 0, kNaN},
    {"cos", -0.0, 0, 1.0},
    {"cos", -kInf, 0, kNaN},
    {"tan", -0.0, 0, -0.0},
    {"tan", kInf, 0, kNaN},
    {"asin", -0.0, 0, -0.0},
    {"asin", 1.0, 0, kHalfPi},
    {"asin", 1.0000000000000002, 0, kNaN},
    {"acos", 1.0, 0, 0.0},
    {"acos", -1.0, 0, kPi},
    {"acos", 0.0, 0, kHalfPi},
    {"acos", -kInf, 0, kNaN},
    {"atan", -0.0, 0, -0.0},
    {"atan", -kInf, 0, -kHalfPi},
    {"atan", 1.0, 0, 0.7853981633974483},
    {"exp", -kInf, 0, 0.0},
    {"exp", kInf, 0, kInf},
    {"exp", -0.0, 0, 1.0},
    {"exp", 710.0, 0, kInf},
    {"exp", -746.0, 0, 0.0},
    {"exp", 1.0, 0, 2.718281828459045},
    {"log", 0.0, 0, -kInf},
    {"log", -0.0, 0, -kInf},
    {"log", -1.0, 0, kNaN},
    {"log", 1.0, 0, 0.0},
    {"log", kInf, 0, kInf},
    {"log", -kInf, 0, kNaN},
    // atan2 on every axis and in every quadrant
    {"atan2", 0.0, 0.0, 0.0},
    {"atan2", -0.0, 0.0, -0.0},
    {"atan2", 0.0, -0.0, kPi},
    {"atan2", -0.0, -0.0, -kPi},
    {"atan2", 0.0, -1.0, kPi},
    {"atan2", -0.0, -1.0, -kPi},
    {"atan2", 0.0, 1.0, 0.0},
    {"atan2", -0.0, 1.0, -0.0},
    {"atan2", 1.0, 0.0, kHalfPi},
    {"atan2", -1.0, -0.0, -kHalfPi},
    {"atan2", 0x1p-149, -0.0, kHalfPi},
    {"atan2", -0x1p-140, 0.0, -kHalfPi},
    {"atan2", 0x1.fffffep127, -0.0, kHalfPi},
    {"atan2", -0x1.fffffep127, 0.0, -kHalfPi},
    {"atan2", 1.0, -kInf, kPi},
    {"atan2", -1.0, -kInf, -kPi},
    {"atan2", 1.0, kInf, 0.0},
    {"atan2", -1.0, kInf, -0.0},
    {"atan2", kInf, 5.0, kHalfPi},
    {"atan2", -kInf, -5.0, -kHalfPi},
    {"atan2", kInf, -kInf, 2.356194490192345},
    {"atan2", -kInf, kInf, -0.7853981633974483},
    {"atan2", 1.0, 1.0, 0.7853981633974483},
    {"atan2", 1.0, -1.0, 2.356194490192345},
    {"atan2", -1.0, -1.0, -2.356194490192345},
    {"atan2", -1.0, 1.0, -0.7853981633974483},
    {"atan2", kNaN, 1.0, kNaN},
    {"atan2", 1.0, kNaN, kNaN},
    // atan2 at the ends of the float range, next to the zeros and infinities
    {"atan2", kFloatTiny, 1.0, kFloatTiny},
    {"atan2", -kFloatTiny, 1.0, -kFloatTiny},
    {"atan2", kFloatTiny, -1.0, kPi},
    {"atan2", -kFloatTiny, -kFloatMax, -kPi},
    {"atan2", 1.0, kFloatTiny, kHalfPi},
    {"atan2", -kFloatMax, -kFloatTiny, -kHalfPi},
    {"atan2", kFloatTiny, kFloatMax, kFloatTiny / kFloatMax},
    {"atan2", kFloatMax, kFloatMax, 0.7853981633974483},
    {"atan2", -kFloatMax, -kFloatMax, -2.356194490192345},
    {"atan2", 0.0, kFloatTiny, 0.0},
    {"atan2", -0.0, -kFloatTiny, -kPi},
    {"atan2", kFloatTiny, -0.0, kHalfPi},
    {"atan2", kFloatMax, kInf, 0.0},
    {"atan2", -kFloatMax, -kInf, -kPi},
    {"atan2", -kInf, kFloatMax, -kHalfPi},
    {"atan2", kNaN, kFloatTiny, kNaN},
    // pow
    {"pow", kNaN, 0.0, 1.0},
    {"pow", kNaN, -0.0, 1.0},
    {"pow", 1.0, kNaN, 1.0},
    {"pow", -1.0, kInf, 1.0},
    {"pow", -1.0, -kInf, 1.0},
    {"pow", 0.0, -3.0, kInf},
    {"pow", -0.0, -3.0, -kInf},
    {"pow", -0.0, -2.0, kInf},
    {"pow", -0.0, -0.5, kInf},
    {"pow", -0.0, -kInf, kInf},
    {"pow", -0.0, 3.0, -0.0},
    {"pow", -0.0, 2.0, 0.0},
    {"pow", -0.0, 0.5, 0.0},
    {"pow", 0.5, -kInf, kInf},
    {"pow", 2.0, -kInf, 0.0},
    {"pow", 0.5, kInf, 0.0},
    {"pow", -2.0, kInf, kInf},
    {"pow", -kInf, -3.0, -0.0},
    {"pow", -kInf, -2.0, 0.0},
    {"pow", -kInf, 3.0, -kInf},
    {"pow", -kInf, 2.0, kInf},
    {"pow", kInf, -1.0, 0.0},
    {"pow", kInf, 0.5, kInf},
    {"pow", -2.0, 0.5, kNaN},
    {"pow", -2.0, 3.0, -8.0},
    {"pow", -2.0, -2.0, 0.25},
    {"pow", 2.0, 1024.0, kInf},
    {"pow", -2.0, 1025.0, -kInf},
    {"pow", 2.0, -1074.0, 0x1p-1074},
    {"pow", 2.0, -1080.0, 0.0},
    {"pow", 10.0, 2.0, 100.0},
    {"pow", kNaN, 1.0, kNaN},
    // hypot
    {"hypot", kInf, kNaN, kInf},
    {"hypot", kNaN, -kInf, kInf},
    {"hypot", kNaN, 1.0, kNaN},
    {"hypot", -3.0, 4.0, 5.0},
    {"hypot", 0x1p1023, 0x1p1023, 0x1.6a09e667f3bcdp+1023},
    {"hypot", 0x1.8p1023, 0x1.8p1023, kInf},
    {"hypot", 3e-320, 4e-320, 5e-320},
    {"hypot", -0.0, -0.0, 0.0},
};
} // namespace

TEST(TranscendentalSpecialValues, MatchTheCStandardExactly)
{
    for (const ExactCase& c : kExactCases)
    {
        const double result = Apply(c.pName, c.a, c.b);
        // NaN is checked by kind, since its sign and payload are not part of the expectation.
        // Other results must match in each bit: pow(-inf, -3) has to give -0.0, and 0.0 would
        // fail.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(result)) << c.pName << "(" << c.a << ", " << c.b << ") = " << result;
        else
            EXPECT_EQ(Bits(result), Bits(c.expected))
                << c.pName << "(" << c.a << ", " << c.b << ") = " << result;
    }
}

// The expectation is the double form's result at the same narrowed arguments, rounded to float,
// and not the expected column. That column fits double: pow(2, -1074) is 2^-1074 there but rounds
// to 0 in float.
TEST(TranscendentalSpecialValues, FloatFormsKeepTheSpecialValues)
{
    for (const ExactCase& c : kExactCases)
    {
        const float a = static_cast<float>(c.a), b = static_cast<float>(c.b);
        // asin(1.0000000000000002) would narrow to asin(1) and lose its point, so it is skipped.
        // NaN differs from itself, hence the exception that keeps NaN cases. Only a is tested,
        // which is enough here because each b that does not fit a float stands beside an a that
        // does not fit either.
        if (static_cast<double>(a) != c.a && !std::isnan(c.a))
            continue; // the case needs a double argument
        const double inDouble = Apply(c.pName, a, b);
        float result = 0.0f;
        // Both tables are searched, and a name matches a row in just one of them; b is ignored for
        // one-argument functions.
        for (const UnaryCase& u : kUnaryCases)
            if (std::strcmp(u.pName, c.pName) == 0)
                result = u.oursFloat(a);
        for (const BinaryCase& u : kBinaryCases)
            if (std::strcmp(u.pName, c.pName) == 0)
                result = u.oursFloat(a, b);
        // NaN is settled first because its bits may differ between the two forms. Otherwise the
        // float result is widened to double, which is exact and keeps the sign of a zero, so
        // comparing double bits compares the floats.
        if (std::isnan(inDouble))
            EXPECT_TRUE(std::isnan(result)) << c.pName << "f(" << a << ", " << b << ")";
        else
            EXPECT_EQ(Bits(result), Bits(static_cast<double>(static_cast<float>(inDouble))))
                << c.pName << "f(" << a << ", " << b << ")";
    }
}

// Callers may then swap a sine and cosine pair for one combined call without changing a bit. The
// comparison is by bits even for NaN, so both routes must return the same NaN pattern as well.
TEST(TranscendentalTable, SincosGivesTheBitsOfSineAndCosine)
{
    for (int i = 0; i < TableUnaryCount(); ++i)
    {
        const double x = TableUnary(i);
        double s, c;
        SimSincos(x, &s, &c);
        // ASSERT ends the test at the first difference, so one fault does not print a line for
        // thousands of inputs.
        ASSERT_EQ(Bits(s), Bits(SimSin(x))) << x;
        ASSERT_EQ(Bits(c), Bits(SimCos(x))) << x;
    }
    // The float forms are checked on their own longer table, since agreement in double says
    // nothing about the separate float functions.
    for (int i = 0; i < TableUnaryFloatCount(); ++i)
    {
        const float x = TableUnaryFloat(i);
        float s, c;
        SimSincosf(x, &s, &c);
        ASSERT_EQ(Bits(s), Bits(SimSinf(x))) << x;
        ASSERT_EQ(Bits(c), Bits(SimCosf(x))) << x;
    }
}
