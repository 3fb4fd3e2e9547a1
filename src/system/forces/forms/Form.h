#pragma once
// CForm: one formation of soldiers under a player. This holds what the command items, the
// spells, the battle core and the units ask of a form so far: its player, its index in that
// player's form list, its built-in abilities, the IDs of its active spells and its spell store,
// its state, its units and whether any still lives, the per-frame work the game step calls, its
// route search and the orders and morale it is given, its keyed flags, the damage tally and
// attacked flags a wound feeds, the formation values of a unit's defence, and the chain along
// which its magic events travel.

#include "system/forces/movement/MovingUnit.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/spells/MagicStoreHolder.h"

class CCommandItem;
class CHero;
class CPlayer;
class CUnit;
struct SFormationLayout;
struct VECTOR;

class CForm : public IMovingUnit, public CMagicStoreHolder
{
public:
    // Form states.
    static constexpr int STATE_FROZEN = 0;
    static constexpr int STATE_HOLDING = 1;
    static constexpr int STATE_STANDING = 3;
    static constexpr int STATE_MOVING = 7;
    static constexpr int STATE_FIGHTING = 8;
    static constexpr int STATE_ROUTED = 9;
    // Keyed flags that the units read or set.
    static constexpr int FLAG_MISSILE_ATTACKED = 0;
    static constexpr int FLAG_MELEE_ATTACKED = 1;
    static constexpr int FLAG_MELEE_UNDER_WAY = 2;
    static constexpr int FLAG_RUN = 6;
    static constexpr int FLAG_SHOOTING = 9;

    CForm();
    ~CForm() override;

    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    int GetSize() override { return 0; }

    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer) { m_pPlayer = pPlayer; }
    // Position in its player's form list; written into every save reference.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }

    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = nState; }
    bool IsIdleState() const { return m_nState == STATE_FROZEN || m_nState == STATE_HOLDING || m_nState == STATE_STANDING; }
    // True when no soldier of the form lives.
    bool IsDead() const { return !m_bLiving; }
    void SetDead(bool bDead) { m_bLiving = !bDead; }
    // The outcome code of the battle (0, 1 or 2), and the value a form's soldiers count for.
    int GetOutcome() const { return m_nOutcome; }
    void SetOutcome(int nOutcome) { m_nOutcome = nOutcome; }
    int GetKillValue() const { return m_nKillValue; }
    void SetKillValue(int nValue) { m_nKillValue = nValue; }

    // Units, owned. A hero leads the form from unit 0.
    int GetUnitCount() const { return m_Units.GetCount(); }
    CUnit* GetUnit(int i) const { return m_Units.GetAtOrNull(i); }
    // Takes ownership, numbers the unit by its position and counts it among the living.
    void AddUnit(CUnit* pUnit);
    void SetHasHero(bool bHasHero) { m_bHasHero = bHasHero; }
    CHero* GetHero() const;
    int GetLivingUnitCount() const { return m_nLivingUnits; }

    // The form's command stack in the battle save.
    void SerializeCmdStack(CSLBuffer& buffer) {}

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

    bool GetFlag(int nKey) const;
    void SetFlag(int nKey, bool bValue) { m_Flags[nKey] = bValue; }

    // What a wound tells the form: the kind of attack (damage-kind bits) and the damage.
    void MarkAttacked(DWORD dwSebzesTipus);
    void AddDamageReceived(int nPoints);
    // Moves a unit of the rows behind into a fallen unit's slot.
    void RefillSlot(CUnit* pFallen, int nChainIndex) {}

    // A unit's defence: the hiding bonus percent and the formation shield.
    int GetHidingBonusPercent() const { return 0; }
    const SFormationLayout* GetFormationRecord() const { return m_pFormation; }
    void SetFormationRecord(const SFormationLayout* pFormation) { m_pFormation = pFormation; }
    float GetFormationBonus() const { return m_fFormationBonus; }
    void SetFormationBonus(float fBonus) { m_fFormationBonus = fBonus; }
    float GetFormationBonusFactor(const CUnit* pUnit) const;
    // Vigour in percent of its ceiling; 0 while the ceiling is 0.
    int GetVigourPercent() const;

    // The form's store, its player's, its living hero's and the hero's companion's.
    void RaiseMagicEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                         void* pOut2);

    // Built-in abilities: spell ID to the charges left (-1 for as often as asked).
    AMap<int, int> m_Abilities;
    // IDs of the spells active on the form, one entry per running spell.
    AArray<unsigned int> m_aActiveSpellIds;
    int m_nLivingUnits = 0;
    // A form counts as living until its units say otherwise.
    bool m_bLiving = true;
    int m_nLossTally = 0;
    int m_nVigour = 0;
    int m_nMaxVigour = 0;
    // Countdowns (ms) that clear the attacked flags; restarted by every hit of their kind.
    int m_nMeleeAttackedClearMs = 0;
    int m_nMissileAttackedClearMs = 0;

private:
    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
    int m_nState = STATE_STANDING;
    int m_nOutcome = 0;
    int m_nKillValue = 0;
    bool m_bHasHero = false;
    AArray<CUnit*> m_Units;
    AMap<int, bool> m_Flags;
    const SFormationLayout* m_pFormation = nullptr; // one of the game data's records
    float m_fFormationBonus = 0.0f;
};
