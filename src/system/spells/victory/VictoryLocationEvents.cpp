/*
 * Passes an event raised at a form or a unit to the core's location list, with that object's own
 * player and position.
 */
#include "system/spells/victory/VictoryLocationEvents.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/spells/victory/VictoryLocationBase.h"

void RaiseLocationEventForForm(CForm* pForm, int nCode, int nValue1, int nValue2, void* pOut, void* pOut2)
{
    // Without a core or a form nothing is asked, so the value behind pOut stays as the caller set
    // it.
    if (!gpCore || !pForm)
        return;
    RaiseLocationEvent(gpCore->GetVictoryLocations(), pForm->GetPlayer(), pForm->GetPosition(), nCode, nValue1,
                       nValue2, pOut, pOut2);
}

void RaiseLocationEventForUnit(CUnit* pUnit, int nCode, int nValue1, int nValue2, void* pOut, void* pOut2)
{
    if (!gpCore || !pUnit)
        return;
    RaiseLocationEvent(gpCore->GetVictoryLocations(), pUnit->GetPlayer(), pUnit->GetPosition(), nCode, nValue1,
                       nValue2, pOut, pOut2);
}
