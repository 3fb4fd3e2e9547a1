#pragma once
// The named forms, places and shared texts of mission 13.

namespace Mission13
{
constexpr int MISSION = 13;
constexpr const char* GOVERNOR = "Governor"; // the human's
constexpr const char* LEADER = "Leader";     // the computer's
constexpr int GOVERNOR_KIND = 33;
constexpr int LEADER_KIND = 34;
constexpr int RELIC_KIND = 35;
} // namespace Mission13
