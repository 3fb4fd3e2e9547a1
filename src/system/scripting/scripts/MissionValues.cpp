/*
 * Assigns a fixed start value to the global variables through which mission scripts pass news to
 * one another. They are of three main kinds: counter numbers, yes-or-no flags and pointers to
 * forms or armies. The assignments do not depend on each other, so their order is free, and
 * nothing is deleted or stopped here. A shared value added to a mission needs its line here too,
 * or it would carry over into the next battle.
 */
#include "system/scripting/scripts/MissionValues.h"

#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission00/Mission00Values.h"
#include "system/scripting/scripts/mission01/Mission01Values.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"
#include "system/scripting/scripts/mission06/Mission06Values.h"
#include "system/scripting/scripts/mission07/Mission07Values.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"
#include "system/scripting/scripts/mission09/Mission09Values.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"
#include "system/scripting/scripts/mission11/Mission11Values.h"
#include "system/scripting/scripts/mission12/Mission12Values.h"
#include "system/scripting/scripts/mission13/Mission13Values.h"
#include "system/scripting/scripts/scenario3/Scenario3Values.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"

using MissionScript::NO_COUNTER;

// A counter number is only forgotten: the clock's counters of a battle go with the battle.
void ResetMissionValues()
{
    // NO_COUNTER reads as "has not happened yet": the notices of mission 00 wait while they see
    // it. A number left from an earlier battle would make them query a counter that is not theirs.
    giMission00HiddenSpottedTimer = NO_COUNTER;
    giMission00HiddenDestroyedTimer = NO_COUNTER;
    giMission00PassTakenTimer = NO_COUNTER;
    giMission00FordDestroyedTimer = NO_COUNTER;
    giMission01AllyCounter = NO_COUNTER;
    gbMission01Invasion = false;
    giMission02CrossingCounter = NO_COUNTER;
    giMission02DepartureCounter = NO_COUNTER;
    // The pointers are cleared without deleting, so that no script follows one to a form of a
    // finished battle.
    gpMission02RenegadeForm = nullptr;
    gbMission03GlobalAlarm = false;
    gpMission04BelmarchForm = nullptr;
    gpMission04BelmarchArmy = nullptr;
    gpMission04BelmarchEnemyArmy = nullptr;
    // Form indexes start at 0, so -1 marks a range not yet set.
    giMission04ThirdArmyFirstForm = -1;
    giMission04ThirdArmyFormCount = -1;
    gbMission05BeaconLit = false;
    giMission05FirstAttackTimer = NO_COUNTER;
    giMission05RescueTimer = NO_COUNTER;
    giMission06CampTimer = NO_COUNTER;
    gbMission06TrapFired = false;
    gbMission07SecondArmyArrived = false;
    gbMission08GlobalAlarm = false;
    gbMission08MainArmyGivenToAI = false;
    gpMission09FatamidArmy = nullptr;
    gbMission09FatamidArmyFleeing = false;
    gbMission10SandStormGone = false;
    gbMission11CatapultDone = false;
    gbMission11CampAttacked = false;
    giMission12SunsetTimer = NO_COUNTER;
    gbMission13SecondAttackStarted = false;
    gbMission13FourthAttackStarted = false;
    giMission13ThirdAttackTimer = NO_COUNTER;
    gpMission13RelicCarrier = nullptr;
    gbLastWaveAppeared = false;
    gbWatchTowerAlarm = false;
    gbFogLifted = false;
}
