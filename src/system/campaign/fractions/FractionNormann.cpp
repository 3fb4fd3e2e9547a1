#include "system/campaign/fractions/FractionNormann.h"

#include "system/foundation/StringTable.h"

CFractionNormann::CFractionNormann() : CFraction(FRACTION_NORMANN)
{
    SetName(LoadDllString(NAME_TEXT));
}
