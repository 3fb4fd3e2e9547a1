#include "system/forces/units/RenderUnitMachine.h"

#include "physics/PhysicsPresentation.h"

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitDamageEventInfo.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr SHeadlessAnimation kAnimations[] = {
#define HEADLESS_ANIMATION(type, name, length, hit) {type, name, length, hit},
#include "resources/animations/HeadlessAnimations.inc"
#undef HEADLESS_ANIMATION
};

bool IsBaseType(ANIMTYPE eType)
{
    switch (eType)
    {
    case ANIM_IDLE:
    case ANIM_WALK:
    case ANIM_RUN:
    case 34:
    case ANIM_WALK_UNDER_FIRE:
    case ANIM_RUN_UNDER_FIRE:
    case ANIM_ATTACK_WALK:
    case ANIM_ATTACK_RUN:
        return true;
    default:
        return false;
    }
}

// The layout follows the core's save version: the current one while a battle is saved, the
// stored one while it is read.
int SaveVersion()
{
    return gpCore ? gpCore->GetSaveVersion() : ICoreServices::SAVE_VERSION;
}

// The row of each type by its number, the table's first row of a type where it has several.
// Every request asks for a row, so the table is looked up directly rather than searched.
struct SAnimationIndex
{
    const SHeadlessAnimation* apRows[ANIM_TYPE_COUNT] = {};
    constexpr SAnimationIndex()
    {
        for (const SHeadlessAnimation& row : kAnimations)
            if (row.eType >= 0 && row.eType < ANIM_TYPE_COUNT && !apRows[row.eType])
                apRows[row.eType] = &row;
    }
};
constexpr SAnimationIndex kAnimationIndex;
// An animation runs at most this many times its own speed; a frame's ticks stay within range.
constexpr float MAX_LOADED_SPEED = 10000.0f;
// A loaded variant, timer or size beyond these is a damaged save.
constexpr int MAX_LOADED_VARIANT = 1 << 16;
constexpr float MAX_LOADED_TIMER = 1.0e9f;
constexpr float MAX_LOADED_SCALE = 1000.0f;
// An idle timer restarts 20 to 40 seconds ahead, in ticks.
constexpr float IDLE_TIMER_RANGE = 100000.0f;
constexpr unsigned int RANDOM_SCALE_FLAG = 2;
const char* const RANDOM_SOURCE = "RenderUnit";

int DrawInt(int n, int nLine)
{
    return CRandomGenerator::GetInstance().RandInt(RANDOM_SIMULATION, n, RANDOM_SOURCE, nLine);
}

float DrawFloat(float x, int nLine)
{
    return CRandomGenerator::GetInstance().RandFloat(RANDOM_SIMULATION, x, RANDOM_SOURCE, nLine);
}

bool IsNetworkGame() { return gpGameShell && gpGameShell->IsNetworkGame(); }

// One is the only float equal to one, so its bits ask the same in one integer compare, with no
// unordered case.
bool IsExactlyOne(float f)
{
    return std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(1.0f);
}
} // namespace

const SHeadlessAnimation* FindHeadlessAnimation(ANIMTYPE eType)
{
    if (eType >= 0 && eType < ANIM_TYPE_COUNT)
        return kAnimationIndex.apRows[eType];
    for (const SHeadlessAnimation& row : kAnimations)
        if (row.eType == eType)
            return &row;
    return nullptr;
}

EAnimationClass GetAnimationClassOf(ANIMTYPE eType)
{
    switch (eType)
    {
    case ANIM_IDLE:
        return AC_IDLE;
    case ANIM_ATTACK_IDLE:
    case 34:
    case ANIM_SHOOT_IDLE:
        return AC_WAITING;
    case ANIM_LAYING:
    case ANIM_LAYING_DOWN:
    case ANIM_SITTING_UP:
    case ANIM_SITTING:
    case ANIM_SITTING_DOWN:
        return AC_RESTING;
    case ANIM_WIN:
    case ANIM_ATTACK_WARM:
        return AC_CHEERING;
    case ANIM_LET_START:
    case ANIM_LET:
    case ANIM_LET_END:
        return AC_LET;
    case ANIM_WALK:
    case ANIM_RUN:
    case 21:
    case 26:
    case ANIM_WALK_UNDER_FIRE:
    case ANIM_RUN_UNDER_FIRE:
    case ANIM_ATTACK_WALK:
    case ANIM_ATTACK_RUN:
        return AC_MOVING;
    case ANIM_ATTACK:
    case ANIM_SIEGE_START:
    case ANIM_SIEGE:
    case ANIM_SIEGE_END:
    case ANIM_SHOOT:
        return AC_FIGHTING;
    case ANIM_DEATH:
        return AC_DYING;
    default:
        return AC_OTHER;
    }
}

CRenderUnitMachine::CRenderUnitMachine(CUnit* pOwner, unsigned int nFlags, float fHeightScale,
                                         const VECTOR* pMinScale, const VECTOR* pMaxScale)
    : m_pUnit(pOwner), m_pBody(CreateUnitBody(pOwner)),
      m_pAnimations(CAnimationTable::GetInstance().Find(pOwner ? static_cast<int>(pOwner->m_Properties.m_eType) : -1)),
      m_vScale(1.0f, 1.0f, 1.0f)
{
    ++s_nWakes;
    // Headless there is no model to follow the body.
    m_bMovementPass = false;
    DrawScale(nFlags, pMinScale, pMaxScale);
    m_vScale.z *= fHeightScale;
    ResetAnimationState();
}

// The size is drawn on the simulation's channel, so every peer and every replay makes its
// soldiers alike; a type on the built-in rows keeps (1, 1, 1).
void CRenderUnitMachine::DrawScale(unsigned int nFlags, const VECTOR* pMinScale, const VECTOR* pMaxScale)
{
    if (!(nFlags & RANDOM_SCALE_FLAG) || !pMinScale || !pMaxScale || !m_pAnimations->IsFromModelFiles())
        return;
    m_vScale.x = pMinScale->x + DrawFloat(pMaxScale->x - pMinScale->x, __LINE__);
    m_vScale.y = pMinScale->y + DrawFloat(pMaxScale->y - pMinScale->y, __LINE__);
    m_vScale.z = pMinScale->z + DrawFloat(pMaxScale->z - pMinScale->z, __LINE__);
}

