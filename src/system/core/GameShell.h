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

private:
    static constexpr int HERO_SLOTS = 121;

    CLogger m_logger;
    CTextPools m_textPools;
    CHero* m_apHeroes[HERO_SLOTS] = {};         // owned by whoever builds the roster
    CQBSoundManager* m_pSoundManager = nullptr; // owned by whoever created it
    C_Engine* m_pEngine = nullptr;              // owned by the host
};

extern CGameShell* gpGameShell;
