#pragma once
// The window handle and pointer-sized integer of the Windows interfaces. No window system is
// behind a handle here: the sound and timer layers take one and ignore it, as the game passes
// its main window or none.

#include <cstdint>

using HWND = void*;
using UINT_PTR = std::uintptr_t;

// The module handles, the client rectangle and the window procedure's types. Messages come
// from the host's own events; the host hands them to the procedure the game gives it.
using HINSTANCE = void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND hWnd, unsigned int nMessage, WPARAM wParam, LPARAM lParam);

struct RECT
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The window messages the game's procedure handles, with their Windows numbers.
constexpr unsigned int WM_DESTROY = 0x0002;
constexpr unsigned int WM_SIZE = 0x0005;
constexpr unsigned int WM_ACTIVATE = 0x0006;
constexpr unsigned int WM_SETFOCUS = 0x0007;
constexpr unsigned int WM_PAINT = 0x000F;
constexpr unsigned int WM_ACTIVATEAPP = 0x001C;
constexpr unsigned int WM_KEYDOWN = 0x0100;
constexpr unsigned int WA_INACTIVE = 0;
constexpr unsigned int WA_ACTIVE = 1;
constexpr unsigned int WA_CLICKACTIVE = 2;