void CRenderUnitMachine::ResetAnimationState()
{
    ReleaseContext(m_CurrentEntry);
    m_CurrentEntry = SEntry();
    m_fFidgetTimer = IDLE_TIMER_START;
    m_fRestTimer = IDLE_TIMER_START;
    m_fAnimSpeed = 1.0f;
    m_fSavedSpeed = -1.0f;
    m_eCurType = ANIM_IDLE;
    m_eBaseType = ANIM_IDLE;
    m_eLastOnceType = ANIM_IDLE;
    SetClass(AC_IDLE);
    m_bPlayingOnce = false;
    SetFinished(false);
    m_bHoldLastFrame = false;
    m_bInterruptible = true;
    m_bAnimationsEnabled = true;
    ForgetQuietRequests();
    m_bEntryStarted = true;
    // Idle's first variant with its length, so a soldier that is asked for nothing still waits
    // out a whole idle loop.
    m_pCurAnim = nullptr;
    MakeCurrent(ANIM_IDLE, m_pAnimations->GetVariant(ANIM_IDLE, 0), 0);
}

bool CRenderUnitMachine::MakesIdleDraws() const
{
    return m_pAnimations->IsFromModelFiles() && !IsNetworkGame();
}

float CRenderUnitMachine::DrawIdleTimer() { return DrawFloat(IDLE_TIMER_RANGE, __LINE__) + IDLE_TIMER_RANGE; }

// Variant 0 where no draw is made: a network game and the built-in rows.
int CRenderUnitMachine::DrawVariant(ANIMTYPE eType)
{
    const int nCount = m_pAnimations->GetVariantCount(eType);
    if (nCount == 0 || !MakesIdleDraws())
        return 0;
    return DrawInt(nCount, __LINE__);
}

int CRenderUnitMachine::ClosestVariant(ANIMTYPE eType, unsigned int uDurationMs) const
{
    int nBest = -1;
    unsigned int uBestGap = 0;
    for (int i = 0; i < m_pAnimations->GetVariantCount(eType); ++i)
    {
        const auto uMs = static_cast<unsigned int>(static_cast<float>(m_pAnimations->GetVariant(eType, i)->uLength) * 0.2f);
        const unsigned int uGap = uMs > uDurationMs ? uMs - uDurationMs : uDurationMs - uMs;
        if (nBest < 0 || uGap < uBestGap)
        {
            nBest = i;
            uBestGap = uGap;
        }
    }
    return nBest;
}

CRenderUnitMachine::~CRenderUnitMachine()
{
    ClearQueue();
    ReleaseContext(m_CurrentEntry);
}

// Placement

void CRenderUnitMachine::SetPosition(const VECTOR& p, bool bHeightFromNet, bool bRaw, bool bForce)
{
    m_Placement.m_vPosition = p;
}

// The angles' z is the model's heading, a quarter turn from the facing's own angle.
void CRenderUnitMachine::SetPlacement(const VECTOR& vAngles, const VECTOR& vPosition)
{
    float fSin = 0.0f, fCos = 0.0f;
    SimMath::sincos(vAngles.z, &fSin, &fCos);
    m_Placement.m_vDirection = VECTOR(fSin, -fCos, 0.0f);
    m_Placement.m_vPosition = vPosition;
}

bool CRenderUnitMachine::SetDirection(const VECTOR& vDirection)
{
    const bool bChanged = !(m_Placement.m_vDirection == vDirection);
    m_Placement.m_vDirection = vDirection;
    return bChanged;
}

bool CRenderUnitMachine::PlaceAndFace(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing)
{
    m_Placement.m_vPosition = p;
    m_Placement.m_vDirection = vFacing;
    return !(vHeading == vFacing);
}

float CRenderUnitMachine::GetYaw() const
{
    return SimMath::atan2(m_Placement.m_vDirection.y, m_Placement.m_vDirection.x);
}

void CRenderUnitMachine::ApplyImpulse(const VECTOR& vDirection, float fStrength)
{
    VECTOR v = vDirection;
    v.Normalize();
    v *= fStrength;
    m_vLastImpulse = v;
    if (m_pBody)
        m_pBody->ApplyImpulse(D3DXVECTOR3(vDirection.x, vDirection.y, vDirection.z), fStrength);
}

// Requests

void CRenderUnitMachine::PlayAnimation(ANIMTYPE eType)
{
    // The animation already shown is asked for again at nearly every step: a plain request for
    // it is dropped, so it is dropped before one is made. On the kept pair's hit the type is
    // kept as quiet: while none of what the hit read is written, the same request is dropped.
    if (!m_bAnimationsEnabled)
        return;
    if (eType == m_nKeptRequest && m_eCurType == m_nKeptPlaying)
    {
        m_nQuietPlain = m_nKeptRequest;
        return;
    }
    const ANIMTYPE eResolved = Resolve(eType);
    if (eResolved == m_eCurType)
    {
        KeepPlaying(eType);
        return;
    }
    // A full queue refuses the push, and for most types the push is all the request makes: the
    // type is then quiet until the queue has room or the type shown changes.
    if (m_nQueued >= QUEUE_CAPACITY && IsRefusedWhole(eResolved))
    {
        if (eType >= 0 && eType < ANIM_TYPE_COUNT)
            m_nQuietPlain = static_cast<signed char>(eType);
        return;
    }
    SRequest request;
    request.eType = eType;
    Request(request);
}

void CRenderUnitMachine::KeepPlaying(ANIMTYPE eType)
{
    if (eType >= 0 && eType < ANIM_TYPE_COUNT && m_eCurType >= 0 && m_eCurType < ANIM_TYPE_COUNT)
    {
        m_nKeptRequest = static_cast<signed char>(eType);
        m_nKeptPlaying = static_cast<signed char>(m_eCurType);
        ForgetQuietRequests();
    }
}

void CRenderUnitMachine::PlayAnimationOnce(ANIMTYPE eType, bool bForce, unsigned int uDurationMs)
{
    PlayAnimationWithCallback(eType, nullptr, nullptr, false, bForce, uDurationMs);
}

void CRenderUnitMachine::PlayAnimationWithCallback(ANIMTYPE eType, PFN_ANIMATIONEVENT pfnCallback, void* pContext,
                                                    bool bOwnsContext, bool bForce, unsigned int uDurationMs)
{
    SRequest request;
    request.eType = eType;
    request.bOnce = true;
    request.bForce = bForce;
    request.pfnCallback = pfnCallback;
    request.pContext = pContext;
    request.bOwnsContext = bOwnsContext;
    request.uDurationMs = uDurationMs;
    if (!m_bAnimationsEnabled)
    {
        if (bOwnsContext && pContext)
            delete static_cast<CEventInfoBase*>(pContext);
        return;
    }
    RequestWithContext(request);
    m_eLastOnceType = eType;
}

