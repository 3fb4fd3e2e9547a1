#pragma once
// Wall-clock time of day as the Windows SYSTEMTIME record gives it.

#include "platform/win32/Types.h"

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Fills the record with the current local time.
void GetLocalTime(SYSTEMTIME* pTime);

// Fills the record with the current universal time (UTC) of the system clock source, to the
// second; the milliseconds are 0.
void GetSystemTime(SYSTEMTIME* pTime);
