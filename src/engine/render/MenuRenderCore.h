#pragma once
// CMenuRenderCore: the menu core's multiplayer half, headless: hosting or joining a game, the
// admission of the joining player, the lobby's packets and the start of the battle. It sends
// and answers what the multiplayer menu and the lobby do; it draws no window, and its player
// answers at once: the host admits the first player who asks, the client is ready as soon as
// the host's lobby has reached it (the constant table comes last), and the host is ready once
// the client is. So the client, ready first, sends the start with its random generator and
// game clock, and both sides start from that one state.
//
// The battle set-up itself is the first level's, whose two human players are the host's (0)
// and the client's (1); the armies that the ready packets carry are kept for the army purchase.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/FormData.h"

class CNPReadyToDeploy2;
class CNPStartDeploy;

class CMenuRenderCore
{
public:
    // Where the multiplayer screens stand.
    enum ELobbyState
    {
        LS_IDLE = 0,      // no game hosted or joined
        LS_WAITING = 1,   // hosting and waiting for a player, or joining
        LS_LOBBY = 2,     // both sides in the lobby
        LS_STARTED = 3,   // the battle mode is chosen: the battle starts next
        LS_LOST = 4,      // the connection was lost or refused
    };

    // The menu core of the running screen; the lobby's callbacks reach it through this. The
    // last one made is it, or the one made current (a test plays both sides in one process).
    static CMenuRenderCore* GetInstance() { return spInstance; }
    void MakeCurrent() { spInstance = this; }

    CMenuRenderCore();
    // Removes the lobby's callbacks from the peer that is still there.
    ~CMenuRenderCore();
    CMenuRenderCore(const CMenuRenderCore&) = delete;
    CMenuRenderCore& operator=(const CMenuRenderCore&) = delete;

    // The multiplayer menu's Host and Join (with the host's dotted address): the shell's peer
    // of that role, the player's name and, for Join, the connection. False without a shell.
    bool HostGame(const CString& sName);
    bool JoinGame(const CString& sHostAddress, const CString& sName);

    // What arrived, then what the headless player does about it; the state after both.
    ELobbyState Poll();
    ELobbyState GetState() const { return m_eState; }

    // Admission
    void OnJoinRequest(const CString& sName);
    void OnJoinRequestAnswered(bool bYes);
    void OnJoinAccepted();
    void OnJoinRefused();

    // The lobby
    void EnterLobby();
    void OnLobbyShown();
    void SelectMap(int nMap);
    void SelectGameSpeed(int nSpeed);
    void SelectMultiPlayerStyle(int nStyle);
    void SetReady(bool bReady);
    void OnPeerReady(const CNPReadyToDeploy2& packet);
    void OnConstArrayReceived() { m_bConstArrayReceived = true; }
    // Loads the random generator and the game clock from the packet, when there is one, and
    // chooses the battle mode.
    void StartDeploy(CNPStartDeploy* pPacket);

    bool IsReady() const { return m_bReady; }
    bool IsPeerReady() const { return m_bPeerReady; }
    int GetSelectedMap() const { return m_nSelectedMap; }
    int GetGameSpeed() const { return m_nGameSpeed; }
    const AArray<CFormData>& GetPeerForms() const { return m_aPeerForms; }

private:
    void PlayHeadless();
    void BindLobbyCallbacks();
    void UnbindCallbacks();

    static CMenuRenderCore* spInstance;
    ELobbyState m_eState = LS_IDLE;
    bool m_bHost = false;
    bool m_bReady = false;
    bool m_bPeerReady = false;
    bool m_bConstArrayReceived = false;
    int m_nSelectedMap = -1;
    int m_nGameSpeed = 1;
    AArray<CFormData> m_aPeerForms;
};
