// Nanoseconds per call of the simulation's own transcendental functions against the C library's,
// on 4,096 arguments of the range the battle uses (angles, directions, factors). Each benchmark
// reports ns_per_call.

#include "system/foundation/math/Transcendental.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Runs each function over argument vectors that are filled before timing starts, and sums the
// results so that the calls cannot be dropped. Unary and Binary take the function as a template
// parameter, so both sides of a pair go through the same loop on the same inputs. The initialiser
// of gRegistered registers the pairs during static initialisation. A new function therefore needs
// a wrapper for the C library's side and two registrations with equal ranges.
constexpr int COUNT = 4096;

// Arguments in [lo, hi) from a fixed sequence, so that every run measures the same inputs.
template <typename T> std::vector<T> Arguments(double lo, double hi, std::uint64_t seed)
{
    std::vector<T> values(COUNT);
    std::uint64_t state = seed;
    for (T& v : values)
    {
        // A linear congruential step; the unsigned product wraps modulo 2^64, which is well
        // defined, so a seed gives the same sequence on every platform.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift drops the 11 low bits, the weakest of such a generator, and keeps the 53 that
        // a double holds exactly. Scaling by 2^-53 gives a fraction below 1: a shifted value of
        // 2^52 becomes 0.5, which in the range -10 to 10 gives 0.
        v = static_cast<T>(lo + (hi - lo) * static_cast<double>(state >> 11) * 0x1p-53);
    }
    return values;
}

