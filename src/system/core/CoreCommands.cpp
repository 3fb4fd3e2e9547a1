// The command queue's execution: every order of the battle is queued under the frame in which
// it runs; in a network game a local order is also sent to the peer for a frame a fixed
// distance ahead, so both peers run it in the same step.

#include "system/core/Core.h"

#include "system/battlenet/Halo.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/CoreShared.h"
#include "system/core/GameShell.h"
#include "system/core/SimulationOrderScope.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
constexpr ULONG DEPLOY_FRAME = 0xFFFFFFFFu; // sent from a deployment core: the receiver's own frame
constexpr const char* CORE_SOURCE = "System/Main/Core";
constexpr int RECEIVED_SOURCE_LINE = 5040;
constexpr int STOP_SOURCE_LINE = 4028;
constexpr int REPLAY_SOURCE_LINE = 2188;

bool IsDeployCoreCurrent()
{
    return gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_DEPLOY;
}

bool IsBattleCoreCurrent()
{
    return gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE;
}

bool IsAlive(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

// Items without a player come last; they run nothing.
int PlayerRank(const CCommandItem& item)
{
    return item.pPlayer ? item.pPlayer->GetIndex() : INT_MAX;
}

// The oldest item of the frame among those of the lowest-ranked player, copied out and removed.
bool PopFirstByPlayer(ChanneledQueue& queue, ULONG nKey, CCommandItem& item)
{
    int nBest = -1;
    for (int k = 0; k < queue.GetCount(); ++k)
    {
        const int nSlot = (queue.GetHead() + k) % queue.GetCapacity();
        if (queue.GetKeyAt(nSlot) == nKey &&
            (nBest < 0 || PlayerRank(queue.GetItemAt(nSlot)) < PlayerRank(queue.GetItemAt(nBest))))
            nBest = nSlot;
    }
    if (nBest < 0)
        return false;
    item = queue.GetItemAt(nBest);
    queue.RemoveAt(nBest);
    return true;
}

void SendCommand(const CCommandItem& item, ULONG nFrame)
{
    CNPSendCommand packet;
    packet.SetItem(item);
    packet.SetFrame(nFrame);
    packet.Send();
}
} // namespace

bool CCore::AddCommand(const CCommandItem& item, const char* pszFile, int nLine)
{
    return _AddCommandToQueue(item, m_nFrame, false, pszFile, nLine, false, CSimulationOrderScope::IsActive());
}

bool CCore::AddSimulationCommand(const CCommandItem& item, const char* pszFile, int nLine)
{
    return _AddCommandToQueue(item, m_nFrame, false, pszFile, nLine, false, true);
}

bool CCore::_AddCommandToQueue(const CCommandItem& item, unsigned int nFrame, bool bFromReplay, const char* pszFile,
                               int nLine, bool bFromNetwork, bool bLocalOnly)
{
    // While a replay plays only replayed orders, those the forms give themselves, those the AI
    // and the scripts make again and, in a network game, the other side's replayed orders enter.
    if ((gReplayFlags & REPLAY_PLAY_SYSTEM) && !bFromReplay && !bFromNetwork && !item.fAutomatic && !bLocalOnly)
        return false;
    if (!bFromNetwork && IsHandshakeState(m_nGameState))
        return false;
    if (item.pPlayer && !item.pPlayer->IsComputer() &&
        (item.cmdType == CT_FORMMOVE || item.cmdType == CT_FORMATTACKPOS) && item.aTargetPlaces.GetCount() > 0 &&
        item.aTargetPlaces[0])
        CoreLog(LOG_KERNEL, 0, "_AddCommandToQueue Location: %d, %d", item.aTargetPlaces[0]->x,
                item.aTargetPlaces[0]->y);
    // An order the peer has and this queue cannot take would leave the peers apart for good.
    if (m_qCommands.GetCount() >= m_qCommands.GetCapacity())
    {
        CoreLog(LOG_QUEUE, 0, "%s is full; the order is refused", m_qCommands.GetName().GetString());
        if (bFromNetwork)
        {
            if (CNetBase* pPeer = NetPeer())
                pPeer->DropConnection();
        }
        return false;
    }
    ULONG nQueueFrame = nFrame;
    CNetBase* pPeer = NetPeer();
    if (!bFromNetwork && pPeer && !item.fAutomatic && !bLocalOnly)
    {
        const ULONG nSendFrame =
            IsDeployCoreCurrent() ? DEPLOY_FRAME : nFrame + gpConstArray->GetUInt(NET_COMMANDITEM_DELAY);
        SendCommand(item, nSendFrame);
        CoreLog(LOG_NET, 1, "Uj parancs elkuldve. System Frame: %d, Packet Frame: %d", static_cast<int>(m_nFrame),
                static_cast<int>(nSendFrame));
        nQueueFrame = nSendFrame;
    }
    if (nQueueFrame == DEPLOY_FRAME)
        nQueueFrame = m_nFrame;
    item.Log(m_pLogger, true, pszFile, nLine);
    if (!bLocalOnly)
        return m_qCommands.Add(nQueueFrame, item);
    CCommandItem own = item;
    own.fSimulationOrder = true;
    return m_qCommands.Add(nQueueFrame, own);
}

