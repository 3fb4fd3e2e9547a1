#pragma once
// CUnit: one soldier of a form. It carries the unit-type record it was made from and its
// current one, up to two weapon records, its hit points and experience, its enemy and the units
// attacking it, the state of its move step, its render unit and a spell store.
//
// Every wound passes through Sebez, whatever deals it (melee, missiles, trampling, spells,
// scripts, physics); death and what follows it (statistics, kill points, the announcement to
// the spells) happen there exactly once. The form owns its units.

#include "system/forces/movement/MovingUnit.h"
#include "system/forces/units/KeptHeadings.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/Prefetch.h"
#include "system/foundation/math/Atan2Memo.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/Ring.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTypes.h"
#include "system/gamedata/WeaponDesc.h"
#include "system/spells/MagicStoreHolder.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

class CForm;
class CFormEnemy;
class CKeptBlocker;
class CPlayer;
class CUnitEnemy;
struct SStepConstants;

// Bits of Sebez's damage flags.
enum ESebzesTipus : DWORD
{
    SEBZES_MELEE = 1,
    SEBZES_MISSILE = 2,
    SEBZES_PHYSICS = 4,
    SEBZES_TRAMPLE = 8,
    SEBZES_FALL = 16
};

// Save-format versions from which the later unit fields are stored.
constexpr int UNIT_VERSION_BATTLE_XP = 57;
constexpr int UNIT_VERSION_ENGAGED = 138;
constexpr int UNIT_VERSION_BLOCK_TIME = 145;
constexpr int UNIT_VERSION_BLOCK_COUNT = 148;

// One row of the melee contact geometry: the left and right contact points beside an enemy of
// one unit type (x, y, x, y), the side distance and the squared contact distance.
struct SContactRow
{
    float m_afPoints[4] = {};
    float m_fSideDistance = 0.0f;
    float m_fContactDistanceSq = 0.0f;
};

// A mounted unit's footprint as another unit of one footprint class meets it: two points and a
// bound; a point lies outside when its squared distances to the two points add up to more.
struct SUnitFootprint
{
    float ax = 0.0f;
    float ay = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
    float bound = 0.0f;

    bool operator==(const SUnitFootprint& o) const
    {
        return ax == o.ax && ay == o.ay && bx == o.bx && by == o.by && bound == o.bound;
    }
    bool IsOutside(float x, float y) const
    {
        const float dax = x - ax, day = y - ay, dbx = x - bx, dby = y - by;
        return dax * dax + day * day + (dbx * dbx + dby * dby) > bound;
    }
};

class alignas(64) CUnit : public IMovingUnit, public ISerializable, public CMagicStoreHolder
{
public:
    static constexpr int WEAPON_COUNT = 2;
    // Magic events a unit raises.
    static constexpr int EVENT_ARMOUR = 2;
    static constexpr int EVENT_TARGET_RESISTANCE = 4;
    static constexpr int EVENT_SHOOTING_ARMOUR = 7;
    static constexpr int EVENT_RESISTANCE = 15;
    static constexpr int EVENT_UNIT_DIED = 29;
    static constexpr int EVENT_BLOCK_CHANCE = 30;
    static constexpr int EVENT_DAMAGE_PARTNER = 45;
    static constexpr int EVENT_FORMATION_ARMOUR = 47;
    // Animation and effect numbers of a death.
    static constexpr int DEATH_EFFECT = 8;
    static constexpr int DEATH_EFFECT_BONE = 11;
    static constexpr int CATAPULT_DEATH_SOUND = 56;

    CUnit();
    ~CUnit() override;

    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    // Persistence: the moving body, the spell store, the simple and the complex members.
    void Serialize(CSLBuffer& buffer) override;
    int GetSize() override { return GetRadius(); }
    int GetRadius() const { return static_cast<int>(m_Properties.m_fRadius); }
    // Adds to the experience of the current record and of this battle; returns the amount.
    virtual int AddXP(int nAmount);
    // The death hook, called once when the alive flag clears.
    virtual void OnDead() {}

    // Damage and death
    // Deals a wound: returns the hit points left (at or below 0 once dead; a dead unit returns
    // them at once and takes nothing more).
    int Sebez(int nValue, DWORD dwSebzesTipus, CUnit* pSebzoEgyseg, bool fKill);
    int Kill() { return Sebez(m_Properties.m_nHitPoints, SEBZES_MELEE, nullptr, true); }
    void SetDeadFlag();
    void OnDeath(CUnit* pKiller);
    bool IsAlive() const { return m_fAlive; }
    int GetHitPoints() const { return m_Properties.m_nHitPoints; }

