#pragma once
// The values the scripts of each mission share, back at their start values: the module does it
// whenever it lets its scripts go, so no battle starts or loads with what an earlier one set.

void ResetMissionValues();
