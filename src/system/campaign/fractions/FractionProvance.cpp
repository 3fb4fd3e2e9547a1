#include "system/campaign/fractions/FractionProvance.h"

#include "system/foundation/StringTable.h"

CFractionProvance::CFractionProvance() : CFraction(FRACTION_PROVANCE)
{
    SetName(LoadDllString(NAME_TEXT));
}