    // Relinking after a load
    AArray<SUnitFormPlayerIndex> GetAttackerIndices() const { return m_AttackerIndices; }
    void SetAttackers(const AArray<CUnit*>& aAttackers) { m_Attackers = aAttackers; }
    AMap<SUnitFormPlayerIndex, DWORD> GetPendingTrampleTimes() const { return m_PendingTrampleTimes; }
    void SetTrampleTimes(const AMap<CUnit*, DWORD>& times) { m_TrampleTimes = times; }
    SUnitFormPlayerIndex GetFollowedIndex() const { return m_FollowedIndex; }
    void SetFollowedUnit(CUnit* pUnit);
    void ClearFollowedUnit();

    // State resets
    void ResetState();
    void ClearAttackers() { m_Attackers.RemoveAll(); }
    void ClearTrampleTimes() { m_TrampleTimes.RemoveAll(); }
    void UpdateContactDistances();

    // Weapons
    SWeaponDesc* GetCurrentWeapon() const { return m_pWeapon[m_nWeapon]; }
    void SetCurrentWeapon(int nIndex)
    {
        if (nIndex == 0 || nIndex == 1)
            m_nWeapon = nIndex;
    }
    int GetCurrentWeaponIndex() const { return m_nWeapon; }
    SWeaponDesc* GetWeapon(int i) const { return (i == 0 || i == 1) ? m_pWeapon[i] : nullptr; }
    // Takes ownership of the record (null clears the slot).
    void SetWeapon(int i, SWeaponDesc* pWeapon);
    SWeaponDesc* GetRangedWeapon() const;

    // Derived values
    int GetKillValue() const;
    int GetXP() const { return m_Properties.m_nExperience; }
    int GetBattleXP() const { return m_nBattleXP; }
    int GetDefence();
    int GetShootingArmour();
    int GetResistance();
    bool IsOnFoot() const { return m_Properties.m_nFightKind != 0; }
    // Footprints of a mounted unit, one per footprint class; none for a class it has none for.
    const SUnitFootprint* GetFootprint(int nClass) const
    {
        return nClass >= 0 && nClass < m_aFootprints.GetCount() ? &m_aFootprints[nClass] : nullptr;
    }
    void SetFootprint(int nClass, const SUnitFootprint& footprint);
    // Whether any unit of the process was ever given a footprint: until one is, no mounted
    // unit blocks a place.
    static bool AnyFootprintSet() { return s_bFootprintSet; }
    int GetFootprintClass() const { return m_nFootprintClass; }
    void SetFootprintClass(int nClass) { m_nFootprintClass = nClass; }
    bool RollBlock();
    virtual CUnit* GetDamagePartner(int* pValue) { return nullptr; }
    virtual bool IsHero() const { return false; }

