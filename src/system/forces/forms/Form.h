#pragma once
// CForm: one troop of soldiers in formation, the body that players, the battle AI and the
// mission scripts command. It owns its soldiers (the first may be its hero), its enemy record,
// its arrow flights and its bounding box; it belongs to one player and optionally to one army.
// It carries a state out of ten, keyed boolean flags, morale and vigour, a set of game-clock
// timers staggered by its index so that forms do not all fire in one frame, and the queue of
// its pending orders. Its save is the battle save's form record.

#include "platform/mfc/String.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/FormDistanceCache.h"
#include "system/forces/forms/FormFlags.h"
#include "system/forces/forms/FormKeptShape.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/movement/MovingUnit.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/spells/MagicStoreHolder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class CArmy;
class CBoundBox;
class CFormEnemy;
class CHero;
class CPlayer;
class CPseudo3DSoundDescriptor;
class CUnit;
class CUnitEnemy;
class C_Arrow;
struct SFormationLayout;
struct SWeaponDesc;
namespace FormSave
{
class CTransfer;
}

// One enemy form charging this form: 16 bytes in the save (two indices, the counted flag, three
// bytes of padding, the charge value).
struct SRohamozoInfo
{
    SFormPlayerIndex m_Charger;
    bool m_bCounted = false;
    BYTE m_abReserved[3] = {};
    int m_nValue = 0;
};
static_assert(sizeof(SRohamozoInfo) == 16, "the charger record is a 16-byte block of the save");

class CForm : public IMovingUnit, public CMagicStoreHolder, public ISerializable
{
public:
    // Form states.
    static constexpr int STATE_FROZEN = 0;
    static constexpr int STATE_HOLDING = 1;
    static constexpr int STATE_HOLDING_TIMED = 2;
    static constexpr int STATE_STANDING = 3;
    static constexpr int STATE_REFORMING = 4;
    static constexpr int STATE_CAMPING = 5;
    static constexpr int STATE_BREAKING_CAMP = 6;
    static constexpr int STATE_MOVING = 7;
    static constexpr int STATE_FIGHTING = 8;
    static constexpr int STATE_ROUTED = 9;
    // Keyed flags.
    static constexpr int FLAG_MISSILE_ATTACKED = 0;
    static constexpr int FLAG_MELEE_ATTACKED = 1;
    static constexpr int FLAG_MELEE_UNDER_WAY = 2;
    static constexpr int FLAG_MAY_FIGHT_BACK = 3;
    static constexpr int FLAG_HIDING_ALLOWED = 4;
    static constexpr int FLAG_FROZEN = 5;
    static constexpr int FLAG_RUN = 6;
    static constexpr int FLAG_HOLDING = 8;
    static constexpr int FLAG_SHOOTING = 9;
    static constexpr int FLAG_MELEE_FIGHTING = 10;
    static constexpr int FLAG_STEP_CHECK = 11;
    static constexpr int FLAG_WITHDRAWAL = 13;
    static constexpr int FLAG_FIRE_AT_WILL = 14;
    static constexpr int FLAG_MELEE_INSTEAD = 15;
    static constexpr int FLAG_KEEP_RANGE = 16;
    static constexpr int FLAG_HOLD_AFTER_REFORM = 17;
    // Limits of the slot arrays and the formation types.
    static constexpr int MAX_UNITS = 200;
    static constexpr int FORMATION_NONE = 13;
    static constexpr int GROUND_NONE = 17;
    // Loaded form lists: contact, second, (old third), third, fourth.
    static constexpr int LOADED_FORM_LISTS = 5;

    CForm();
    ~CForm() override;

    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    // Persistence: the moving body, the spell store, the simple and the complex members. The
    // command stack is stored apart, after all players, because orders name other forms.
    void Serialize(CSLBuffer& buffer) override;
    void SerializeCmdStack(CSLBuffer& buffer);

    // The moving body's hooks
    int GetSize() override { return m_nSize; }
    int GetFormationRadius(int nFormationType) override;
    int GetSavedFormationType() override { return m_nSavedFormationA; }
    float GetClearanceRadius() override;
    void OnHeadingChanged(float fAngle) override;
    bool OnTurnedAtOnce() override;
    int GetSpeedBonusPercent() override;
    bool GetNextWaypoint(MovementVertex*& pCell) override;
    float GetTurnStepAngle() override;
    int GetTurnSpeedBonusPercent() override;
    float GetTurnInterval() override;
    float GetMinDistanceForTurnWhileMoving() override;
    float GetMaxAngleForTurnWhileMoving() override;
    void ApplySlopeSpeed(float fMs) override;
    void ApplySpeedModifiers() override;
    void ApplyChargeSpeed(float fMs) override;
    void ApplyFatigueSpeed() override;
    bool IsPositionBlocked(const VECTOR& vPosition) override;
    bool QueueRouteRequest(const VECTOR& vGoal, const VECTOR& vDirection, int nWidth, int nNarrowWidth) override;
    void DropRouteRequest() override;
    CForm* AsForm() override { return this; }
    const CForm* AsForm() const override { return this; }

