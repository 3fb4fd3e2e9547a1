#pragma once
// CBattleAIFightCommander: the owner of a computer player's fights, held by id and walked in
// ascending id order. It starts a fight when an AI army meets enemies (or widens the fight
// those enemies are in), sends further armies into fights, steps every fight and drops those
// that are over, and answers the AI's questions about fights, the strength of form sets, which
// forms can reach a point in a time and the enemy's candidate armies. It also holds the attack
// ratings, the formation choice and the spell use that fights, patterns and armies share.

#include "system/ai/battleai/EnemyFormThreat.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitTypes.h"

#include <map>
#include <utility>
#include <vector>

class CAISeregBase;
class CBattleAIFight;
class CForm;
class CHero;
class CLevel0AI;
class CMagic;
class CSeregTest;

// One spell a hero may cast now, with the target and rating chosen for it.
struct SSpellCastingData
{
    CMagic* pSpell = nullptr; // the registered prototype; not owned
    CHero* pHero = nullptr;
    CForm* pTarget = nullptr;
    float fEffectiveness = -1.0f;

    // The greater effectiveness first.
    bool operator<(const SSpellCastingData& other) const { return fEffectiveness > other.fEffectiveness; }
};

class CBattleAIFightCommander : public ISerializable
{
public:
    static constexpr int FIRST_FIGHT_ID = 222;

    explicit CBattleAIFightCommander(CLevel0AI* pAI);
    ~CBattleAIFightCommander() override;

    CBattleAIFightCommander(const CBattleAIFightCommander&) = delete;
    CBattleAIFightCommander& operator=(const CBattleAIFightCommander&) = delete;

    // A failed marker becomes "BattleAIFightCommander::<line>".
    void Serialize(CSLBuffer& buffer) override;

    const std::map<int, CBattleAIFight*>& GetFights() const { return m_mapFights; }
    int GetNextFightId() const { return m_nNextFightId; }
    // The fight of the id, or null.
    CBattleAIFight* FindFight(int nId) const;

    // Fights by id: an id not in the map throws unless stated otherwise.
    bool IsFightOver(int nId) const; // true for an id not in the map
    int GetFightUnitCount(int nId) const;
    bool IsArmageddonFight(int nId) const;
    void CheckArmageddonFight(int nId) const;
    CString GetFightStatusText(int nId) const; // "deleted" for an id not in the map
    VECTOR GetFightCentre(int nId) const;
    float GetFightSupportNeed(int nId) const;
    void GetFightEnemyForms(int nId, AArray<CForm*>& aForms) const;
    float GetFightStrengthRatio(int nId) const;
    void SetFightDoomed(int nId);
    bool ReleaseFormsFromFight(int nId, const AArray<CForm*>& aForms);

    // Searches over all fights in id order; -1 when none qualifies.
    int FindNearestFight(const VECTOR& vPoint, float fRadius) const;
    int FindFightInRange(const VECTOR& vPoint) const;
    int FindFightOfForm(const CForm* pForm) const;
    int FindArmageddonFight() const;
    AArray<int> GetFightsNeedingSupport() const;
    // The same fights, each with the need that put it there.
    struct SNeedyFight
    {
        int nId = -1;
        float fNeed = 0.0f;
    };
    std::vector<SNeedyFight> GetNeedyFights() const;

    // Strength of the AI's enemy forms and of the forms it controls, against no composition.
    float GetEnemyStrength(bool bMelee, bool bRanged) const;
    float GetOwnStrength(bool bMelee, bool bRanged) const;
    bool AnyOwnFormWithin(const VECTOR& vPoint, float fRadius) const;
    bool AnyEnemyFormWithin(const VECTOR& vPoint, float fRadius) const;
    // Whether a living enemy form stands within what the given speed and reserves cover in the
    // time.
    bool AnyEnemyFormCanArrive(const VECTOR& vPoint, float fSpeed, int nMaxVigour, int nVigour, int nTime) const;
    // Whether the living form gets within its reach of the point in the time (seconds); with the
    // shooting range a shooting form reaches at least its missile range and a margin.
    bool CanFormReach(const VECTOR& vPoint, CForm* pForm, int nTime, bool bWithShootingRange) const;
    // CanFormReach for the AI's enemy forms, true at the first that can.
    bool AnyEnemyFormCanReach(const VECTOR& vPoint, int nTime, bool bWithShootingRange) const;
    void GetEnemyFormsInReachOfArmy(const CAISeregBase* pSereg, int nTime, AArray<CForm*>& aForms) const;
    bool IsFormThreateningArmy(const CAISeregBase* pSereg, CForm* pForm, int nTime) const;

