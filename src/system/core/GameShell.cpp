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

void CGameShell::OnConnectionLost()
{
    m_pNetClient = nullptr;
    m_pNetHost = nullptr;
    m_nNetworkRole = NR_NOROLE;
    SetMode(GSM_MENUWITHSETUP);
    if (gpCore)
        gpCore->SetGameStateDirect(CCore::GS_QUIT);
    m_bConnectionLost = true;
}