    // Magic events: the form's chain, then, for a unit that is not a hero, its own store.
    void RaiseMagicEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                         void* pOut2);

    // Contact geometry of mounted units
    bool IsEnemyInReach(const CUnitEnemy* pEnemy, const VECTOR& vPoint, float& flDistanceSq, float flReach) const;
    // Keeps the heading and place the contact points of every enemy type are beside.
    void UpdateContactPoints();
    SContactRow GetContactRow(EGYSEGTIPUS eEnemyType) const;

    // Enemy and links
    CUnitEnemy* GetEnemy() const { return m_pEnemy; }
    // Takes ownership of the record (null clears it).
    void SetEnemy(CUnitEnemy* pEnemy);
    void DeleteEnemy();
    AArray<CUnit*>& GetAttackers() { return m_Attackers; }
    CForm* GetForm() const { return m_pForm; }
    CPlayer* GetPlayer() const;
    int GetIndex() const { return m_nUnitIndex; }
    int GetSlotIndex() const { return m_nSlotIndex; }
    void SetSlotIndex(int nSlot)
    {
        // A unit given the slot it has changes no copy of the slots.
        if (m_nSlotIndex == nSlot)
            return;
        m_nSlotIndex = nSlot;
        ++s_nSlotChanges;
    }
    void SetForm(CForm* pForm, int nIndex);
    // A roster hero outlives the form he fought in: he belongs to none until the next battle's
    // form takes him, so nothing reaches the gone form through him.
    void LeaveGoneForm()
    {
        m_pForm = nullptr;
        ++s_nFormChanges;
    }
    // Count every SetForm of any unit and every SetSlotIndex that moved a unit's slot, so that
    // a copy of units' forms or slots knows when it is stale.
    static std::uint64_t GetFormChangeCount() { return s_nFormChanges; }
    static std::uint64_t GetSlotChangeCount() { return s_nSlotChanges; }
    // Counts every unit that went, so that a copy of what some units hold knows when one of them
    // may be gone.
    static std::uint64_t GetGoneCount() { return s_nGone; }
    void SetInitialPlacement(const SPositionDir& placement);
    IRenderUnit* GetRenderUnit() const { return m_pRenderUnit; }
    // Takes ownership of the render unit (null deletes the current one).
    void SetRenderUnit(IRenderUnit* pRenderUnit);

    // Timers and flags of the fight and the move step
    void ResetPursuitTimer();
    float GetPursuitTimer() const { return m_flPursuitTimer; }
    bool FilterAnimation(int& nAnimation, bool bBlend);
    float GetAttackInterval();
    void SetKnockdownTimer(float flSeconds) { m_flKnockdownTimer = flSeconds; }
    DWORD GetMoveMode() const { return m_dwMoveMode; }
    void SetInMelee(bool bValue) { m_fInMelee = bValue; }
    bool IsInMelee() const { return m_fInMelee; }
    void SetEngaged(bool bValue) { m_fEngaged = bValue; }
    bool IsEngaged() const { return m_fEngaged; }
    void SetWaitAccumulator(float flSeconds) { m_flWaitAccumulator = flSeconds; }
    void SetCatchingUp(bool bValue) { m_fCatchingUp = bValue; }
    float GetPersonalRandom() const { return m_flPersonalRandom; }
    DWORD GetBlockCount() const { return m_nBlockCount; }
    void SetStateColour(BYTE nRed, BYTE nGreen, BYTE nBlue, float fAlpha, bool bKeep);
    const float* GetStateColour() const { return m_StateColour; }

    // Melee: the fight step of a unit of a fighting form, its target choice within the limits
    // on attackers, the timed blow through the attack animation and the blow's consequences.
    void FightStep(float flDt, bool bFirstCall);
    // Bracket a form's pass of its soldiers' fight steps. Within one no form's distances are
    // refreshed, so the searches keep the distances to the other forms they read until it ends.
    static void BeginFightPass();
    static void EndFightPass();
    void MeleeStep(float flDt);
    void Attack(CUnitEnemy* pRecord);
    void MeleeHit(CUnitEnemy* pRecord);
    // The hit moment of the attack animation; the context is the blow's damage event record.
    static void OnAttackAnimationHit(IRenderUnit* pRenderUnit, void* pContext);
    bool TakeEnemy(float flSearchSq, float& flReach, const VECTOR* pPosition, bool bFromSelf);
    bool SearchEnemyForms(CUnitEnemy& found, const VECTOR& vPosition, float& flDistanceSq, float flReach,
                          bool bFromSelf);
    bool FindTargetInForm(CUnitEnemy& found, const CFormEnemy* pFormEnemy, const VECTOR& vPosition,
                          float& flDistanceSq, float flReach, bool bFromSelf);
    bool IsTargetFull(const CUnitEnemy& target, int nLivingUnits) const;
    // The injury this charging unit takes when it tramples the unit.
    int GetTrampleInjury(const CUnit* pTrampled) const;
    float GetAttackTimer() const { return m_flAttackTimer; }
    void SetAttackTimer(float flSeconds) { m_flAttackTimer = flSeconds; }
    float GetIdleTime() const { return m_flIdleTime; }

    // The move step: the unit walks to its target (its formation place) through the crowd.
    void UnitMoveStep(float flDt);
    bool IsAtTarget(const VECTOR& vPoint, bool bRefilling, bool bGivingWay) const;
    // The same test for a point at a ground distance already measured.
    bool IsAtTargetDistance(float flDistance, bool bRefilling, bool bGivingWay) const;
    void SetGivingWay(bool bGivingWay, CUnit* pUnit);
    CUnit* GetGivingWayTo() const { return m_fGoingToSlot ? m_pFollowedUnit : nullptr; }
    // False only when no unit follows this one, so none gives way to it; true for every unit
    // another follows (and for one at the address of a unit that went while followed).
    bool MayHaveFollowers() const;
    void SetSideStep(bool bSideStep, const VECTOR& vSideStep);
    // A block by another unit: trampled, pushed aside or pushed through; true when the unit may
    // go on (bBlocked then cleared).
    bool ResolveBlock(bool& bBlocked, float flDt, CUnit* pBlocker);
    // Makes the other unit give way, pushing on along a chain of at most three units.
    bool PushAside(float flDt, float flSpeed, CUnit* pOther, int nDepth);
    // The recent headings: a step against them is not taken.
    void RecordHeading(const VECTOR& vStep);
    bool IsHeadingSteady(const VECTOR& vStep) const;
    bool IsSideStepping() const { return m_fSideStep; }
    float GetDetourLeft() const { return m_flDetourLeft; }
    bool IsInPlace() const { return m_fInPlace; }
    void SetInPlace(bool bInPlace) { m_fInPlace = bInPlace; }
    bool IsCatchingUp() const { return m_fCatchingUp; }
    bool IsMoving() const { return m_fMoving; }
    bool IsBlocked() const { return m_fBlocked; }
    void SetBlocked(bool bBlocked) { m_fBlocked = bBlocked; }
    float GetWaitAccumulator() const { return m_flWaitAccumulator; }
    float GetWaitTimer() const { return m_flWaitTimer; }
    const CKeptHeadings& GetHeadings() const { return m_Floats; }
    const AMap<CUnit*, DWORD>& GetTrampleTimes() const { return m_TrampleTimes; }
    float GetKnockdownTimer() const { return m_flKnockdownTimer; }
    bool IsTurnPending() const { return m_fTurnPending; }

    // The visual update: animation, facing, position and tilt of the render unit after the
    // simulation has moved the unit.
    void UpdateVisual(float flDt, bool bNudge);
    void SelectMoveAnimation(int& nKind) const;
    void SetFaceOutward(bool bOutward) { m_fFaceOutward = bOutward; }
    const VECTOR& GetLastPosition() const { return m_vLastPosition; }

    // Asks for the cache lines of the unit that a step's passes read first: its place, its
    // links and flags, its grid note and what the visual update reads.
    void PrefetchStepFields() const
    {
        PrefetchForRead(&m_Pos);
        PrefetchForRead(&m_pRenderUnit);
        PrefetchForRead(&m_PlaceGridNote.nSerial);
        PrefetchForRead(&m_vLastPosition);
    }
    // And for the kept headings' line of the record; read a few units after the step fields
    // were asked for, when the record's line is near.
    void PrefetchKeptHeadings() const { PrefetchForRead(&m_Floats); }
    // Asks for the line of the record that holds the render unit's address, all the render
    // units' pass reads of the unit.
    void PrefetchRenderUnitLink() const { PrefetchForRead(&m_pRenderUnit); }
    // And for the first two lines of a render unit, where a headless one keeps its timeline.
    static void PrefetchRenderUnit(const IRenderUnit* pRenderUnit)
    {
        PrefetchForRead(pRenderUnit);
        PrefetchForRead(reinterpret_cast<const char*>(pRenderUnit) + 64);
    }

    // The process-wide sphere mesh that marks living units: one reference per unit.
    static int GetSphereMeshReferences();
    static void ReleaseSphereMesh();

    // Members the form, the fight and the move step work on, grouped by the cache lines of
    // the record (it starts on a line): at large battles every soldier's record is fetched from
    // memory several times a step, once per line it touches. First what every pass reads of
    // every soldier, the fallen too: the render unit, the form, the index and the flags, then
    // the grid's note of a soldier without an entry.
    IRenderUnit* m_pRenderUnit = nullptr; // owned
    CForm* m_pForm = nullptr;             // the owning form; not owned
    int m_nUnitIndex = -1;

