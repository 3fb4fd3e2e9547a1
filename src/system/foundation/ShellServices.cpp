/*
 * Keeps one function pointer and calls it on each request, so no shell pointer is cached.
 */
#include "system/foundation/ShellServices.h"

namespace
{
ShellServicesHook gpfnShellServices = nullptr;
} // namespace

void SetShellServicesHook(ShellServicesHook pfnHook)
{
    gpfnShellServices = pfnHook;
}

IShellServices* GetShellServices()
{
    return gpfnShellServices ? gpfnShellServices() : nullptr;
}