bool CRenderUnitMachine::HoldsContext(const void* pContext) const
{
    if (m_CurrentEntry.pContext == pContext)
        return true;
    for (int i = 0; i < m_nQueued; ++i)
        if (m_aQueue[i].pContext == pContext)
            return true;
    return false;
}

// A refused request never reaches the queue, so a context handed over is released here.
void CRenderUnitMachine::RequestWithContext(const SRequest& request)
{
    Request(request);
    if (request.bOwnsContext && request.pContext && !HoldsContext(request.pContext))
        delete static_cast<CEventInfoBase*>(request.pContext);
}

void CRenderUnitMachine::InterruptWithAnimation(ANIMTYPE eType, PFN_ANIMATIONEVENT pfnCallback, void* pContext,
                                                 bool bOwnsContext)
{
    if (eType == m_eCurType || m_bFinished)
    {
        if (bOwnsContext && pContext)
            delete static_cast<CEventInfoBase*>(pContext);
        return;
    }
    ClearQueue();
    SRequest request;
    request.eType = eType;
    request.bOnce = true;
    request.pfnCallback = pfnCallback;
    request.pContext = pContext;
    request.bOwnsContext = bOwnsContext;
    Request(request);
    m_bEntryStarted = true;
    StartNextAnimation();
    if (bOwnsContext && pContext && !HoldsContext(pContext))
        delete static_cast<CEventInfoBase*>(pContext);
}

void CRenderUnitMachine::SetAnimation(ANIMTYPE eType, int nVariant, unsigned int uTime)
{
    ClearQueue();
    const SAnimationVariant* pAnimation = m_pAnimations->GetVariant(eType, nVariant);
    if (!pAnimation)
        return;
    m_nVariant = nVariant;
    m_eCurType = eType;
    ForgetQuietRequests();
    m_pCurAnim = pAnimation;
    m_uAnimTime = uTime;
    m_uAnimLength = pAnimation->uLength;
    m_uEventTime = pAnimation->uEventTime;
}

void CRenderUnitMachine::SetAnimationByIndex(int nIndex)
{
    if (!m_bInterruptible)
        return;
    ANIMTYPE eType = ANIM_IDLE;
    int nVariant = 0;
    m_pCurAnim = m_pAnimations->GetFlat(nIndex, eType, nVariant) ? m_pAnimations->GetVariant(eType, nVariant) : nullptr;
    m_uAnimLength = m_pCurAnim ? m_pCurAnim->uLength : 0;
    m_uEventTime = m_pCurAnim ? m_pCurAnim->uEventTime : 0;
    if (m_pCurAnim)
        m_nVariant = nVariant;
}

void CRenderUnitMachine::ChangeAnimation(ANIMTYPE eType, bool bHoldLastFrame, unsigned int uDurationMs)
{
    if (!m_bAnimationsEnabled || eType == m_eCurType || m_bFinished)
        return;
    ClearQueue();
    StartAnimationOnce(eType, eType != ANIM_DEATH, bHoldLastFrame, uDurationMs);
}

void CRenderUnitMachine::ForceAnimation(ANIMTYPE eType)
{
    if (!m_bAnimationsEnabled)
        return;
    if (m_bPlayingOnce || m_eCurType == ANIM_ATTACK_IDLE || m_eCurType == ANIM_SHOOT_IDLE)
    {
        ForceNow(eType);
        return;
    }
    // A moving soldier asks for the kind he shows at nearly every step: the kept pair is asked
    // here, without the plain request's call, and the type is kept as quiet.
    if (eType == m_nKeptRequest && m_eCurType == m_nKeptPlaying)
    {
        m_nQuietForce = m_nKeptRequest;
        return;
    }
    PlayAnimation(eType);
}

void CRenderUnitMachine::ForceNow(ANIMTYPE eType)
{
    ClearQueue();
    SRequest request;
    request.eType = eType;
    Request(request);
    m_bEntryStarted = true;
    StartNextAnimation();
}

void CRenderUnitMachine::SetAnimationSpeed(float fFactor)
{
    if (m_eCurType != ANIM_ATTACK_IDLE)
        m_fAnimSpeed = fFactor;
}

ANIMTYPE CRenderUnitMachine::Resolve(ANIMTYPE eType) const
{
    for (;;)
    {
        switch (eType)
        {
        case ANIM_ATTACK:
            if (m_eCurType == ANIM_SIEGE)
            {
                eType = ANIM_SIEGE_END;
                continue;
            }
            return eType;
        case ANIM_SIEGE_END:
            return HasAnimation(eType) ? eType : ANIM_ATTACK;
        case ANIM_ABILITY_WALK:
        case ANIM_WALK_UNDER_FIRE:
        case ANIM_ATTACK_WALK:
            return HasAnimation(eType) ? eType : ANIM_WALK;
        case ANIM_ABILITY_RUN:
        case ANIM_RUN_UNDER_FIRE:
        case ANIM_ATTACK_RUN:
            return HasAnimation(eType) ? eType : ANIM_RUN;
        case ANIM_ABILITY:
            eType = m_eCurType == ANIM_IDLE ? ANIM_ABILITY_STAND
                    : m_eCurType == ANIM_WALK ? ANIM_ABILITY_WALK
                                              : ANIM_ABILITY_RUN;
            continue;
        default:
            // A fallback is final: a missing Walk stays Walk.
            if (eType == ANIM_WALK || eType == ANIM_RUN)
                return eType;
            return HasAnimation(eType) ? eType : ANIM_IDLE;
        }
    }
}

