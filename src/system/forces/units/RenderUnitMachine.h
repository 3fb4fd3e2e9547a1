#pragma once
// CRenderUnitMachine: the animation machine of a soldier's render unit, and the whole render
// unit of a battle without a scene. It keeps the animation timeline that the battle depends on
// (what plays and which variant, its priority class, the queue of waiting animations, one-shots
// fitted to a duration, the hit moment that fires the callback, the idle fidgets and the
// sit/lie changes) and nothing visual. Time comes only from Update's frame time, so a run gives
// the same frames on every machine. Lengths and event times come from the animation table; a
// unit type on model files draws its size, variants and idle timers from the simulation's
// channel, one on the built-in rows draws nothing and plays variant 0 without fidgets.

#include "system/forces/units/AnimationTable.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/stream/IndexRecords.h"

#include <cstdint>
#include <memory>

// One row of the built-in timeline table (resources/animations/HeadlessAnimations.inc).
struct SHeadlessAnimation
{
    ANIMTYPE eType;
    const char* pszName;
    unsigned int uLengthMs;
    unsigned int uHitMs; // 0: no hit moment
};

// The row of a type; null for a type without an animation.
const SHeadlessAnimation* FindHeadlessAnimation(ANIMTYPE eType);
// The class a type belongs to.
EAnimationClass GetAnimationClassOf(ANIMTYPE eType);

class CRenderUnitMachine : public IRenderUnit
{
public:
    static constexpr int QUEUE_CAPACITY = 9;
    static constexpr float IDLE_TIMER_START = 30000.0f;

    // Flags 2 draws each component of the size between the two bounds; without it the size is
    // (1, 1, 1). The height scale multiplies the size's z.
    explicit CRenderUnitMachine(CUnit* pOwner = nullptr, unsigned int nFlags = 0, float fHeightScale = 1.0f,
                                 const VECTOR* pMinScale = nullptr, const VECTOR* pMaxScale = nullptr);
    ~CRenderUnitMachine() override;

    CRenderUnitMachine(const CRenderUnitMachine&) = delete;
    CRenderUnitMachine& operator=(const CRenderUnitMachine&) = delete;

    void SetUnit(CUnit* pUnit) override { m_pUnit = pUnit; }
    CUnit* GetUnit() const override { return m_pUnit; }

    // The machine keeps what the forces hand it; only the picture raises and offsets the model.
    void SetPosition(const VECTOR& p, bool bHeightFromNet, bool bRaw, bool bForce) override;
    bool SetDirection(const VECTOR& vDirection) override;
    // The three calls' stores and answer, made in place.
    bool PlaceAndFace(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing) override;
    void SetPlacement(const VECTOR& vAngles, const VECTOR& vPosition) override;
    float GetYaw() const override;
    const SPositionDir& GetPlacement() const { return m_Placement; }

    // Final, so that the forced request's plain case calls it directly.
    void PlayAnimation(ANIMTYPE eType) final;
    void PlayAnimationOnce(ANIMTYPE eType, bool bForce, unsigned int uDurationMs) override;
    void PlayAnimationWithCallback(ANIMTYPE eType, PFN_ANIMATIONEVENT pfnCallback, void* pContext, bool bOwnsContext,
                                   bool bForce, unsigned int uDurationMs) override;
    void ChangeAnimation(ANIMTYPE eType, bool bHoldLastFrame, unsigned int uDurationMs) override;
    void ForceAnimation(ANIMTYPE eType) override;
    void SetAnimationSpeed(float fFactor) override;
    // Drops what is queued and plays the type once with the callback (a catapult's hit); an
    // owned context that is not taken is deleted at once.
    void InterruptWithAnimation(ANIMTYPE eType, PFN_ANIMATIONEVENT pfnCallback, void* pContext, bool bOwnsContext);
    // Keyframe playback and movies: the variant of the type at the time, the queue dropped.
    void SetAnimation(ANIMTYPE eType, int nVariant, unsigned int uTime);
    // The animation of the unit type's flat list; type and time stay.
    void SetAnimationByIndex(int nIndex);
    void EnableAnimations(bool bEnable)
    {
        m_bAnimationsEnabled = bEnable;
        ForgetQuietRequests();
    }
    void SetNoIdleFidget(bool bNoFidget) { m_bNoIdleFidget = bNoFidget; }
    void ResetAnimationState();

