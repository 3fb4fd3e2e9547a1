#pragma once
// Pi and the multiples of it the game uses, and the float-to-int conversion every rule of the
// battle uses.

#include <numbers>

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.0f * PI;
constexpr float HALF_PI = PI / 2.0f;
constexpr float TWO_OVER_PI = 2.0f * std::numbers::inv_pi_v<float>;
constexpr float DEGREES_TO_RADIANS = PI / 180.0f;

// Toward zero; values past the int range are held at its ends and NaN gives 0. The largest
// float below 2^31 (2147483520) still fits and converts exactly.
constexpr int TruncateToInt(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483648.0f)
        return 2147483647;
    if (f <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(f);
}
