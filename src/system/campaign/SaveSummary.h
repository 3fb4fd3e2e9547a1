#pragma once
// The summary of a campaign save as the load and save screens show it, and its time.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <tuple>

// A calendar time: year, month, day of the week, day, hour, minute, second, milliseconds.
struct SSystemTime
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;

    void Clear() { *this = SSystemTime(); }
    std::tuple<WORD, WORD, WORD, WORD, WORD, WORD, WORD> Key() const
    {
        return {wYear, wMonth, wDay, wHour, wMinute, wSecond, wMilliseconds};
    }
    bool operator==(const SSystemTime& o) const
    {
        return Key() == o.Key() && wDayOfWeek == o.wDayOfWeek;
    }
    // The day of the week takes no part in the order.
    bool operator<(const SSystemTime& o) const { return Key() < o.Key(); }
};

struct SSaveSummary
{
    int nMissionIndex = 0;
    CString sTitle;
    CString sHeroName;
    SSystemTime time;
};
