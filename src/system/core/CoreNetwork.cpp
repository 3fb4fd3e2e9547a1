// The battle core's side of a network game: the callbacks it registers on the battle's peer,
// the host's half of the load and battle-start handshakes, and the check of every order the
// other side sends before it enters the queue.

#include "system/core/Core.h"

#include "system/core/CoreShared.h"
#include "system/battlenet/Halo.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Looks the peer up afresh on each call, so a handler that runs when there is no peer does nothing
// here.
void DropPeerConnection()
{
    if (CNetBase* pPeer = NetPeer())
        pPeer->DropConnection();
}

void OnSendCommandEvent(const CString&, int nLength, const BYTE* pData)
{
    // The order goes on only when the packet could be read and the core exists; the values it
    // carries are judged later, in OnReceivedCommand.
    if (auto pPacket = ReceiveNetPacket<CNPSendCommandMaker>(nLength, pData); pPacket && gpCore)
        gpCore->OnReceivedCommand(pPacket->GetItem(), pPacket->GetFrame());
}

void OnSetCameraEvent(const CString&, int nLength, const BYTE* pData)
{
    auto pPacket = ReceiveNetPacket<CNPSetCameraMaker>(nLength, pData);
    if (!pPacket)
        return;
    // Applying the packet may throw on unreadable content. The exception is stopped here, so that
    // it never leaves the callback, and costs the sender the connection.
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

// Only records that the message came. RunHostHandshake acts on it once the game state is the
// matching one, so a message that arrives early is kept.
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
    // Compares addresses only and never reads through pArmy, so the pointer need not be one of
    // this player's for the question to be asked.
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

// A place of an order: no farther off the battle's net than the net is wide.
bool IsPlausiblePlace(const VECTOR& v, const C_Halo* pNet)
{
    // The height has no range test below, and without a net nothing else is tested, so this is
    // what keeps infinities and NaN out in those cases.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return false;
    if (!pNet || pNet->GetCellCount() == 0)
        return true;
    // The margin is the net's own extent on each axis: a net from 0 to 1000 in x has a margin of
    // 1000 and accepts -1000 to 2000, both ends included.
    const float fMarginX = pNet->GetMaxX() - pNet->GetMinX();
    const float fMarginY = pNet->GetMaxY() - pNet->GetMinY();
    return v.x >= pNet->GetMinX() - fMarginX && v.x <= pNet->GetMaxX() + fMarginX &&
           v.y >= pNet->GetMinY() - fMarginY && v.y <= pNet->GetMaxY() + fMarginY;
}

bool IsFiniteDirection(const VECTOR& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Why an order's own values cannot be run, or null: a type outside the 34 there are, a place
// far off the net, a speed that is neither "none" (-1) nor within what any unit runs.
const char* OrderValueRefusal(const CCommandItem& item, const C_Halo* pNet)
{
    // Valid types lie below CT_COUNT, so the count itself is refused too.
    if (item.cmdType >= static_cast<ULONG>(CT_COUNT))
        return "its command type is unknown";
    if (!IsPlausiblePlace(item.posOrient.m_vPosition, pNet) || !IsFiniteDirection(item.posOrient.m_vDirection) ||
        !IsFiniteDirection(item.vDirection))
        return "its place or direction is far off the battle";
    // The longer side of the net is the speed limit: on a net of 800 by 600, 800 passes and 801
    // does not. Without a net the limit is the largest float, so every finite speed from 0 up
    // passes.
    const float fLongestSide = pNet && pNet->GetCellCount() > 0
                                   ? std::max(pNet->GetMaxX() - pNet->GetMinX(), pNet->GetMaxY() - pNet->GetMinY())
                                   : std::numeric_limits<float>::max();
    // The finite test is needed on its own: NaN fails both range comparisons and would otherwise
    // pass as a good speed. Only exactly -1 is let through below zero; -0.5 is refused.
    if (!std::isfinite(item.flSpeed) || (item.flSpeed != -1.0f && (item.flSpeed < 0.0f || item.flSpeed > fLongestSide)))
        return "its speed is out of range";
    return nullptr;
}

CString PeerName()
{
    CNetBase* pPeer = NetPeer();
    return CString(pPeer ? pPeer->GetRemoteAddress().ToString(true) : "no peer");
}
} // namespace

// Both sides take orders and camera packets. The client then adds the start and frame time
// messages and returns early, so the ready messages are registered on the host's side alone.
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

// Takes at most one step a call and returns whether it took one. A step needs both the waiting
// state and its flag.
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
        // The packet is filled before it is sent, and the host then starts from this same packet,
        // so both sides begin from one capture.
        packet.Capture();
        packet.Send();
        OnStartBattle(packet);
        return true;
    }
    return false;
}

// The host is player 0 and the client player 1, so each side gets the other's index; without a
// shell the answer is 0.
int CCore::GetRemotePlayerIndex() const
{
    return gpGameShell && gpGameShell->IsHost() ? 1 : 0;
}

void CCore::OnReceivedCommand(const CCommandItem& item, unsigned int nFrame)
{
    const CPlayer* pPlayer = item.pPlayer;
    const char* pszRefusal = OrderValueRefusal(item, m_pBattleNet);
    // The first reason found stands. On the host, an order for player 0 is refused here. An order
    // without a player passes this test, but is refused below if it names an army or a form.
    if (!pszRefusal && pPlayer && pPlayer->GetIndex() != GetRemotePlayerIndex())
        pszRefusal = "it orders another side's player";
    else if (!pszRefusal && item.pSourceArmy && (!pPlayer || !HasArmy(*pPlayer, item.pSourceArmy)))
        pszRefusal = "its army is not its player's";
    else if (!pszRefusal && item.pSourceForm && (!pPlayer || !HasForm(*pPlayer, item.pSourceForm)))
        pszRefusal = "its form is not its player's";
    if (pszRefusal)
    {
        // Logged before the drop, because the peer is asked for its address to name the sender.
        CoreLog(LOG_NET, 0, "Network order from %s refused (%s); the connection is closed", PeerName().GetString(),
                pszRefusal);
        DropPeerConnection();
        return;
    }
    OnSendCommandPacket(item, nFrame);
}