void CCore::OnSendCommandPacket(const CCommandItem& item, unsigned int nFrame)
{
    CoreLog(LOG_NET, 1, "Uj parancs fogadva. System Frame: %d, Packet Frame: %d", static_cast<int>(m_nFrame),
            static_cast<int>(nFrame));
    if (nFrame == DEPLOY_FRAME)
        nFrame = m_nFrame;
    if (nFrame < m_nFrame && IsBattleCoreCurrent())
    {
        CoreLog(LOG_NET, 1, "Tul keson erkezett csomag. System Frame: %d, Packet Frame: %d", static_cast<int>(m_nFrame),
                static_cast<int>(nFrame));
        if (CNetBase* pPeer = NetPeer())
            pPeer->DropConnection();
        return;
    }
    _AddCommandToQueue(item, nFrame, false, CORE_SOURCE, RECEIVED_SOURCE_LINE, true);
}

void CCore::ExecuteCommands()
{
    // Frame by frame from the smallest queued one up to this one, each frame's items in the
    // order they were queued; items of frames that were missed run now. In a network game the
    // two sides' orders for one frame reach the two queues in different orders (each side has
    // its own first), so there a frame's items run player by player, each player's in the order
    // queued: the same on both sides.
    const bool bByPlayer = gpGameShell && gpGameShell->IsNetworkGame();
    ULONG nFrame = 0;
    while (m_qCommands.MinKey(nFrame) && nFrame <= m_nFrame)
    {
        // One item at a time: an order run may remove queued ones (a removed army's).
        CCommandItem item;
        if (!(bByPlayer ? PopFirstByPlayer(m_qCommands, nFrame, item) : m_qCommands.PopByKey(nFrame, item)))
            break;
        if ((gReplayFlags & REPLAY_RECORD_SYSTEM) && !item.fAutomatic && !item.fSimulationOrder)
        {
            CReplayItem record;
            record.io = item.ToIndexForm();
            record.dwStartTime = m_pTimeLog ? m_pTimeLog->GetGameTime() : 0;
            m_SystemReplay.Add(record);
        }
        CoreLog(LOG_KERNEL, 1, "Command executing: SysFrame: %d, CmdFrame: %d, CmdType: %s", static_cast<int>(m_nFrame),
                static_cast<int>(nFrame), item.GetTypeName().GetString());
        if (item.pPlayer)
            item.pPlayer->ExecuteCommand(CCommandItem(item), true);
    }
}

