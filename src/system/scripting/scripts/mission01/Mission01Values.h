#pragma once
// What the scripts of mission 01 share: the game-clock counter started when the human takes the
// ally over (-1 until then) and whether the invasion army has appeared. The win script owns,
// saves and resets them.

#include "platform/win32/Types.h"

extern DWORD giMission01AllyCounter;
extern bool gbMission01Invasion;
