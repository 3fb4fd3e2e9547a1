#pragma once
// The small value types by which the game data names unit types, unit categories, formation
// types and ground codes. Every rule table of the game data is indexed by one of them.

#include "platform/win32/Types.h"

// Unit type: 0 to 120; 121 stands for no type.
using EGYSEGTIPUS = UINT;
constexpr EGYSEGTIPUS UNIT_TYPE_COUNT = 121;
constexpr EGYSEGTIPUS UNIT_TYPE_NONE = 121;

// Formation type: 0 to 12 (the names are the set-up names "zart_tomb" ... "proba").
using FORMTYPE = int;
constexpr int FORMATION_TYPE_COUNT = 13;

// Unit category: one bit per category; a mask of several bits names a group.
enum TIPUS : UINT
{
    TIPUS_NONE = 0,
    TIPUS_LIGHT_CAVALRY = 1,
    TIPUS_HEAVY_CAVALRY = 2,
    TIPUS_LIGHT_INFANTRY = 4,
    TIPUS_HEAVY_INFANTRY = 8,
    TIPUS_SHOOTER = 16,
    TIPUS_SPEARMAN = 32,
    TIPUS_MONSTER = 64,
    TIPUS_CATAPULT = 128,
    TIPUS_ALL_INFANTRY = 60,
    TIPUS_EVERYONE = 255,
};

// Ground code of a battle-net cell, 0 to 16; the unit modifiers are keyed by it.
using TEREPTIPUS = int;