void CRenderUnitMachine::Request(const SRequest& request)
{
    if (m_bFinished)
        return;
    ANIMTYPE eType = Resolve(request.eType);
    if (eType == ANIM_ATTACK_IDLE && m_eCurType == ANIM_ATTACK_IDLE)
        return;
    if (!request.bForce && (eType == m_eCurType || (eType == m_eLastOnceType && m_nQueued > 0)))
        return;

    switch (eType)
    {
    case ANIM_IDLE:
        if (m_eClass == AC_RESTING)
            PushGettingUp(request.uDurationMs, -1);
        else
        {
            if (m_eCurType == ANIM_LET)
                PushStep(ANIM_LET_END, request.uDurationMs);
            m_eLastOnceType = ANIM_IDLE;
        }
        Push(ANIM_IDLE, request.bOnce, request.uDurationMs, &request, true);
        if (MakesIdleDraws())
            m_fFidgetTimer = DrawIdleTimer();
        return;
    case ANIM_SIEGE:
    case ANIM_LET:
        if (m_eClass == (eType == ANIM_SIEGE ? AC_FIGHTING : AC_LET))
            return;
        ClearQueue();
        PushStep(eType == ANIM_SIEGE ? ANIM_SIEGE_START : ANIM_LET_START, request.uDurationMs);
        Push(eType, request.bOnce, request.uDurationMs, &request);
        return;
    case ANIM_CAMP:
        if (m_eClass != AC_RESTING)
        {
            PushStep(ANIM_SITTING_DOWN, request.uDurationMs);
            Push(ANIM_SITTING, request.bOnce, request.uDurationMs);
            if (MakesIdleDraws())
                m_fRestTimer = DrawIdleTimer();
            return;
        }
        break;
    default:
        break;
    }
    const int nVariant =
        (eType == ANIM_ATTACK_IDLE && request.uDurationMs > 0) ? ClosestVariant(eType, request.uDurationMs) : -1;

    if (m_eClass == AC_RESTING)
        PushGettingUp(request.uDurationMs, nVariant);
    if (eType == ANIM_ATTACK && m_eCurType == ANIM_SIEGE)
        eType = ANIM_SIEGE_END;
    Push(eType, request.bOnce, request.uDurationMs, &request, false, nVariant);
}

// The steps a request puts before its own animation play once, fitted to its duration.
void CRenderUnitMachine::PushStep(ANIMTYPE eType, unsigned int uDurationMs, int nVariant)
{
    Push(eType, true, uDurationMs, nullptr, false, nVariant);
}

// A resting soldier sits up from lying, then stands up, before anything else.
void CRenderUnitMachine::PushGettingUp(unsigned int uDurationMs, int nVariant)
{
    if (m_eCurType == ANIM_LAYING)
        PushStep(ANIM_SITTING_UP, uDurationMs, nVariant);
    PushStep(ANIM_STANDING_UP, uDurationMs, nVariant);
}

bool CRenderUnitMachine::Push(ANIMTYPE eType, bool bOnce, unsigned int uDurationMs, const SRequest* pOwnRequest,
                              bool bFirstVariant, int nVariant)
{
    if (m_nQueued >= QUEUE_CAPACITY)
        return false;
    SEntry& entry = m_aQueue[m_nQueued++];
    entry = SEntry();
    entry.eType = eType;
    entry.bOnce = bOnce;
    entry.bFirstVariant = bFirstVariant;
    entry.nVariant = nVariant;
    entry.uDurationMs = uDurationMs;
    if (pOwnRequest)
    {
        entry.pfnCallback = pOwnRequest->pfnCallback;
        entry.pContext = pOwnRequest->pContext;
        entry.bOwnsContext = pOwnRequest->bOwnsContext;
    }
    m_eQueueStatus = QUEUE_TAKEN;
    return true;
}

CRenderUnitMachine::EQueueStatus CRenderUnitMachine::Pop(SEntry& entry)
{
    const EQueueStatus eBefore = m_eQueueStatus;
    if (m_nQueued > 0)
    {
        // The entry it replaces is over: its owned context goes with it.
        ReleaseContext(entry);
        entry = m_aQueue[0];
        for (int i = 1; i < m_nQueued; ++i)
            m_aQueue[i - 1] = m_aQueue[i];
        --m_nQueued;
        ForgetQuietRequests();
    }
    if (m_nQueued == 0)
        m_eQueueStatus = (m_eQueueStatus == QUEUE_TAKEN) ? QUEUE_JUST_EMPTIED : QUEUE_WAS_EMPTY;
    return eBefore;
}

void CRenderUnitMachine::ClearQueue()
{
    for (int i = 0; i < m_nQueued; ++i)
        ReleaseContext(m_aQueue[i]);
    m_nQueued = 0;
    ForgetQuietRequests();
}

void CRenderUnitMachine::ReleaseContext(SEntry& entry)
{
    if (entry.bOwnsContext && entry.pContext)
        delete static_cast<CEventInfoBase*>(entry.pContext);
    entry.pContext = nullptr;
    entry.pfnCallback = nullptr;
    entry.bOwnsContext = false;
}

void CRenderUnitMachine::StartNextAnimation()
{
    // A started entry with nothing queued, nor just taken from the queue, stays as it is.
    if (m_bEntryStarted && m_nQueued == 0 && m_eQueueStatus == QUEUE_WAS_EMPTY)
        return;
    if (m_bEntryStarted)
    {
        const bool bFinishedWasOnce = m_CurrentEntry.bOnce;
        const EQueueStatus eStatus = Pop(m_CurrentEntry);
        if (eStatus == QUEUE_TAKEN)
            m_bEntryStarted = false;
        else if (eStatus == QUEUE_JUST_EMPTIED && bFinishedWasOnce)
            PlayAnimation(m_eBaseType);
        if (m_bEntryStarted)
            return;
    }
    const EAnimationClass ePending = GetAnimationClassOf(m_CurrentEntry.eType);
    if (m_bPlayingOnce && m_eClass >= ePending)
        return;
    SetClass(ePending);
    m_CurrentEntry.bFired = false;
    if (m_CurrentEntry.bOnce)
        StartAnimationOnce(m_CurrentEntry.eType, true, false, m_CurrentEntry.uDurationMs);
    else
        StartLoop(m_CurrentEntry.eType, m_CurrentEntry.bFirstVariant);
    m_bEntryStarted = true;
}

void CRenderUnitMachine::MakeCurrent(ANIMTYPE eType, const SAnimationVariant* pAnimation, int nVariant)
{
    if (IsBaseType(m_eCurType) && m_pCurAnim)
        m_eBaseType = m_eCurType;
    m_eCurType = eType;
    ForgetQuietRequests();
    m_pCurAnim = pAnimation;
    m_nVariant = nVariant;
    m_uAnimTime = 0;
    m_uAnimLength = pAnimation ? pAnimation->uLength : 0;
    m_uEventTime = pAnimation ? pAnimation->uEventTime : 0;
}

