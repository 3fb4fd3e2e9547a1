#pragma once
// CAISeregBase: one AI army, a group of the computer player's forms that its tactic handles as
// one unit: some loose, some moved as one body by a CArmy of the forces. It keeps its links to
// the army it supports and to its supporters, its retreat request and target, its importance
// and need, and the fights it takes part in or must keep out of. Each kind of army adds its own
// state machine; the base is never made alone. It thinks at most once per refresh time of
// game time, and acts on the battle only through ordinary command items queued at the core, so
// that replays and peers execute the same orders.

#include "platform/mfc/String.h"
#include "system/ai/armies/RetreatTarget.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/forces/players/ArmyLink.h"

#include <optional>

class CArmy;
class CBattleAIFightCommander;
class CCommandItem;
class CForm;
class CLevel0AI;

class CAISeregBase : public ISerializable
{
public:
    static constexpr int DEFAULT_IMPORTANCE = 3;

    CAISeregBase(int nId, CLevel0AI* pAI);
    CAISeregBase(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms);
    CAISeregBase(int nId, CLevel0AI* pAI, CArmy* pArmy);
    ~CAISeregBase() override;

    CAISeregBase(const CAISeregBase&) = delete;
    CAISeregBase& operator=(const CAISeregBase&) = delete;

    // The base's fields; a failed marker becomes "AISeregBase::<line>".
    void Serialize(CSLBuffer& buffer) override;
    virtual CString GetStateText() const = 0;
    // The kind code the saves store with the army (ESeregKind): each kind answers its own.
    virtual int GetKind() const;
    // The victory location the army is bound to: a location attacker's target, a guard's own;
    // -1 for every other kind.
    virtual int GetBoundVL() const;
    // The cell the army heads for: the retreat target's while retreating, else the one under it.
    virtual MovementVertex* GetTargetCell(bool bFlag);
    // The loose forms into one CArmy of the army formation for their number, or a one-form
    // CArmy dissolved.
    virtual void Regroup(bool bImmediate);
    virtual void Reset();
    // Whether a refresh time of game time has passed since the last update that ran.
    virtual bool IsActive() const;
    // Joins the fight and fights: no longer idle.
    virtual void JoinFight(int nFightId);
    virtual void StepState() = 0;
    virtual void StepInit() = 0;
    virtual int GetRefreshTime() const;
    virtual void SetImportance(int nImportance);
    virtual bool CheckFight() = 0;
    virtual void Fight() = 0;

    // Forms
    void GetForms(AArray<CForm*>& aForms) const;
    AArray<CForm*> GetFormsCopy() const;
    int GetFormCount() const;
    int GetUnitCount() const;
    bool ContainsForm(const CForm* pForm) const;
    void AddForm(CForm* pForm);
    void AddForms(const AArray<CForm*>& aForms);
    void SetForms(const AArray<CForm*>& aForms) { m_aForms = aForms; }
    void RemoveForm(CForm* pForm);
    void RemoveForms(const AArray<CForm*>& aForms);
    void RemoveAllForms();
    void RemoveDeadForms();
    void UpdatePosition();
    bool IsAllDeadOrRouted() const;
    CArmy* GetArmy() const { return m_pArmy; }
    void SetArmy(CArmy* pArmy) { m_pArmy = pArmy; }
    const AArray<CForm*>& GetLooseForms() const { return m_aForms; }
    // Every form of the CArmy becomes a loose form and the CArmy is let go.
    void BreakUpArmy();

    // One AI step: the throttle, spells, the retreat machine, then the kind's state step.
    void Update();
    // In a fight, or put into one now when some form is shooting.
    bool HasFight();

    // Orders: command items for the current frame.
    void MoveToPos(MovementVertex* pCell, bool bRunning, bool bChooseFormations);
    void AttackToPos(MovementVertex* pCell, bool bRunning, bool bChooseFormations);
    // One move per loose form to its own point, after the CArmy is dissolved; false (and no
    // order) with fewer points than forms.
    bool MoveToPosBreakUpArmies(const AArray<VECTOR>& aPoints, bool bRunning);
    void Halt();
    void HaltImmediately();
    void RotateSeregTo(const VECTOR& vPoint);
    void MoveFormAlongRoute(CForm* pForm, MovementVertex* pCell, bool bRunning);
    void SetBestFormations();
    // Fire at will on every form; ranged forms of the CArmy only when forced.
    void SetFormsFlag14(bool bValue, bool bForce);
    void SetFormsHold(bool bValue);
    // True when a hero of the army cast a spell.
    bool CastSpells();

