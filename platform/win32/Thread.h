#pragma once
// Win32 threads, events and waits over the standard library. Handles are reference-counted
// kernel objects: a thread's handle stays valid until closed, even after the thread ended,
// and closing it does not stop the thread.
//
// Suspension is cooperative: a thread made with CREATE_SUSPENDED does not start until
// resumed, and a running thread that is suspended stops when its current wait returns, until
// it is resumed. Priorities are recorded, not applied.

#include "platform/win32/Types.h"

#include <cstdint>

using HANDLE = void*;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif
#ifndef WAIT_OBJECT_0
#define WAIT_OBJECT_0 0x00000000u
#endif
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 0x00000102u
#endif
#ifndef WAIT_FAILED
#define WAIT_FAILED 0xFFFFFFFFu
#endif
#ifndef CREATE_SUSPENDED
#define CREATE_SUSPENDED 0x00000004u
#endif
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 0x00000103u
#endif
#ifndef THREAD_PRIORITY_NORMAL
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#endif
#ifndef THREAD_PRIORITY_ERROR_RETURN
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
#endif

// Events
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES pSecurity, BOOL bManualReset, BOOL bInitialState, LPCTSTR pszName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// Any handle: an event is signalled while set (an auto-reset event is reset by the wait that
// it satisfies); a thread is signalled once it has ended.
DWORD WaitForSingleObject(HANDLE hObject, DWORD nMilliseconds);
BOOL CloseHandle(HANDLE hObject);

// Threads. The start routine's result is the thread's exit code. Returns the thread handle,
// or 0 when no thread could be started.
using THREAD_START_ROUTINE = unsigned (*)(void* pArgument);
std::uintptr_t _beginthreadex(void* pSecurity, unsigned nStackSize, THREAD_START_ROUTINE pStart,
                              void* pArgument, unsigned nFlags, unsigned* pThreadId);
// Both return the previous suspend count, or 0xFFFFFFFF for a handle that is no thread.
DWORD ResumeThread(HANDLE hThread);
DWORD SuspendThread(HANDLE hThread);
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE hThread, DWORD* pExitCode);
DWORD GetCurrentThreadId();
