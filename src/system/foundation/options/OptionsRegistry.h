#pragma once
// The registry values of the user options and key bindings: DWORD reads and writes in the
// options key, and the log line of a value that could not be taken.

#include "platform/win32/Registry.h"
#include "platform/win32/Types.h"

// A value counts only when it is there as a DWORD.
bool ReadOptionDword(HKEY hKey, const char* pszName, DWORD& dwValue);
bool WriteOptionDword(HKEY hKey, const char* pszName, DWORD dwValue);
// "User options: " and the message, on the "Kernel" channel of the current logger.
void LogOptionsProblem(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
