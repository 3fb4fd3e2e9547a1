#pragma once
// The system's command line is one string; a switch is found by case-sensitive substring
// search anywhere in it, so switches may stand in any order.

#include "platform/mfc/String.h"

// True when the text holds the switch anywhere.
bool HasSwitch(const char* pszCommandLine, const char* pszSwitch);
// The value after the switch: up to the first blank, or when no blank follows, the rest of
// the line with surrounding blanks trimmed. Empty when the switch is absent.
CString SwitchValue(const char* pszCommandLine, const char* pszSwitch);
