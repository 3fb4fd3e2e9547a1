#pragma once
// The float-to-int conversion every rule of the battle uses.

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