    // Owner and identity
    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer)
    {
        m_pPlayer = pPlayer;
        m_nState.CountFor(pPlayer);
        ++s_nListChanges;
    }
    // Position in its player's form list; written into every log line and save reference.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex)
    {
        m_nIndex = nIndex;
        ++s_nListChanges;
    }
    // Moves whenever a form is made, goes or is read from a save, or is given a player or an
    // index: the players' lists change only with one of these, so while it stays they hold the
    // same forms under the same keys.
    static std::uint64_t CountListChanges() { return s_nListChanges; }
    CArmy* GetArmy() const { return m_pArmy; }
    void SetArmy(CArmy* pArmy) { m_pArmy = pArmy; }
    int GetLoadedArmyIndex() const { return m_nLoadedArmyIndex; }
    // The index records of a loaded form list (0 contact, 1 to 3 the second to fourth list).
    const AArray<SFormPlayerIndex>& GetLoadedFormList(int nList) const;
    // After a whole battle is loaded: the army, the four form lists and the enemy record from
    // their index records and names. Throws std::out_of_range for a record that names nothing.
    void RelinkAfterLoad();
    // The script name (m_sName) finds the form; the label is its second, shown text.
    const CString& GetScriptName() const { return m_sName; }
    void SetScriptName(const CString& sName) { m_sName = sName; }
    void SetName(const CString& sLabel) { m_sLabel = sLabel; }
    CString GetName() const { return m_sLabel; }
    bool GetAuxFlag() const { return m_bAuxFlag; }

    // State and flags
    int GetState() const { return m_nState; }
    void SetState(int nState);
    bool IsIdleState() const { return m_nState == STATE_FROZEN || m_nState == STATE_HOLDING || m_nState == STATE_STANDING; }
    bool IsMovingState() const { return m_nState == STATE_REFORMING || m_nState == STATE_MOVING; }
    bool IsNotHoldingForTime() const { return m_nState != STATE_HOLDING_TIMED; }
    bool IsIdleOrArrived() const;
    void SetFlag(int nKey, bool bValue);
    // The flag under the key; a missing key is created as false.
    bool HasProperty(int nKey);
    // The same without creating the key.
    bool GetFlag(int nKey) const { return m_Flags.Get(nKey); }
    bool IsRunning() const { return GetFlag(FLAG_RUN); }
    void SetFlag14(bool bOn);
    void SetFlag15(bool bOn);
    void SetFlag16(bool bOn);
    bool GetFlag14() const { return GetFlag(FLAG_FIRE_AT_WILL); }
    bool GetFlag15() const { return GetFlag(FLAG_MELEE_INSTEAD); }
    bool GetFlag16() const { return GetFlag(FLAG_KEEP_RANGE); }
    // True while no soldier of the form lives.
    bool IsDead() const { return !m_bLiving; }
    void SetDead(bool bDead) { m_bLiving = !bDead; }
    // 0 fighting on, 1 destroyed, 2 routed; not changed while the game is in state 6.
    int GetOutcome() const { return m_nOutcome; }
    void SetOutcome(int nOutcome);

    // Units, owned (the hero is the roster's). The hero leads the form from unit 0.
    int GetUnitCount() const { return m_Units.GetCount(); }
    CUnit* GetUnit(int i) const { return m_Units.GetAtOrNull(i); }
    // The store of the soldiers that may still be alive; CFormLivingUnits::Of keeps it current.
    CFormLivingUnits& GetLivingUnitsStore() const { return m_LivingUnits; }
    // Takes ownership, numbers the unit by its position and counts it among the living.
    void AddUnit(CUnit* pUnit);
    void SetHasHero(bool bHasHero) { m_bHasHero = bHasHero; }
    bool HasHero() const { return m_bHasHero; }
    CHero* GetHero() const;
    // The first ordinary unit: the only one, else unit 1 behind a hero, else unit 0. Inline:
    // the step and the strength sums ask it for every soldier and form.
    CUnit* GetRepresentativeUnit() const
    {
        const int nCount = m_Units.GetCount();
        if (nCount == 0)
            return nullptr;
        return nCount > 1 && m_bHasHero ? m_Units[1] : m_Units[0];
    }
    int GetLivingUnitCount() const { return m_nLivingUnits; }
    CUnit* FindUnitBySlot(int nSlot) const;
    const VECTOR& GetSlotPosition(int nSlot) const;
    // Count copies of the template (one fewer beside a leader) become the form's soldiers.
    int AddUnits(int nCount, const CEgysegtulajdonsag& properties, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary,
                 const CEgysegtulajdonsag* pLeader = nullptr);
    int CreateUnits(const AArray<CEgysegtulajdonsag*>& aTemplates, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary,
                    const CEgysegtulajdonsag* pHeroTemplate);
    CUnit* CreateUnit(const CEgysegtulajdonsag& properties, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary);
    CUnit* CreateHeroUnit(const CEgysegtulajdonsag& heroTemplate);
    void GiveUnitWeapons(CUnit* pUnit, SWeaponDesc* pPrimary, SWeaponDesc* pSecondary);
    void ResetUnitStates();
    void StaggerUnitStart();
    void UniteWith(CForm* pOther);
    // The slots of its formation a soldier may stand in.
    int GetSlotCount() const;
    // How many of the other form's living a unite takes and how many of this form's dead it gives.
    void CountUniteMoves(const CForm& other, int& nTaken, int& nGiven) const;
    // A dead soldier that leaves its form in a unite (the hero never does).
    bool IsDeadLeaver(int nUnit) const;
    int CountUnitsNear(CPlayer* pPlayer, const VECTOR& vPoint, float fRadius) const;
    // Average hit points and the remainder of the division, for the form panel.
    int GetAverageHitPoints(int* pRemainder) const;
    bool CanSwitchWeapons() const;
    bool HasSprint() const;

    // Built-in abilities
    void AddAbility(int nSpellId, bool bAdd, int nLevel);
    void AddAbilityIfRank(int nSpellId, int nRank, int nLevel);
    bool HasBuiltInAbility15() const { return m_Abilities.Find(15) != m_Abilities.end(); }

    // Morale and vigour
    void AddMorale(int nPoints, bool bRaiseEvent);
    void AddMoralePercent(int nPercent);
    void UpdateMorale();
    void UpdateVigour();
    void AddVigour(int nPoints);
    void AddVigourPercent(int nPercent);
    void RaiseMaxVigourPercent(int nPercent);
    // Vigour in percent of its ceiling, truncated; 0 while the ceiling is 0.
    int GetVigourPercent() const;
    int GetMorale() const { return m_nMorale; }
    int GetMaxMorale() const { return m_nMaxMorale; }
    int GetVigour() const { return m_nVigour; }
    int GetMaxVigour() const { return m_nMaxVigour; }
    void ApplyCombatMorale();
    void AddDamageReceived(int nPoints);
    void UpdateChargePressure();
    void Rout();
    bool BreakCamp();
    bool HasRoutExit() const;
    // What a wound tells the form: the kind of attack (damage-kind bits).
    void MarkAttacked(DWORD dwSebzesTipus);
    // Clears the attacked flags whose timers have run out.
    void ExpireAttackedFlags();

    // Light
    void SetLight(float fDiffR, float fDiffG, float fDiffB, float fDiffA, float fSpecR, float fSpecG, float fSpecB,
                  float fSpecA, float fRange, float fAttenuation0, float fExtension, bool bShake);
    void UpdateLight();
    int GetLightId() const { return m_nLightId; }

    // Enemy record, owned
    CFormEnemy* GetEnemy() const { return m_pEnemy; }
    // Takes ownership (null deletes the current one).
    void SetEnemy(CFormEnemy* pEnemy);

    // Formation geometry and strength
    const SFormationLayout* GetTemplate() const { return m_pFormation; }
    const SFormationLayout* GetFormationRecord() const { return m_pFormation; }
    void SetFormationRecord(const SFormationLayout* pFormation) { m_pFormation = pFormation; }
    static const SFormationLayout* GetFormationRecord(int nFormationType);
    void RefreshFormationRecord();
    int GetFormationType() const { return m_nFormationType; }
    void SetFormationType(int nType);
    void RefreshSize();
    float GetFormationBonus() const { return m_fFormationBonus; }
    void SetFormationBonus(float fBonus) { m_fFormationBonus = fBonus; }
    float GetFormationBonusFactor(const CUnit* pUnit) const;
    VECTOR GetFormationCentreOffset(const SFormationLayout* pRecord) const;
    float GetFrontage() const;
    float GetDepth() const;
    // Both at once, with the footprint and the soldier looked up once.
    void GetFootprint(float& fFrontage, float& fDepth) const;
    static float GetConvergenceRadius(const CForm* pForm);
    float GetConvergenceDistance() const;
    float GetAttackDistance();
    float GetFormationApproachFactor();
    bool IsEnemyInAttackDistance();
    void UpdateFormationBonus();
    int GetShootingDistance();
    int GetShootingDistanceFor(int nUnitType);
    VECTOR GetCentre() const;
    // Asks for the records of the units a few places after unit i, for a pass in unit order.
    void PrefetchUnitsAfter(int i) const;
    float DistanceTo(float x, float y) const;
    int GetBattleCryOffset(int nSpread) const { return nSpread * (m_nIndex - 8) / 8; }
    float GetUnitSpeed() const;
    int GetChargeStrength();
    bool IsStrongerThan(CForm* pOther);
    // The damage of one melee blow of the form's unit on the enemy record (0 or more).
    int CalculateMeleeDamage(CUnit* pAttacker, const CUnitEnemy* pRecord);
    // The form has a living attack target, or its army is on an attack order.
    bool IsAttackingOrArmyAttacking() const;
    bool CanUseFormation(int nType) const;
    AArray<FORMTYPE> GetAllowedFormations() const;
    int ChooseFormationVariant(int nType) const;
    float GetStrength() const;
    float GetBowStrength() const;
    float GetArcheryStrength() const;
    int GetKillValue() const;
    bool IsTooCloseForCatapult(const VECTOR* pPoint) const;
    int GetEngageRadius() const { return m_nEngageRadius; }
    int GetBaseEngageRadius() const { return m_nBaseEngageRadius; }
    int GetRetargetRange() const { return m_nRetargetRange; }
    void SetFightRadius(float fRadius)
    {
        m_fFightRadius = fRadius;
        m_fFightRadiusSq = fRadius * fRadius;
    }
    void SetAIZoneLevel(int nLevel) { m_nAIZoneLevel = nLevel; }
    // The battle AI's importance of the form, as its army gives it; not part of the save.
    void SetImportance(int nImportance) { m_nAIImportance = nImportance; }
    int GetImportance() const { return m_nAIImportance; }

    // The form of an index record among the core's players; null for -1 or outside the lists.
    static CForm* GetFormIndexForm(const SFormPlayerIndex& index);
    // Distances to the other forms, refreshed every game step.
    void UpdateDistanceTo(CForm* pOther);
    float GetDistanceToForm(CForm* pOther);
    // The distance GetDistanceToForm gives when it needs no store; false when it would store one.
    bool FindKnownDistanceTo(const CForm* pOther, float& fDistance) const;
    void RefreshDistances(CForm* pOther = nullptr);
    void RefreshAllDistances() { RefreshDistances(nullptr); }
    // Where all listed forms stand now, for the refresh of many forms at one moment; null
    // without a core or for lists that a snapshot cannot hold.
    static CFormDistanceCache::SnapshotPtr TakeDistanceSnapshot();
    // The last snapshot taken, while the lists still hold its forms under its keys; else null.
    static const CFormDistanceCache::CSnapshot* GetSnapshotOfLists();
    // The same as RefreshAllDistances while no form has moved since the snapshot was taken.
    void RefreshDistancesFrom(const CFormDistanceCache::SnapshotPtr& pSnapshot);
    AArray<CForm*> CollectAttackersOf() const;
    AArray<CUnit*> CollectUnitsNear(float x, float y, float fDistance) const;
    void RecordSpellUse(int nSpellId);
    bool GetLastSpellUse(int nSpellId, int& nTime) const;
    // Sounds: the looped ones, the ground sound of shallow water.
    void StopLoopedSounds();
    void StopGroundSound();
    void UpdateGroundSound(int nGroundCode);
    void ReleaseSounds();
    // Weapons of the living units: ranged when every one has a loaded one, else melee.
    void AssignWeapons(bool bRanged);
    // The end of a fight: no enemy, the fight flags cleared, weapons chosen again, the battle
    // cry's timer set back and stopped.
    void EndFight();
    static int GetKind2WeaponIndex(const CUnit* pUnit);
    static int GetRangedWeaponIndex(const CUnit* pUnit, bool bAllowLinear);
    static int GetMeleeWeaponIndex(const CUnit* pUnit);
    // The troop withdrawal messages of a pinned or disengaging form.
    static void ShowWithdrawalMessage(const char* pszText);

    // Attack orders and automatic targets
    // Carries out an attack order; false when it is refused (the form keeps its old enemy).
    bool Attack(CCommandItem item);
    AArray<CForm*> CollectFormsInRange(CPlayer* pPlayer, float fRange);
    // Enemy forms within reach, each with the number of forms attacking it, in the order they
    // were found (enemy players, then their forms), so that ties break alike on every peer.
    using CandidateList = std::vector<std::pair<CForm*, int>>;
    CandidateList CollectAutoAttackCandidates(float fRange);
    // 0 pinned, 1 free, 2 may disengage; the command is the one about to run, or none.
    int GetDisengageState(const CCommandItem* pCommand);
    CForm* FindEnemyInRange(float fRange, bool bFreshChoice, int* pAttackerCount, bool bKeepPinned);
    CForm* FindAttackerInRange();
    // True when FindAttackerInRange would find none and store no distance: shown by a walk over
    // the enemy forms without their lists and counts. False when it cannot tell.
    bool HasNoAttackerInRange();
    // The same, and when it is true, whether no active enemy form out of melee stands nearer
    // than fFlee: the walk reads every such form's distance as the threat walk would.
    bool HasNoAttackerInRange(float fFlee, bool& bNoneNearer);
    void KeepTheRange();
    bool RetargetNearestObject(const CFormEnemy* pOldEnemy);
    void ResumeOrder();
    void SetEngageRadius(int nRadius) { m_nEngageRadius = nRadius; }
    void SetBaseEngageRadius(int nRadius) { m_nBaseEngageRadius = nRadius; }
    float GetEngageRatio() const;
    void SetTimedEngageRadius(float fFactor);
    void SetHold(bool bHold);
    bool IsAutoEngageAllowed() const { return m_bAutoEngage; }
    void SetAutoTarget(bool bOn) { m_bAutoTarget = bOn; }
    bool IsAutoTargetAllowed() const { return m_bAutoTarget; }
    int AddContactForm(CForm* pForm);
    void SetFormList2(const AArray<CForm*>& aForms) { m_aFormList2 = aForms; }
    void SetFormList3(const AArray<CForm*>& aForms) { m_aFormList3 = aForms; }
    void SetFormList4(const AArray<CForm*>& aForms) { m_aFormList4 = aForms; }
    AArray<CForm*> GetFormList2() const { return m_aFormList2; }
    AArray<CForm*> GetKeepRangeList() const { return m_aFormList3; }

    // Missile fire
    bool IsReloaded(float fSeconds, CUnit* pUnit);
    bool LinearShooting(float fSeconds, CUnit* pUnit);
    bool ArrowVolley(float fSeconds, CUnit* pUnit);
    bool KatapultHarc(float fSeconds, CUnit* pUnit);
    int CalculateMissileDamage(CUnit* pShooter, CUnit* pTarget, const SWeaponDesc* pWeapon);
    float GetMissileRange();
    float GetMaxMissileRange();
    void CollectLinearFireTargets(CForm* pEnemyForm, AArray<CForm*>& aForms);
    // 1 a shot, 2 a hit.
    void PlayFormSound(int nWhich);
    // The share of direct-fire shots that miss at the shooters' accuracy.
    static float GetLinearMissShare(int nAccuracy);
    // The damage of a volley arrow that lands in the target area on no one: by the target's
    // width and depth, the armour class of its weapon and its unit category.
    static float GetVolleyAreaDamage(float fWidth, float fDepth, int nArmourClass, UINT nCategory);

    // Archery helpers and castle walls
    // The arrows of each shooting unit in unit order, 1 for an arrow that reaches the target
    // area. Kept in unit order, not by address, so that every peer rolls in the same order.
    using VolleyResult = std::vector<std::pair<CUnit*, AArray<int>>>;
    VolleyResult PrepareVolley(const SWeaponDesc*& pWeapon, bool& bHeroShoots);
    VolleyResult RollVolleyHits(int nDifficulty);
    int GetArcheryHitScore(int nAccuracy);
    float GetArcheryCrowdRatio(CForm* pTarget);
    // GetArcheryCrowdRatio(pTarget) >= fLimit, with the crowd counted in fRange.
    bool IsTargetAreaCrowded(const CForm* pTarget, float fRange, float fLimit) const;
    bool IsEnemyInShootingRange();
    bool SwitchArcherTarget();
    void StartWallClimb(int nWall);
    void StartWallStorm(int nWall);

    // Visibility, hiding and sounds
    void UpdateVisibility();
    int GetVisibilityLevel() const { return m_nVisibility; }
    bool GetVisibilityFlag(int i) const { return i >= 0 && i < 4 && m_abVisibleTo[i]; }
    void UpdateHidingBonus();
    int GetHidingBonusPercent() const;
    CForm* FindNearestEnemyForm(float* pDistance);
    void SetSoundMode(int nMode);
    int GetSoundMode() const { return m_nSoundMode; }

    // Per-frame work of the game step (the battle core's rounds)
    void TickMagic();
    void Update();
    // A fresh order of the type that the form gives itself (CCommandItem::Make with its own
    // player and itself as the source); the rest is for the caller to fill in.
    CCommandItem OrderToItself(ULONG nType);
    // Takes an order; the flags empty the older orders and carry it out at once.
    void ExecuteCommand(const CCommandItem& item, const char* pszFile, int nLine, bool bClear, bool bNow);
    // The route search of a pending request.
    void UtKereses(const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1, int nParam2);

    // The command stack: the front order is the current one; ExecuteCommand pushes in front.
    const std::deque<CCommandItem>& GetCommandStack() const { return m_CmdStack; }
    // Carries out the front order (a stop when there is none).
    void GetNextCommand();
    // Steps aside from another form's place, or else takes up the next order (then true).
    bool StepAsideOrNextCommand(bool bRunning);
    // Orders the form gives itself
    void AlignWithArmy();
    void SereghelyreMegyunkHaKell();
    bool ChaseEnemy();
    void OrderCounterAttack();
    bool RetargetMissiles();
    // True when a new enemy was found; unless only testing, the form attacks it.
    bool CheckAutoEngage(bool bTestOnly);
    // A resting point near the unit for a camping form; its own position when none is free.
    VECTOR GetCampSpot(int nUnit);

    // Formation arrangement and placement
    // Takes the formation (1), or 0 for a type outside 0 to 12; rotating turns the slots to
    // the form's heading.
    int Rearrange(int nType, bool bRotate);
    // Places the form and its soldiers at once; the new size.
    int SetInitialPosition(const SPositionDir& placement);
    void ReformInPlace();
    void AutoRearrange();
    // Moves soldiers of the rows behind into a fallen soldier's slot, row by row.
    void RefillSlot(CUnit* pFallen, int nChainIndex);
    CUnit* FindRefillCandidate(CUnit* pFallen, int nRow);
    void MoveUpInto(CUnit* pFallen, CUnit* pUnit, int nChainIndex);
    // Walks off another form's place when it stands on one; true when it started to.
    bool StepAside(bool bRunning);
    CForm* FindOverlappingForm(MovementVertex* pCell);
    // Whether this form makes way for the other when they stand on one place, rather than the
    // other stepping aside for it.
    bool GivesWayTo(const CForm& other) const;
    void UpdateBoundBox(const VECTOR& vPosition, const VECTOR& vDirection);
    // The box at the centre of the living soldiers; with no direction the form's own.
    void UpdateBoundBoxAt(const VECTOR* pDirection);
    const CBoundBox* GetBoundBox() const { return m_pBoundBox; }
    void RecentreSlots();
    void ClearUnitPaths();

    // The end of a fight and the withdrawal check of an order
    // The end of a fight; true when the form goes on fighting (a next enemy, another object).
    bool FinishFight(bool bQuiet);
    // Whether a fighting form may take the order; a form that may disengage starts withdrawing.
    bool CanWithdraw(const CCommandItem& item);
    // The first form attacking this one that it can see within its shooting distance.
    CForm* GetNextMeleeEnemy();
    void FaceNearestEnemy();

    // Magic events through the form's store, its player's, its living hero's and the hero's
    // companion's, the core's and the battle net's.
    void RaiseMagicEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                         void* pOut2);

    // The form's state, counted among all living forms' while it stands or reforms, under the
    // player it is counted for: while no other form of a soldier's player does, no soldier can be
    // in his path, and the move step looks for none. Every write, the form's making, its change
    // of player and its end keep the counts, so they never outlive the forms they count.
    class CCountedState
    {
    public:
        explicit CCountedState(int nState) : m_nValue(nState) { Count(1); }
        ~CCountedState() { Count(-1); }
        CCountedState(const CCountedState&) = delete;
        CCountedState& operator=(const CCountedState&) = delete;
        CCountedState& operator=(int nState)
        {
            // A form that stays counted (the same state again, or standing to reforming and back)
            // leaves the counts, and their change count, as they are.
            if (IsCounted() && Counts(nState))
            {
                m_nValue = nState;
                return *this;
            }
            Count(-1);
            m_nValue = nState;
            Count(1);
            return *this;
        }
        operator int() const { return m_nValue; }
        // From now on the form is counted for the player.
        void CountFor(const CPlayer* pPlayer)
        {
            Count(-1);
            m_pPlayer = pPlayer;
            Count(1);
        }
        static int CountStandingOrReforming() { return s_nAll; }
        // Changes with every form that starts or stops being counted, so that an answer drawn
        // from the states of some forms holds while it stays the same.
        static unsigned CountChanges() { return s_nChanges; }
        // The other forms counted for this one's player that stand or reform; all that do, when
        // more players had such forms at once than the table holds.
        int CountOthersOfPlayer() const
        {
            if (s_nAll == 0)
                return 0;
            return (s_bOverflow ? s_nAll : CountOf(m_pPlayer)) - (IsCounted() ? 1 : 0);
        }

    private:
        struct SPlayerCount
        {
            const CPlayer* pPlayer;
            int nCount;
        };
        static constexpr int MAX_COUNTED_PLAYERS = 16;

        static bool Counts(int nState) { return nState == STATE_STANDING || nState == STATE_REFORMING; }
        bool IsCounted() const { return Counts(m_nValue); }
        void Count(int nStep) const
        {
            if (IsCounted())
                CountUnder(m_pPlayer, nStep);
        }
        static int CountOf(const CPlayer* pPlayer)
        {
            for (int i = 0; i < s_nUsed; ++i)
                if (s_aCounts[static_cast<size_t>(i)].pPlayer == pPlayer)
                    return s_aCounts[static_cast<size_t>(i)].nCount;
            return 0;
        }
        static void CountUnder(const CPlayer* pPlayer, int nStep);

        int m_nValue;
        const CPlayer* m_pPlayer = nullptr;
        static inline int s_nAll = 0;
        static inline unsigned s_nChanges = 0;
        static inline std::array<SPlayerCount, MAX_COUNTED_PLAYERS> s_aCounts{};
        static inline int s_nUsed = 0;
        static inline bool s_bOverflow = false;
    };

    // Members the other parts of the forces read and write directly
    CCountedState m_nState{STATE_STANDING};
    int m_nLastState = STATE_STANDING;
    int m_bCampBreakPending = 0;
    bool m_bHasHero = false;
    bool m_abVisibleTo[4] = {};
    // Not seen until the first visibility refresh says otherwise.
    int m_nVisibility = 0;
    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
    CArmy* m_pArmy = nullptr; // not owned
    CString m_sName;
    const SFormationLayout* m_pFormation = nullptr; // one of the game data's records
    int m_nLoadedArmyIndex = -1;
    AArray<SFormPlayerIndex> m_aLoadedFormLists[LOADED_FORM_LISTS];
    int m_nOutcome = 0;
    int m_nLivingUnits = 0;
    AArray<CForm*> m_aContactForms;
    DWORD m_tVisibility = 0;
    DWORD m_tBattleCry = 0;
    DWORD m_tWithdrawal = 0;
    DWORD m_tCampBreak = 0;
    DWORD m_tCamp = 0;
    DWORD m_tArcherRetarget = 0;
    DWORD m_tMoveCheckA = 0;
    DWORD m_tMoveCheckB = 0;
    DWORD m_tChase = 0;
    DWORD m_tMiniAAR = 0;
    DWORD m_tAAR = 0;
    DWORD m_tTimedAAR = 0;
    DWORD m_tSpareCount1 = 0;
    DWORD m_tSpareCount2 = 0;
    DWORD m_tAutoRearrange = 0;
    DWORD m_tMeleeFlag = 0;
    DWORD m_tMissileFlag = 0;
    DWORD m_tRout = 0;
    DWORD m_tSpare = 0;
    DWORD m_tHoldTime = 0;
    DWORD m_tHideDuration = 0;
    DWORD m_tHideDelay = 0;
    DWORD m_tFormationBonus = 0;
    bool m_bAuxFlag = false;
    AArray<CForm*> m_aFormList2;
    int m_nAIZoneLevel = -1;
    bool m_bSoundsReleased = false;
    VECTOR m_vLastEnemyPos;
    AArray<CUnit*> m_Units; // owned, but the hero
    int m_nSize = 0;
    int m_nAIImportance = 0;
    // A form counts as living until its units say otherwise.
    bool m_bLiving = true;
    AArray<CForm*> m_aFormList3;
    int m_nBaseEngageRadius = 0;
    int m_nEngageRadius = 0;
    int m_nRetargetRange = 0;
    bool m_bAutoTarget = true;
    bool m_bAutoEngage = true;
    UINT m_nSlopeParam = 1500;
    SPositionDir m_Home;
    std::deque<CCommandItem> m_CmdStack;
    CPseudo3DSoundDescriptor* m_ahLoopSound[4] = {};
    AMap<int, int> m_SpareMap;
    AArray<SRohamozoInfo> m_aChargers;
    int m_nLossCounter = 0;
    int m_nLossTally = 0;
    int m_nLossBase = 0;
    int m_nMaxMorale = 0;
    float m_fMoraleFactor = 0.0f;
    UINT m_nSpare1 = 0;
    int m_nChargeApplied = 0;
    int m_nChargePressure = 0;
    int m_nMorale = 0;
    int m_nCreationParam = 0;
    UINT m_nStateTime = 0;
    int m_nMaxVigour = 0;
    float m_fVigourPercentUnit = 0.0f;
    int m_nVigour = 0;
    float m_fSpacingA = 0.0f;
    float m_fSpacingB = 0.0f;
    // Built-in abilities: spell ID to its level (-1 for unlimited).
    AMap<int, int> m_Abilities;
    // IDs of the spells active on the form, one entry per running spell.
    AArray<unsigned int> m_aActiveSpellIds;
    float m_fSlopeFactor = 1.0f;
    C_Arrow* m_pArrow = nullptr;       // owned
    CBoundBox* m_pBoundBox = nullptr; // owned
    bool m_bInMelee = false;
    int m_nShootParam = 0;
    bool m_bChargeSoundDone = false;
    bool m_bChargeAnimWanted = false;
    float m_fReloadClock = 0.0f;
    VECTOR m_vRoutExit;
    CFormFlags m_Flags;
    CFormEnemy* m_pEnemy = nullptr; // owned
    float m_fFightRadius = 0.0f;
    float m_fFightRadiusSq = 0.0f;
    float m_fRadiusBonusMedium = 0.0f;
    float m_fRadiusBonusSmall = 0.0f;
    float m_fMediumBonusDone = 0.0f;
    float m_fSmallBonusDone = 0.0f;
    CPseudo3DSoundDescriptor* m_pGroundSound = nullptr;
    int m_nGroundSoundCode = GROUND_NONE;
    DWORD m_tAIFormationCheck = 0;
    int m_nWallId = -1;
    bool m_bSeekFromHold = false;
    AMap<int, int> m_LastSpellUse;
    bool m_bWaitDone = false;
    bool m_bAttackOrder = false;
    int m_nFormationType = 0;
    AArray<CForm*> m_aFormList4;
    CFormDistanceCache m_DistanceCache;
    VECTOR m_aSlotOffset[MAX_UNITS];
    VECTOR m_aSlotPos[MAX_UNITS];
    int m_nSpare2 = 0;
    VECTOR m_vMoveStart;
    float m_fMeleeStartDistance = 0.0f;
    int m_nLastVisibility = 3;
    int m_nSavedFormationA = FORMATION_NONE;
    int m_nSavedFormationB = FORMATION_NONE;
    float m_fFormationBonus = 0.0f;
    int m_nLightId = -1;
    int m_nSoundMode = 0;
    CString m_sLabel;
    // A hero read from a save is the form's own, not the roster's; not stored.
    bool m_bOwnsHero = false;

