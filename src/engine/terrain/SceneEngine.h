#pragma once
// The engine object of the running game, for the scene's drawing decisions; null before the
// host handed it over.

#include "platform/engine/Engine.h"
#include "system/foundation/ShellServices.h"

inline C_Engine* GetSceneEngine()
{
    IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetEngine() : nullptr;
}
