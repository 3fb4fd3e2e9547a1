#include "system/spells/victory/VictoryLocationEvents.h"

void RaiseLocationEventForForm(CForm*, int, int, int, void*, void*) {}

void RaiseLocationEventForUnit(CUnit*, int, int, int, void*, void*) {}