    // The enemy's candidate armies; the out lists are emptied first unless stated otherwise.
    bool IsCandidateInReach(const CAISeregBase* pSereg, const CSeregTest& candidate, int nTime) const;
    void GetCandidatesInReach(const CAISeregBase* pSereg, int nTime, AArray<const CSeregTest*>& aCandidates) const;
    void GetCandidateFormsInReach(const CAISeregBase* pSereg, int nTime, AArray<CForm*>& aForms) const;
    bool AnyCandidateFormWithin(const VECTOR& vPoint, const CSeregTest& candidate, float fDistance) const;
    void GetCandidatesNearArmy(const CAISeregBase* pSereg, int nTime, bool bWithShootingRange,
                               AArray<const CSeregTest*>& aCandidates) const;
    // Appends, without emptying the list first.
    void GetFormsNearArmy(const CAISeregBase* pSereg, int nTime, bool bWithShootingRange, AArray<CForm*>& aForms) const;
    bool AnyCandidateFormCanReach(const VECTOR& vPoint, const CSeregTest& candidate, int nTime,
                                  bool bWithShootingRange) const;
    void GetCandidatesNearPoint(const VECTOR& vPoint, int nTime, bool bWithShootingRange,
                                AArray<const CSeregTest*>& aCandidates) const;
    void GetCandidateFormsNearPoint(const VECTOR& vPoint, int nTime, bool bWithShootingRange,
                                    AArray<CForm*>& aForms) const;

    // Fight management. StartFight answers the fight's id, or -1 when there is no enemy to
    // fight; the calling army records the id itself.
    int StartFight(CAISeregBase* pSereg, const AArray<CForm*>* pEnemyForms = nullptr);
    void JoinArmyToFight(int nId, CAISeregBase* pSereg);
    void UpdateFights();
    // After a load: every fight's forms from its index records; the core updates the fights
    // once the loaded queue and generator are in place.
    void RelinkFights();

    // The attack ratings of the melee phase.
    float GetTableValue(int nRow, int nColumn) const;
    float GetArrivalFactor(bool bShort, CForm* pForm, CForm* pOther) const;
    float GetAttackEffectiveness(bool bShort, CForm* pAttacker, const SEnemyFormThreat& threat, float fWeight) const;
    void AssignBestAttacker(bool bShort, SEnemyFormThreat& threat, float fThreshold, float fWeight,
                            AArray<CForm*>& aCandidates) const;
    SEnemyFormThreat ChooseThreatForForm(CForm* pForm, bool bShort, float fThreshold, float fWeight,
                                         const AArray<SEnemyFormThreat>& aThreats) const;

    // The shooting evaluation and the formation choice.
    float GetShootingEffectiveness(CForm* pShooter, CForm* pTarget) const;
    SEnemyFormThreat ChooseBestTarget(CForm* pShooter, const AArray<CForm*>& aCandidates, float fThreshold) const;
    // The targets' shooting effectiveness already worked out, by target. A target's value reads
    // where the soldiers of every form stand and not the shooter, so one list serves every choice
    // of a pass over a fight's shooters: the orders of the pass wait in the core's queue, and no
    // soldier moves before it ends.
    using ShootingValues = std::vector<std::pair<const CForm*, float>>;
    // As ChooseBestTarget, each target's value taken from the list or worked out and added to it.
    SEnemyFormThreat ChooseBestTarget(CForm* pShooter, const AArray<CForm*>& aCandidates, float fThreshold,
                                      ShootingValues& known) const;
    // The formation type for the form by the scoring mode, or 13 when it may take none.
    FORMTYPE ChooseFormation(CForm* pForm, int nMode, bool bDefensive, bool bThreatened, bool bProperty0) const;
    int GetFormationScore(FORMTYPE nFormation, bool bDefensive, bool bThreatened, bool bProperty0) const;
    int GetFormationBonus(FORMTYPE nFormation) const;

    // The spell use.
    AArray<UINT> GetCastableSpells(CHero* pHero) const;
    AArray<SSpellCastingData> GetSpellCastingData(const AArray<CForm*>& aForms) const;
    AArray<SSpellCastingData> FilterSpellsForTarget(const AArray<SSpellCastingData>& aData, int nCategory, bool bFlag,
                                                    CForm* pTarget) const;
    bool IsSpellForAI(CMagic* pSpell) const;
    bool IsSpellActiveOn(UINT nSpellId, CForm* pForm) const;
    bool IsSelfSpell(CMagic* pSpell) const;
    void GetEnemyFormsInSpellRange(const VECTOR& vPoint, CMagic* pSpell, AArray<CForm*>& aForms) const;
    void PickBestCandidate(SSpellCastingData& data, const AArray<CForm*>& aCandidates) const;
    void PickBestSpellTarget(SSpellCastingData& data, const AArray<CForm*>& aCandidates) const;
    void CastSpell(CMagic* pSpell, CHero* pHero, CForm* pTarget, float fEffectiveness);

private:
    CBattleAIFight* FightOrThrow(int nId, int nLine) const;
    void DeleteFights();
    void FillRoleTable();
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);

    CLevel0AI* m_pAI; // not owned
    std::map<int, CBattleAIFight*> m_mapFights; // owned
    int m_nNextFightId = FIRST_FIGHT_ID;
    std::vector<std::vector<float>> m_aRoleTable;
};