private:
    // The soldier of each slot for the walks of a row table, as FindUnitBySlot finds it, looked
    // up once rather than by a search of the soldiers per slot. Kept from walk to walk, it is
    // made again whenever any soldier's slot or form changed since, and at the start of a walk
    // when the form's list of units is not the one it was made from.
    class CSlotLookup
    {
    public:
        // Ready for a walk of the form's row table.
        CSlotLookup& ForWalk(const CForm& form);
        // Defined with the form's private helpers: the walks call it for every slot.
        inline CUnit* At(int nSlot);
        // At for a walk that clears bAnswered whenever anything may have run since its last
        // call: once At has answered for a slot of the table, the table stays as made until
        // then, and the counts need not be asked at every slot.
        inline CUnit* AtInWalk(int nSlot, bool& bAnswered);
        // The unit At last found for the slot, or null: a hint for prefetching only.
        const CUnit* Peek(int nSlot) const
        {
            return m_bMade && nSlot >= 0 && nSlot < MAX_UNITS ? m_apBySlot[static_cast<size_t>(nSlot)] : nullptr;
        }

        // One entry of the formation's row table that holds a soldier, where it stands in the table.
        struct SStep
        {
            CUnit* pUnit;
            int nSlot;
            std::int16_t nRow;
            std::int16_t nEntry;
        };
        // The entries of the formation's row table that hold a soldier, in the order of a walk,
        // the table brought up to date first; null when a slot lies outside the table. Kept from
        // walk to walk for the formation while the table stays as made.
        const std::vector<SStep>* StepsFor(const SFormationLayout& formation);
        // After anything ran: whether the steps last given for the formation still answer as At
        // would for every one of them, the table brought up to date as At brings it.
        inline bool StepsStillFor(const SFormationLayout& formation);
        // The table brought up to date for a walk, and how many times it was made: while the
        // count stays, the form's list and its units' slots are those it was made from.
        std::uint32_t CountMakesForWalk(const CForm& form);

    private:
        bool IsMadeFrom(const AArray<CUnit*>& aUnits) const;
        // True when the form's list is the one the table was made from and every unit of it
        // still has the slot it had then.
        bool SlotsAsMade() const;
        void Make();
        // At once a count moved, or for a slot outside the table.
        CUnit* AtAfterChange(int nSlot);
        // The table made, or kept when its list and slots are as made, and the counts taken.
        void BringUpToDate();

        const CForm* m_pForm = nullptr;
        std::array<CUnit*, MAX_UNITS> m_apBySlot{};
        // The form's list as it was when the table was made; compared, never read through.
        std::vector<const CUnit*> m_apMadeFrom;
        std::vector<int> m_anMadeSlots; // by list entry, -1 for an empty entry
        // The battle's slot and form changes added up when the table was made or last found
        // as made: each count only grows, so the sum stays the same only while both do. A
        // table not made holds a sum no count reaches, so the walks' one test covers both.
        static constexpr std::uint64_t NOT_MADE = ~std::uint64_t{0};
        static inline std::uint64_t CountChanges();
        std::uint64_t m_nChanges = NOT_MADE;
        bool m_bMade = false;
        std::uint32_t m_nMakes = 0;
        // The steps and the formation they were read for, null until made again after the table.
        void MakeSteps(const SFormationLayout& formation);
        std::vector<SStep> m_aSteps;
        const SFormationLayout* m_pStepsFormation = nullptr;
        bool m_bStepsHeld = false; // false: a slot outside the table, no steps
    };
    mutable CSlotLookup m_SlotLookup;
    mutable CFormLivingUnits m_LivingUnits;
    CKeptFormationShape m_KeptShape;
    // GetFormationCentreOffset of the type's record and FormationRadiusAbout that centre, for a
    // type of the formation tables; kept while what they read stays.
    CKeptFormationShape::SShape GetFormationShape(int nFormationType);
    CKeptFormationShape::SKey FormationShapeKey(int nFormationType);
    static inline std::uint64_t s_nListChanges = 0;
    // What UpdateBoundBoxAt last placed the box from, to the bit, with the nets that answered
    // its heights as their ground serials: while all of it stays, placing it again would give
    // the same box. Any other placing of the box forgets it.
    struct SBoundBoxInputs
    {
        std::array<float, 7> afValues{};
        std::uint32_t nBattleNetSerial = 0;
        std::uint32_t nSceneNetSerial = 0;
        bool bKept = false;
    };
    SBoundBoxInputs m_BoundBoxInputs;

    bool IsShooterForm() const;
    // Drops the queued route and makes the current placement the target.
    void StopWhereItStands();
    void PopCommand();
    void TakeMoveOrder(const CCommandItem& item);
    void TakeStopOrder();
    void TakeAttackPlaceOrder(const CCommandItem& item);
    void TakeCampOrder();
    void RestartAutoRearrange();
    void RestartBattleCry();
    // Steps of the per-frame update
    void UpdateDeadForm();
    void UpdateLightPosition();
    void UpdateEngageTimers();
    void UpdateSoundMode();
    void UpdateStateChange();
    void StepUnits(float fFrameSec);
    // Calls visit(slot, soldier) for every living soldier in the order of the formation's row
    // table, each slot's soldier found as FindUnitBySlot finds it.
    template <typename VISIT>
    void VisitUnitsInRowOrder(VISIT visit);
    // The same walk from entry e0 of row r0 on, as the walk reads it after a visit there, or from
    // the start; a walk continued there reads the table as it finds it.
    template <typename VISIT>
    void VisitRowsFrom(CSlotLookup& slots, int r0, int e0, VISIT visit);
    // Asks for the records of the units a few entries after entry nEntry of a row of the length.
    static void PrefetchRowAhead(const CSlotLookup& slots, const int* pRow, int nEntry, int nRowLength);
    // The same for the walk's steps after step k.
    static void PrefetchStepsAhead(const CSlotLookup::SStep* pSteps, std::size_t nSteps, std::size_t k);
    void PruneContactForms();
    void UpdateSpecialGround();
    void UpdateHoldingTimed();
    void UpdateReforming(float fFrameMs);
    void UpdateCamping();
    void RestUnit(CUnit* pUnit);
    // The moving state; true when the fighting step follows in the same frame.
    bool UpdateMoving(float fFrameMs);
    void UpdateCharge(float fDistance);
    void Arrive();
    void UpdateFighting(float fFrameSec);
    void FightUnits(float fFrameSec);
    void FollowEnemyOutOfReach();
    void UpdateRouted();
    void CreateTimers();
    void DeleteUnits();
    void SerializeSimpleMembers(CSLBuffer& buffer);
    // The simple members' record in its stored order, a step each.
    void TransferStateMembers(FormSave::CTransfer& io);
    void TransferChargers(FormSave::CTransfer& io, int nVersion);
    void TransferSpellsAndBonuses(FormSave::CTransfer& io);
    void TransferFlags(FormSave::CTransfer& io);
    void TransferTimersAndRadii(FormSave::CTransfer& io, int nVersion);
    void TransferFormationMembers(FormSave::CTransfer& io, int nVersion);
    void SerializeComplexMembers(CSLBuffer& buffer);
    // Morale moved by a change that has passed the ground modifier, capped, rout at 0.
    void ApplyMoraleChange(int nChange);

