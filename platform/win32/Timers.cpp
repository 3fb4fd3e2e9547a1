/*
 * Keeps timers in one locked map keyed by window and identifier. A dispatch first copies the due
 * timers and reschedules them under the lock, then runs the copies unlocked.
 */
#include "platform/win32/Timers.h"

#include "platform/win32/Time.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct STimer
{
    HWND hWnd = nullptr;
    UINT_PTR nId = 0;
    UINT nPeriod = 0;
    DWORD dwDue = 0;
    TIMERPROC pfnProc = nullptr;
};

struct STimerTable
{
    std::mutex lock;
    std::map<std::pair<HWND, UINT_PTR>, STimer> timers;
    UINT_PTR nNextId = 1;
};

STimerTable& Table()
{
    static STimerTable table;
    return table;
}

// Ticks compare by their difference, so the 49-day wrap of the millisecond clock does no harm.
bool IsDue(DWORD dwDue, DWORD dwNow)
{
    // With due 0x10 and now 0xFFFFFFF0 the difference is -32, not due; at 0x20 it is 16, due. This
    // holds while the two are less than 2^31 ms apart.
    return static_cast<LONG>(dwNow - dwDue) >= 0;
}
} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    STimerTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (!hWnd && !lpTimerFunc)
        return 0;
    UINT_PTR nId = nIDEvent;
    if (!hWnd)
    {
        nId = table.nNextId++;
        // Zero is skipped on wrap because it means failure.
        if (table.nNextId == 0)
            table.nNextId = 1;
    }
    if (nId == 0)
        return 0;
    STimer& timer = table.timers[{hWnd, nId}];
    timer = {hWnd, nId, uElapse, timeGetTime() + uElapse, lpTimerFunc};
    return nId;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    STimerTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.timers.erase({hWnd, uIDEvent}) ? TRUE : FALSE;
}

int DispatchTimers()
{
    STimerTable& table = Table();
    std::vector<STimer> due;
    DWORD dwNow = 0;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        dwNow = timeGetTime();
        for (auto& [key, timer] : table.timers)
        {
            if (!IsDue(timer.dwDue, dwNow))
                continue;
            // Counted from now, not from the old due time: due 1000, period 100, dispatched at
            // 1350 gives 1450.
            timer.dwDue = dwNow + timer.nPeriod;
            due.push_back(timer);
        }
    }
    // Procedures run unlocked: they may set or kill timers, their own included.
    int nRun = 0;
    for (const STimer& timer : due)
    {
        {
            // An earlier procedure in this pass may have killed this timer. The lock ends before
            // the call, since SetTimer and KillTimer take the same non-recursive mutex.
            std::lock_guard<std::mutex> guard(table.lock);
            if (!table.timers.count({timer.hWnd, timer.nId}))
                continue;
        }
        if (timer.pfnProc)
        {
            timer.pfnProc(timer.hWnd, WM_TIMER, timer.nId, dwNow);
            ++nRun;
        }
    }
    return nRun;
}
