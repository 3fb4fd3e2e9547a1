/*
 * Converts between time and distance for movement that runs until the reserve is spent and then
 * walks, each function undoing the other.
 */
#include "system/ai/battleai/TravelEstimates.h"

#include "system/foundation/constants/ConstArray.h"

#include <algorithm>

namespace
{
int RunReserve(int n, int a)
{
    const float fFloor = static_cast<float>(n * gpConstArray->GetInt(FORM_NEM_SZALAD_MORALSZAZALEK_ALATT)) * 0.01f;
    return std::max(0, a - static_cast<int>(fFloor));
}
} // namespace

float CalcFightAmount(float r, int n, int a, int b)
{
    const int nReserve = RunReserve(n, a);
    if (nReserve < b)
        return r * static_cast<float>(b - nReserve) + 2.0f * r * static_cast<float>(nReserve);
    return 2.0f * r * static_cast<float>(b);
}

// With r 2 and a reserve of 30, q 140 takes 120 / 4 + 20 / 2 = 40.
float CalcFightTime(float r, int n, int a, float q)
{
    const float e = 2.0f * r * static_cast<float>(RunReserve(n, a));
    if (q < e)
        return q / (2.0f * r);
    return e / (2.0f * r) + (q - e) / r;
}
