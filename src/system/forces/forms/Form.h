#pragma once
// CForm: one formation of soldiers under a player. This holds what the command items, the
// spells and the battle core ask of a form so far: its player, its index in that player's form
// list, its built-in abilities, the IDs of its active spells and its spell store, its state,
// whether soldiers still live, the per-frame work the game step calls, its route search and the
// orders and morale it is given.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/spells/MagicStoreHolder.h"

class CCommandItem;
class CPlayer;
struct VECTOR;

class CForm : public CMagicStoreHolder
{
public:
    // Form states the core tests.
    static constexpr int STATE_STANDING = 3;
    static constexpr int STATE_MOVING = 7;
    static constexpr int STATE_FIGHTING = 8;
    static constexpr int STATE_ROUTED = 9;

    CForm() { SetMagicOwner(this, MAGIC_OWNER_FORM); }
    // The spells end while the lists they release their IDs from still exist; the holder's
    // own clearing runs only after these members are gone.
    ~CForm() override { ClearMagic(); }

    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer) { m_pPlayer = pPlayer; }
    // Position in its player's form list; written into every save reference.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }

    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = nState; }
    // True when no soldier of the form lives.
    bool IsDead() const { return m_bDead; }
    void SetDead(bool bDead) { m_bDead = bDead; }
    // The outcome code of the battle (0, 1 or 2), and the value a form's soldiers count for.
    int GetOutcome() const { return m_nOutcome; }
    void SetOutcome(int nOutcome) { m_nOutcome = nOutcome; }
    int GetKillValue() const { return m_nKillValue; }
    void SetKillValue(int nValue) { m_nKillValue = nValue; }

    // Per-frame work
    void RefreshDistances();
    void UpdateMorale();
    void Update();
    // Morale points; a negative number takes them.
    void AddMorale(int nPoints, bool bFlag);
    // Takes an order; the flags empty the older orders and carry it out at once.
    void ExecuteCommand(const CCommandItem& item, const char* pszFile, int nLine, bool bClear, bool bNow);
    // The route search of a pending request.
    void UtKereses(const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1, int nParam2);

    // Built-in abilities: spell ID to the charges left (-1 for as often as asked).
    AMap<int, int> m_Abilities;
    // IDs of the spells active on the form, one entry per running spell.
    AArray<unsigned int> m_aActiveSpellIds;

private:
    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
    int m_nState = STATE_STANDING;
    bool m_bDead = false;
    int m_nOutcome = 0;
    int m_nKillValue = 0;
};
