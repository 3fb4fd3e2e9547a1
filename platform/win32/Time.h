#pragma once
// The Windows clocks over the monotonic clock: timeGetTime (milliseconds since start, wrapping
// at 2^32) and the performance counter (nanosecond ticks). The calendar time in seconds comes
// from here too. Every one of them reads one replaceable source, so that tests and tools can
// drive time by hand instead of sleeping.

#include "platform/win32/Types.h"

union LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// The source every clock function reads.
class ISystemClock
{
public:
    virtual ~ISystemClock() = default;
    // Monotonic time since an arbitrary fixed point.
    virtual ULONGLONG GetNanoseconds() const = 0;
    // Seconds since 1970-01-01 UTC.
    virtual LONGLONG GetCalendarSeconds() const = 0;
};

// A clock that moves only when told to.
class CManualClock : public ISystemClock
{
public:
    ULONGLONG GetNanoseconds() const override { return m_nNanoseconds; }
    LONGLONG GetCalendarSeconds() const override { return m_nCalendarSeconds; }

    void AdvanceMilliseconds(ULONGLONG nMilliseconds) { m_nNanoseconds += nMilliseconds * 1000000ull; }
    void AdvanceNanoseconds(ULONGLONG nNanoseconds) { m_nNanoseconds += nNanoseconds; }
    void SetCalendarSeconds(LONGLONG nSeconds) { m_nCalendarSeconds = nSeconds; }

private:
    ULONGLONG m_nNanoseconds = 0;
    LONGLONG m_nCalendarSeconds = 0;
};

// Replaces the source; null restores the system's clocks. The caller keeps ownership and
// restores the system source before the clock it set goes away.
void SetSystemClock(ISystemClock* pClock);
const ISystemClock& GetSystemClock();

DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* pCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* pFrequency);

// Restores the system clock at the end of a scope; for tests and tools that drive time.
class CSystemClockScope
{
public:
    explicit CSystemClockScope(ISystemClock& clock) { SetSystemClock(&clock); }
    ~CSystemClockScope() { SetSystemClock(nullptr); }
    CSystemClockScope(const CSystemClockScope&) = delete;
    CSystemClockScope& operator=(const CSystemClockScope&) = delete;
};
