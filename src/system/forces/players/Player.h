#pragma once
// CPlayer: one side of the battle with its forms and armies. This holds what the command items
// and the core ask of a player so far: its index, whether a computer plays it, its name, its
// form and army lists with their creation, its enemies, its battle AI, the scores the victory
// points read, the per-frame work and command execution that the game step calls, its spell
// store and the kill statistics that a unit's death feeds.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitTypes.h"
#include "system/spells/MagicStoreHolder.h"

class CArmy;
class CCommandItem;
class CForm;
class CMissionAI;

class CPlayer : public CMagicStoreHolder
{
public:
    CPlayer() { SetMagicOwner(this, MAGIC_OWNER_PLAYER); }
    ~CPlayer() override;

    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Position in the core's player list.
    int GetIndex() const { return m_nPlayerIndex; }
    void SetIndex(int nIndex) { m_nPlayerIndex = nIndex; }
    bool IsComputer() const { return m_fComputer; }
    void SetComputer(bool fComputer) { m_fComputer = fComputer; }
    CString GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }

    // Forms: GetForm has no range test; callers check the index against GetFormCount.
    int GetFormCount() const { return m_aForms.GetCount(); }
    CForm* GetForm(int i) const { return m_aForms[i]; }
    // A new form, appended, owned by this player and numbered by its position.
    CForm* CreateForm();

    // Armies: none outside the list.
    int GetArmyCount() const { return m_aArmies.GetCount(); }
    CArmy* GetArmy(int i) const { return m_aArmies.GetAtOrNull(i); }
    // A new army, appended, owned by this player and numbered by its position.
    CArmy* CreateArmy();

    // Enemies, not owned, without repeats; none outside the list.
    int GetEnemyCount() const { return m_aEnemies.GetCount(); }
    CPlayer* GetEnemy(int i) const { return m_aEnemies.GetAtOrNull(i); }
    void AddEnemy(CPlayer* pPlayer);
    bool IsEnemy(const CPlayer* pPlayer) const { return pPlayer && m_aEnemies.Find(const_cast<CPlayer*>(pPlayer)) >= 0; }

    // The computer player's battle AI, owned; none for a human player.
    CMissionAI* GetAI() const { return m_pAI; }
    void SetAI(CMissionAI* pAI);

    // The battle's outcome: the victory flag, the points for enemy units killed, and the
    // value of the player's own forces that the enemy's points are measured against.
    bool HasWon() const { return m_fWon; }
    void SetWon(bool fWon) { m_fWon = fWon; }
    float GetKillScore() const { return m_flKillScore; }
    void AddKillScore(float flPoints) { m_flKillScore += flPoints; }
    int GetTotalUnitValue() const;
    // One more killed unit of the type, one fewer in the fight.
    void CountKilledUnit(EGYSEGTIPUS eType);
    int GetKilledCount(EGYSEGTIPUS eType) const { return eType < UNIT_TYPE_COUNT ? m_anKilledByType[eType] : 0; }
    // One more routed unit of the type.
    void CountRoutedUnit(EGYSEGTIPUS eType)
    {
        if (eType < UNIT_TYPE_COUNT)
            ++m_anRoutedByType[eType];
    }
    int GetRoutedCount(EGYSEGTIPUS eType) const { return eType < UNIT_TYPE_COUNT ? m_anRoutedByType[eType] : 0; }
    int GetUnitsInFight() const { return m_nUnitsInFight; }
    void SetUnitsInFight(int nCount) { m_nUnitsInFight = nCount; }

    // Per-frame work of the game step
    void UpdateFormMorale();
    void UpdateMagic();
    void Update();
    void ApplyCombatMorale();
    // Carries out one order when its frame comes; the flag empties the form's older orders.
    void ExecuteCommand(const CCommandItem& item, bool bClearStack);

    // Persistence: the player's fields, its enemies by index, its forms and its armies (their
    // forms by index records). Loading creates the forms and armies anew; the core relinks the
    // enemies and the armies' forms once every player is loaded. Throws the failure text.
    void Serialize(CSLBuffer& buffer);
    // The multi-form attack state.
    void SerializeMFA(CSLBuffer& buffer) {}
    // Relinking: the loaded enemy indices are handed out once and the enemies forgotten.
    AArray<int> TakeEnemyIndices();

    // The side's faith and fame, which some spells and victory locations scale by.
    int m_nHit = 0;
    int m_nHirnev = 0;

private:
    CString m_sName;
    int m_nPlayerIndex = -1;
    bool m_fComputer = false;
    bool m_fWon = false;
    CMissionAI* m_pAI = nullptr; // owned
    float m_flKillScore = 0.0f;
    int m_anKilledByType[UNIT_TYPE_COUNT] = {};
    int m_anRoutedByType[UNIT_TYPE_COUNT] = {};
    int m_nUnitsInFight = 0;
    AArray<CPlayer*> m_aEnemies; // not owned
    AArray<int> m_aLoadedEnemies;
    AArray<CForm*> m_aForms;     // owned
    AArray<CArmy*> m_aArmies;    // owned
};
