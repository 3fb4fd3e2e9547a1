#pragma once
// The players, named forms and places of mission 11.

#include "system/foundation/math/Vector.h"

namespace Mission11
{
constexpr int MISSION = 11;
// Player 0 is the human, 1 the Fatamid army, 2 the spies, 3 the trebuchet's crew.
constexpr int SPY_PLAYER = 2;
constexpr int CREW_PLAYER = 3;
constexpr const char* CATAPULT = "Katapult";
constexpr const char* CAPTURED_CATAPULT = "Captured catapult";
constexpr const char* BODYGUARD = "Sebesult_testorsege";
constexpr const char* SPY = "Spy";
// The side objective of killing the spies; without it the assassins come for them.
constexpr int KILL_SPIES_KIND = 28;
// When the spy flees, or the assassins come.
constexpr unsigned int SPY_TIME_MS = 1200000;
// The computer's forms that attack the captured trebuchet: the besiegers.
constexpr int FIRST_CATAPULT_ATTACKER = 9;
constexpr int CATAPULT_ATTACKERS = 7;
} // namespace Mission11
