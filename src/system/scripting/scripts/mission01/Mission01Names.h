#pragma once
// The forms of mission 01 by name: the human's allied mercenaries and the computer's village
// defenders; the invasion army's forms are "InvasionArmy0" to "InvasionArmy4".

namespace Mission01
{
constexpr const char* ALLY = "Szovetseges";
constexpr const char* VILLAGER_1 = "Falu_vedo1";
constexpr const char* VILLAGER_2 = "Falu_vedo2";
constexpr const char* INVASION_NAME = "InvasionArmy";
constexpr const char* INVASION_FORMAT = "InvasionArmy%d";
constexpr int MISSION = 1;
// The soldiers of every form these scripts make.
constexpr int UNIT_TYPE = 11; // c_seljuk_warriors
} // namespace Mission01