public:
    // The count of the soldiers' place writes. Every write of a soldier's position (its x, y
    // and height, and with them its net cell) counts once in the form the soldier belongs to at
    // that moment: a step's move, a placement, a snap to the ground that changes the height, a
    // target reached, a load. A turn alone writes no place and does not count, nor do the
    // form's own moves.
    //
    // While the count is as it was, no soldier who belonged to the form all along was placed
    // anew. Who belongs is not the count's: a user keys besides on the form's list (its length
    // and CUnit::GetFormChangeCount, which every soldier given to a form bumps), on the
    // soldiers' alive flags for deaths (a soldier only marked dead leaves GetLivingUnitCount as it
    // was) and on CFormLivingUnits::GetRevivalCount for a soldier who stands up again. A count
    // starts at a base no other form's count had, so a form made where an old one stood never
    // repeats the old one's count.
    //
    // Beside it, the count of those writes that gave a soldier another net cell (GetCell), and
    // of every other write of a soldier's cell: while it is as it was, every soldier who belonged
    // to the form all along stands in the cell he stood in, wherever in it he was placed. It
    // starts at the place count's base.
    std::uint64_t GetPlaceWriteCount() const { return m_PlaceWrites.Get(); }
    std::uint64_t GetCellWriteCount() const { return m_PlaceWrites.GetCells(); }
    void CountPlaceWrite() { m_PlaceWrites.Count(); }
    // A place write that gave the soldier another cell when bNewCell.
    void CountPlaceWrite(bool bNewCell) { m_PlaceWrites.Count(bNewCell); }
    void CountCellWrite() { m_PlaceWrites.CountCell(); }

