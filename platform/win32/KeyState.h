#pragma once
// The keyboard's state as the game reads it: GetKeyState's high bit while a key is held, its
// low bit while a lock key is toggled on. Without a window the state is the layer's own: Num
// Lock on, Scroll Lock and Caps Lock off, nothing held; the window layer reports real presses
// and the keyboard's lock lights through SetKeyDown and SetKeyToggle. keybd_event synthesises a
// press or a release: a press toggles the key.

#include "platform/win32/Types.h"

using SHORT = std::int16_t;
using ULONG_PTR = std::uintptr_t;

constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;

constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

SHORT GetKeyState(int nVirtualKey);
void keybd_event(BYTE nVirtualKey, BYTE nScanCode, DWORD dwFlags, ULONG_PTR nExtraInfo);

// For the window layer and tests: a key held or let go, a lock key's toggle; and back to the
// state without a window.
void SetKeyDown(int nVirtualKey, bool bDown);
void SetKeyToggle(int nVirtualKey, bool bOn);
void ResetKeyState();