protected:
    // Beside the form: nearly every pass asks a soldier for both.
    bool m_fAlive = true;
    bool m_fInPlace = false;
    bool m_fMoving = false;
    bool m_fBlocked = false;

public:
    // Where the placement grid last found this unit's entry, with the entry's key and grid
    // index, valid for the grid of its serial until the entry is erased, or the key it found no
    // entry for, valid until the grid next makes one; only the grid reads and writes it. The
    // absence comes first: it is all a fallen soldier's pass reads.
    struct SPlaceGridNote
    {
        // The two keys' twelve bytes each fill a word with an index, so that the note holds no
        // padding and the record's next lines keep what the visual update reads.
        std::uint64_t nAbsentSerial = 0;
        SUnitFormPlayerIndex absentKey;
        int nIndex = -1;
        std::uint64_t nSerial = 0;
        void* pEntry = nullptr;
        SUnitFormPlayerIndex key;
        // The grid index last worked out for the unit's net cell, valid for the grid shape of
        // its serial: a unit that stays in its cell is placed without a division.
        mutable int nCellIndex = -1;
        mutable const void* pIndexedCell = nullptr;
        mutable std::uint64_t nCellSerial = 0;
    };
    SPlaceGridNote m_PlaceGridNote;

protected:
    static inline std::uint64_t s_nFormChanges = 0;
    static inline std::uint64_t s_nSlotChanges = 0;
    static inline std::uint64_t s_nGone = 0;
    static inline bool s_bFootprintSet = false;
    // The form arranges its soldiers: slots, in-place and moving-up marks, resting poses.
    friend class CForm;

    void SerializeSimpleMembers(CSLBuffer& buffer);
    void SerializeComplexMembers(CSLBuffer& buffer);
    void Die(int nValue, DWORD dwSebzesTipus, CUnit* pSebzoEgyseg, bool fKill);
    void RecreateRenderUnitAfterLoad();

    CUnit* m_pFollowedUnit = nullptr; // not owned
    // What the visual update reads of every standing soldier, and the move step before it
    // finds the soldier in place.
    VECTOR m_vLastPosition;
    // The angles of the heading and of the wanted facing at the last visual update: a soldier
    // who keeps them asks for the same ones again.
    CAtan2Memo m_HeadingAngle;
    CAtan2Memo m_WantedAngle;
    // The ground's height the last visual update read under the soldier, with the point's bits
    // and the net's ground serial: a rider's slope asks for the height there again next time.
    struct SVisualGround
    {
        std::uint32_t nSerial = 0; // no net's
        std::uint32_t nX = 0;
        std::uint32_t nY = 0;
        float fHeight = 0.0f;
    } m_VisualGround;
    float m_flKnockdownTimer = 0.0f;
    float m_flTimeSinceStep = 0.0f;
    DWORD m_dwMoveMode = 0;
    int m_nWeapon = 0;
    bool m_fFaceOutward = false;
    bool m_fTurnPending = false;
    bool m_fAccelerating = false;
    bool m_fGoingToSlot = false;
    float m_flWaitAccumulator = 0.0f;
    DWORD m_dwLastBlockTime = 0;
    // What the fight step reads of its own soldier and of the enemies it looks through: the
    // attackers, the slot, and the unit-type record, whose first fields (type, fighting kind,
    // hit points, radius) end the line.
    AArray<CUnit*> m_Attackers; // not owned

