#include "system/core/LibraryEntry.h"

#include "platform/win32/Gdi.h"
#include "system/core/GamePresentation.h"
#include "system/core/PublicFunctionality.h"
#include "system/foundation/options/UserOptions.h"

#include <cstdlib>
#include <ctime>

HINSTANCE ghLibraryInstance = nullptr;

bool LibraryProcessAttach(HINSTANCE hInstance)
{
    ghLibraryInstance = hInstance;
    CPublicFunctionality::GetInstance();
    CUserOptions::GetInstance();
    // The game's own random numbers come from its channelled generator, never from this one.
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    return true;
}

void LibraryProcessDetach()
{
    if (gpGamePresentation)
        gpGamePresentation->ClearSharedObjects();
    // The fonts went with the store; the text rasteriser stops with the library.
    GdiShutdown();
}

void OnGameDeviceLost()
{
    if (gpGamePresentation)
        gpGamePresentation->OnDeviceLost();
}

void OnGameDeviceRestored()
{
    if (gpGamePresentation)
        gpGamePresentation->OnDeviceRestored();
}
