/*
 * Splits a moment into SYSTEMTIME fields by way of the C library's tm. Local time is read straight
 * from gettimeofday, UTC from the GetSystemClock object, so the two records need not come from the
 * same clock. Both functions write through the pointer unchecked; it must not be null.
 */
#include "platform/win32/LocalTime.h"

#include "platform/win32/Time.h"

#include <ctime>
#include <sys/time.h>

void GetLocalTime(SYSTEMTIME* pTime)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    time_t seconds = now.tv_sec;
    // The _r form fills the caller's own struct, so threads do not share a result buffer.
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0: 100 and 0 become 2000 and 1. Weekdays start
    // with Sunday as 0 in both records.
    pTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    pTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    pTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    pTime->wDay = static_cast<WORD>(local.tm_mday);
    pTime->wHour = static_cast<WORD>(local.tm_hour);
    pTime->wMinute = static_cast<WORD>(local.tm_min);
    pTime->wSecond = static_cast<WORD>(local.tm_sec);
    // Truncated, not rounded: 999999 microseconds give 999, never 1000.
    pTime->wMilliseconds = static_cast<WORD>(now.tv_usec / 1000);
}

void GetSystemTime(SYSTEMTIME* pTime)
{
    const time_t seconds = static_cast<time_t>(GetSystemClock().GetCalendarSeconds());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    pTime->wYear = static_cast<WORD>(utc.tm_year + 1900);
    pTime->wMonth = static_cast<WORD>(utc.tm_mon + 1);
    pTime->wDayOfWeek = static_cast<WORD>(utc.tm_wday);
    pTime->wDay = static_cast<WORD>(utc.tm_mday);
    pTime->wHour = static_cast<WORD>(utc.tm_hour);
    pTime->wMinute = static_cast<WORD>(utc.tm_min);
    pTime->wSecond = static_cast<WORD>(utc.tm_sec);
    pTime->wMilliseconds = 0;
}
