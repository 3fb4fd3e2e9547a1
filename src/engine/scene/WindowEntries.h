#pragma once
// What a host with a window calls once the game is constructed: the window procedure the
// facade handed it (GetWndProc) becomes the procedure the application's pump dispatches to.
// A plain C entry found by name, as the battle report's are.

#include "platform/win32/WindowHandle.h"
#include "system/foundation/LibraryExport.h"

extern "C" VARANDELS_API void VarandelsSetWindowProcedure(WNDPROC pfnProcedure);
