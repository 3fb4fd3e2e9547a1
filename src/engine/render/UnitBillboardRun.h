#pragma once
// The billboard run of the host's start-up switch: every unit type's master unit is loaded once
// through a battle core of its own and dropped at once, which fills the billboard cache beside
// each model; one progress frame is drawn before each type and one after the last.

#include <functional>

// The pump is called before each frame, so the window stays alive; the number of unit types
// whose master unit was loaded comes back.
int RunUnitBillboardGeneration(const std::function<void()>& pumpMessages);
