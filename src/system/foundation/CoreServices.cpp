/*
 * Keeps one process-wide hook and calls it afresh on each request, storing no core pointer.
 */
#include "system/foundation/CoreServices.h"

namespace
{
CoreServicesHook gpfnCoreServices = nullptr;
} // namespace

void SetCoreServicesHook(CoreServicesHook pfnHook)
{
    gpfnCoreServices = pfnHook;
}

ICoreServices* GetCoreServices()
{
    return gpfnCoreServices ? gpfnCoreServices() : nullptr;
}
