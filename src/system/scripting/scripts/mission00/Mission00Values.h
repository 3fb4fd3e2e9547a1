#pragma once
// The game-clock counters that mission 00's scripts share, -1 until started: since the human
// first came near the hidden form, since the hidden form fell, since the human took the pass,
// since the ford form fell. The win script owns, saves and resets them; older saves kept them
// with the event infos and the recapturers.

#include "platform/win32/Types.h"

extern DWORD giMission00HiddenSpottedTimer;
extern DWORD giMission00HiddenDestroyedTimer;
extern DWORD giMission00PassTakenTimer;
extern DWORD giMission00FordDestroyedTimer;
