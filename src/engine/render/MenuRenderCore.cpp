/*
 * Takes one side of a two-player game from hosting or joining through a lobby to the start of the
 * battle. Plain callback functions unpack what the shell's peer receives and pass it to the one
 * menu instance, whose state goes from waiting to lobby and then to started or lost. The host
 * admits the client and sends heroes, host name, map and constant table; the client then reports
 * ready, the host follows, and the client sends the start packet. Poll has to be called
 * repeatedly, since it receives the messages and takes the automatic ready step.
 */
#include "engine/render/MenuRenderCore.h"

#include "system/core/GameShell.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetPackets.h"
#include "system/foundation/Logger.h"

CMenuRenderCore* CMenuRenderCore::spInstance = nullptr;

namespace
{
constexpr int FIRST_MAP = 0;

// The lobby's callbacks, bound on the shell's peer while the multiplayer screens run.
constexpr int LOBBY_EVENTS[] = {NE_JOINREQUEST, NE_HOSTFOUND, NE_JOINREFUSED, NE_JOINACCEPTED, NE_CONSTARRAY,
                                NE_HEROES, NE_HOSTNAME, NE_READYTODEPLOY2, NE_STARTDEPLOY, NE_SELECTMAP,
                                NE_SELECTMULTIPLAYERSTYLE, NE_MESSAGE, NE_NEWORIGINSELECTED, NE_SELECTGAMESPEED};

// Looked up at each use and not kept, because the shell can delete its peers; null without a shell
// or a peer.
CNetBase* Peer()
{
    return gpGameShell ? gpGameShell->GetNetPeer() : nullptr;
}

void OnJoinRequestEvent(const CString&, int nLength, const BYTE* pData)
{
    // The name comes with its terminating zero; a name without one is taken as far as it goes.
    CString sName;
    // The bytes of "Bob" with a zero have length 4 and give 3 characters; without the zero, length
    // 3 gives the same. A lone zero gives an empty name.
    if (pData && nLength > 0)
        sName = CString(reinterpret_cast<const char*>(pData), nLength - (pData[nLength - 1] == 0 ? 1 : 0));
    // The callbacks are plain functions without an object, so they find the menu through this
    // pointer, and an event without a menu is dropped.
    if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
        pMenu->OnJoinRequest(sName);
}

// Bound by JoinGame but without effect: the client connects to the address it was given and does
// not wait for a host to be found.
void OnHostFoundEvent(const CString&, int, const BYTE*) {}

void OnJoinRefusedEvent(const CString&, int, const BYTE*)
{
    if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
        pMenu->OnJoinRefused();
}

void OnJoinAcceptedEvent(const CString&, int, const BYTE*)
{
    if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
        pMenu->OnJoinAccepted();
}

// The receive step loads the constant table; the lobby only notes that it came.
void OnConstArrayPacket(const CString&, int nLength, const BYTE* pData)
{
    // A null packet must not count, since the note taken here is what lets a client report ready.
    if (ReceiveNetPacket<CNPConstArrayMaker>(nLength, pData))
        if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
            pMenu->OnConstArrayReceived();
}

// The receive step loads the roster's heroes.
void OnHeroesPacket(const CString&, int nLength, const BYTE* pData)
{
    ReceiveNetPacket<CNPHeroesMaker>(nLength, pData);
}

void OnHostNamePacket(const CString&, int nLength, const BYTE* pData)
{
    if (auto pPacket = ReceiveNetPacket<CNPHostNameMaker>(nLength, pData); pPacket && gpGameShell)
        gpGameShell->SetHostPlayerName(pPacket->GetName());
}

void OnReadyPacket(const CString&, int nLength, const BYTE* pData)
{
    if (auto pPacket = ReceiveNetPacket<CNPReadyToDeploy2Maker>(nLength, pData))
        if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
            pMenu->OnPeerReady(*pPacket);
}

void OnStartDeployPacket(const CString&, int nLength, const BYTE* pData)
{
    // The packet stays owned here and ends with this function, so StartDeploy has to use it up
    // before it returns.
    if (auto pPacket = ReceiveNetPacket<CNPStartDeployMaker>(nLength, pData))
        if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
            pMenu->StartDeploy(pPacket.get());
}

void OnSelectMapPacket(const CString&, int nLength, const BYTE* pData)
{
    // The same method serves the host's choice and the client's receipt. It sends under the role
    // NR_HOST alone, so a client stores the value without echoing it.
    if (auto pPacket = ReceiveNetPacket<CNPSelectMapMaker>(nLength, pData))
        if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
            pMenu->SelectMap(pPacket->GetValue());
}

void OnSelectMultiPlayerStylePacket(const CString&, int nLength, const BYTE* pData)
{
    if (auto pPacket = ReceiveNetPacket<CNPSelectMultiPlayerStyleMaker>(nLength, pData))
        if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
            pMenu->SelectMultiPlayerStyle(pPacket->GetValue());
}

void OnSelectGameSpeedPacket(const CString&, int nLength, const BYTE* pData)
{
    if (auto pPacket = ReceiveNetPacket<CNPSelectGameSpeedMaker>(nLength, pData))
        if (CMenuRenderCore* pMenu = CMenuRenderCore::GetInstance())
            pMenu->SelectGameSpeed(pPacket->GetValue());
}

// The sides' origins only matter to the army purchase, which is not built.
void OnNewOriginPacket(const CString&, int nLength, const BYTE* pData)
{
    ReceiveNetPacket<CNPNewOriginSelectedMaker>(nLength, pData);
}

void OnNetTextMessage(const CString& sSender, int nLength, const BYTE* pData)
{
    // The length is given because the bytes need not end in a zero; a null or empty message
    // becomes an empty text.
    const CString sText = pData && nLength > 0 ? CString(reinterpret_cast<const char*>(pData), nLength) : CString();
    // The text goes in as an argument of a fixed format, so a percent sign in a message is printed
    // and not read as a format.
    CoreLog(LOG_NET, 0, "Message from %s: %s", sSender.GetString(), sText.GetString());
}
} // namespace

