#pragma once
// CGameShell: the one game shell, reached through gpGameShell: the logger of the running game,
// the registry key of the user options, the engine object, the sound manager, the texts and
// the heroes' objects.

#include "platform/mfc/String.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/gamedata/TextPools.h"

class C_Engine;
class CQBSoundManager;
class CHero;
class CNetBase;

// The shell's game modes.
enum EGameShellMode
{
    GSM_NONE = 0,
    GSM_EXIT = 1,
    GSM_MAINMENU = 2,
    GSM_BATTLE = 4,
    GSM_HEROSELECTOR = 6,
    GSM_MANAGEMENT = 7,
    GSM_MENUWITHSETUP = 8,
};

// 0 single player, 1 host, 2 client, 3 multiplayer without a role (asked for, or given up).
enum ENetworkRole
{
    NR_NONE = 0,
    NR_HOST = 1,
    NR_CLIENT = 2,
    NR_NOROLE = 3,
};

class CGameShell : public IShellServices
{
public:
    // Makes the running shell (gpGameShell) and its logger reachable from the layers below.
    CGameShell();
    virtual ~CGameShell() = default;

    CLogger* GetLogger() { return &m_logger; }

    // The sub-key of the current user's "Software" key under which the user options live.
    static CString GetRegistryKeyName() { return GAME_REGISTRY_KEY_NAME; }

    // The engine object the host handed to the game construction; null before it.
    C_Engine* GetEngine() const override { return m_pEngine; }
    void SetEngine(C_Engine* pEngine) { m_pEngine = pEngine; }

    // Null until the sound manager is created.
    CQBSoundManager* GetSoundManager() const override { return m_pSoundManager; }
    void SetSoundManager(CQBSoundManager* pSoundManager) { m_pSoundManager = pSoundManager; }

    // Built with the shell, freed with it.
    const CTextPools& GetTextPools() const { return m_textPools; }

    // The hero object of a hero unit type; null until the roster is built.
    CHero* GetHero(int nType) const override
    {
        return (nType >= 0 && nType < HERO_SLOTS) ? m_apHeroes[nType] : nullptr;
    }
    void SetHero(int nType, CHero* pHero)
    {
        if (nType >= 0 && nType < HERO_SLOTS)
            m_apHeroes[nType] = pHero;
    }

    // Modes: a new mode only takes effect when the running screen ends.
    void SetMode(int nMode, int nValue = 0, void* pData = nullptr, int nValue2 = 0, bool bFlag = false)
    {
        if (nMode != m_nMode)
            m_nPreviousMode = m_nMode;
        m_nMode = nMode;
        m_nModeValue = nValue;
        m_pModeData = pData;
        m_nModeValue2 = nValue2;
        m_bModeFlag = bFlag;
    }
    int GetMode() const { return m_nMode; }
    int GetPreviousMode() const { return m_nPreviousMode; }

    // Network play: the role, and the peer of that role (the client's or the host's slot).
    int GetNetworkRole() const { return m_nNetworkRole; }
    void SetNetworkRole(int nRole) { m_nNetworkRole = nRole; }
    bool IsNetworkGame() const { return m_nNetworkRole != NR_NONE; }
    bool IsHost() const { return m_nNetworkRole == NR_HOST; }
    CNetBase* GetNetClient() const { return m_pNetClient; }
    CNetBase* GetNetHost() const { return m_pNetHost; }
    void SetNetClient(CNetBase* pClient) { m_pNetClient = pClient; }
    void SetNetHost(CNetBase* pHost) { m_pNetHost = pHost; }
    // The peer of this side: the client's when there is one, else the host's; null outside a
    // network game.
    CNetBase* GetNetPeer() const { return m_pNetClient ? m_pNetClient : m_pNetHost; }
    // The connection is given up: the peers are forgotten, the menu with a fresh set-up comes
    // next and the running screen ends.
    void OnConnectionLost();
    bool IsConnectionLost() const { return m_bConnectionLost; }

private:
    static constexpr int HERO_SLOTS = 121;

    CLogger m_logger;
    CTextPools m_textPools;
    CHero* m_apHeroes[HERO_SLOTS] = {};         // owned by whoever builds the roster
    CQBSoundManager* m_pSoundManager = nullptr; // owned by whoever created it
    C_Engine* m_pEngine = nullptr;              // owned by the host
    int m_nMode = GSM_NONE;
    int m_nPreviousMode = GSM_NONE;
    void* m_pModeData = nullptr; // not owned
    int m_nModeValue = 0;
    int m_nModeValue2 = 0;
    bool m_bModeFlag = false;
    int m_nNetworkRole = NR_NONE;
    CNetBase* m_pNetClient = nullptr; // owned by whoever opened the connection
    CNetBase* m_pNetHost = nullptr;   // owned by whoever opened the connection
    bool m_bConnectionLost = false;
};

extern CGameShell* gpGameShell;