void CRenderUnitMachine::StartAnimationOnce(ANIMTYPE eType, bool bInterruptible, bool bHold, unsigned int uDurationMs)
{
    if ((eType == ANIM_ATTACK_IDLE && m_eCurType == ANIM_ATTACK_IDLE) || !m_bInterruptible)
        return;
    int nVariant = (eType == ANIM_ATTACK_IDLE && uDurationMs > 0) ? ClosestVariant(eType, uDurationMs) : DrawVariant(eType);
    const SAnimationVariant* pAnimation = m_pAnimations->GetVariant(eType, nVariant);
    if (!pAnimation)
    {
        eType = ANIM_IDLE;
        nVariant = 0;
        pAnimation = m_pAnimations->GetVariant(ANIM_IDLE, 0);
    }
    MakeCurrent(eType, pAnimation, nVariant);
    m_bInterruptible = bInterruptible;
    m_bHoldLastFrame = bHold;
    m_bPlayingOnce = true;
    ForgetQuietRequests();
    SetFinished(false);
    if (uDurationMs != 0)
    {
        m_fSavedSpeed = m_fAnimSpeed;
        m_fAnimSpeed = static_cast<float>(m_uAnimLength) * 0.2f / static_cast<float>(uDurationMs);
    }
}

void CRenderUnitMachine::StartLoop(ANIMTYPE eType, bool bFirstVariant)
{
    int nVariant = bFirstVariant ? 0 : DrawVariant(eType);
    const SAnimationVariant* pAnimation = m_pAnimations->GetVariant(eType, nVariant);
    if (!pAnimation)
    {
        eType = ANIM_IDLE;
        nVariant = 0;
        pAnimation = m_pAnimations->GetVariant(ANIM_IDLE, 0);
    }
    // The variant stays the running animation's, so that a save restores what plays.
    if (!m_bInterruptible)
        return;
    MakeCurrent(eType, pAnimation, nVariant);
}

// Queries

bool CRenderUnitMachine::IsQueuedOfClass(EAnimationClass eClass) const
{
    for (int i = 0; i < m_nQueued; ++i)
        if (IsTypeOfClass(m_aQueue[i].eType, eClass))
            return true;
    return false;
}

unsigned int CRenderUnitMachine::GetRemainingAnimationMs() const
{
    if (m_uAnimTime >= m_uAnimLength)
        return 0;
    return static_cast<unsigned int>(static_cast<float>(m_uAnimLength - m_uAnimTime) * 0.2f);
}

unsigned int CRenderUnitMachine::GetAnimationDurationMs(ANIMTYPE eType)
{
    if (eType == ANIM_ABILITY)
        eType = ANIM_ABILITY_STAND;
    const SAnimationVariant* pAnimation = m_pAnimations->GetVariant(eType, DrawVariant(eType));
    return pAnimation ? static_cast<unsigned int>(static_cast<float>(pAnimation->uLength) * 0.2f) : 0;
}

// The step on game time

void CRenderUnitMachine::Update(DWORD dwFrameMs, bool bAnimationPass)
{
    // Headless there is no body to follow: only the animation pass has work.
    if (!bAnimationPass)
        return;
    // The body is made with the render unit or never, so it is asked before the frame.
    if (m_pBody)
    {
        UpdateWithBody(dwFrameMs);
        return;
    }
    Advance(dwFrameMs);
}

void CRenderUnitMachine::UpdateWithBody(DWORD dwFrameMs)
{
    Advance(dwFrameMs);
    FollowWithBody();
}

void CRenderUnitMachine::SetFinished(bool bFinished)
{
    m_bFinished = bFinished;
    RefreshRest();
}

void CRenderUnitMachine::RefreshRest()
{
    const bool bWasAtRest = m_bAtRest;
    m_bAtRest = m_bFinished && !m_pBody && !HasMovementPass();
    if (bWasAtRest && !m_bAtRest)
        ++s_nWakes;
}

void CRenderUnitMachine::FollowWithBody()
{
    // Facing along the direction, z up, standing at the position.
    VECTOR vFacing = m_Placement.m_vDirection;
    vFacing.z = 0.0f;
    if (vFacing.Length() > 0.0f)
        vFacing.Normalize();
    else
        vFacing = VECTOR(0.0f, 1.0f, 0.0f);
    const VECTOR& v = m_Placement.m_vPosition;
    const D3DXMATRIX mPlacement(vFacing.y, -vFacing.x, 0.0f, 0.0f, vFacing.x, vFacing.y, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                0.0f, v.x, v.y, v.z, 1.0f);
    m_pBody->FollowPlacement(mPlacement);
}

void CRenderUnitMachine::Advance(DWORD dwFrameMs)
{
    if (!m_pCurAnim || m_bFinished)
        return;
    float fTime = static_cast<float>(dwFrameMs);
    if (m_eCurType == ANIM_ATTACK_IDLE)
        fTime = fTime * m_fAnimSpeed;
    else if (m_eClass == AC_CHEERING || m_eClass == AC_MOVING || m_eClass == AC_DYING)
    {
        // Taller soldiers move, cheer and die a little slower.
        if (!IsExactlyOne(m_vScale.z))
            fTime = fTime * (1.0f + (1.0f / m_vScale.z - 1.0f) * 0.5f);
        fTime = fTime * m_fAnimSpeed;
    }
    const float fTicks = fTime * static_cast<float>(ANIMATION_TICKS_PER_MS);
    // The class first: a moving or fighting soldier's step need not read the unit type's
    // animations. Only a unit type on model files draws, so the built-in rows' idle classes end
    // their frame as the others do; the frame of the moving classes, the most common, is laid
    // out as the straight path.
    if (m_eClass == AC_IDLE || m_eClass == AC_RESTING) [[unlikely]]
    {
        if (m_pAnimations->IsFromModelFiles())
        {
            AdvanceIdleClass(fTicks);
            return;
        }
    }
    EndFrame(fTicks);
}

// The rest of MakesIdleDraws: the unit type is on model files.
void CRenderUnitMachine::AdvanceIdleClass(float fTicks)
{
    if (!IsNetworkGame())
    {
        if (m_eClass == AC_IDLE)
            IdleBehaviour(fTicks);
        else
            RestBehaviour(fTicks);
    }
    EndFrame(fTicks);
}

