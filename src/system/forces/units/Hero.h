#pragma once
// CHero: a soldier who leads a form and lives on between battles in the campaign. Beyond a unit
// it keeps a level reached through experience thresholds, ability points and grades, three
// ability lists through which it owns spells, carried and equipped artifacts, a companion with
// a spell store of her own, the ruler whose experience bonus applies to it, and the values the
// campaign stores with it. Every level grows its fighting values by 5 percent.

#include "platform/mfc/String.h"
#include "system/campaign/strategy/Journal.h"
#include "system/forces/units/Unit.h"
#include "system/spells/Ability.h"
#include "system/spells/Artifact.h"

#include <memory>

class CBride;
class CHeroReqBase;
class CRuler;

class CHero : public CUnit, public CArtifactHolder
{
public:
    static constexpr int EQUIPPED_SLOTS = 3;
    static constexpr int MAX_GRADE = 6;
    static constexpr int GROWTH_COUNT = 18;
    // Growth values: what the level-up scales and copies back.
    static constexpr int GROWTH_ATTACK = 4;
    static constexpr int GROWTH_DEFENCE = 8;
    static constexpr int GROWTH_ACCURACY = 10;
    static constexpr int GROWTH_RESISTANCE = 12;
    static constexpr int GROWTH_SHOOTING_ARMOUR = 14;
    static constexpr int GROWTH_HIT_POINTS = 15;
    static constexpr int GROWTH_MANA = 16;
    static constexpr int GROWTH_SIEGE = 17;
    // Save-format versions of the hero's record.
    static constexpr int VERSION_STORED_BYTES = 13;
    static constexpr int VERSION_CARRIED_ARTIFACTS = 21;
    static constexpr int VERSION_NO_OLD_BLOCK = 24;
    static constexpr int VERSION_BRIDE_RECORD = 84;
    static constexpr int VERSION_WORD3 = 99;
    static constexpr int VERSION_INT8 = 100;
    static constexpr int VERSION_LEVEL_FIRST = 135;
    static constexpr int DEFAULT_WORD3 = 6;

    CHero();
    // A hero made from a unit-type template: both property records are copies of it.
    explicit CHero(const CEgysegtulajdonsag& properties);
    ~CHero() override;

    void Serialize(CSLBuffer& buffer) override;
    bool IsHero() const override { return true; }
    // Magic event 45: the unit that takes part of a wound, and the part the hero keeps.
    CUnit* GetDamagePartner(int* pValue) override;

    // Levels and experience
    int GetLevel() const { return m_nLevel; }
    void SetLevel(int nLevel) { m_nLevel = nLevel; }
    int GetAbilityPoints() const { return m_nAbilityPoints; }
    void SetAbilityPoints(int nPoints) { m_nAbilityPoints = nPoints; }
    void TakeAbilityPoint()
    {
        if (m_nAbilityPoints > 0)
            --m_nAbilityPoints;
    }
    void GiveAbilityPoint() { ++m_nAbilityPoints; }
    int GetGrade() const { return m_nGrade; }
    // With the ruler's bonus; levels rise as the experience allows; returns the new rank.
    int AddXP(int nAmount) override;
    void SetXP(int nAmount);
    void CheckLevelRise();
    void StoreStatBaselines();
    int GetXPBonusPercent() const { return 0; }
    void Revive();
    // At a level's start: alive again, and the form it stands in is its level-start form.
    void PrepareForLevel();
    CForm* GetLevelStartForm() const { return m_pLevelStartForm; }
    const float* GetGrowth() const { return m_Growth; }
    // The experience that level nLevel needs.
    static long long GetLevelRequirement(int nLevel);

