#pragma once
// Window-less timers: SetTimer with a procedure and no window, KillTimer, and the dispatch that
// the main thread's message loop runs. A procedure runs only from DispatchTimers, on the thread
// that calls it, never from a thread of its own. Timers run on timeGetTime, whose source tests
// replace to step time instead of waiting for it.

#include "platform/win32/Types.h"
#include "platform/win32/WindowHandle.h"

using TIMERPROC = void (*)(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

constexpr UINT WM_TIMER = 0x0113;

// Starts a timer. With no window, nIDEvent is ignored and a new identifier is returned; with a
// window, nIDEvent is the identifier (an existing one restarts). 0 means failure.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// FALSE when no such timer runs.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Runs the procedure of every due timer once (a late timer does not fire twice) and schedules
// its next tick one period after now. Returns the number of procedures run.
int DispatchTimers();
