#pragma once
// The simulation's float atan2 through a table of the pairs last asked for. The soldiers of a
// form step, face and turn alike, so one soldier's pair is mostly asked again by the next one.

// SimAtan2f(y, x), the same bits for every pair (signed zeros and each NaN's payload too).
float KeptAtan2f(float y, float x);