    ANIMTYPE GetAnimationType() const override { return m_eCurType; }
    EAnimationClass GetAnimationClass() const override { return m_eClass; }
    // Here, so that a caller's one class folds the test to that class's own comparisons.
    bool IsInAnimationClass(EAnimationClass eClass, bool bIncludeQueued) const final
    {
        return m_eClass == eClass || IsTypeOfClass(m_eCurType, eClass) || (bIncludeQueued && IsQueuedOfClass(eClass));
    }
    unsigned int GetRemainingAnimationMs() const override;
    unsigned int GetAnimationDurationMs(ANIMTYPE eType) override;
    bool IsFinished() const override { return m_bFinished; }
    bool IsVisible() const override { return false; }
    // The machine has no picture: visibility, the update range and the ragdoll pose are the
    // scene's.
    void UpdateVisibility() override {}
    void SetAlwaysUpdate(bool) override {}
    void PoseForRagdoll() override {}
    float GetAnimationSpeed() const { return m_fAnimSpeed; }
    bool IsPlayingOnce() const { return m_bPlayingOnce; }
    // The speed a one-shot fitted to a duration gives back at its end; below 0 for none.
    float GetSavedSpeed() const { return m_fSavedSpeed; }
    unsigned int GetAnimationTime() const { return m_uAnimTime; }
    unsigned int GetEventTime() const { return m_uEventTime; }
    int GetVariantIndex() const { return m_nVariant; }
    int GetQueuedCount() const { return m_nQueued; }
    const VECTOR& GetScale() const { return m_vScale; }
    float GetFidgetTimer() const { return m_fFidgetTimer; }
    float GetRestTimer() const { return m_fRestTimer; }
    const CUnitAnimations& GetAnimations() const { return *m_pAnimations; }

    // Throws the soldier's body when he has one and the battle lets bodies fly.
    void ApplyImpulse(const VECTOR& vDirection, float fStrength) override;
    // The last impulse applied, normalised and scaled.
    const VECTOR& GetLastImpulse() const { return m_vLastImpulse; }
    IPhysicsRenderUnit* GetPhysicsRenderUnit() override { return m_pBody.get(); }

    // The animation pass also puts the soldier's body where he stands.
    void Update(DWORD dwFrameMs, bool bAnimationPass) override;
    // Counts every render unit made and every one that left its rest: a kept list of the awake
    // render units misses none while the count stands.
    static std::uint64_t GetWakeCount() { return s_nWakes; }

    void Serialize(CSLBuffer& buffer) override;
    void RelinkAfterLoad() override;

protected:
    // At rest once the timeline has ended, without a body, and while the derived render unit
    // has no movement pass; called again by one that gains a movement pass.
    void RefreshRest();
    // For a derived render unit whose placement calls are the machine's own while it has no
    // picture: they are then made in place.
    void KeepPlacementInPlace(bool bInPlace) { m_pPlainPlacement = bInPlace ? &m_Placement : nullptr; }

private:
    // Ten of these in every soldier's render unit: the flags share the record's last word.
    struct SEntry
    {
        PFN_ANIMATIONEVENT pfnCallback = nullptr;
        void* pContext = nullptr;
        ANIMTYPE eType = ANIM_IDLE;
        unsigned int uDurationMs = 0;
        int nVariant = -1; // Attack Idle's variant closest to the duration; -1: any
        // A loaded blow waits for the whole battle before its target becomes a pointer.
        SUnitFormPlayerIndex blowTarget;
        bool bBlowPending = false;
        bool bOnce = false;
        bool bOwnsContext = false;
        bool bFired = false;
        bool bFirstVariant = false; // a loop of variant 0 rather than a drawn one
    };
    struct SRequest
    {
        ANIMTYPE eType = ANIM_IDLE;
        bool bOnce = false;
        bool bForce = false;
        PFN_ANIMATIONEVENT pfnCallback = nullptr;
        void* pContext = nullptr;
        bool bOwnsContext = false;
        unsigned int uDurationMs = 0;
    };
    enum EQueueStatus
    {
        QUEUE_TAKEN = 0,
        QUEUE_WAS_EMPTY = 1,
        QUEUE_JUST_EMPTIED = 2
    };

