#pragma once
// How far a form or army gets in a time and how long it needs for a distance. It covers 2r per
// time unit while it runs on its endurance reserve, one reserve point per time unit, and r per
// time unit afterwards; the reserve is the endurance above the share of the maximum below
// which forms do not run.

// r speed, n maximum endurance, a current endurance, b time.
float CalcFightAmount(float r, int n, int a, int b);
// r speed, n maximum endurance, a current endurance, q distance.
float CalcFightTime(float r, int n, int a, float q);
