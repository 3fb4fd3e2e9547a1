#pragma once
// CHeadlessRenderUnit: the render unit of a battle without a scene. It keeps the animation
// timeline that the battle depends on (what plays, its priority class, the queue of waiting
// animations, one-shots fitted to a duration, the hit moment that fires the callback) and
// nothing visual. Time comes only from Update's frame time, so a run gives the same frames on
// every machine; it never reads a clock and never draws a random number (every animation has
// one variant and there are no idle fidgets).

#include "system/forces/units/RenderUnit.h"
#include "system/foundation/stream/IndexRecords.h"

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

class CHeadlessRenderUnit : public IRenderUnit
{
public:
    static constexpr int QUEUE_CAPACITY = 9;

    // Flags 2 draws each component of the size between the two bounds; without it the size is
    // (1, 1, 1). The height scale multiplies the size's z.
    explicit CHeadlessRenderUnit(CUnit* pOwner = nullptr, unsigned int nFlags = 0, float fHeightScale = 1.0f,
                                 const VECTOR* pMinScale = nullptr, const VECTOR* pMaxScale = nullptr);
    ~CHeadlessRenderUnit() override;

    CHeadlessRenderUnit(const CHeadlessRenderUnit&) = delete;
    CHeadlessRenderUnit& operator=(const CHeadlessRenderUnit&) = delete;

    void SetUnit(CUnit* pUnit) override { m_pUnit = pUnit; }
    CUnit* GetUnit() const override { return m_pUnit; }

    // The machine keeps what the forces hand it; only the picture raises and offsets the model.
    void SetPosition(const VECTOR& p, bool bHeightFromNet, bool bRaw, bool bForce) override;
    bool SetDirection(const VECTOR& vDirection) override;
    void SetPlacement(const VECTOR& vAngles, const VECTOR& vPosition) override;
    float GetYaw() const override;
    const SPositionDir& GetPlacement() const { return m_Placement; }

    void PlayAnimation(ANIMTYPE eType) override;
    void PlayAnimationOnce(ANIMTYPE eType, bool bForce, unsigned int uDurationMs) override;
    void PlayAnimationWithCallback(ANIMTYPE eType, PFN_ANIMATIONEVENT pfnCallback, void* pContext, bool bOwnsContext,
                                   bool bForce, unsigned int uDurationMs) override;
    void ChangeAnimation(ANIMTYPE eType, bool bHoldLastFrame, unsigned int uDurationMs) override;
    void ForceAnimation(ANIMTYPE eType) override;
    void SetAnimationSpeed(float fFactor) override;

    ANIMTYPE GetAnimationType() const override { return m_eCurType; }
    EAnimationClass GetAnimationClass() const override { return m_eClass; }
    bool IsInAnimationClass(EAnimationClass eClass, bool bIncludeQueued) const override;
    unsigned int GetRemainingAnimationMs() const override;
    unsigned int GetAnimationDurationMs(ANIMTYPE eType) const override;
    bool IsFinished() const override { return m_bFinished; }
    bool IsVisible() const override { return false; }
    // The machine has no picture: visibility, the update range and the ragdoll pose are the
    // scene's.
    void UpdateVisibility() override {}
    void SetAlwaysUpdate(bool) override {}
    void PoseForRagdoll() override {}
    float GetAnimationSpeed() const { return m_fAnimSpeed; }
    unsigned int GetAnimationTime() const { return m_uAnimTime; }
    int GetQueuedCount() const { return m_nQueued; }

    // Throws the soldier's body when he has one and the battle lets bodies fly.
    void ApplyImpulse(const VECTOR& vDirection, float fStrength) override;
    // The last impulse applied, normalised and scaled.
    const VECTOR& GetLastImpulse() const { return m_vLastImpulse; }
    IPhysicsRenderUnit* GetPhysicsRenderUnit() override { return m_pBody.get(); }

    // The animation pass also puts the soldier's body where he stands.
    void Update(DWORD dwFrameMs, bool bAnimationPass) override;
    // Headless there is no model to follow the body.
    bool HasMovementPass() const override { return false; }

    void Serialize(CSLBuffer& buffer) override;
    void RelinkAfterLoad() override;

private:
    struct SEntry
    {
        ANIMTYPE eType = ANIM_IDLE;
        bool bOnce = false;
        PFN_ANIMATIONEVENT pfnCallback = nullptr;
        void* pContext = nullptr;
        bool bOwnsContext = false;
        bool bFired = false;
        unsigned int uDurationMs = 0;
        // A loaded blow waits for the whole battle before its target becomes a pointer.
        bool bBlowPending = false;
        SUnitFormPlayerIndex blowTarget;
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

    ANIMTYPE Resolve(ANIMTYPE eType) const;
    void Request(const SRequest& request);
    bool Push(ANIMTYPE eType, bool bOnce, const SRequest* pOwnRequest = nullptr);
    EQueueStatus Pop(SEntry& entry);
    void ClearQueue();
    void StartNextAnimation();
    void StartAnimationOnce(ANIMTYPE eType, bool bInterruptible, bool bHold, unsigned int uDurationMs);
    void StartLoop(ANIMTYPE eType);
    void MakeCurrent(ANIMTYPE eType, const SHeadlessAnimation* pAnimation);
    void Advance(DWORD dwFrameMs);
    void FireHitMoment();
    static void ReleaseContext(SEntry& entry);
    void StoreTimeline(CSLBuffer& buffer) const;
    void LoadTimeline(CSLBuffer& buffer);
    static void StoreEntry(CSLBuffer& buffer, const SEntry& entry);
    static void LoadEntry(CSLBuffer& buffer, SEntry& entry);
    void RelinkEntry(SEntry& entry);

    void FollowWithBody();

    CUnit* m_pUnit = nullptr; // not owned
    std::unique_ptr<IPhysicsRenderUnit> m_pBody; // none where the battle has no bodies
    SPositionDir m_Placement;
    VECTOR m_vLastImpulse;

    const SHeadlessAnimation* m_pCurAnim = nullptr;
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

    // What every frame's step reads sits together ahead of the queue's entries, which it
    // reads only when something is queued.
    int m_nQueued = 0;
    EQueueStatus m_eQueueStatus = QUEUE_WAS_EMPTY;
    bool m_bEntryStarted = true;
    SEntry m_CurrentEntry;
    SEntry m_aQueue[QUEUE_CAPACITY + 1];
};