void CRenderUnitMachine::EndFrame(float fTicks)
{
    m_uAnimTime += static_cast<unsigned int>(fTicks);
    // Short of its end with no hit moment due, the rest of the frame leaves a one-shot as it is,
    // and a started loop with nothing queued; the loop, the common case, is asked first.
    if (m_uAnimTime < m_uAnimLength && !IsHitMomentDue() &&
        ((m_bEntryStarted && m_nQueued == 0 && m_eQueueStatus == QUEUE_WAS_EMPTY) || m_bPlayingOnce))
        return;
    FinishFrame();
}

void CRenderUnitMachine::FinishFrame()
{
    // The hit moment is served before the end of the animation, so that a frame which passes
    // both still delivers the blow.
    FireHitMoment();

    if (m_uAnimTime >= m_uAnimLength)
    {
        if (m_CurrentEntry.bOwnsContext)
            ReleaseContext(m_CurrentEntry);
        else
            m_CurrentEntry.bFired = false; // a loop fires its callback once per round
    }
    // A loop gives way to whatever is queued at every step.
    if (!m_bPlayingOnce)
    {
        if (m_uAnimLength > 0)
            m_uAnimTime %= m_uAnimLength;
        // Mostly a started loop with nothing queued, which stays as it is: asked here without
        // the call.
        if (!m_bEntryStarted || m_nQueued != 0 || m_eQueueStatus != QUEUE_WAS_EMPTY)
            StartNextAnimation();
        return;
    }
    if (m_uAnimTime < m_uAnimLength)
        return;
    if (m_bHoldLastFrame)
    {
        m_bPlayingOnce = false;
        SetFinished(true);
        m_uAnimTime = m_uAnimLength > 0 ? m_uAnimLength - 1 : 0;
        return;
    }
    if (m_fSavedSpeed >= 0.0f)
        m_fAnimSpeed = m_fSavedSpeed;
    m_fSavedSpeed = -1.0f;
    m_bPlayingOnce = false;
    m_bInterruptible = true;
    StartLoop(m_eBaseType, false);
    if (m_eCurType == ANIM_IDLE)
        SetClass(AC_IDLE);
    else if (m_eCurType == ANIM_WALK || m_eCurType == ANIM_RUN)
        SetClass(AC_MOVING);
    StartNextAnimation();
    m_uAnimTime = 0;
}

// Every 20 to 40 seconds an idle soldier plays one drawn idle variant as the loop wraps, then
// returns to the first one.
void CRenderUnitMachine::IdleBehaviour(float fTicks)
{
    if (m_fFidgetTimer > fTicks)
    {
        m_fFidgetTimer -= fTicks;
        return;
    }
    // The loop wraps when its time reaches the length, also in a frame that ends right there.
    if (m_uAnimTime + static_cast<unsigned int>(fTicks) < m_uAnimLength)
        return;
    if (!m_bNoIdleFidget)
        Push(ANIM_IDLE, true);
    Push(ANIM_IDLE, false, 0, nullptr, true);
    m_fFidgetTimer = DrawIdleTimer();
}

// A resting soldier now and then lies down or sits up again.
void CRenderUnitMachine::RestBehaviour(float fTicks)
{
    if (m_fRestTimer > fTicks)
    {
        m_fRestTimer -= fTicks;
        return;
    }
    if (m_eCurType == ANIM_SITTING)
    {
        if (DrawInt(2, __LINE__) != 0)
        {
            Push(ANIM_LAYING_DOWN, true);
            Push(ANIM_LAYING, false);
        }
        else
            Push(ANIM_SITTING, false);
    }
    else if (m_eCurType == ANIM_LAYING)
    {
        if (DrawInt(2, __LINE__) != 0)
        {
            Push(ANIM_SITTING_UP, true);
            Push(ANIM_SITTING, false);
        }
        else
            Push(ANIM_LAYING, false);
    }
    m_fRestTimer = DrawIdleTimer();
}

void CRenderUnitMachine::FireHitMoment()
{
    if (!IsHitMomentDue())
        return;
    // The callback may start other animations; the entry it fires for keeps its context until
    // the callback has returned.
    SEntry firing = m_CurrentEntry;
    m_CurrentEntry.bFired = true;
    const bool bOwned = firing.bOwnsContext;
    if (bOwned)
        m_CurrentEntry.bOwnsContext = false;
    firing.pfnCallback(this, firing.pContext);
    if (!bOwned)
        return;
    if (m_CurrentEntry.pContext == firing.pContext && m_CurrentEntry.pfnCallback == firing.pfnCallback)
        m_CurrentEntry.bOwnsContext = true; // still the running entry: released at its end
    else
        delete static_cast<CEventInfoBase*>(firing.pContext);
}

// Persistence: the same items as the scene's render unit, so that saves do not depend on
// whether the battle ran with a scene.

void CRenderUnitMachine::Serialize(CSLBuffer& buffer)
{
    const float fReserved = 0.0f;
    const float fBodyMark = 0.0f;
    BYTE aMatrix[64] = {};
    if (buffer.IsStoring())
    {
        buffer.PutULong(static_cast<ULONG>(m_eCurType));
        buffer.PutBool(m_bFinished);
        buffer.PutULong(m_uAnimTime);
        buffer.PutFloat(fReserved);
        buffer.PutFloat(fBodyMark);
        buffer.PutBlock(&m_Placement.m_vPosition, sizeof(VECTOR));
        buffer.PutBlock(&m_Placement.m_vPosition, sizeof(VECTOR));
        buffer.PutBlock(aMatrix, sizeof(aMatrix));
        buffer.PutBlock(aMatrix, sizeof(aMatrix));
        if (SaveVersion() >= ICoreServices::VERSION_EXACT_RESUME)
            StoreTimeline(buffer);
        return;
    }
    ForgetQuietRequests();
    ULONG nType = 0;
    if (!buffer.GetULong(nType))
        throw static_cast<int>(__LINE__);
    // Older saves draw the saved type's variant afresh; newer ones hold it and draw nothing.
    StartLoop(nType < static_cast<ULONG>(ANIM_TYPE_COUNT) ? static_cast<ANIMTYPE>(nType) : ANIMTYPE(ANIM_IDLE),
              SaveVersion() >= ICoreServices::VERSION_RENDER_UNIT_MACHINE);
    bool bFinished = false;
    ULONG nTime = 0;
    float fValue = 0.0f;
    VECTOR vOrigin;
    VECTOR vPosition;
    if (!buffer.GetBool(bFinished) || !buffer.GetULong(nTime) || !buffer.GetFloat(fValue) || !buffer.GetFloat(fValue) ||
        !buffer.GetBlock(&vOrigin, sizeof(VECTOR)) || !buffer.GetBlock(&vPosition, sizeof(VECTOR)) ||
        !buffer.GetBlock(aMatrix, sizeof(aMatrix)) || !buffer.GetBlock(aMatrix, sizeof(aMatrix)))
        throw static_cast<int>(__LINE__);
    SetFinished(bFinished);
    m_uAnimTime = nTime;
    m_Placement.m_vPosition = vPosition;
    if (SaveVersion() >= ICoreServices::VERSION_EXACT_RESUME)
        LoadTimeline(buffer);
}

