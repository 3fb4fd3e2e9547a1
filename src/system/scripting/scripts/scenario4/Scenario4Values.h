#pragma once
// What the scripts of scenario 4 share: the watch towers' alarm and the lifted fog, which the win
// script owns, saves and resets, and the point where the envoy and the emir are to meet.

#include "system/foundation/math/Vector.h"

extern bool gbWatchTowerAlarm;
extern bool gbFogLifted;
inline const VECTOR gvMeetingPoint(572.0f, 3314.0f, 0.0f);

namespace Scenario4
{
// The emir's script name with the computer player, the human's messenger's with the human.
inline constexpr const char* EMIR = "Halvard";
inline constexpr const char* ENVOY = "Solvane";
inline constexpr const char* ENVOY_MEN = "SolvaneReinforcement";
inline constexpr const char* MESSENGER = "Temrik";
// The banner of every form the scenario's scripts make.
inline constexpr const char* BANNER = "fatamida";
} // namespace Scenario4