template <typename T, T (*F)(T)> void Unary(benchmark::State& state, double lo, double hi)
{
    const std::vector<T> x = Arguments<T>(lo, hi, 1);
    // Carried across all iterations, so that every result feeds the value handed to DoNotOptimize.
    // The total itself means nothing.
    T sum = 0;
    for (auto _ : state)
    {
        // The measured time includes the array read and the addition, equally for both sides of a
        // pair.
        for (T v : x)
            sum += F(v);
        benchmark::DoNotOptimize(sum);
    }
    // kIsRate divides the number of calls by the elapsed seconds and kInvert turns that into
    // seconds per call. For example, 1000 iterations make 4,096,000 calls; in 0.02048 s that is
    // 5e-9, or 5 ns.
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename T, T (*F)(T, T)>
void Binary(benchmark::State& state, double lo, double hi, double lo2, double hi2)
{
    // The seeds must differ: with one seed and equal ranges a[i] would equal b[i], and atan2 would
    // see nothing but points on the diagonal.
    const std::vector<T> a = Arguments<T>(lo, hi, 1), b = Arguments<T>(lo2, hi2, 2);
    T sum = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < COUNT; ++i)
            sum += F(a[i], b[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The C library's functions through plain wrappers, so that the compiler calls them as it does
// in the presentation.
float LibSinf(float x)
{
    // The float argument selects the float overload, so this times the single-precision function
    // and not the double one with a conversion.
    return std::sin(x);
}
float LibCosf(float x)
{
    return std::cos(x);
}
float LibTanf(float x)
{
    return std::tan(x);
}
float LibAsinf(float x)
{
    return std::asin(x);
}
float LibAcosf(float x)
{
    return std::acos(x);
}
float LibAtanf(float x)
{
    return std::atan(x);
}
float LibExpf(float x)
{
    return std::exp(x);
}
float LibLogf(float x)
{
    return std::log(x);
}
float LibAtan2f(float y, float x)
{
    // The ordinate comes first, as in std::atan2, so Binary's first range feeds y and its second
    // feeds x.
    return std::atan2(y, x);
}
float LibPowf(float x, float y)
{
    return std::pow(x, y);
}
float LibHypotf(float x, float y)
{
    return std::hypot(x, y);
}
double LibSin(double x)
{
    // From here on the double overloads are selected in the same way.
    return std::sin(x);
}
double LibCos(double x)
{
    return std::cos(x);
}
double LibAcos(double x)
{
    return std::acos(x);
}
double LibAtan2(double y, double x)
{
    return std::atan2(y, x);
}
double LibExp(double x)
{
    return std::exp(x);
}
double LibLog(double x)
{
    return std::log(x);
}
double LibPow(double x, double y)
{
    return std::pow(x, y);
}
// Each function twice, ours first, then the C library's, under one name.
const bool gRegistered = []
{
    // The numbers after the function are passed on to it behind the state, as lo and hi.
    benchmark::RegisterBenchmark("sinf/ours", Unary<float, SimSinf>, -10.0, 10.0);
    benchmark::RegisterBenchmark("sinf/libc", Unary<float, LibSinf>, -10.0, 10.0);
    benchmark::RegisterBenchmark("cosf/ours", Unary<float, SimCosf>, -10.0, 10.0);
    benchmark::RegisterBenchmark("cosf/libc", Unary<float, LibCosf>, -10.0, 10.0);
    // Stays inside the poles at about -1.5708 and 1.5708; the tangent of 1.5 is about 14.1.
    benchmark::RegisterBenchmark("tanf/ours", Unary<float, SimTanf>, -1.5, 1.5);
    benchmark::RegisterBenchmark("tanf/libc", Unary<float, LibTanf>, -1.5, 1.5);
    // Arcsine and arccosine are defined on -1 to 1 only; outside it the result would be NaN.
    benchmark::RegisterBenchmark("asinf/ours", Unary<float, SimAsinf>, -1.0, 1.0);
    benchmark::RegisterBenchmark("asinf/libc", Unary<float, LibAsinf>, -1.0, 1.0);
    benchmark::RegisterBenchmark("acosf/ours", Unary<float, SimAcosf>, -1.0, 1.0);
    benchmark::RegisterBenchmark("acosf/libc", Unary<float, LibAcosf>, -1.0, 1.0);
    benchmark::RegisterBenchmark("atanf/ours", Unary<float, SimAtanf>, -10.0, 10.0);
    benchmark::RegisterBenchmark("atanf/libc", Unary<float, LibAtanf>, -10.0, 10.0);
    // e^10 is about 22026, far below the float limit, so no call overflows.
    benchmark::RegisterBenchmark("expf/ours", Unary<float, SimExpf>, -10.0, 10.0);
    benchmark::RegisterBenchmark("expf/libc", Unary<float, LibExpf>, -10.0, 10.0);
    // The lower bound stays above zero, where the logarithm would be minus infinity.
    benchmark::RegisterBenchmark("logf/ours", Unary<float, SimLogf>, 0.001, 1000.0);
    benchmark::RegisterBenchmark("logf/libc", Unary<float, LibLogf>, 0.001, 1000.0);
    // Both signs on both axes, so all four quadrants are covered.
    benchmark::RegisterBenchmark("atan2f/ours", Binary<float, SimAtan2f>, -100.0, 100.0, -100.0, 100.0);
    benchmark::RegisterBenchmark("atan2f/libc", Binary<float, LibAtan2f>, -100.0, 100.0, -100.0, 100.0);
    // The base is never negative, since a negative base with a fractional exponent gives NaN.
    benchmark::RegisterBenchmark("powf/ours", Binary<float, SimPowf>, 0.0, 4.0, -8.0, 8.0);
    benchmark::RegisterBenchmark("powf/libc", Binary<float, LibPowf>, 0.0, 4.0, -8.0, 8.0);
    benchmark::RegisterBenchmark("hypotf/ours", Binary<float, SimHypotf>, -100.0, 100.0, -100.0, 100.0);
    benchmark::RegisterBenchmark("hypotf/libc", Binary<float, LibHypotf>, -100.0, 100.0, -100.0, 100.0);
    // The double pairs cover fewer functions than the float ones: tangent, arcsine, arctangent and
    // hypotenuse are timed in float only.
    benchmark::RegisterBenchmark("sin/ours", Unary<double, SimSin>, -10.0, 10.0);
    benchmark::RegisterBenchmark("sin/libc", Unary<double, LibSin>, -10.0, 10.0);
    benchmark::RegisterBenchmark("cos/ours", Unary<double, SimCos>, -10.0, 10.0);
    benchmark::RegisterBenchmark("cos/libc", Unary<double, LibCos>, -10.0, 10.0);
    benchmark::RegisterBenchmark("acos/ours", Unary<double, SimAcos>, -1.0, 1.0);
    benchmark::RegisterBenchmark("acos/libc", Unary<double, LibAcos>, -1.0, 1.0);
    benchmark::RegisterBenchmark("exp/ours", Unary<double, SimExp>, -10.0, 10.0);
    benchmark::RegisterBenchmark("exp/libc", Unary<double, LibExp>, -10.0, 10.0);
    benchmark::RegisterBenchmark("log/ours", Unary<double, SimLog>, 0.001, 1000.0);
    benchmark::RegisterBenchmark("log/libc", Unary<double, LibLog>, 0.001, 1000.0);
    benchmark::RegisterBenchmark("atan2/ours", Binary<double, SimAtan2>, -100.0, 100.0, -100.0, 100.0);
    benchmark::RegisterBenchmark("atan2/libc", Binary<double, LibAtan2>, -100.0, 100.0, -100.0, 100.0);
    benchmark::RegisterBenchmark("pow/ours", Binary<double, SimPow>, 0.0, 4.0, -8.0, 8.0);
    benchmark::RegisterBenchmark("pow/libc", Binary<double, LibPow>, 0.0, 4.0, -8.0, 8.0);
    return true;
}();
} // namespace
