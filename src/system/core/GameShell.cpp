#include "system/core/GameShell.h"

#include "system/core/Core.h"

CGameShell* gpGameShell = nullptr;

namespace
{
IShellServices* RunningShell()
{
    return gpGameShell;
}
} // namespace

CGameShell::CGameShell() : m_logger("Main")
{
    SetShellServicesHook(&RunningShell);
    CLogger::SetCurrentLoggerHook(&RunningGameLogger);
}
