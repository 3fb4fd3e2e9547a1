#pragma once
// What the scripts of mission 06 share: the game-clock counter started when the camp's hero
// joins the human (-1 until then) and whether the rock-fall trap has fired. The win script owns,
// saves and resets them.

#include "platform/win32/Types.h"

extern DWORD giMission06CampTimer;
extern bool gbMission06TrapFired;
