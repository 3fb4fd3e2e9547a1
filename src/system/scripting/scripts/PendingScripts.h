#pragma once
// The scripts of missions, scenarios and multiplayer battles whose own behaviour is not written
// yet. Each is its own type with its number, stores nothing and ends at its first step with a
// log line, so a battle set-up that names one runs without it.

#include "system/scripting/PendingScript.h"

using CScriptMission14Loader = CPendingScript<SOTID_MISSION14_LOADER>;
using CScriptMission14Win = CPendingScript<SOTID_MISSION14_WIN>;
using CScriptMission14BattleGrounds = CPendingScript<SOTID_MISSION14_BATTLEGROUNDS>;
using CScriptMission14Catapults = CPendingScript<SOTID_MISSION14_CATAPULTS>;
using CScriptMission14CounterAttack = CPendingScript<SOTID_MISSION14_COUNTERATTACK>;
using CScriptMission14Skirmish = CPendingScript<SOTID_MISSION14_SKIRMISH>;
using CScriptMission14TroopDivider = CPendingScript<SOTID_MISSION14_TROOP_DIVIDER>;
