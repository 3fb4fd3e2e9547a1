#pragma once
// Every mission's test battle, one line each: X(Name) stands for MissionData::SBattle
// Make<Name>Battle(), defined in tools/missions/<Name>Battle.cpp.

#include "tools/missions/MissionBattle.h"

#define MISSION_BATTLES(X) \
    X(Mission00) \
    X(Mission01) \
    X(Mission02) \
    X(Mission03) \
    X(Mission04) \
    X(Mission05) \
    X(Mission06) \
    X(Mission07) \
    X(Mission08) \
    X(Mission09) \
    X(Mission10) \
    X(Mission11) \
    X(Mission12) \
    X(Mission13) \
    X(Scenario0) \
    X(Scenario1) \
    X(Scenario2) \
    X(Scenario3) \
    X(Scenario4)

#define MISSION_BATTLE_DECLARATION(NAME) MissionData::SBattle Make##NAME##Battle();
MISSION_BATTLES(MISSION_BATTLE_DECLARATION)
#undef MISSION_BATTLE_DECLARATION
