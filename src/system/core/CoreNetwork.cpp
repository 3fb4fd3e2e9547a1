// The battle core's side of a network game: the callbacks it registers on the battle's peer,
// the host's half of the load and battle-start handshakes, and the check of every order the
// other side sends before it enters the queue.

#include "system/core/Core.h"

#include "system/core/CoreShared.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/time/TimeLog.h"

namespace
{
void DropPeerConnection()
{
    if (CNetBase* pPeer = NetPeer())
        pPeer->DropConnection();
}

void OnSendCommandEvent(const CString&, int nLength, const BYTE* pData)
{
    if (auto pPacket = ReceiveNetPacket<CNPSendCommandMaker>(nLength, pData); pPacket && gpCore)
        gpCore->OnReceivedCommand(pPacket->GetItem(), pPacket->GetFrame());
}

void OnSetCameraEvent(const CString&, int nLength, const BYTE* pData)
{
    auto pPacket = ReceiveNetPacket<CNPSetCameraMaker>(nLength, pData);
    if (!pPacket)
        return;
    try
    {
        pPacket->Apply();
    }
    catch (...)
    {
        CoreLog(LOG_NET, 0, "Camera packet cannot be read; the connection is closed");
        DropPeerConnection();
    }
}

void OnReadyToLoadEvent(const CString&, int, const BYTE*)
{
    if (gpCore)
        gpCore->SetReadyToLoadReceived(true);
}

void OnReadyToBattleEvent(const CString&, int, const BYTE*)
{
    if (gpCore)
        gpCore->SetReadyToBattleReceived(true);
}

void OnIgnoredEvent(const CString&, int, const BYTE*) {}

void OnStartLoadEvent(const CString&, int, const BYTE*)
{
    if (gpCore)
        gpCore->OnStartLoad();
}

void OnStartBattleEvent(const CString&, int nLength, const BYTE* pData)
{
    if (auto pPacket = ReceiveNetPacket<CNPStartBattleMaker>(nLength, pData); pPacket && gpCore)
        gpCore->OnStartBattle(*pPacket);
}

void OnFrameTimeEvent(const CString&, int nLength, const BYTE* pData)
{
    if (auto pPacket = ReceiveNetPacket<CNPFrameTimeMaker>(nLength, pData); pPacket && gpCore)
        gpCore->QueueFrameTime(pPacket->GetFrameTime(), pPacket->GetFrame());
}

bool HasArmy(const CPlayer& player, const CArmy* pArmy)
{
    for (int i = 0; i < player.GetArmyCount(); ++i)
        if (player.GetArmy(i) == pArmy)
            return true;
    return false;
}

bool HasForm(const CPlayer& player, const CForm* pForm)
{
    for (int i = 0; i < player.GetFormCount(); ++i)
        if (player.GetForm(i) == pForm)
            return true;
    return false;
}
} // namespace

void CCore::RegisterNetCallbacks()
{
    CNetBase* pPeer = NetPeer();
    if (!pPeer)
        return;
    pPeer->RegisterEventCallback(NE_SENDCOMMAND, &OnSendCommandEvent);
    pPeer->RegisterEventCallback(NE_SETCAMERA, &OnSetCameraEvent);
    if (gpGameShell->GetNetClient())
    {
        pPeer->RegisterEventCallback(NE_STARTLOAD, &OnStartLoadEvent);
        pPeer->RegisterEventCallback(NE_STARTBATTLE, &OnStartBattleEvent);
        pPeer->RegisterEventCallback(NE_FRAMETIME, &OnFrameTimeEvent);
        return;
    }
    pPeer->RegisterEventCallback(NE_READYTOLOAD, &OnReadyToLoadEvent);
    pPeer->RegisterEventCallback(NE_READYTOBATTLE, &OnReadyToBattleEvent);
    pPeer->RegisterEventCallback(NE_SLOWDOWN, &OnIgnoredEvent);
    pPeer->RegisterEventCallback(NE_FASTEN, &OnIgnoredEvent);
}

bool CCore::RunHostHandshake()
{
    // Each flag means the client's message for this battle: it is used up when acted on.
    if (m_nGameState == GS_HOST_WAITS_READYTOLOAD && m_bReadyToLoadReceived)
    {
        m_bReadyToLoadReceived = false;
        CNPStartLoad().Send();
        OnStartLoad();
        return true;
    }
    if (m_nGameState == GS_HOST_WAITS_READYTOBATTLE && m_bReadyToBattleReceived)
    {
        m_bReadyToBattleReceived = false;
        CNPStartBattle packet;
        packet.Capture();
        packet.Send();
        OnStartBattle(packet);
        return true;
    }
    return false;
}

int CCore::GetRemotePlayerIndex() const
{
    return gpGameShell && gpGameShell->IsHost() ? 1 : 0;
}

void CCore::OnReceivedCommand(const CCommandItem& item, unsigned int nFrame)
{
    const CPlayer* pPlayer = item.pPlayer;
    const char* pszRefusal = nullptr;
    if (pPlayer && pPlayer->GetIndex() != GetRemotePlayerIndex())
        pszRefusal = "it orders another side's player";
    else if (item.pSourceArmy && (!pPlayer || !HasArmy(*pPlayer, item.pSourceArmy)))
        pszRefusal = "its army is not its player's";
    else if (item.pSourceForm && (!pPlayer || !HasForm(*pPlayer, item.pSourceForm)))
        pszRefusal = "its form is not its player's";
    if (pszRefusal)
    {
        CoreLog(LOG_NET, 0, "Network order refused (%s); the connection is closed", pszRefusal);
        DropPeerConnection();
        return;
    }
    OnSendCommandPacket(item, nFrame);
}
