// Imports one refused math function of the C library and two allowed ones, for the import check's
// own test.
#include <math.h>

float ProbeRefused(float x) { return sinf(x); }
float ProbeAllowed(float x, float y) { return sqrtf(x) + fmodf(x, y); }
