#include "system/campaign/fractions/FractionLorraine.h"

#include "system/foundation/StringTable.h"

CFractionLorraine::CFractionLorraine() : CFraction(FRACTION_LORRAINE)
{
    SetName(LoadDllString(NAME_TEXT));
}
