#pragma once
// CBattleAIFight: one engagement of a computer player, a group of its forms against a group of
// enemy forms, created, stepped and ended by the player's fight commander. It keeps its form
// lists current (arriving forms join, enemy forms come and go), its centres and strength
// figures, chooses between the range and the melee phase and gives its orders as ordinary
// command items. It thinks at most once per update interval of game time. It owns no form.

#include "platform/mfc/String.h"
#include "system/ai/battleai/EnemyFormThreat.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitTypes.h"
#include "system/forces/players/FormLink.h"

#include <utility>
#include <vector>

class CArmy;
class CCommandItem;
class CForm;
class CLevel0AI;

class CBattleAIFight : public ISerializable
{
public:
    // Creates and starts a fight of the forms against the enemy forms.
    CBattleAIFight(CLevel0AI* pAI, int nId, AArray<CForm*> aAIForms, AArray<CForm*> aEnemyForms);
    // An empty fight that a save fills.
    CBattleAIFight(CLevel0AI* pAI, int nId);
    ~CBattleAIFight() override = default;

    CBattleAIFight(const CBattleAIFight&) = delete;
    CBattleAIFight& operator=(const CBattleAIFight&) = delete;

    // A failed marker becomes "BattleAIFight::<line>".
    void Serialize(CSLBuffer& buffer) override;

    int GetId() const { return m_nId; }
    // One update when the interval has passed; true when it ran.
    bool Update();
    // No enemy form, or neither AI forms nor approaching forms.
    bool IsOver() const;
    void End();
    void SetDoomed() { m_bDoomed = true; }
    bool IsDoomed() const { return m_bDoomed; }
    bool IsRangePhase() const { return m_bRangePhase; }
    // Among the AI or the enemy forms (approaching forms do not count); a null form throws.
    bool ContainsForm(const CForm* pForm) const;
    const VECTOR& GetCentre() const { return m_vCentre; }
    const VECTOR& GetAICentre() const { return m_vAICentre; }
    const VECTOR& GetEnemyCentre() const { return m_vEnemyCentre; }
    int GetUnitCount() const;
    float GetFightRange() const;
    float GetStrengthRatio() const;
    float GetSupportNeed() const;
    bool IsArmageddon() const;
    // Throws as IsArmageddon does without a player or without enemies, adding nothing up.
    void CheckArmageddonPlayers() const;
    // The unit value of the AI's player and its enemies, which IsArmageddon compares the
    // fight's with; the same for every fight of one AI.
    int GetAllUnitValue() const;
    bool IsArmageddonOf(int nAllUnitValue) const;
    bool EnemyHasArcherySuperiority() const;
    bool HasMeleeSuperiority() const;
    // The fighting value of the AI forms (and the approaching ones unless only these are
    // asked) and of the enemy forms.
    float GetAIValue(bool bAIFormsOnly, bool bMelee, bool bRanged) const;
    float GetEnemyValue(bool bMelee, bool bRanged) const;
    void AddAIForms(AArray<CForm*> aForms);
    void AddEnemyForms(AArray<CForm*> aForms);
    // Lets a pattern take the forms away; false when the fight cannot spare them.
    bool ReleaseForms(AArray<CForm*> aForms);
    const AArray<CForm*>& GetEnemyForms() const { return m_aEnemyForms; }
    const AArray<CForm*>& GetAIForms() const { return m_aAIForms; }
    const AArray<CForm*>& GetApproachingForms() const { return m_aApproachingForms; }
    // "range" or "melee" and the strength ratio.
    CString GetStatusText() const;
    int GetUpdateInterval() const { return m_nUpdateInterval; }
    DWORD GetLastUpdate() const { return m_dwLastUpdate; }
    CForm* GetVLRacer() const { return m_pVLRacer; }
    int GetVLIndex() const { return m_nVLIndex; }
    CForm* GetProtector() const { return m_pProtector; }

    // After a load, the links: the stored index records, and the forms found for them.
    const AArray<SFormPlayerIndex>& GetAIFormIndices() const { return m_aAIFormIndices; }
    const AArray<SFormPlayerIndex>& GetExtraFormIndices1() const { return m_aExtraFormIndices1; }
    const AArray<SFormPlayerIndex>& GetExtraFormIndices2() const { return m_aExtraFormIndices2; }
    const AArray<SFormPlayerIndex>& GetEnemyFormIndices() const { return m_aEnemyFormIndices; }
    const AArray<SFormPlayerIndex>& GetApproachingFormIndices() const { return m_aApproachingFormIndices; }
    const SFormPlayerIndex& GetVLRacerIndex() const { return m_VLRacerIndex; }
    const SFormPlayerIndex& GetProtectorIndex() const { return m_ProtectorIndex; }
    void SetAIForms(const AArray<CForm*>& aForms) { m_aAIForms = aForms; }
    void SetExtraForms1(const AArray<CForm*>& aForms) { m_aExtraForms1 = aForms; }
    void SetExtraForms2(const AArray<CForm*>& aForms) { m_aExtraForms2 = aForms; }
    void SetEnemyForms(const AArray<CForm*>& aForms) { m_aEnemyForms = aForms; }
    void SetApproachingForms(const AArray<CForm*>& aForms) { m_aApproachingForms = aForms; }
    void SetVLRacer(CForm* pForm) { m_pVLRacer = pForm; }
    void SetProtector(CForm* pForm) { m_pProtector = pForm; }