CMenuRenderCore::CMenuRenderCore()
{
    spInstance = this;
}

CMenuRenderCore::~CMenuRenderCore()
{
    UnbindCallbacks();
    // A menu made later may already have taken the pointer; clearing it then would cut that menu
    // off from its callbacks.
    if (spInstance == this)
        spInstance = nullptr;
}

bool CMenuRenderCore::HostGame(const CString& sName)
{
    if (!gpGameShell)
        return false;
    m_bHost = true;
    gpGameShell->SetHostPlayerName(sName);
    gpGameShell->CreateNetPeers(true);
    CNetBase* pPeer = Peer();
    if (!pPeer)
        return false;
    // Until a client is admitted the host listens for join requests alone; EnterLobby binds the
    // rest.
    pPeer->RegisterEventCallback(NE_JOINREQUEST, &OnJoinRequestEvent);
    pPeer->SetName(sName);
    // OnJoinRequest says yes in this state and no in the others.
    m_eState = LS_WAITING;
    CoreLog(LOG_NET, 0, "Hosting a network game as \"%s\"", sName.GetString());
    return true;
}

bool CMenuRenderCore::JoinGame(const CString& sHostAddress, const CString& sName)
{
    if (!gpGameShell)
        return false;
    m_bHost = false;
    gpGameShell->SetClientPlayerName(sName);
    gpGameShell->SetHostAddress(sHostAddress);
    gpGameShell->CreateNetPeers(false);
    CNetBase* pPeer = Peer();
    if (!pPeer)
        return false;
    // Bound before Connect below, so that an early answer finds its handler.
    pPeer->RegisterEventCallback(NE_HOSTFOUND, &OnHostFoundEvent);
    pPeer->RegisterEventCallback(NE_JOINREFUSED, &OnJoinRefusedEvent);
    pPeer->RegisterEventCallback(NE_JOINACCEPTED, &OnJoinAcceptedEvent);
    // The host's lobby packets travel on another channel than its accept message and may come
    // first: the client listens for them from the start.
    BindLobbyCallbacks();
    pPeer->SetName(sName);
    pPeer->Connect(sHostAddress);
    m_eState = LS_WAITING;
    CoreLog(LOG_NET, 0, "Joining the network game of %s as \"%s\"", sHostAddress.GetString(), sName.GetString());
    return true;
}

