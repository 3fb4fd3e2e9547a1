#pragma once
// The 26 kinds of victory location. They differ in name, points and effect: ten are plain,
// eight change one value through the location event hook, six give the forms in range a morale
// or vigour bonus that is taken back when they leave, the dolmen clears and refuses spells, and
// the unholy well drains morale while a form stays. The effects act on every form or unit in
// range, scaled by that form's or unit's own player, whoever holds the location.

#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/spells/victory/VictoryLocationBase.h"

// The kinds' internal names by kind code, and one more for an invalid kind.
constexpr int VICTORY_LOCATION_NAME_COUNT = CVictoryLocationBase::KIND_COUNT + 1;
extern const CString gsVictoryLocationNames[VICTORY_LOCATION_NAME_COUNT];

// A new location of the kind, or null for a code outside 0 to 25.
CVictoryLocationBase* NewVictoryLocationOfKind(int nKind, int nNetIndex);

// percent = (player value / step) x reward percent; 0 for a step of 0.
int LocationStepPercent(int nPlayerValue, int nStep, int nRewardPercent);

// What a bonus kind has changed per form while it stays in range, by (player, form) index so
// that the undo, the drain and the save walk the forms in the same order on every peer.
class CVLFormValueMap
{
public:
    using Map = AMap<SFormPlayerIndex, int>;
    Map& Get() { return m_map; }
    // Count, then per entry form index, player index and value; loading drops entries that do
    // not name a form of the core's players.
    void Serialize(CSLBuffer& buffer);

private:
    Map m_map;
};

// The form of an index record among the core's players; null when it names none.
CForm* ResolveLocationForm(const SFormPlayerIndex& index);

#define VL_PLAIN_KIND(NAME)                                                                           \
    class NAME : public CVictoryLocationBase                                                          \
    {                                                                                                 \
    public:                                                                                           \
        explicit NAME(int nNetIndex);                                                                 \
    };

VL_PLAIN_KIND(CVLVillageCenter)
VL_PLAIN_KIND(CVLTraderCaravan)
VL_PLAIN_KIND(CVLQuarry)
VL_PLAIN_KIND(CVLRomanCottage)
VL_PLAIN_KIND(CVLRomanGraveyard)
VL_PLAIN_KIND(CVLRuinsOfRomanGuardPost)
VL_PLAIN_KIND(CVLGangLand)
VL_PLAIN_KIND(CVLManorHouse)
VL_PLAIN_KIND(CVLMill)
VL_PLAIN_KIND(CVLGuardPlace)
#undef VL_PLAIN_KIND

#define VL_HOOK_KIND(NAME)                                                                            \
    class NAME : public CVictoryLocationBase                                                          \
    {                                                                                                 \
    public:                                                                                           \
        explicit NAME(int nNetIndex);                                                                 \
        void OnLocationEvent(CPlayer* pPlayer, const VECTOR& vPosition, int nCode, int nValue1, int nValue2, \
                             void* pOut, void* pOut2) override;                                       \
    };

VL_HOOK_KIND(CVLTombOfTheSaint)
VL_HOOK_KIND(CVLMagicSource)
VL_HOOK_KIND(CVLChampionsCamp)
VL_HOOK_KIND(CVLGuardPost)
VL_HOOK_KIND(CVLEvilMonasticQuarters)
VL_HOOK_KIND(CVLShadyJoint)
VL_HOOK_KIND(CVLDragonBones)
VL_HOOK_KIND(CVLStoneDrawings)
#undef VL_HOOK_KIND

// Morale or vigour given on entering the range by a signed percent of the player's faith, and
// taken back on leaving.
#define VL_BONUS_KIND(NAME)                                                                           \
    class NAME : public CVictoryLocationBase                                                          \
    {                                                                                                 \
    public:                                                                                           \
        explicit NAME(int nNetIndex);                                                                 \
        void ApplyToFormsInRange() override;                                                          \
        void SerializeExtra(CSLBuffer& buffer) override { m_Bonus.Serialize(buffer); }                \
        CVLFormValueMap& GetBonusMap() { return m_Bonus; }                                            \
                                                                                                      \
    private:                                                                                          \
        CVLFormValueMap m_Bonus;                                                                      \
    };

VL_BONUS_KIND(CVLChurch)
VL_BONUS_KIND(CVLCathedral)
VL_BONUS_KIND(CVLStonehenge)
VL_BONUS_KIND(CVLFairyTower)
VL_BONUS_KIND(CVLStatueOfHero)
VL_BONUS_KIND(CVLStatueOfTyrantHero)
#undef VL_BONUS_KIND

class CVLDolmen : public CVictoryLocationBase
{
public:
    explicit CVLDolmen(int nNetIndex);
    void OnLocationEvent(CPlayer* pPlayer, const VECTOR& vPosition, int nCode, int nValue1, int nValue2, void* pOut,
                         void* pOut2) override;
    void ApplyToFormsInRange() override;
};

class CVLDaemonWell : public CVictoryLocationBase
{
public:
    explicit CVLDaemonWell(int nNetIndex);
    void ApplyToFormsInRange() override;
    void SerializeExtra(CSLBuffer& buffer) override;
    CVLFormValueMap& GetDrainMap() { return m_Drain; }
    unsigned int GetLastTick() const { return m_nLastTick; }

private:
    CVLFormValueMap m_Drain;
    unsigned int m_nLastTick = 0; // game ms
};