// The whole timeline, so that a loaded soldier strikes, waits and walks exactly as it would
// have; older saves restart the saved animation as a loop.
void CRenderUnitMachine::StoreTimeline(CSLBuffer& buffer) const
{
    buffer.PutBlock(&m_Placement.m_vDirection, sizeof(VECTOR));
    buffer.PutBlock(&m_vLastImpulse, sizeof(VECTOR));
    buffer.PutBool(m_pCurAnim != nullptr);
    for (const int nValue : {static_cast<int>(m_eBaseType), static_cast<int>(m_eLastOnceType),
                             static_cast<int>(m_eClass), static_cast<int>(m_eQueueStatus), m_nQueued})
        buffer.PutInt(nValue);
    buffer.PutULong(m_uAnimLength);
    buffer.PutULong(m_uEventTime);
    buffer.PutFloat(m_fAnimSpeed);
    buffer.PutFloat(m_fSavedSpeed);
    for (const bool bValue : {m_bPlayingOnce, m_bHoldLastFrame, m_bInterruptible, m_bEntryStarted})
        buffer.PutBool(bValue);
    StoreEntry(buffer, m_CurrentEntry);
    for (int i = 0; i < m_nQueued; ++i)
        StoreEntry(buffer, m_aQueue[i]);
    if (WritesGainedState())
        StoreGainedState(buffer);
}

// What the machine holds beyond the timeline: the variants, the idle timers, the switches and
// the size, for a unit type on model files. On the built-in rows a soldier plays variant 0 at
// the size his construction gives, without fidgets, so nothing of it is written there and a
// battle without model files saves and hashes as before. Saving and loading need the same
// model files, as the battle itself does.
bool CRenderUnitMachine::WritesGainedState() const
{
    return SaveVersion() >= ICoreServices::VERSION_RENDER_UNIT_MACHINE && m_pAnimations->IsFromModelFiles();
}

void CRenderUnitMachine::StoreGainedState(CSLBuffer& buffer) const
{
    buffer.PutInt(m_nVariant);
    buffer.PutFloat(m_fFidgetTimer);
    buffer.PutFloat(m_fRestTimer);
    buffer.PutBool(m_bAnimationsEnabled);
    buffer.PutBool(m_bNoIdleFidget);
    buffer.PutBlock(&m_vScale, sizeof(VECTOR));
    const auto store = [&buffer](const SEntry& entry) {
        buffer.PutInt(entry.nVariant);
        buffer.PutBool(entry.bFirstVariant);
    };
    store(m_CurrentEntry);
    for (int i = 0; i < m_nQueued; ++i)
        store(m_aQueue[i]);
}

void CRenderUnitMachine::LoadGainedState(CSLBuffer& buffer)
{
    int nVariant = 0;
    float fFidget = IDLE_TIMER_START;
    float fRest = IDLE_TIMER_START;
    bool bEnabled = true;
    bool bNoFidget = false;
    VECTOR vScale;
    if (!buffer.GetInt(nVariant) || !buffer.GetFloat(fFidget) || !buffer.GetFloat(fRest) || !buffer.GetBool(bEnabled) ||
        !buffer.GetBool(bNoFidget) || !buffer.GetBlock(&vScale, sizeof(VECTOR)))
        throw static_cast<int>(__LINE__);
    const auto finite = [](float f, float fLimit) { return std::isfinite(f) && std::fabs(f) <= fLimit; };
    if (nVariant < 0 || nVariant > MAX_LOADED_VARIANT || !finite(fFidget, MAX_LOADED_TIMER) ||
        !finite(fRest, MAX_LOADED_TIMER) || !finite(vScale.x, MAX_LOADED_SCALE) || !finite(vScale.y, MAX_LOADED_SCALE) ||
        !finite(vScale.z, MAX_LOADED_SCALE) || vScale.z <= 0.0f)
        throw static_cast<int>(__LINE__);
    const auto load = [&buffer](SEntry& entry) {
        int nEntryVariant = -1;
        if (!buffer.GetInt(nEntryVariant) || !buffer.GetBool(entry.bFirstVariant) || nEntryVariant < -1 ||
            nEntryVariant > MAX_LOADED_VARIANT)
            throw static_cast<int>(__LINE__);
        entry.nVariant = nEntryVariant;
    };
    load(m_CurrentEntry);
    for (int i = 0; i < m_nQueued; ++i)
        load(m_aQueue[i]);
    m_nVariant = nVariant;
    m_fFidgetTimer = fFidget;
    m_fRestTimer = fRest;
    m_bAnimationsEnabled = bEnabled;
    m_bNoIdleFidget = bNoFidget;
    m_vScale = vScale;
    if (m_pCurAnim)
        m_pCurAnim = CurrentVariant();
}

// The saved variant of the running type; its first one where this battle's models lack it.
const SAnimationVariant* CRenderUnitMachine::CurrentVariant() const
{
    const SAnimationVariant* pAnimation = m_pAnimations->GetVariant(m_eCurType, m_nVariant);
    return pAnimation ? pAnimation : m_pAnimations->GetVariant(m_eCurType, 0);
}