bool CCore::IsCommandValid(const CCommandItem& item) const
{
    if (static_cast<int>(item.cmdType) < 0)
        return false;
    for (const CForm* pForm : item.aTargetForms)
        if (!IsAlive(pForm))
            return false;
    if (CPlayer* pPlayer = item.pPlayer)
    {
        if (pPlayer->GetFormCount() == 0)
            return false;
        auto hasArmy = [](const CPlayer* pOwner, const CArmy* pArmy) {
            for (int i = 0; i < pOwner->GetArmyCount(); ++i)
                if (pOwner->GetArmy(i) == pArmy)
                    return true;
            return false;
        };
        auto hasForm = [pPlayer](const CForm* pForm) {
            for (int i = 0; i < pPlayer->GetFormCount(); ++i)
                if (pPlayer->GetForm(i) == pForm)
                    return true;
            return false;
        };
        // The attacked army is another player's: it has to be in its own player's list.
        const CPlayer* pTargetOwner = item.pTargetArmy ? item.pTargetArmy->GetPlayer() : nullptr;
        if ((item.pSourceArmy && !hasArmy(pPlayer, item.pSourceArmy)) ||
            (item.pTargetArmy && (!pTargetOwner || !hasArmy(pTargetOwner, item.pTargetArmy))) ||
            (item.pSourceForm && !hasForm(item.pSourceForm)))
            return false;
    }
    if ((item.pSourceArmy && item.pSourceArmy->GetFormCount() == 0) ||
        (item.pTargetArmy && item.pTargetArmy->GetFormCount() == 0))
        return false;
    if (item.pSourceForm && !IsAlive(item.pSourceForm))
        return false;
    return true;
}

void CCore::StopForm(CForm* pForm)
{
    if (!pForm)
        return;
    CCommandItem stop = pForm->OrderToItself(CT_FORMSTOP);
    _AddCommandToQueue(stop, m_nFrame, false, CORE_SOURCE, STOP_SOURCE_LINE, false);
}

void CCore::PlayReplay()
{
    const DWORD nGameTime = m_pTimeLog ? m_pTimeLog->GetGameTime() : 0;
    if (gReplayFlags & REPLAY_PLAY_SYSTEM)
    {
        // The items due are played in order and then taken off the front in one move, so a
        // replay whose items all fall due at once costs no more than one pass.
        const int nDue = m_SystemReplay.CountDue(nGameTime);
        for (int i = 0; i < nDue; ++i)
        {
            CCommandItem item;
            if (CCommandItem::FromIndexForm(m_SystemReplay.GetAt(i).io, item) && IsCommandValid(item) &&
                IsReplayItemPlayedHere(item))
                _AddCommandToQueue(item, m_nFrame, true, CORE_SOURCE, REPLAY_SOURCE_LINE, false);
        }
        m_SystemReplay.RemoveFirst(nDue);
        int nPlayed = 0;
        for (; nPlayed < m_aUIReplay.GetCount() && m_aUIReplay[nPlayed].dwTime <= nGameTime; ++nPlayed)
            if (gpCoreFrameServices)
                gpCoreFrameServices->PlayUIReplayItem(m_aUIReplay[nPlayed]);
        m_aUIReplay.RemoveRange(0, nPlayed);
    }
    if (gReplayFlags & REPLAY_PLAY_CAMERA)
    {
        for (int i = 0; i < m_aCameraReplay.GetCount(); ++i)
            if (gpCoreFrameServices)
                gpCoreFrameServices->PlayCameraReplayItem(m_aCameraReplay[i]);
        m_aCameraReplay.RemoveAll();
    }
}

bool CCore::IsReplayItemPlayedHere(const CCommandItem& item) const
{
    // In a network game each side plays its own player's orders and sends them, the host also
    // those of nobody's players; the other side's come over the network for the same frame.
    if (!IsNetworkGame())
        return true;
    const bool bHost = gpGameShell->IsHost();
    if (!item.pPlayer)
        return bHost;
    return item.pPlayer->GetIndex() == m_nLocalPlayer || (bHost && item.pPlayer->IsComputer());
}

void CCore::SetReplayItems(const CReplayIO& systemItems, const AArray<CCameraReplayItem>& aCameraItems,
                           const AArray<CUIReplayItem>& aUIItems)
{
    if (!(gReplayFlags & (REPLAY_PLAY_SYSTEM | REPLAY_PLAY_CAMERA)))
        return;
    m_SystemReplay.RemoveAll();
    for (int i = 0; i < systemItems.GetCount(); ++i)
        m_SystemReplay.Add(systemItems.GetAt(i));
    m_aCameraReplay = aCameraItems;
    std::vector<CUIReplayItem> aSorted(aUIItems.begin(), aUIItems.end());
    std::stable_sort(aSorted.begin(), aSorted.end());
    m_aUIReplay.RemoveAll();
    for (const CUIReplayItem& item : aSorted)
        m_aUIReplay.Add(item);
}