public:
    int m_nSlotIndex = -1;

protected:
    bool m_fCatchingUp = false;
    bool m_fInMelee = false;
    bool m_fEngaged = false;
    bool m_fStateColourSet = false;

public:
    CEgysegtulajdonsag m_Properties;

protected:
    // The step's own: the weapons and the enemy, the state colour, the fight's timers, the
    // acceleration; then the speed ring, the kept headings on a line of their own, the detour.
    SWeaponDesc* m_pWeapon[WEAPON_COUNT] = {nullptr, nullptr};
    CUnitEnemy* m_pEnemy = nullptr;
    float m_StateColour[4] = {};
    float m_flWaitTimer = 0.0f;
    float m_flPursuitTimer = 0.0f;
    float m_flIdleTime = 0.0f;
    float m_flAttackTimer = 0.0f;
    float m_flAccelFactor = 1.0f;
    float m_flAccelTime = 0.0f;
    // How many of the speed ring's newest values are alike (up to its size), and the value and
    // mean of the last ring found full of one value (none at first: no speed equals NaN).
    int m_nSpeedsAlike = 0;
    float m_flSteadySpeed = std::numeric_limits<float>::quiet_NaN();
    float m_flSteadySpeedMean = 0.0f;
    bool m_fSideStep = false;
    bool m_fDetourStep = false;
    // Whether the visual update found the pairs its two kept angles hold to want no turn (a tiny
    // one); every new pair either of them takes ends it. In the word the ring's alignment leaves.
    bool m_fNoTurnKept = false;
    CRing<float, 10> m_SpeedRing;
    CKeptHeadings m_Floats;
    float m_flDetourLeft = 0.0f;
    float m_flPersonalRandom = 0.0f;
    DWORD m_nBlockCount = 0;
    float m_flDetourTime = 0.0f;
    VECTOR m_vFixedDir;
    VECTOR m_vDetourPoint;
    VECTOR m_vSideStep;
    CRing<float, 10> m_SlopeRing;
    AMap<CUnit*, DWORD> m_TrampleTimes;