    // The three ability lists; indices are not checked.
    int GetSpellCount() const { return m_Spells.GetCount(); }
    CAbility& GetSpell(int i) { return m_Spells[i]; }
    void AddSpell(const CAbility& ability) { m_Spells.Add(ability); }
    CAbility* FindSpell(unsigned int nTypeId) { return FindIn(m_Spells, nTypeId); }
    void RemoveSpell(unsigned int nTypeId) { RemoveFrom(m_Spells, nTypeId); }
    int GetAbilityCount() const { return m_Abilities.GetCount(); }
    CAbility& GetAbility(int i) { return m_Abilities[i]; }
    void AddAbility(const CAbility& ability) { m_Abilities.Add(ability); }
    CAbility* FindAbility(unsigned int nTypeId) { return FindIn(m_Abilities, nTypeId); }
    void RemoveAbility(unsigned int nTypeId) { RemoveFrom(m_Abilities, nTypeId); }
    int GetAbilityLevel(unsigned int nTypeId);
    int GetPassiveCount() const { return m_Passives.GetCount(); }
    CAbility& GetPassive(int i) { return m_Passives[i]; }
    // The index of the new entry; -1 when an equal one is held already.
    int AddPassive(const CAbility& ability);
    bool HasAbility(unsigned int nId) const { return m_AbilityIds.Contains(nId); }
    AArray<unsigned int>& GetAbilityIds() { return m_AbilityIds; }
    void ClearAbilityIds() { m_AbilityIds.RemoveAll(); }

    // Artifacts: the carried list (not owned) and the three equipped slots.
    int GetArtifactCount() const { return m_Artifacts.GetCount(); }
    CArtifact* GetArtifact(int i) const { return m_Artifacts.GetAtOrNull(i); }
    bool AddCarriedArtifact(CArtifact* pArtifact);
    // Equips the artifact in the slot of its kind (2, 3, 4); false for any other kind, a taken
    // slot or null.
    bool AddArtifact(CArtifact* pArtifact) override;
    CArtifact* GetEquipped(int nSlot) const { return (nSlot >= 0 && nSlot < EQUIPPED_SLOTS) ? m_apEquipped[nSlot] : nullptr; }

    CRuler* GetRuler() const { return m_pRuler; }
    CJournal& GetJournal() { return m_Journal; }
    void SetRuler(CRuler* pRuler) { m_pRuler = pRuler; }
    CBride* GetBride() const { return m_pBride.get(); }
    // Takes ownership and tells her her hero.
    void SetBride(CBride* pBride);
    // Accepts a text and discards it.
    void AddMessage(const CString& sText) {}

    // Values the campaign keeps with the hero: stored integers 1 to 8, unsigned values 1 and 2,
    // words 1 to 3, bytes 1 to 4 and a text.
    int m_anStoredInts[8] = {};
    int m_nUnstoredInt = 0;
    UINT m_anStoredUInts[2] = {};
    ULONG m_anStoredWords[3] = {0, 0, DEFAULT_WORD3};
    BYTE m_anStoredBytes[4] = {};
    CString m_sStoredText;

private:
    // The strategic info panel's notice of a new level, while the strategic game runs.
    void PostLevelNotice() const;
    static CAbility* FindIn(AArray<CAbility>& aList, unsigned int nTypeId);
    static void RemoveFrom(AArray<CAbility>& aList, unsigned int nTypeId);
    void SerializeHero(CSLBuffer& buffer);
    void SerializeAbilityList(CSLBuffer& buffer, AArray<CAbility>& aList);
    void ApplyGrowth();

    CRuler* m_pRuler = nullptr; // not owned
    int m_nLevel = 1;
    int m_nAbilityPoints = 0;
    CForm* m_pLevelStartForm = nullptr; // not owned; not stored
    int m_nGrade = 0;
    std::unique_ptr<CBride> m_pBride;
    CArtifact* m_apEquipped[EQUIPPED_SLOTS] = {}; // the registry owns them
    AArray<CArtifact*> m_Artifacts;              // carried; the registry owns them
    AArray<CAbility> m_Spells;
    AArray<unsigned int> m_AbilityIds;
    AArray<CAbility> m_Abilities;
    AArray<CAbility> m_Passives;
    AArray<CHeroReqBase*> m_Requirements; // kept, neither stored nor read here
    CJournal m_Journal;
    AArray<CString> m_Texts; // nothing fills it
    float m_Growth[GROWTH_COUNT] = {};
};
