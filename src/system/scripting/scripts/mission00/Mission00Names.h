#pragma once
// The computer's forms of mission 00 by name, and what the mission's scripts read of them.

namespace Mission00
{
constexpr const char* FORD_FORM = "Gazlo csapat";
constexpr const char* HIDDEN_FORM = "Rejtozo csapat";
constexpr const char* PASS_FORM = "Hago csapat";
constexpr const char* HEIGHT_ARCHERS = "Magaslat csapat";
constexpr int MISSION = 0;
// Victory location 0 is the pass, 1 the village.
constexpr int PASS = 0;
constexpr int VILLAGE = 1;
// The text of the call to hurry to the pass, 20 s after a skirmishing form has fallen.
constexpr int TEXT_HURRY_TO_THE_PASS = 3067;
// The soldiers of every form the recapturers bring.
constexpr int UNIT_TYPE = 11; // c_seljuk_warriors
} // namespace Mission00
