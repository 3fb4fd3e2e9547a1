#pragma once
// The window layer's events as the messages the game's procedure reads: mouse buttons, double
// clicks, moves (x in the low word, y in the high word), wheel notches of 120, keys with the
// lock keys' states, activation, size and quit. Only SDL's event queue is read, so this works
// with SDL's event subsystem alone; a window, when there is one, is SDL's.

#include "platform/win32/WindowHandle.h"

// The button and key flags of a mouse message's wParam.
constexpr unsigned int MK_LBUTTON = 0x0001;
constexpr unsigned int MK_RBUTTON = 0x0002;
constexpr unsigned int MK_SHIFT = 0x0004;
constexpr unsigned int MK_CONTROL = 0x0008;
constexpr unsigned int MK_MBUTTON = 0x0010;

// Posts a message for every event in SDL's queue, addressed to the window; returns how many
// events were read.
int TranslateSdlEvents(HWND hWnd);
// The window's client rectangle: (0, 0) to its size; all zero without a window.
bool GetClientRect(HWND hWnd, RECT* pRect);
// Makes the thread's message queue read SDL's events before each removal (null window: off).
void InstallSdlMessageSource(HWND hWnd);