    // Order primitives: one command item each, queued for the current frame.
    void HoldForm(CForm* pForm);
    void StopForm(CForm* pForm);
    void StopArmy(CArmy* pArmy);
    void MoveForm(CForm* pForm, const VECTOR& vPoint, bool bRunning);
    void AttackForm(CForm* pAttacker, CForm* pTarget);
    void OrderBestAttacker(const SEnemyFormThreat& threat);
    void SetFormation(CForm* pForm, FORMTYPE nFormationType);

    // Whether the form gets within reach of an alive enemy form of the fight in the time.
    bool CanReachAnyEnemy(CForm* pForm, int nSeconds, bool bWithShootingRange) const;

    // The melee phase and the attack evaluation.
    void CollectMeleeForms(bool bExcludeBusy, AArray<CForm*>& aForms) const;
    void BuildThreatList(AArray<SEnemyFormThreat>& aThreats) const;
    // The shooters' records first, then the greater threat.
    static bool CompareThreats(const SEnemyFormThreat& first, const SEnemyFormThreat& second);
    bool IsThreateningShooters(CForm* pEnemyForm) const;
    void AnalyseMeleeAttacks(AArray<SEnemyFormThreat>& aThreats, AArray<CForm*>& aFreeForms,
                             AArray<CForm*>& aSwitchable);
    bool AddAttackerToThreat(AArray<SEnemyFormThreat>& aThreats, CForm* pAttacker, CForm* pEnemyForm) const;
    bool RemoveAttackerFromThreat(AArray<SEnemyFormThreat>& aThreats, CForm* pAttacker, CForm* pEnemyForm) const;
    void GiveFirstAttackOrders(AArray<SEnemyFormThreat>& aThreats);
    void ChooseProtector();
    void GiveMeleeOrders();
    void UpdateMelee();

    // The range phase, the victory-location race and the formations.
    void CollectShooters(bool bStrict, AArray<CForm*>& aForms) const;
    void CollectShootersWithGoodTargets(AArray<CForm*>& aForms) const;
    void CollectEnemiesInShootingRange(CForm* pShooter, float fMargin, AArray<CForm*>& aForms) const;
    void GiveShooterOrders();
    void HoldShooters();
    void HoldAllForms();
    bool IsRangeFightOver();
    float GetLargestFormExtent(bool bNarrowFormation) const;
    float GetPositionValue(CForm* pForm) const;
    bool ComparePositionValue(CForm* pFirst, CForm* pSecond) const;
    bool MoveToGoodPosition(CForm* pForm);
    void RepositionForms();
    bool DetectVLRace();
    void ChooseVLRacer();
    void SendRacerToVL();
    void CheckVLRaceEnd();
    void EndVLRace();
    void UpdateFormations();

    // The spell step of every update.
    void UseSpells();
    void CollectWoundedHeroes(AArray<CForm*>& aForms) const;
    void CollectHeroesInMelee(AArray<CForm*>& aForms) const;

private:
    // GetAllUnitValue; with a list, every form's value is added to it as it is taken.
    int SumAllUnitValues(std::vector<std::pair<const CForm*, int>>* pValues) const;
    // IsArmageddonOf with each of the fight's forms valued by value(form).
    template <typename VALUE>
    bool IsArmageddonWith(int nAllUnitValue, VALUE value) const;
    void Begin();
    void UpdateForms();
    void UpdateApproachingForms();
    void UpdateEnemyForms();
    void UpdateOrders();
    void JoinApproachingForm(int nIndex);
    float GetFormsStrengthAgainstEnemy(const AArray<CForm*>& aForms, bool bMelee, bool bRanged) const;
    void Log(const CString& sText) const;
    void Queue(const CCommandItem& item, int nLine) const;
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);
    // The steps of the melee update and of a shooter's order.
    void AnswerDangerousEnemy(SEnemyFormThreat& threat, AArray<CForm*>& aFreeForms, AArray<CForm*>& aSwitchable,
                              AArray<CForm*>& aCandidates);
    void GiveFreeFormTargets(AArray<SEnemyFormThreat>& aThreats, const AArray<CForm*>& aFreeForms);
    void SwitchAttackers(AArray<SEnemyFormThreat>& aThreats, const AArray<CForm*>& aSwitchable);
    // One shooter's order of a pass over the fight's shooters; known holds the pass's shooting
    // values (CBattleAIFightCommander::ShootingValues).
    void GiveShooterOrder(CForm* pShooter, int nShooters, std::vector<std::pair<const CForm*, float>>& known);
    bool KeepShooterNearAICentre(CForm* pShooter);

    AArray<SFormPlayerIndex> m_aAIFormIndices;
    AArray<SFormPlayerIndex> m_aExtraFormIndices1;
    AArray<SFormPlayerIndex> m_aExtraFormIndices2;
    AArray<SFormPlayerIndex> m_aApproachingFormIndices;
    AArray<SFormPlayerIndex> m_aEnemyFormIndices;
    SFormPlayerIndex m_VLRacerIndex;
    SFormPlayerIndex m_ProtectorIndex;
    CLevel0AI* m_pAI = nullptr; // not owned
    int m_nId = -1;
    AArray<CForm*> m_aAIForms;
    AArray<CForm*> m_aExtraForms1;
    AArray<CForm*> m_aExtraForms2;
    AArray<CForm*> m_aEnemyForms;
    AArray<CForm*> m_aApproachingForms;
    VECTOR m_vCentre;
    VECTOR m_vAICentre;
    VECTOR m_vEnemyCentre;
    bool m_bDoomed = false;
    bool m_bRangePhase = false;
    DWORD m_dwLastUpdate = 0;
    CFormLink m_pVLRacer;
    int m_nVLIndex = -1;
    CFormLink m_pProtector;
    int m_nUpdateInterval = 0;
};
