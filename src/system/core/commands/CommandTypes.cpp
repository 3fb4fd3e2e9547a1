/*
 * Turns a command number into its name through a table indexed by that number.
 */
#include "system/core/commands/CommandTypes.h"

namespace
{
// The position is the number, so entry 21 must be CT_MULTIFORMMOVE. A name left out would shift
// those after it and leave a null pointer at the end.
const char* const kTypeNames[CT_COUNT] = {
    "CT_SEREGCREATE",         "CT_SEREGDESTROY",       "CT_SEREGMOVE",           "CT_SEREGSTOP",
    "CT_SEREGHOLD",           "CT_SEREGATTACKPOS",     "CT_SEREGATTACKSEREG",    "CT_SEREGATTACKFORM",
    "CT_SEREGREARRANGE",      "CT_SEREGEXPANDAAR",     "CT_FORMMOVE",            "CT_FORMSTOP",
    "CT_FORMHOLD",            "CT_FORMHOLDTIME",       "CT_FORMATTACKPOS",       "CT_FORMATTACKFORM",
    "CT_FORMUNITE",           "CT_FORMDIVIDE",         "CT_FORMCAMP",            "CT_FORMPATROL",
    "CT_FORMREARRANGE",       "CT_MULTIFORMMOVE",      "CT_FORMAUTOATTACKFORM",  "CT_FORMFREEZE",
    "CT_FORMATTACKOBJECT",    "CT_FORMAUTOATTACKOBJECT", "CT_FORMVARFALUP",      "CT_FORMVARFALOSTROM",
    "CT_MULTIFORMATTACKFORM", "CT_MULTIFORMATTACKPOS", "CT_ACTIVATEMAGIC",       "CT_ACTIVATEFORMMAGIC",
    "CT_DEACTIVATEFORMMAGIC", "CT_SWITCHFORMFLAG",
};
} // namespace

CString GetCommandTypeName(ULONG nType)
{
    // nType is unsigned, so a negative number converted to it is also caught by this one
    // comparison.
    return nType < CT_COUNT ? CString(kTypeNames[nType]) : CString("Unknown command");
}