    // Assessments: strength, need, arrival and the enemy near the army. None changes the battle.
    int GetArriveTime() const;
    int GetComposition() const;
    float GetStrength(bool bMelee, bool bRanged) const;
    float GetStrengthAgainst(bool bMelee, bool bRanged, int nEnemyComposition) const;
    float GetStrengthRatio(bool bNear, bool bDoubled, bool bMelee, bool bRanged) const;
    float ComputeNeed() const;
    float GetVLDefenseNeed(int nVL) const;
    bool CanLeaveVL(int nVL) const;
    bool IsDivide4FightAppropriate(float fRatio1, float fRatio2, float fRatio3, int nFormCount) const;
    bool CanEnemyReachForm(CForm* pForm, int nTime, bool bWithRange) const;
    bool IsEnemyNear(int nTime, bool bWithRange) const;
    bool IsEnemyWithinMarch(int nTime) const;
    void GetEnemyFormsInReach(bool bDoubled, AArray<CForm*>& aForms) const;
    MovementVertex* GetNearestEnemySeregTestCell() const;
    MovementVertex* GetNearestEnemyFormCell() const;
    bool HasReachedTarget();
    bool IsMostlyIdle() const;
    bool AreAllFormsIdle() const;
    bool IsMoving() const;
    bool IsAnyFormShooting() const;
    bool IsAnyFormInMelee() const;
    bool IsAnyFormUnderAttack(bool bByArchers) const;
    bool IsMainSereg() const;
    AArray<CForm*> GetShooterForms() const;
    AArray<CForm*> GetNonShooterForms() const;
    int GetMaxFormRadius(bool bNarrowFormation) const;
    int GetCurrentRadius() const;
    float GetMeanSpeed() const;
    int GetEndurancePercent() const;
    int GetMeanEndurance() const;
    int GetMeanMaxEndurance() const;
    CString GetFormIdsText() const;

    // Links and requests
    void SetSupportedSereg(CAISeregBase* pSupported);
    // The support link of a loaded army, both ways: needs, importance and requests stay as saved.
    void RelinkSupportedSereg(CAISeregBase* pSupported);
    CAISeregBase* LeaveSupportedSereg();
    CAISeregBase* GetSupportedSereg() const { return m_pSupported; }
    int GetSupporterCount() const { return m_aSupporters.GetCount(); }
    CAISeregBase* GetSupporter(int i) const { return m_aSupporters.GetAtOrNull(i); }
    void SetRetreatTarget(const SRetreatTarget& target);
    void RequestRetreat() { m_bRetreatRequested = true; }
    // A request served otherwise than by a retreat: the army joined a fight.
    void DropRetreatRequest() { m_bRetreatRequested = false; }
    void BeBrave();
    void ForceBeBrave();
    void SetNeed(float fNeed);
    bool IsBrave() const { return m_bBraveForGood || m_bBrave; }
    void MarkForDeletion();
    void IgnoreFight(int nFightId) { m_aIgnoredFights.Add(nFightId); }
    void UnignoreFight(int nFightId) { m_aIgnoredFights.Remove(nFightId); }
    bool IsFightIgnored(int nFightId) const { return m_aIgnoredFights.Contains(nFightId); }

    int GetID() const { return m_nID; }
    int GetImportance() const { return m_nImportance; }
    bool IsMarkedForDeletion() const { return m_bMarkedForDeletion; }
    bool IsRetreating() const { return m_bRetreating; }
    bool IsRetreatRequested() const { return m_bRetreatRequested; }
    bool IsIdle() const { return m_bIdle; }
    float GetNeed() const { return m_fNeed; }
    int GetFightID() const { return m_nFightID; }
    int GetHiddenPathGroup() const { return m_nHiddenPathGroup; }
    void SetHiddenPathGroup(int nGroup) { m_nHiddenPathGroup = nGroup; }
    bool WantsDivide4Fight() const { return m_bWantsDivide4Fight; }
    void SetWantsDivide4Fight(bool bWants) { m_bWantsDivide4Fight = bWants; }
    const VECTOR& GetPosition() const { return m_vPosition; }
    SRetreatTarget GetRetreatTargetCopy() const { return m_RetreatTarget; }
    AArray<EAI_RETREAT_TARGET> GetRetreatTargetKinds() const { return m_aRetreatKinds; }
    void SetRetreatTargetKinds(const AArray<EAI_RETREAT_TARGET>& aKinds) { m_aRetreatKinds = aKinds; }
    DWORD GetLastUpdate() const { return m_dwLastUpdate; }
    float GetDistanceSqToVL(int nVL) const;

