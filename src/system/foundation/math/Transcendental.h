#pragma once
/* The simulation's sine, cosine, tangent, their inverses, atan2, exponential, logarithm, power and
   hypotenuse, computed with IEEE operations alone, so that every compiler and C library gives the
   same bits. Each result is within one ulp of the correctly rounded one over the whole range, with
   the C standard's special cases (signed zeros, infinities, NaN, every axis of atan2).
   The source is plain C as much as C++: a static C program built against another C library
   compiles the same file to show that it gives the same bits there. In C++ code call the
   overloads of SimMath (SimMath::sin for std::sin, sinf and the like). */

#ifdef __cplusplus
extern "C"
{
#endif

    float SimSinf(float x);
    float SimCosf(float x);
    void SimSincosf(float x, float* pSin, float* pCos);
    float SimTanf(float x);
    float SimAsinf(float x);
    float SimAcosf(float x);
    float SimAtanf(float x);
    float SimAtan2f(float y, float x);
    float SimExpf(float x);
    float SimLogf(float x);
    float SimPowf(float x, float y);
    float SimHypotf(float x, float y);

    double SimSin(double x);
    double SimCos(double x);
    void SimSincos(double x, double* pSin, double* pCos);
    double SimTan(double x);
    double SimAsin(double x);
    double SimAcos(double x);
    double SimAtan(double x);
    double SimAtan2(double y, double x);
    double SimExp(double x);
    double SimLog(double x);
    double SimPow(double x, double y);
    double SimHypot(double x, double y);

#ifdef __cplusplus
}

// The same functions under the C++ library's names, one overload per precision, so that a call
// std::sin(f) becomes SimMath::sin(f) with the same argument and result types.
namespace SimMath
{
inline float sin(float x)
{
    return SimSinf(x);
}
inline double sin(double x)
{
    return SimSin(x);
}
inline float cos(float x)
{
    return SimCosf(x);
}
inline double cos(double x)
{
    return SimCos(x);
}
inline void sincos(float x, float* pSin, float* pCos)
{
    SimSincosf(x, pSin, pCos);
}
inline void sincos(double x, double* pSin, double* pCos)
{
    SimSincos(x, pSin, pCos);
}
inline float tan(float x)
{
    return SimTanf(x);
}
inline double tan(double x)
{
    return SimTan(x);
}
inline float asin(float x)
{
    return SimAsinf(x);
}
inline double asin(double x)
{
    return SimAsin(x);
}
inline float acos(float x)
{
    return SimAcosf(x);
}
inline double acos(double x)
{
    return SimAcos(x);
}
inline float atan(float x)
{
    return SimAtanf(x);
}
inline double atan(double x)
{
    return SimAtan(x);
}
inline float atan2(float y, float x)
{
    return SimAtan2f(y, x);
}
inline double atan2(double y, double x)
{
    return SimAtan2(y, x);
}
inline float exp(float x)
{
    return SimExpf(x);
}
inline double exp(double x)
{
    return SimExp(x);
}
inline float log(float x)
{
    return SimLogf(x);
}
inline double log(double x)
{
    return SimLog(x);
}
inline float pow(float x, float y)
{
    return SimPowf(x, y);
}
inline double pow(double x, double y)
{
    return SimPow(x, y);
}
inline float hypot(float x, float y)
{
    return SimHypotf(x, y);
}
inline double hypot(double x, double y)
{
    return SimHypot(x, y);
}
} // namespace SimMath
#endif
