#pragma once
// The forms, players, places and objectives of mission 08 by name and number.

#include "system/foundation/math/Vector.h"

namespace Mission08
{
constexpr int MISSION = 8;
// The rebel mercenaries' side.
constexpr int MERCENARY_PLAYER = 2;
constexpr const char* CADRIN = "Cadrin";
constexpr const char* GOSTAV = "Gostav";
constexpr const char* CATAPULT = "Katapult";
constexpr const char* SELJUK_NPC = "Seljuk_NPC";
constexpr const char* SIGNAL_FIRE = "Marker_Jelzotuz";
// The campaign objectives: the noble, the mercenaries, the knight.
constexpr int OBJECTIVE_SELJUK_NPC = 18;
constexpr int OBJECTIVE_MERCENARIES = 19;
constexpr int OBJECTIVE_GOSTAV = 20;
// The sentinels' signal post: a sentinel that reaches it raises the general alarm.
inline const VECTOR ALARM_POINT(3431.0f, -1737.0f, 0.0f);
constexpr int ALERT_ENGAGE_RADIUS = 3500;
constexpr float ALERT_RANGE = 1500.0f;
// The saves before this version lack the fields the scripts added later.
constexpr int VERSION_OWN_FLAGS = 143;
} // namespace Mission08
