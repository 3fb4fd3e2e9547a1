#pragma once
// What loading and unloading the library does, and the two device callbacks the game
// construction registers with the engine's device-reset manager.

#include "platform/win32/WindowHandle.h"

// The library's module handle, kept from the load on.
extern HINSTANCE ghLibraryInstance;

// Loading: the facade singleton (which sees that physics is there), the user options read at
// once, and the C library's own generator seeded with the calendar time.
bool LibraryProcessAttach(HINSTANCE hInstance);
// Unloading: the scene's shared objects go; the facade and the user options stay.
void LibraryProcessDetach();

// The device was lost: the presentation lets go of its device resources.
void OnGameDeviceLost();
// The device is back: the presentation rebuilds what the current screen draws with.
void OnGameDeviceRestored();