private:
    class CPlaceWrites
    {
    public:
        CPlaceWrites() : m_nCount(NextBase()), m_nCellCount(m_nCount) {}
        std::uint64_t Get() const { return m_nCount; }
        std::uint64_t GetCells() const { return m_nCellCount; }
        void Count() { ++m_nCount; }
        void Count(bool bNewCell)
        {
            ++m_nCount;
            m_nCellCount += bNewCell ? 1u : 0u;
        }
        void CountCell() { ++m_nCellCount; }

    private:
        // Each base leaves room for 2^32 writes below the next one.
        static std::uint64_t NextBase()
        {
            s_nNextBase += std::uint64_t{1} << 32;
            return s_nNextBase;
        }
        // Both on one line: a move writes them together.
        alignas(16) std::uint64_t m_nCount;
        std::uint64_t m_nCellCount;
        static inline std::uint64_t s_nNextBase = 0;
    };
    CPlaceWrites m_PlaceWrites;
    // The centre GetCentre last summed from a list of living soldiers, with what proves the list
    // and their places unchanged: the place count, the keys of the living list's remaking and
    // the list's length (a walk that drops the fallen only shortens it). The move step asks for
    // it right after the update placed the form's box by it.
    struct SKeptCentre
    {
        std::uint64_t nPlaceWrites = 0;
        std::uint64_t nFormChanges = 0;
        std::uint64_t nRevivals = 0;
        int nUnits = -1; // none kept
        std::size_t nLiving = 0;
        VECTOR vCentre;
    };
    mutable SKeptCentre m_KeptCentre;
};
