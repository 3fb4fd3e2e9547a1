#pragma once
// The script factory: a script from its type number (saves) or from its key text (battle
// set-ups), and the process-wide table of key texts by number.

#include "platform/mfc/String.h"

class IScriptBase;

// Fills the key table once; later calls leave it as it is.
void RegisterScriptNames();
// The key of the number; empty for a number without one or before the table is filled.
CString GetScriptName(int nId);
// A new script of the type, the caller's; null with an error line for a number without a type.
IScriptBase* CreateScript(int nId);
// The script whose key is exactly the text (letter case counts); null with the same error line
// when no key matches.
IScriptBase* CreateScriptByName(const CString& sKey);
