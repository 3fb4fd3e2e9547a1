/*
 * Serves the Windows clock calls from one atomic pointer to the current clock. Milliseconds and
 * counter ticks derive from the same nanosecond reading, so they advance together under a replaced
 * clock too.
 */
#include "platform/win32/Time.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace
{
class CMonotonicSystemClock : public ISystemClock
{
public:
    ULONGLONG GetNanoseconds() const override
    {
        // The steady clock does not jump when the system time is set, as intervals require.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    }
    LONGLONG GetCalendarSeconds() const override
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<LONGLONG>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    }
};

const CMonotonicSystemClock gSystemClock;
std::atomic<const ISystemClock*> gpClock{&gSystemClock};

// Must match the counter's unit: 1,500,000 ns is 1,500,000 ticks, or 1 ms from timeGetTime.
constexpr LONGLONG PERFORMANCE_FREQUENCY = 1000000000;
} // namespace

void SetSystemClock(ISystemClock* pClock)
{
    // The pointer is never null, so GetSystemClock dereferences it unchecked.
    gpClock.store(pClock ? pClock : &gSystemClock);
}

const ISystemClock& GetSystemClock()
{
    return *gpClock.load();
}

DWORD timeGetTime()
{
    // Truncation to 32 bits is the wrap the callers expect every 49.7 days.
    return static_cast<DWORD>(GetSystemClock().GetNanoseconds() / 1000000ull);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* pCount)
{
    if (!pCount)
        return FALSE;
    pCount->QuadPart = static_cast<LONGLONG>(GetSystemClock().GetNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* pFrequency)
{
    if (!pFrequency)
        return FALSE;
    pFrequency->QuadPart = PERFORMANCE_FREQUENCY;
    return TRUE;
}
