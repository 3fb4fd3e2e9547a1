#pragma once
// What the scripts of mission 12 share: the counter of the defence phase, started by the win
// script once the human holds every settlement (-1 until then). The win script owns, saves and
// resets it.

#include "platform/win32/Types.h"

extern DWORD giMission12SunsetTimer;
