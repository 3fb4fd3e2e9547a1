#pragma once
// What mission 02's scripts share of the battle: its players, the computer's forms by name and
// by place in its list, the objective kinds of the side objectives.

namespace Mission02
{
constexpr int MISSION = 2;
// The delegation is the first form of this player.
constexpr int DELEGATION_PLAYER = 2;
constexpr const char* SCOUT_1 = "Acsorgo1";
constexpr const char* SCOUT_2 = "Acsorgo2";
constexpr const char* AMBUSHER_1 = "Papait tamado 2_1";
constexpr const char* AMBUSHER_2 = "Papait tamado 2_2";
constexpr const char* AMBUSHER_3 = "Papait tamado 2_3";
// The computer's forms 0 to 2 lie in ambush on the road; 3 and 4 attack the village.
constexpr int AMBUSH_FIRST = 0;
constexpr int AMBUSH_COUNT = 3;
constexpr int VILLAGE_ATTACKERS_FIRST = 3;
constexpr int VILLAGE_ATTACKERS_COUNT = 2;
constexpr int VILLAGE = 1;
// The side objectives' kinds.
constexpr int OBJECTIVE_FIND_RENEGADES = 0;
constexpr int OBJECTIVE_KILL_RENEGADES = 1;
constexpr int OBJECTIVE_KEEP_VILLAGE = 2;
constexpr int ATTACKER_UNIT_TYPE = 11; // c_seljuk_warriors
constexpr int RENEGADE_UNIT_TYPE = 15; // c_gendarme
} // namespace Mission02
