#pragma once
// The window handle and pointer-sized integer of the Windows interfaces. No window system is
// behind a handle here: the sound and timer layers take one and ignore it, as the game passes
// its main window or none.

#include <cstdint>

using HWND = void*;
using UINT_PTR = std::uintptr_t;
