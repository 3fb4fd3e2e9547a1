#pragma once
// The location event channel: game code asks the victory locations around a form or a unit
// whether they change a value (a spell's mana cost, whether a spell may be placed, ...).
// No victory location is built yet, so no value changes; the locations answer here once they
// exist.

class CForm;
class CUnit;

// Location event codes.
enum ELocationEvent
{
    LOCATION_EVENT_MANA_COST = 1,
    LOCATION_EVENT_MELEE_DAMAGE = 2,
    LOCATION_EVENT_ARMOUR = 3,
    LOCATION_EVENT_VIGOUR_CHANGE = 4,
    LOCATION_EVENT_SPELL_ALLOWED = 5
};

void RaiseLocationEventForForm(CForm* pForm, int nCode, int nValue1, int nValue2, void* pOut, void* pOut2);
void RaiseLocationEventForUnit(CUnit* pUnit, int nCode, int nValue1, int nValue2, void* pOut, void* pOut2);
