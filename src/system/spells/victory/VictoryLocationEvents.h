#pragma once
// The location event channel: game code asks the victory locations around a form or a unit
// whether they change a value (a spell's mana cost, a blow's damage, a unit's armour, a vigour
// change, whether a spell may be placed). The core's locations whose radius covers the form's
// or unit's position answer, in list order.

class CForm;
class CUnit;

// Location event codes.
enum ELocationEvent
{
    LOCATION_EVENT_MANA_COST = 1,     // int
    LOCATION_EVENT_MELEE_DAMAGE = 2,  // int
    LOCATION_EVENT_ARMOUR = 3,        // int
    LOCATION_EVENT_VIGOUR_CHANGE = 4, // int
    LOCATION_EVENT_SPELL_ALLOWED = 5  // bool
};

// With the form's player and position.
void RaiseLocationEventForForm(CForm* pForm, int nCode, int nValue1, int nValue2, void* pOut, void* pOut2);
// With the player of the unit's form and the unit's position.
void RaiseLocationEventForUnit(CUnit* pUnit, int nCode, int nValue1, int nValue2, void* pOut, void* pOut2);