    // The types a class lists besides its own running class (the others compare the class
    // alone).
    static bool IsTypeOfClass(ANIMTYPE eType, int nClass)
    {
        switch (nClass)
        {
        case AC_IDLE:
            return eType == ANIM_IDLE;
        case AC_RESTING:
            return eType >= ANIM_LAYING && eType <= ANIM_SITTING_DOWN;
        case AC_CHEERING:
            return eType == ANIM_WIN || eType == ANIM_ATTACK_WARM;
        case AC_MOVING:
            return eType == ANIM_WALK || eType == ANIM_RUN;
        case AC_FIGHTING:
            return eType == ANIM_ATTACK || eType == ANIM_SIEGE_START || eType == ANIM_SIEGE ||
                   eType == ANIM_SIEGE_END || eType == 10;
        default:
            return false;
        }
    }
    bool IsQueuedOfClass(EAnimationClass eClass) const;
    bool HasAnimation(ANIMTYPE eType) const { return m_pAnimations->GetVariantCount(eType) > 0; }
    bool MakesIdleDraws() const;
    float DrawIdleTimer();
    int DrawVariant(ANIMTYPE eType);
    int ClosestVariant(ANIMTYPE eType, unsigned int uDurationMs) const;
    ANIMTYPE Resolve(ANIMTYPE eType) const;
    // A type found to resolve to the one shown, after the kept pair missed: kept as the pair.
    void KeepPlaying(ANIMTYPE eType);
    // Whether a plain request resolved to the type, with the queue full, changes nothing: every
    // case but Idle's, Siege's, Let's and Camp's only pushes (the queue refuses) or returns.
    static bool IsRefusedWhole(ANIMTYPE eResolved)
    {
        return eResolved != ANIM_IDLE && eResolved != ANIM_SIEGE && eResolved != ANIM_LET && eResolved != ANIM_CAMP;
    }
    // Every write of what a quiet forced request depends on (the enabled flag, the one-shot
    // flag, the type shown and the kept pair) forgets the quiet types; a quiet plain request
    // depends on all of them but the one-shot flag, and one found at a full queue on the
    // queue's count too, whose every fall forgets them.
    void ForgetQuietRequests()
    {
        m_nQuietForce = -1;
        m_nQuietPlain = -1;
    }
    // Every write of the running class, so that the waiting flag follows it.
    void SetClass(EAnimationClass eClass)
    {
        m_eClass = eClass;
        m_bKnownWaiting = eClass == AC_WAITING;
    }
    // The forced request's case that drops the queue; kept out of the plain case's path.
    [[gnu::noinline]] void ForceNow(ANIMTYPE eType);
    void Request(const SRequest& request);
    bool Push(ANIMTYPE eType, bool bOnce, unsigned int uDurationMs = 0, const SRequest* pOwnRequest = nullptr,
              bool bFirstVariant = false, int nVariant = -1);
    void PushStep(ANIMTYPE eType, unsigned int uDurationMs, int nVariant = -1);
    void PushGettingUp(unsigned int uDurationMs, int nVariant);
    bool HoldsContext(const void* pContext) const;
    void RequestWithContext(const SRequest& request);
    void DrawScale(unsigned int nFlags, const VECTOR* pMinScale, const VECTOR* pMaxScale);
    void IdleBehaviour(float fTicks);
    void RestBehaviour(float fTicks);
    EQueueStatus Pop(SEntry& entry);
    void ClearQueue();
    void StartNextAnimation();
    void StartAnimationOnce(ANIMTYPE eType, bool bInterruptible, bool bHold, unsigned int uDurationMs);
    void StartLoop(ANIMTYPE eType, bool bFirstVariant);
    void MakeCurrent(ANIMTYPE eType, const SAnimationVariant* pAnimation, int nVariant);
    // The animation pass of a render unit with a body: the frame, then the body follows.
    [[gnu::noinline]] void UpdateWithBody(DWORD dwFrameMs);
    // Part of both updates, so that the headless one makes no call but its last and keeps no
    // stack frame.
    [[gnu::always_inline]] inline void Advance(DWORD dwFrameMs);
    // The idle and resting classes' frame on model files: their draws, then the frame's end.
    // Out of line, so that the other frames need no stack frame of their own.
    [[gnu::noinline]] void AdvanceIdleClass(float fTicks);
    // The frame's time added; the rest of the frame only where it may change something.
    [[gnu::always_inline]] inline void EndFrame(float fTicks);
    // The rest of a frame that may fire, end or change the animation; kept out of the frame's
    // common path, which then saves no registers.
    [[gnu::noinline]] void FinishFrame();
    bool IsHitMomentDue() const
    {
        return m_CurrentEntry.pfnCallback && m_uEventTime != 0 && !m_CurrentEntry.bFired &&
               m_uAnimTime >= m_uEventTime;
    }
    void FireHitMoment();
    static void ReleaseContext(SEntry& entry);
    bool WritesGainedState() const;
    const SAnimationVariant* CurrentVariant() const;
    void StoreTimeline(CSLBuffer& buffer) const;
    void LoadTimeline(CSLBuffer& buffer);
    void StoreGainedState(CSLBuffer& buffer) const;
    void LoadGainedState(CSLBuffer& buffer);
    static void StoreEntry(CSLBuffer& buffer, const SEntry& entry);
    static void LoadEntry(CSLBuffer& buffer, SEntry& entry);
    void RelinkEntry(SEntry& entry);

