#pragma once

#include "system/forces/players/ArmyLink.h"
#include "system/forces/players/FormLink.h"
// What the scripts of mission 04, the camp's defence, share: the hero Belmarch's form, his
// army and the detachment sent against him, and where the third invading army starts in the
// computer's forms. The win script saves them and its destructor resets them.

class CArmy;
class CForm;

extern CFormLink gpMission04BelmarchForm;
extern CArmyLink gpMission04BelmarchArmy;
extern CArmyLink gpMission04BelmarchEnemyArmy;
extern int giMission04ThirdArmyFirstForm;
extern int giMission04ThirdArmyFormCount;

namespace Mission04
{
// The side of the hero when he is not given to the human.
constexpr int HERO_PLAYER = 2;
constexpr int MISSION = 4;
constexpr int OBJECTIVE_KILL_BELMARCH = 6;
constexpr int OBJECTIVE_BELMARCH_SURVIVES = 7;
constexpr int OBJECTIVE_KILL_LEADER = 8;
constexpr const char* GOSTAV = "Gostav";
constexpr const char* LEADER = "Leader";
constexpr float ESCAPED_RANGE = 300.0f;
// Unit types and formation types of the game data.
constexpr int FOOT_KNIGHTS = 39;
constexpr int BELMARCH = 55;
constexpr int SELJUK_SWORDSMEN = 19;
constexpr int SELJUK_LIGHT_HORSEMEN = 0;
constexpr int SELJUK_WARRIORS = 11;
constexpr int SELJUK_ARCHERS = 1;
constexpr int SUFARAL = 28;
constexpr int FORMATION_BLOCK = 0;
constexpr int FORMATION_WEDGE = 1;
constexpr int FORMATION_LOOSE = 8;

// The hero's form exists and his hero unit is dead or the form has fled.
bool IsBelmarchGone();
} // namespace Mission04
