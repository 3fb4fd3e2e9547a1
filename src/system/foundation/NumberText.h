#pragma once
// Numbers written in data files, read the same way whatever the process locale says: the
// decimal point is always ".", so a comma locale cannot turn "1.5" into 1.

// As atof reads a decimal number (leading blanks, the longest numeric prefix), in the C
// locale. False when no number leads; fValue is then left alone. A value beyond the float range
// is held to the largest float of its sign; "nan" is no number.
bool ParseDataFloat(const char* pszText, float& fValue);

// The same as a double, with where the number ended; pszText itself when none leads.
double ParseDataDouble(const char* pszText, const char** ppEnd);