    const AArray<SFormPlayerIndex>& GetLoadedFormIndices() const { return m_aLoadedFormIndices; }
    const SArmyPlayerIndex& GetLoadedArmyIndex() const { return m_LoadedArmyIndex; }
    const AArray<SArmyPlayerIndex>& GetLoadedArmyIndices() const { return m_aLoadedArmyIndices; }
    int GetLoadedSupportedIndex() const { return m_nLoadedSupportedIndex; }

protected:
    CLevel0AI* GetAI() const { return m_pAI; }
    CBattleAIFightCommander* GetFightCommander() const;
    void SetFightID(int nFightId) { m_nFightID = nFightId; }
    void SetIdle(bool bIdle) { m_bIdle = bIdle; }
    void LogSereg(const CString& sText) const;
    // For the kinds' steps: a need they computed (bravery stays as it is), the clean slate a
    // kind's Init starts from, and the factor of the slower pace.
    void StoreNeed(float fNeed) { m_fNeed = fNeed; }
    void ClearTasks()
    {
        m_fNeed = 0.0f;
        m_bBrave = false;
        m_aIgnoredFights.RemoveAll();
        m_bRetreatRequested = false;
        m_bRetreating = false;
        m_RetreatTarget.pCell = nullptr;
        m_bWantsDivide4Fight = false;
        m_nFightID = -1;
    }
    int GetRetreatRefreshMultiplier() const { return m_nRetreatRefreshMultiplier; }
    // The kinds' fight checks: joins the fight the commander starts for the army; or asks for a
    // split when the army outweighs its enemies enough, else joins.
    bool JoinNewFight();
    bool DivideOrJoin(float r0, float r1, float r2);
    // Where the standby and attacking armies' fight checks part: whether a near enemy too strong
    // to take on is still joined when the need is small or the army brave, whether a supporting
    // army keeps out of a far fight, and the margin over caution a far fight needs.
    struct SFightCheckRules
    {
        bool bJoinStrongNearEnemy = false;
        bool bHoldWhileSupporting = false;
        float fCautionMargin = 0.0f;
    };
    // The fight check of those two kinds: joins what shoots at it or stands in its reach when it
    // is strong enough, reports its need when it is not, and asks to be divided when it
    // outweighs its enemies.
    bool CheckFightBy(const SFightCheckRules& rules);

    // The running fields a kind's update reads and writes.
    DWORD m_dwLastUpdate = 0;
    bool m_bIdle = false;
    bool m_bBrave = false;
    int m_nFightID = -1;

private:
    void Initialise();
    void StepRetreat();
    void StartRetreatMove();
    // The strength ratios a fight check weighs (alone, doubled, near) and the AI's caution.
    struct SFightRatios
    {
        float r0 = 0.0f;
        float r1 = 0.0f;
        float r2 = 0.0f;
        float fCaution = 0.0f;
    };
    // The check's opening: in a fight already, or shooting (joins), or under attack (divides or
    // joins when strong enough, else reports its need and joins only when that is small or the
    // army brave). Nothing when none of these decided; the ratios it read go on to the rest.
    std::optional<bool> CheckFightUnderFire(SFightRatios& ratios);
    // Queues one item with this file's source path and the line.
    void Queue(const CCommandItem& item, int nLine) const;
    CCommandItem NewOrder() const;
    void MoveOrAttack(MovementVertex* pCell, bool bRunning, bool bChooseFormations, bool bAttack);
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);
    void LoadRetreatTarget(CSLBuffer& buffer);

    AArray<SFormPlayerIndex> m_aLoadedFormIndices;
    AArray<SArmyPlayerIndex> m_aLoadedArmyIndices;
    SArmyPlayerIndex m_LoadedArmyIndex;
    int m_nLoadedSupportedIndex = -1;
    AArray<CForm*> m_aForms; // not owned
    CArmyLink m_pArmy; // the player's
    CLevel0AI* m_pAI = nullptr; // not owned
    int m_nID = 0;
    bool m_bReserved = false;
    int m_nImportance = DEFAULT_IMPORTANCE;
    VECTOR m_vPosition;
    bool m_bRetreatRequested = false;
    bool m_bRetreating = false;
    AArray<EAI_RETREAT_TARGET> m_aRetreatKinds;
    SRetreatTarget m_RetreatTarget;
    bool m_bBraveForGood = false;
    bool m_bMarkedForDeletion = false;
    CAISeregBase* m_pSupported = nullptr; // not owned
    AArray<CAISeregBase*> m_aSupporters;  // not owned
    float m_fNeed = 0.0f;
    int m_nRetreatRefreshMultiplier = 0;
    bool m_bWantsDivide4Fight = false;
    int m_nHiddenPathGroup = -1;
    AArray<int> m_aIgnoredFights;
};

// The kind codes the saves store with each army.
enum ESeregKind
{
    SEREG_KIND_FAST_ARCHER = 0,
    SEREG_KIND_ATTACKING = 1,
    SEREG_KIND_VL_ATTACKING = 2,
    SEREG_KIND_GUARD = 3,
    SEREG_KIND_STANDBY = 4,
    SEREG_KIND_OTHER = 5,
};

// The saved kind code of the army, GetKind's answer; 5 for none.
int GetSeregKind(const CAISeregBase* pSereg);
// A new army of the saved kind code for the AI; null for a code without a class.
CAISeregBase* CreateSeregByKind(CLevel0AI* pAI, int nKind);
// An army in its tactic's save: its kind code (unsigned), then the army. Loading makes it with
// CreateSeregByKind; a code without a class cannot be skipped (the record's length is not
// stored), so it throws the line as an integer, which fails the enclosing record's load.
void StoreSereg(CSLBuffer& buffer, CAISeregBase& sereg);
CAISeregBase* LoadSereg(CSLBuffer& buffer, CLevel0AI* pAI);
