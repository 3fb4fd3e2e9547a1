#pragma once
// The named forms and places of mission 10.

namespace Mission10
{
constexpr int MISSION = 10;
constexpr const char* ENEMY_HERO = "Hos";              // the computer's
constexpr const char* VARANDEL_HERO = "Varandel Hero"; // the human's, made by its objective
// The computer's forms by index: the guard tower's defenders, the ambushers, the temple's.
constexpr int FIRST_TOWER_DEFENDER = 1;
constexpr int FIRST_AMBUSHER = 4;
constexpr int AMBUSHERS = 10;
constexpr int FIRST_TEMPLE_DEFENDER = 14;
constexpr int DEFENDERS = 3;
} // namespace Mission10
