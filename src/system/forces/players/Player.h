#pragma once
// CPlayer: one side of the battle, human or computer. It owns its forms and armies, knows its
// enemies, carries a spell store of its own, an optional battle AI, its battle statistics and
// scores, and the multi-form attacks it re-issues on a timer. Every order of the battle reaches
// the forces through CPlayer::ExecuteCommand of the order's player, in the order's frame.
//
// A form's index is its position in m_aForms until forms are taken over from another player:
// the forms left behind keep their numbers, so index records are resolved by searching the
// list (FindFormByIndex), never by position.

#include "platform/mfc/String.h"
#include "system/core/commands/CommandItem.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitTypes.h"
#include "system/spells/MagicStoreHolder.h"

class CArmy;
class CForm;
class CMissionAI;
struct MovementVertex;
struct VECTOR;

class CPlayer : public CMagicStoreHolder, public ISerializable
{
public:
    // The side that defends; any other value attacks.
    static constexpr ULONG SIDE_DEFENDER = 1;
    // The player's sounds that acknowledge a move or an attack (running: the second).
    static constexpr LONG SOUND_MOVE = 46;
    static constexpr LONG SOUND_MOVE_RUNNING = 48;
    static constexpr LONG SOUND_ATTACK = 47;
    static constexpr LONG SOUND_ATTACK_RUNNING = 49;

    CPlayer();
    ~CPlayer() override;

    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Identity
    // Position in the core's player list; logs and index records name it.
    int GetIndex() const { return m_nPlayerIndex; }
    void SetIndex(int nIndex) { m_nPlayerIndex = nIndex; }
    bool IsComputer() const { return m_fComputer; }
    void SetComputer(bool fComputer) { m_fComputer = fComputer; }
    CString GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }
    ULONG GetSide() const { return m_DeployMode; }
    void SetSide(ULONG nSide) { m_DeployMode = nSide; }

    // Forms: none outside the list.
    int GetFormCount() const { return m_aForms.GetCount(); }
    CForm* GetForm(int i) const { return m_aForms.GetAtOrNull(i); }
    AArray<CForm*> GetForms() const { return m_aForms; }
    // Position in the list; -1 for none or a form of another player.
    int GetFormIndex(const CForm* pForm) const;
    // The form that carries the index (its m_nIndex), which after a take-over may differ from
    // its position; none when no form carries it.
    CForm* FindFormByIndex(int nIndex) const;
    int GetLivingFormCount() const;
    // The first form whose script name is exactly the text; none for an empty text.
    CForm* FindFormByName(const char* pszName) const;
    // A new form, appended, owned by this player and numbered by its position.
    CForm* CreateForm();
    // Moves a form of another player (or of none) to the end of this player's list.
    void TakeOverForm(CForm* pForm);
    void DeleteAllForms();

    // Armies: none outside the list; army numbers always follow their positions.
    int GetArmyCount() const { return m_aArmies.GetCount(); }
    CArmy* GetArmy(int i) const { return m_aArmies.GetAtOrNull(i); }
    int GetArmyIndex(const CArmy* pArmy) const;
    CArmy* FindArmyById(int nId) const;
    CArmy* CreateArmy();
    void DeleteArmyAt(int i);
    void DeleteArmy(CArmy* pArmy);
    void DeleteAllArmies();

    // Enemies, not owned, without repeats; none outside the list.
    int GetEnemyCount() const { return m_aEnemies.GetCount(); }
    CPlayer* GetEnemy(int i) const { return m_aEnemies.GetAtOrNull(i); }
    bool IsEnemy(const CPlayer* pPlayer) const;
    void AddEnemy(CPlayer* pPlayer);
    void ClearEnemies() { m_aEnemies.RemoveAll(); }
    // The enemies' player indices as last stored or loaded.
    AArray<int> GetEnemyIndices() const { return m_aEnemyIndices; }
    // For the relinking after a load: the loaded indices, and the live list emptied.
    AArray<int> TakeEnemyIndices()
    {
        ClearEnemies();
        return GetEnemyIndices();
    }

    // The computer player's battle AI, owned.
    CMissionAI* GetAI() const { return m_pAI; }
    void SetAI(CMissionAI* pAI);

    // Scores and statistics
    bool HasWon() const { return m_fWon; }
    void SetWon(bool fWon) { m_fWon = fWon; }
    int GetHit() const { return m_nHit; }
    int GetHirnev() const { return m_nHirnev; }
    float GetKillScore() const { return m_flKillScore; }
    void AddKillScore(float flPoints) { m_flKillScore += flPoints; }
    int GetTotalUnitValue() const;
    int GetArcheryStrength() const { return m_nArcheryStrength; }
    int GetScrumStrength() const { return m_nScrumStrength; }
    DWORD GetTimeOfLastSpellCast() const { return m_dwTimeOfLastSpellCast; }
    void CountKilledUnit(EGYSEGTIPUS eType);
    void CountRoutedUnit(EGYSEGTIPUS eType);
    // The tables from the forms as they stand: units by type, none killed or routed yet.
    void RecountUnits();
    int GetUnitCountOfType(EGYSEGTIPUS eType) const { return eType < UNIT_TYPE_COUNT ? m_anUnitsByType[eType] : 0; }
    int GetKilledCount(EGYSEGTIPUS eType) const { return eType < UNIT_TYPE_COUNT ? m_anKilledByType[eType] : 0; }
    int GetRoutedCount(EGYSEGTIPUS eType) const { return eType < UNIT_TYPE_COUNT ? m_anRoutedByType[eType] : 0; }
    int GetUnitsInFight() const { return m_nUnitsInFight; }
    void SetUnitsInFight(int nCount) { m_nUnitsInFight = nCount; }

    // The mean position of the forms (none are skipped, null ones count as the origin).
    VECTOR GetCentre(const AArray<CForm*>& aForms) const;
    bool HasAbility22Hero() const;
    bool HasSightAdvantageOver(const CPlayer* pOther) const;
    void StopFormSounds();

    // Per-frame work of the game step
    void UpdateFormMorale();
    void UpdateMagic();
    void Update();
    void UpdateStrengths();
    void ApplyCombatMorale();

    // Orders
    // Carries out one due order of this player; the flag empties the form's older orders.
    void ExecuteCommand(CCommandItem item, bool bClearStack);
    void ReissueMultiFormAttacks();
    // Takes the form out of every remembered multi-form attack.
    void RemoveFromMultiFormAttacks(CForm* pForm);
    const AArray<CCommandItem>& GetMultiFormAttacks() const { return m_aMultiFormAttacks; }
    // The positions a group of forms takes across the facing at the command's first place.
    AArray<VECTOR> PlaceFormGroup(const CCommandItem& item);
    // The slots of a group of forms on a line through the place cell, one per form.
    AArray<VECTOR> LineUpForms(const AArray<CForm*>& aForms, MovementVertex* pPlace, const VECTOR& vFacing) const;
    // The common speed of a multi-form order; -1 when the forms keep their own.
    float GetGroupSpeed(const CCommandItem& item) const;

    // Persistence. Failures throw the text "CPlayer::<member>", "Player::<line>", a deeper
    // text unchanged, or "Unexpected exception in CPlayer::Serialize".
    void Serialize(CSLBuffer& buffer) override;
    // The remembered multi-form attacks, stored in the core's command section.
    void SerializeMFA(CSLBuffer& buffer);

    // The side's faith and fame, which some spells and victory locations scale by.
    int m_nHit = 0;
    int m_nHirnev = 0;

