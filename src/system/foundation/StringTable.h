#pragma once
// The library's own texts by number. Every text the player reads is looked up here, so a
// different table changes every text without touching the code that names the numbers.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

// The text of that number, or an empty text when the table has none.
CString LoadDllString(UINT nID);
