#pragma once
// The scripts of missions, scenarios and multiplayer battles whose own behaviour is not written
// yet. Each is its own type with its number, stores nothing and ends at its first step with a
// log line, so a battle set-up that names one runs without it.

#include "system/scripting/PendingScript.h"

using CScriptMission06Loader = CPendingScript<SOTID_MISSION06_LOADER>;
using CScriptMission06Win = CPendingScript<SOTID_MISSION06_WIN>;
using CScriptMission06Trap = CPendingScript<SOTID_MISSION06_TRAP>;
using CScriptMission06Village = CPendingScript<SOTID_MISSION06_VILLAGE>;
using CScriptMission06HiddenCamp = CPendingScript<SOTID_MISSION06_HIDDEN_CAMP>;
using CScriptMission06VarandelCamp = CPendingScript<SOTID_MISSION06_VARANDEL_CAMP>;
using CScriptMission06MorvahsRelative = CPendingScript<SOTID_MISSION06_MORVAHS_RELATIVE>;
using CScriptMission06MainArmy = CPendingScript<SOTID_MISSION06_MAIN_ARMY>;
using CScriptMission06ObjEliminateVillage = CPendingScript<SOTID_MISSION06_OBJ_ELIMINATE_VILLAGE>;
using CScriptMission06ObjEliminateHiddenCamp = CPendingScript<SOTID_MISSION06_OBJ_ELIMINATE_HIDDEN_CAMP>;
using CScriptMission06ObjKillMorvahsRelative = CPendingScript<SOTID_MISSION06_OBJ_KILL_MORVAHS_RELATIVE>;
using CScriptMission06Ambush1 = CPendingScript<SOTID_MISSION06_AMBUSH_1>;
using CScriptMission06Ambush2 = CPendingScript<SOTID_MISSION06_AMBUSH_2>;
using CScriptMission06Ambush3 = CPendingScript<SOTID_MISSION06_AMBUSH_3>;
using CScriptMission07Loader = CPendingScript<SOTID_MISSION07_LOADER>;
using CScriptMission07Win = CPendingScript<SOTID_MISSION07_WIN>;
using CScriptMission07Corwyn = CPendingScript<SOTID_MISSION07_CORWYN>;
using CScriptMission07FatamidDeputy = CPendingScript<SOTID_MISSION07_FATAMID_DEPUTY>;
using CScriptMission07MainArmies = CPendingScript<SOTID_MISSION07_MAIN_ARMIES>;
using CScriptMission07SubArmy = CPendingScript<SOTID_MISSION07_SUB_ARMY>;
using CScriptMission07ObjKillFatamidDeputy = CPendingScript<SOTID_MISSION07_OBJ_KILL_FATAMID_DEPUTY>;
using CScriptMission07ObjFindFatamidDeputy = CPendingScript<SOTID_MISSION07_OBJ_FIND_FATAMID_DEPUTY>;
using CScriptMission07ObjDefendCorwyn = CPendingScript<SOTID_MISSION07_OBJ_DEFEND_CORWYN>;
using CScriptMission08Loader = CPendingScript<SOTID_MISSION08_LOADER>;
using CScriptMission08Win = CPendingScript<SOTID_MISSION08_WIN>;
using CScriptMission08Fog = CPendingScript<SOTID_MISSION08_FOG>;
using CScriptMission08Sentinels = CPendingScript<SOTID_MISSION08_SENTINELS>;
using CScriptMission08Mercenaries = CPendingScript<SOTID_MISSION08_MERCENARIES>;
using CScriptMission08Catapult = CPendingScript<SOTID_MISSION08_CATAPULT>;
using CScriptMission08MainArmy = CPendingScript<SOTID_MISSION08_MAINARMY>;
using CScriptMission08Gostav = CPendingScript<SOTID_MISSION08_GOSTAV>;
using CScriptMission08Alarm = CPendingScript<SOTID_MISSION08_ALARM>;
using CScriptMission08ObjKillMercenaries = CPendingScript<SOTID_MISSION08_OBJ_KILL_MERCENARIES>;
using CScriptMission08ObjKillSeljukNPC = CPendingScript<SOTID_MISSION08_OBJ_KILL_SELJUKNPC>;
using CScriptMission08ObjGostavSurvives = CPendingScript<SOTID_MISSION08_OBJ_GOSTAV_SURVIVES>;
using CScriptMission08SeljukNPC = CPendingScript<SOTID_MISSION08_SELJUK_NPC>;
using CScriptMission14Loader = CPendingScript<SOTID_MISSION14_LOADER>;
using CScriptMission14Win = CPendingScript<SOTID_MISSION14_WIN>;
using CScriptMission14BattleGrounds = CPendingScript<SOTID_MISSION14_BATTLEGROUNDS>;
using CScriptMission14Catapults = CPendingScript<SOTID_MISSION14_CATAPULTS>;
using CScriptMission14CounterAttack = CPendingScript<SOTID_MISSION14_COUNTERATTACK>;
using CScriptMission14Skirmish = CPendingScript<SOTID_MISSION14_SKIRMISH>;
using CScriptMission14TroopDivider = CPendingScript<SOTID_MISSION14_TROOP_DIVIDER>;
using CScriptScenario2Loader = CPendingScript<SOTID_SCENARIO2_LOADER>;
using CScriptScenario2Win = CPendingScript<SOTID_SCENARIO2_WIN>;
using CScriptScenario2Reinforcement = CPendingScript<SOTID_SCENARIO2_REINFORCEMENT>;
using CScriptScenario2Attackers = CPendingScript<SOTID_SCENARIO2_ATTACKERS>;
using CScriptScenario3Loader = CPendingScript<SOTID_SCENARIO3_LOADER>;
using CScriptScenario3Win = CPendingScript<SOTID_SCENARIO3_WIN>;
using CScriptScenario3GatheringArmies = CPendingScript<SOTID_SCENARIO3_GATHERING_ARMIES>;
using CScriptScenario3Defenders = CPendingScript<SOTID_SCENARIO3_DEFENDERS>;
using CScriptScenario4Loader = CPendingScript<SOTID_SCENARIO4_LOADER>;
using CScriptScenario4Win = CPendingScript<SOTID_SCENARIO4_WIN>;
using CScriptScenario4Defenders = CPendingScript<SOTID_SCENARIO4_DEFENDERS>;
using CScriptScenario4WatchTowers = CPendingScript<SOTID_SCENARIO4_WATCHTOWERS>;
using CScriptScenario4Fog = CPendingScript<SOTID_SCENARIO4_FOG>;
using CScriptScenario4Solvane = CPendingScript<SOTID_SCENARIO4_SOLVANE>;
using CScriptScenario4Halvard = CPendingScript<SOTID_SCENARIO4_HALVARD>;
