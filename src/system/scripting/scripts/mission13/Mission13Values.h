#pragma once
// What the scripts of mission 13 share: whether the second and the fourth wave have come, the
// counter started with the third wave (-1 until then) and the refugee form that carries the
// relic. The win script owns, saves and resets them.

#include "platform/win32/Types.h"
#include "system/forces/players/FormLink.h"

class CForm;

extern bool gbMission13SecondAttackStarted;
extern bool gbMission13FourthAttackStarted;
extern DWORD giMission13ThirdAttackTimer;
extern CFormLink gpMission13RelicCarrier; // the computer's; not owned
