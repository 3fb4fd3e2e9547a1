#include "system/campaign/fractions/FractionFrench.h"

#include "system/foundation/StringTable.h"

CFractionFrench::CFractionFrench() : CFraction(FRACTION_FRENCH)
{
    SetName(LoadDllString(NAME_TEXT));
}