CMenuRenderCore::ELobbyState CMenuRenderCore::Poll()
{
    // Nothing is received while idle or after a loss. A started game passes this test, so its
    // messages are still fetched here.
    if (m_eState == LS_IDLE || m_eState == LS_LOST)
        return m_eState;
    // Received before the tests below, so that they judge the state the messages have left.
    if (gpGameShell)
        gpGameShell->ReceiveNetMessages();
    // The shell's lost-connection handler deletes the peers; a refused join closes the client's.
    if (m_eState != LS_STARTED && (!Peer() || (gpGameShell && gpGameShell->IsConnectionLost())))
        m_eState = LS_LOST;
    if (m_eState == LS_LOBBY)
        PlayHeadless();
    return m_eState;
}

void CMenuRenderCore::PlayHeadless()
{
    // Ready once the other side's lobby is known to have reached this one: the client when the
    // host's constant table (the last packet of its lobby's start) is in, the host when the
    // client is ready. The two ready packets never cross, so one side alone sends the start.
    if (m_bReady)
        return;
    // SetReady sets m_bReady, so the packet goes out once although Poll comes here on each pass
    // through the lobby.
    if (m_bHost ? m_bPeerReady : m_bConstArrayReceived)
        SetReady(true);
}

// Admission

void CMenuRenderCore::OnJoinRequest(const CString& sName)
{
    CoreLog(LOG_NET, 0, "\"%s\" asks to join", sName.GetString());
    if (gpGameShell)
        gpGameShell->SetClientPlayerName(sName);
    // The player is not asked: the first request is accepted while waiting, and one that comes
    // when the state is LS_LOBBY is refused.
    OnJoinRequestAnswered(m_eState == LS_WAITING);
}

void CMenuRenderCore::OnJoinRequestAnswered(bool bYes)
{
    CNetBase* pPeer = Peer();
    if (!pPeer || !gpGameShell)
        return;
    // A refusal leaves the state alone, so a lobby that is already running goes on.
    if (!bYes)
    {
        pPeer->RefuseJoin();
        return;
    }
    pPeer->AcceptJoin();
    // The role must be set before EnterLobby, because SelectMap sends the first map under NR_HOST
    // alone.
    gpGameShell->SetNetworkRole(NR_HOST);
    CNPHeroes().Send();
    CNPHostName hostName;
    hostName.SetName(gpGameShell->GetHostPlayerName());
    hostName.Send();
    EnterLobby();
    // Comes last on purpose: it sends the constant table, which the client takes as the sign that
    // the lobby has fully reached it.
    OnLobbyShown();
}

void CMenuRenderCore::OnJoinAccepted()
{
    if (!gpGameShell)
        return;
    gpGameShell->SetNetworkRole(NR_CLIENT);
    EnterLobby();
}

void CMenuRenderCore::OnJoinRefused()
{
    CoreLog(LOG_NET, 0, "The host refused to let this player join");
    // Poll reports this state from now on and no longer receives, until HostGame or JoinGame sets
    // a new one.
    m_eState = LS_LOST;
}

// The lobby

void CMenuRenderCore::EnterLobby()
{
    // Both callers have tested gpGameShell, which is used below without a test; a new caller must
    // do the same. For the client this repeats the binding made in JoinGame.
    BindLobbyCallbacks();
    m_eState = LS_LOBBY;
    // From here a lost connection is given up at once: no reconnection into a running lobby.
    gpGameShell->ClearReconnect();
    // Gives both sides a map from the start, before anyone has chosen one.
    if (m_bHost)
        SelectMap(FIRST_MAP);
}

void CMenuRenderCore::OnLobbyShown()
{
    if (m_bHost)
        CNPConstArray().Send();
}

void CMenuRenderCore::SelectMap(int nMap)
{
    m_nSelectedMap = nMap;
    if (gpGameShell && gpGameShell->GetNetworkRole() == NR_HOST)
    {
        CNPSelectMap packet;
        packet.SetValue(nMap);
        packet.Send();
    }
}

void CMenuRenderCore::SelectGameSpeed(int nSpeed)
{
    m_nGameSpeed = nSpeed;
    if (gpGameShell && gpGameShell->GetNetworkRole() == NR_HOST)
    {
        CNPSelectGameSpeed packet;
        packet.SetValue(nSpeed);
        packet.Send();
    }
}

void CMenuRenderCore::SelectMultiPlayerStyle(int nStyle)
{
    if (!gpGameShell)
        return;
    // The style is kept in the shell, unlike map and speed, which are members here; hence the
    // early return without a shell.
    gpGameShell->SetMultiPlayerStyle(nStyle);
    if (gpGameShell->GetNetworkRole() == NR_HOST)
    {
        CNPSelectMultiPlayerStyle packet;
        packet.SetValue(nStyle);
        packet.Send();
    }
}