public:
    // IDs of the spells active on the unit, one entry per running spell.
    AArray<unsigned int> m_aActiveSpellIds;

protected:
    // What loads, deaths and mounted soldiers read.
    bool m_bHasSphereMesh = false;
    int m_nBattleXP = 0;
    AArray<SUnitFormPlayerIndex> m_AttackerIndices;
    SUnitFormPlayerIndex m_FollowedIndex;
    AMap<SUnitFormPlayerIndex, DWORD> m_PendingTrampleTimes;
    // The heading's turn and the place at the last contact update, with the bits of the
    // heading's angle the turn was taken from: a rider who keeps his heading asks for the same
    // turn's sine and cosine again. Before the first update the bits are a signalling NaN's,
    // which the simulation's atan2 never gives.
    struct SContactFrame
    {
        static constexpr std::uint32_t NO_TURN = 0x7fa00000u;
        float m_fCos = 0.0f;
        float m_fSin = 0.0f;
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        std::uint32_t m_nAngleBits = NO_TURN;
        bool IsSet() const { return m_nAngleBits != NO_TURN; }
    } m_ContactFrame;
    // Ahead of the footprints' array, in the word its alignment would leave empty.
    int m_nFootprintClass = 0;
    AArray<SUnitFootprint> m_aFootprints;

