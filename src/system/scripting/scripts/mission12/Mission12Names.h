#pragma once
// The players, named forms and times of mission 12.

#include "platform/win32/Types.h"

namespace Mission12
{
constexpr int MISSION = 12;
// Player 2 holds the prisoners, on the human's side.
constexpr int PRISONER_PLAYER = 2;
constexpr const char* PRISONERS = "Fogoly";
constexpr const char* PRISONER_GUARD = "Fogolyor";
// From the start of the defence until sunset.
constexpr DWORD SUNSET_MS = 1560000;
} // namespace Mission12
