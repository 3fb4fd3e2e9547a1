#pragma once
// The players, named forms and places of mission 09.

#include "system/foundation/math/Vector.h"

namespace Mission09
{
constexpr int MISSION = 9;
// Player 0 is the human, whose forms 0 and 1 are the Venetians; 1 the sheikh's army; 2 the
// Fatamid army.
constexpr int FATAMID_PLAYER = 2;
constexpr const char* SHEIKH = "4Veskor";
constexpr const char* ASSASSIN_LEADER = "Assassin vezer";
inline const VECTOR FATAMID_ESCAPE_POINT(7000.0f, 1400.0f, 0.0f);
} // namespace Mission09
