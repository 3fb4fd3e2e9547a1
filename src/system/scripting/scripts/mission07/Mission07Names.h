#pragma once
// The forms, players, objectives and unit types of mission 07 by name and number.

namespace Mission07
{
constexpr int MISSION = 7;
// The envoy's side: neither friend nor foe of the human until the kill objective asks it.
constexpr int ENVOY_PLAYER = 2;
constexpr const char* CORWYN = "Corwyn";
constexpr const char* SUB_ARMY = "SubArmy";
constexpr const char* ENVOY_BANNER = "fatamida";
// The campaign objectives: kill the envoy, find the envoy, bring Corwyn to safety.
constexpr int OBJECTIVE_KILL_ENVOY = 15;
constexpr int OBJECTIVE_FIND_ENVOY = 16;
constexpr int OBJECTIVE_DEFEND_CORWYN = 17;
// Unit types.
constexpr int UNIT_VASSALS = 10;           // c_vassals
constexpr int UNIT_CORWYN = 51;            // c_x_corwyn
constexpr int UNIT_ENVOY = 77;             // c_fatamid_envoy
constexpr int UNIT_SELJUK_SWORDSMEN = 19;  // c_seljuk_swordsmen
constexpr int UNIT_SELJUK_HORSEMEN = 61;   // c_seljuk_horsemen
} // namespace Mission07