    void FollowWithBody();
    void SetFinished(bool bFinished);

    static inline std::uint64_t s_nWakes = 0;

    CUnit* m_pUnit = nullptr; // not owned
    std::unique_ptr<IPhysicsRenderUnit> m_pBody; // none where the battle has no bodies
    SPositionDir m_Placement;
    VECTOR m_vLastImpulse;

    std::shared_ptr<const CUnitAnimations> m_pAnimations; // the unit type's, taken when made
    VECTOR m_vScale;

    const SAnimationVariant* m_pCurAnim = nullptr;
    ANIMTYPE m_eCurType = ANIM_IDLE;
    ANIMTYPE m_eBaseType = ANIM_IDLE;
    ANIMTYPE m_eLastOnceType = ANIM_IDLE;
    EAnimationClass m_eClass = AC_IDLE;
    unsigned int m_uAnimTime = 0;   // ticks
    unsigned int m_uAnimLength = 0; // ticks
    unsigned int m_uEventTime = 0;  // ticks; 0 for none
    float m_fAnimSpeed = 1.0f;
    float m_fSavedSpeed = -1.0f;
    bool m_bPlayingOnce = false;
    bool m_bFinished = false;
    bool m_bHoldLastFrame = false;
    bool m_bInterruptible = true;
    bool m_bAnimationsEnabled = true;
    bool m_bNoIdleFidget = false;
    int m_nVariant = 0;
    float m_fFidgetTimer = IDLE_TIMER_START; // ticks
    float m_fRestTimer = IDLE_TIMER_START;   // ticks

    // What every frame's step reads sits together ahead of the queue's entries, which it
    // reads only when something is queued.
    int m_nQueued = 0;
    EQueueStatus m_eQueueStatus = QUEUE_WAS_EMPTY;
    bool m_bEntryStarted = true;
    // A plain request found playing already and the type it found: the resolution reads only
    // the type shown and the unit type's animations, which the render unit keeps, so the same
    // request while the same type plays is that type again. Idle resolves to itself.
    signed char m_nKeptRequest = ANIM_IDLE;
    signed char m_nKeptPlaying = ANIM_IDLE;
    SEntry m_CurrentEntry;
    // A push past the capacity is refused, so no entry lies beyond it.
    SEntry m_aQueue[QUEUE_CAPACITY];
};