void CMenuRenderCore::SetReady(bool bReady)
{
    m_bReady = bReady;
    CNPReadyToDeploy2 packet;
    // Readiness travels as the packet's forms flag, so sending false takes an earlier yes back.
    packet.SetHasForms(bReady);
    packet.Send();
    CoreLog(LOG_NET, 0, bReady ? "Ready for the battle" : "Not ready for the battle");
}

void CMenuRenderCore::OnPeerReady(const CNPReadyToDeploy2& packet)
{
    m_bPeerReady = packet.HasForms();
    // Forms are taken over with a yes; a withdrawal leaves the earlier ones in place.
    if (m_bPeerReady)
        m_aPeerForms = packet.GetForms();
    // The side that was ready first sends the start. The client's ready finds the host not yet
    // ready and returns here; the host's own ready then finds both flags set on the client, which
    // goes on.
    if (!m_bReady || !m_bPeerReady || m_eState != LS_LOBBY)
        return;
    CNPStartDeploy start;
    start.Capture();
    start.Send();
    // The sender applies the very packet it sent, so both sides start from the same captured
    // state.
    StartDeploy(&start);
}

void CMenuRenderCore::StartDeploy(CNPStartDeploy* pPacket)
{
    // A start packet that arrives before the lobby or after the start is ignored, so the battle
    // cannot be started twice.
    if (m_eState != LS_LOBBY)
        return;
    if (pPacket)
    {
        try
        {
            pPacket->Apply();
        }
        catch (...)
        {
            // Sides that start from different states play different battles: none starts.
            CoreLog(LOG_NET, 0, "The start packet cannot be read; the connection is closed");
            // Dropping the connection lets the other side, which may have started already, learn
            // that this one will not play.
            if (CNetBase* pPeer = Peer())
                pPeer->DropConnection();
            m_eState = LS_LOST;
            return;
        }
    }
    // The lobby's handlers go before the mode changes, so that they do not act on messages during
    // the battle. This can run inside OnStartDeployPacket, which is itself one of the handlers
    // being removed.
    UnbindCallbacks();
    m_eState = LS_STARTED;
    if (gpGameShell)
        gpGameShell->SetMode(GSM_BATTLE, m_nGameSpeed, nullptr, 0, false);
    CoreLog(LOG_NET, 0, "The network battle starts on map %d", m_nSelectedMap);
}

void CMenuRenderCore::BindLobbyCallbacks()
{
    // Without a peer nothing is bound and the caller is not told.
    CNetBase* pPeer = Peer();
    if (!pPeer)
        return;
    pPeer->RegisterEventCallback(NE_CONSTARRAY, &OnConstArrayPacket);
    pPeer->RegisterEventCallback(NE_HEROES, &OnHeroesPacket);
    pPeer->RegisterEventCallback(NE_HOSTNAME, &OnHostNamePacket);
    pPeer->RegisterEventCallback(NE_READYTODEPLOY2, &OnReadyPacket);
    pPeer->RegisterEventCallback(NE_STARTDEPLOY, &OnStartDeployPacket);
    pPeer->RegisterEventCallback(NE_SELECTMAP, &OnSelectMapPacket);
    pPeer->RegisterEventCallback(NE_SELECTMULTIPLAYERSTYLE, &OnSelectMultiPlayerStylePacket);
    pPeer->RegisterEventCallback(NE_MESSAGE, &OnNetTextMessage);
    pPeer->RegisterEventCallback(NE_NEWORIGINSELECTED, &OnNewOriginPacket);
    pPeer->RegisterEventCallback(NE_SELECTGAMESPEED, &OnSelectGameSpeedPacket);
}

void CMenuRenderCore::UnbindCallbacks()
{
    // The list also holds the join events bound by HostGame and JoinGame, so one loop serves both
    // sides, including events this side did not bind. A callback added elsewhere must be entered
    // in LOBBY_EVENTS too, or it stays bound after the menu is gone.
    if (CNetBase* pPeer = Peer())
        for (int nEvent : LOBBY_EVENTS)
            pPeer->UnregisterEventCallback(nEvent);
}
