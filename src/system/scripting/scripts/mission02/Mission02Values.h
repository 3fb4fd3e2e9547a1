#pragma once
// What mission 02's scripts share: the game-clock counters started when the delegation reached
// the crossing and when it left it for its goal (-1 until then), and the renegades' form (null
// until placed). The delegation script owns, saves and resets them.

#include "platform/win32/Types.h"
#include "system/forces/players/FormLink.h"

class CForm;

extern DWORD giMission02CrossingCounter;
extern DWORD giMission02DepartureCounter;
extern CFormLink gpMission02RenegadeForm;