private:
    void RecordHeadingAngle(float flHeading, const SStepConstants& constants);
    bool IsHeadingAngleSteady(float flHeading, const SStepConstants& constants) const;
    // Both for one step of the move step, its heading found once: whether it was steady, then
    // recorded.
    bool RecordSteadyHeading(const VECTOR& vStep);
    // The pieces of the move step.
    struct SStep
    {
        bool bFree = false;
        bool bArrived = false;
        SPositionDir placement;
        CUnit* pBlocker = nullptr;
        float flDistance = -1.0f;
        // The place test's own answer for the placement, before the partners and the path check.
        bool bPlaceFree = false;
    };
    // A try straight on that a step may have made before its later ways. Made at every
    // catching-up step and mostly never tried, so only its flag is written until it is.
    struct SMaybeStep
    {
        SMaybeStep() {}
        bool bTried = false;
        union
        {
            SStep step;
        };
    };
    // The place test's answer for one point of this step, kept while nothing it reads is written.
    // Its other fields are read only when it is known, and written with the flag, so a step
    // that never asks writes the flag alone.
    struct SKnownPlace
    {
        bool bKnown = false;
        float x;
        float y;
        bool bFree;
        // The soldier the place test named, if any.
        CUnit* pBlocker;
    };
    // What one move step works with: the frame time, the target's point and distance, the
    // walking speed and the catching-up speed.
    struct SStepInput
    {
        float flDt = 0.0f;
        VECTOR vTarget;
        float flDistance = 0.0f;
        float flS1 = 0.0f;
        float flS2 = 0.0f;
        // The target's ground distance, measured before the step's first try.
        float flToTarget = 0.0f;
    };
    bool StepTowardsTarget(float flDt, float flToTarget, SPositionDir& placement, bool& bArrived);
    // The ways of a step, tried in turn: each answers true with the step it takes.
    bool StepRouted(const SStepInput& in, SPositionDir& placement, bool& bArrived);
    bool StepFirstTry(const SStepInput& in, SPositionDir& placement, bool& bArrived, SKnownPlace& known);
    bool StepCatchingUp(const SStepInput& in, SPositionDir& placement, bool& bArrived, SKnownPlace& known);
    bool StepThroughOthers(const SStepInput& in, SPositionDir& placement, bool& bArrived, SMaybeStep& known);
    bool StepOnSideStep(const SStepInput& in, SPositionDir& placement, bool& bArrived);
    bool StepOnOrAside(const SStepInput& in, SPositionDir& placement, bool& bArrived, const SMaybeStep& known,
                       SKnownPlace& place);
    bool StepAsideOfWidened(const SStepInput& in, SPositionDir& placement, bool& bArrived, bool& bBlocked,
                            bool& bDirectStep);
    bool StepByRouteSearch(const SStepInput& in, SPositionDir& placement, bool& bArrived, SKnownPlace& known);
    bool FindRouteStep(const SStepInput& in, SPositionDir& routed, bool& bRouteArrived, SKnownPlace& known);
    bool StepByDetour(const SStepInput& in, int nDetourSteps, SPositionDir& placement, const SKnownPlace& known);
    bool TestFirstStep(const VECTOR& vDirection, const SStepInput& in, SPositionDir& placement,
                       const SKnownPlace& known, CKeptBlocker& kept);
    VECTOR FindDetourDirection(const SStepInput& in, int nDetourSteps, SPositionDir& first, bool& bFound,
                               CKeptBlocker& kept);
    void ComputeStepSpeeds(float flDt, float& flS1, float& flS2);
    void PushAnimationSpeed(float flSpeed);
    float GetMeanAnimationSpeed();
    SStep TryStep(float flDt, const SPositionDir& goal, float flSpeed, float flLongest);
    // A step tried while the soldier is known to be away from his target: nothing is noted.
    SStep TryStepAwayFromTarget(float flDt, const SPositionDir& goal, float flSpeed, float flLongest);
    // The same try when the goal's ground distance from the soldier is already measured.
    SStep TryStepAtDistance(float flDt, const SPositionDir& goal, float flSpeed, float flLongest,
                            float flToGoal);
    // Its body, in place where the catching-up step tries straight on.
    SStep StepAtDistance(float flDt, const SPositionDir& goal, float flSpeed, float flLongest, float flToGoal);
    void NoteStepInPlace(const SStep& step);
    bool TestDirection(const VECTOR& vDirection, int nSteps, float flSpeed, float flDt, SPositionDir& placement,
                       CKeptBlocker& kept);
    bool IsPlaceFree(float x, float y, CUnit** ppBlocker, float* pflDistance);
    // A place test of a detour search: answered by the search's kept blocker where it can be,
    // and keeping the blocker of a full test.
    bool IsPlaceFreeInSearch(float x, float y, CKeptBlocker& kept);
    // The same for a place the kept blockers are known not to block: the full test alone.
    bool IsPlaceFreeInFullTest(float x, float y, CKeptBlocker& kept);
    // Every write of the followed unit, so that its followers are counted.
    void FollowUnit(CUnit* pUnit);
    bool CountFreeSteps(float dx, float dy, float flLongest, int& nCount);
    bool IsObstacleAhead(float dx, float dy, float flLongest) const;
    bool SlideAlongEdge(float flDt, float flSpeed, bool& bBlocked, SPositionDir& placement, bool& bArrived);
    bool CanTrample(const CUnit* pBlocker) const;
    bool TryGiveWay(float flDt, float flSpeed, CUnit* pOther, int nDepth);
    void KnockAway(CUnit* pVictim);
    CUnit* FindUnitInPath(const VECTOR& vStep);
    bool IsTargetAlongHeadings() const;
    VECTOR GetSideVector() const;
    VECTOR GetFormationPlace() const;
    bool IsNearUnitObstacle() const;
    void Arrive(bool bResetWait);

public:
    // The record the unit was made from: read when it is made, reset or loaded, never in a
    // step, so it lies behind the fields every step reads.
    CEgysegtulajdonsag m_BaseProperties;

private:
    // Only a mounted unit has contact geometry: its rows follow from its own radius and reach at
    // the last contact update and the enemy type's radius, so they are worked out when read
    // rather than kept, row by row, for every soldier.
    struct SContactReach
    {
        float m_fRadius = 0.0f;
        float m_fReach = 0.0f;
        bool m_bSet = false;
    } m_ContactReach;
    // The attack seconds after the ground and weather chains, read every fight step and rarely
    // changed: kept with the bits of the weapon's interval they came from (+0's without a
    // weapon) and the packed chain inputs (0: none kept), in the record's last free bytes.
    struct SAttackSecondsMemo
    {
        unsigned int m_nIntervalBits = 0;
        int m_nChained = 0;
        unsigned int m_nInputs = 0;
    } m_AttackSecondsMemo;

    float VisualGroundHeight(float x, float y, float flFallback);
    static float LastVisualGroundHeight(const SVisualGround& last, float x, float y, float flFallback);
    int ChainAttackSeconds(int nSeconds);
};

// The XY distance from the unit to a point.
float GetUnitDistance2D(const CUnit* pUnit, const VECTOR& vPoint);
