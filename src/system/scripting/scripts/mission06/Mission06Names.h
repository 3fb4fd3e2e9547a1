#pragma once
// The forms, places, objectives and unit types of mission 06 by name and number.

#include "system/foundation/math/Vector.h"

namespace Mission06
{
constexpr int MISSION = 6;
constexpr const char* ESCORTED_HERO = "Ordovan_tabor_hos";
constexpr const char* CAMP_FORM = "Ordovan_tabor_1";
constexpr const char* CAMP_ATTACKERS[] = {"Ordovan_tabort_tamadok_1", "Ordovan_tabort_tamadok_2",
                                          "Ordovan_tabort_tamadok_3"};
constexpr const char* RELATIVE = "Morvah_rokona";
constexpr const char* ASSASSIN = "Csapda_assassin";
constexpr const char* MAIN_ARMY_BANNER = "fatamida";
// The computer's forms by index: the village and the hidden camp.
constexpr int VILLAGE_FORMS[] = {15, 16, 17};
constexpr int HIDDEN_CAMP_FORMS[] = {13, 14};
// The campaign objectives: the hidden camp, the village, the relative.
constexpr int OBJECTIVE_HIDDEN_CAMP = 12;
constexpr int OBJECTIVE_VILLAGE = 13;
constexpr int OBJECTIVE_RELATIVE = 14;
// The escort's goal at the old road's end.
inline const VECTOR ROAD_END(4450.0f, -7700.0f, 0.0f);
// The engage radius of forms that wake up.
constexpr int WOKEN_ENGAGE_RADIUS = 3500;
constexpr float WAKE_RANGE = 1500.0f;
// Unit types of the main army.
constexpr int UNIT_FATAMID_SWORDSMEN = 38; // c_fatamid_swordsmen
constexpr int UNIT_FATAMID_ARCHERS = 53;   // c_fatamid_archers
} // namespace Mission06