private:
    void ExecuteArmyCommand(const CCommandItem& item, bool bClearStack);
    void ExecuteFormCommand(const CCommandItem& item, bool bClearStack);
    void UniteForms(const CCommandItem& item);
    void MoveForms(CCommandItem item, bool bClearStack);
    void AttackWithForms(const CCommandItem& item, bool bClearStack);
    void SynchronisedAttack(const CCommandItem& item, const AArray<CForm*>& aAttackers, MovementVertex* pTarget,
                            bool bClearStack, float flSpeed, bool bAttackPlace);
    bool AdjustApproachPoint(CForm* pForm, MovementVertex* pTarget, VECTOR& vPoint) const;
    CCommandItem MakeSingleFormAttack(const CCommandItem& item, CForm* pForm) const;
    void ActivateMagic(const CCommandItem& item);
    void SwitchFormFlag(const CCommandItem& item);
    // An order may move or regroup only the forms and armies of its own player.
    bool OwnsAll(const AArray<CForm*>& aForms) const;
    void RelinkAfterLoad();

    int m_nPlayerIndex = -1;
    bool m_fComputer = false;
    bool m_fWon = false;
    CMissionAI* m_pAI = nullptr; // owned
    AArray<int> m_aEnemyIndices;
    int m_nArcheryStrength = 0;
    int m_nScrumStrength = 0;
    float m_flKillScore = 0.0f;
    int m_anUnitsByType[UNIT_TYPE_COUNT] = {};
    int m_anKilledByType[UNIT_TYPE_COUNT] = {};
    int m_anRoutedByType[UNIT_TYPE_COUNT] = {};
    int m_nUnitsInFight = 0;
    CString m_sName;
    ULONG m_DeployMode = 3;
    AArray<CPlayer*> m_aEnemies; // not owned
    AArray<CForm*> m_aForms;     // owned
    AArray<CArmy*> m_aArmies;    // owned
    DWORD m_dwTimeOfLastSpellCast = 0;
    ULONG m_nClockSlot = 0;
    AArray<CCommandItem> m_aMultiFormAttacks;
};