void CRenderUnitMachine::LoadTimeline(CSLBuffer& buffer)
{
    VECTOR vDirection;
    VECTOR vImpulse;
    bool bAnimation = false;
    int anValues[5] = {};
    ULONG nLength = 0;
    ULONG nEventTime = 0;
    float fSpeed = 1.0f;
    float fSavedSpeed = -1.0f;
    bool abFlags[4] = {};
    bool bOk = buffer.GetBlock(&vDirection, sizeof(VECTOR)) && buffer.GetBlock(&vImpulse, sizeof(VECTOR)) &&
               buffer.GetBool(bAnimation);
    for (int& nValue : anValues)
        bOk = bOk && buffer.GetInt(nValue);
    bOk = bOk && buffer.GetULong(nLength) && buffer.GetULong(nEventTime) && buffer.GetFloat(fSpeed) &&
          buffer.GetFloat(fSavedSpeed);
    for (bool& bValue : abFlags)
        bOk = bOk && buffer.GetBool(bValue);
    const int nQueued = anValues[4];
    const bool bKnownTypes = anValues[0] >= 0 && anValues[0] < ANIM_TYPE_COUNT && anValues[1] >= 0 &&
                             anValues[1] < ANIM_TYPE_COUNT && anValues[2] >= AC_IDLE &&
                             anValues[2] <= AC_DYING && anValues[3] >= QUEUE_TAKEN &&
                             anValues[3] <= QUEUE_JUST_EMPTIED;
    if (!bOk || !bKnownTypes || nQueued < 0 || nQueued > QUEUE_CAPACITY || std::fabs(fSpeed) > MAX_LOADED_SPEED ||
        std::fabs(fSavedSpeed) > MAX_LOADED_SPEED)
        throw static_cast<int>(__LINE__);
    ClearQueue();
    ReleaseContext(m_CurrentEntry);
    LoadEntry(buffer, m_CurrentEntry);
    for (int i = 0; i < nQueued; ++i)
    {
        m_aQueue[i] = SEntry();
        LoadEntry(buffer, m_aQueue[i]);
        m_nQueued = i + 1;
    }
    m_Placement.m_vDirection = vDirection;
    m_vLastImpulse = vImpulse;
    m_pCurAnim = bAnimation ? CurrentVariant() : nullptr;
    m_eBaseType = static_cast<ANIMTYPE>(anValues[0]);
    m_eLastOnceType = static_cast<ANIMTYPE>(anValues[1]);
    SetClass(static_cast<EAnimationClass>(anValues[2]));
    m_eQueueStatus = static_cast<EQueueStatus>(anValues[3]);
    m_uAnimLength = nLength;
    m_uEventTime = nEventTime;
    m_fAnimSpeed = fSpeed;
    m_fSavedSpeed = fSavedSpeed;
    m_bPlayingOnce = abFlags[0];
    m_bHoldLastFrame = abFlags[1];
    m_bInterruptible = abFlags[2];
    m_bEntryStarted = abFlags[3];
    if (WritesGainedState())
        LoadGainedState(buffer);
}

// A blow's callback is stored as the soldier it aims at; the striker is this render unit's own.
void CRenderUnitMachine::StoreEntry(CSLBuffer& buffer, const SEntry& entry)
{
    buffer.PutInt(static_cast<int>(entry.eType));
    buffer.PutBool(entry.bOnce);
    buffer.PutBool(entry.bFired);
    buffer.PutULong(entry.uDurationMs);
    const bool bBlow = entry.pfnCallback == &CUnit::OnAttackAnimationHit;
    buffer.PutBool(bBlow);
    if (!bBlow)
        return;
    SUnitFormPlayerIndex target;
    const auto* pInfo =
        static_cast<const CUnitDamageEventInfo*>(static_cast<CEventInfoBase*>(entry.pContext));
    const CUnit* pTarget = pInfo && pInfo->GetEnemy() ? pInfo->GetEnemy()->GetUnit() : nullptr;
    if (pTarget && pTarget->GetForm() && pTarget->GetForm()->GetPlayer())
        target = MakeUnitFormPlayerIndex(pTarget);
    target.Serialize(buffer);
}

void CRenderUnitMachine::LoadEntry(CSLBuffer& buffer, SEntry& entry)
{
    int nType = 0;
    ULONG nDuration = 0;
    bool bBlow = false;
    if (!buffer.GetInt(nType) || !buffer.GetBool(entry.bOnce) || !buffer.GetBool(entry.bFired) ||
        !buffer.GetULong(nDuration) || !buffer.GetBool(bBlow) || nType < 0 || nType >= ANIM_TYPE_COUNT)
        throw static_cast<int>(__LINE__);
    entry.eType = static_cast<ANIMTYPE>(nType);
    entry.uDurationMs = nDuration;
    if (!bBlow)
        return;
    entry.blowTarget.Serialize(buffer);
    entry.pfnCallback = &CUnit::OnAttackAnimationHit;
    entry.bBlowPending = true;
}

void CRenderUnitMachine::RelinkAfterLoad()
{
    RelinkEntry(m_CurrentEntry);
    for (int i = 0; i < m_nQueued; ++i)
        RelinkEntry(m_aQueue[i]);
}

void CRenderUnitMachine::RelinkEntry(SEntry& entry)
{
    if (!entry.bBlowPending)
        return;
    entry.bBlowPending = false;
    CUnitEnemy target;
    if (CUnit* pTarget = gpCore ? gpCore->GetUnitByIndex(entry.blowTarget) : nullptr)
        target.Set(CUnitEnemy::KIND_UNIT, pTarget);
    else
        target.Set(CUnitEnemy::KIND_NONE, nullptr);
    // Blows always hand their record to the render unit.
    entry.pContext = static_cast<CEventInfoBase*>(new CUnitDamageEventInfo(m_pUnit, &target));
    entry.bOwnsContext = true;
}

// The maker of the soldiers' render units

namespace
{
IRenderUnit* MakeRenderUnitMachine(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                                    const VECTOR* pMaxScale)
{
    return new CRenderUnitMachine(pOwner, nFlags, fHeightScale, pMinScale, pMaxScale);
}

PFN_CREATERENDERUNIT gpfnRenderUnitMaker = &MakeRenderUnitMachine;
PFN_CREATEUNITBODY gpfnUnitBodyMaker = nullptr;
} // namespace

IRenderUnit* CreateRenderUnit(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                              const VECTOR* pMaxScale)
{
    return gpfnRenderUnitMaker(pOwner, nFlags, fHeightScale, pMinScale, pMaxScale);
}

void SetRenderUnitMaker(PFN_CREATERENDERUNIT pfnMaker)
{
    gpfnRenderUnitMaker = pfnMaker ? pfnMaker : &MakeRenderUnitMachine;
}

IPhysicsRenderUnit* CreateUnitBody(CUnit* pUnit)
{
    return gpfnUnitBodyMaker ? gpfnUnitBodyMaker(pUnit) : nullptr;
}

void SetUnitBodyMaker(PFN_CREATEUNITBODY pfnMaker)
{
    gpfnUnitBodyMaker = pfnMaker;
}
