#pragma once
// IRenderUnit: what the simulation asks of the visual of one soldier. The animation timeline
// behind it decides the battle (a melee blow lands at the hit moment of the attack animation,
// soldiers wait while an animation keeps them from walking), so every implementation runs it
// on game time, advanced once per game frame by Update; drawing only reads it.
//
// CRenderUnitMachine runs that timeline from the animation table (a built-in table of lengths
// and hit moments, or the lengths of the model files where a unit type has them); the scene's
// render unit builds on it to draw.

#include "platform/engine/DeviceRestorable.h"
#include "platform/win32/Types.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/math/Vector.h"

class CSLBuffer;
class CUnit;
class IPhysicsRenderUnit;
class IRenderUnit;

// The base of the records handed to animation callbacks. A render unit that owns such a
// record deletes it through this base when the animation ends. The device hooks stay empty:
// the records hold no device resources.
class CEventInfoBase : public CDeviceRestorable
{
public:
    CEventInfoBase() = default;
};

// Animation types by number (the names the model files use for them).
using ANIMTYPE = int;
enum : ANIMTYPE
{
    ANIM_IDLE = 0,
    ANIM_WALK = 1,
    ANIM_RUN = 2,
    ANIM_ATTACK = 3,
    ANIM_DEATH = 4,
    ANIM_SIEGE_START = 5,
    ANIM_SIEGE = 6,
    ANIM_SIEGE_END = 7,
    ANIM_WIN = 11,
    ANIM_ATTACK_WARM = 12,
    ANIM_LAYING = 13,
    ANIM_LAYING_DOWN = 14,
    ANIM_SITTING_UP = 15,
    ANIM_SITTING = 16,
    ANIM_SITTING_DOWN = 17,
    ANIM_STANDING_UP = 18,
    ANIM_LET_START = 22,
    ANIM_LET = 23,
    ANIM_LET_END = 24,
    ANIM_SHOOT = 27,
    ANIM_ABILITY_STAND = 28,
    ANIM_ABILITY_WALK = 29,
    ANIM_ABILITY_RUN = 30,
    ANIM_ABILITY = 31,
    ANIM_CAMP = 32,
    ANIM_ATTACK_IDLE = 33,
    ANIM_WALK_UNDER_FIRE = 35,
    ANIM_RUN_UNDER_FIRE = 36,
    ANIM_SHOOT_IDLE = 42,
    ANIM_ATTACK_WALK = 43,
    ANIM_ATTACK_RUN = 44,
    ANIM_TYPE_COUNT = 46
};

// Animation classes: the priority of a running animation; a larger value is a higher one.
enum EAnimationClass : int
{
    AC_IDLE = 0,
    AC_WAITING = 1,
    AC_RESTING = 2,
    AC_CHEERING = 3,
    AC_OTHER = 4,
    AC_LET = 5,
    AC_MOVING = 6,
    AC_FIGHTING = 7,
    AC_DYING = 8
};

// Called at the hit moment of an animation with the render unit and the caller's context.
using PFN_ANIMATIONEVENT = void (*)(IRenderUnit* pRenderUnit, void* pContext);

// The animation time base: ticks per millisecond at speed 1.
constexpr unsigned int ANIMATION_TICKS_PER_MS = 5;

class IRenderUnit
{
public:
    virtual ~IRenderUnit() = default;

    // Links
    virtual void SetUnit(CUnit* pUnit) = 0;
    virtual CUnit* GetUnit() const = 0;

    // Placement. SetPosition places the soldier at p; with bHeightFromNet its height comes
    // from the battle net, and then the same x and y change nothing unless bForce is set; bRaw
    // stands the model's origin at p itself.
    virtual void SetPosition(const VECTOR& p, bool bHeightFromNet, bool bRaw, bool bForce) = 0;
    // True when the facing changed.
    virtual bool SetDirection(const VECTOR& vDirection) = 0;
    // A moved soldier's visual update in one call: the position, the heading, then the facing
    // shown; true when the facing differs from the heading, as the last SetDirection answers.
    virtual bool PlaceAndFace(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing)
    {
        SetPosition(p, false, false, false);
        SetDirection(vHeading);
        return SetDirection(vFacing);
    }
    // The same two calls made in place where the implementation only keeps what it is handed:
    // every soldier's visual update makes one at every step.
    // The virtual calls are handed copies, so that the caller's vectors never have their address
    // taken and can stay in registers on the in-place path.
    bool PlaceAndFaceInPlace(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing)
    {
        if (!m_pPlainPlacement)
        {
            const VECTOR vFacingCopy = vFacing;
            return PlaceAndFace(p, vHeading, vFacingCopy);
        }
        m_pPlainPlacement->m_vPosition = p;
        m_pPlainPlacement->m_vDirection = vFacing;
        return !(vHeading == vFacing);
    }
    bool SetDirectionInPlace(const VECTOR& vDirection)
    {
        if (!m_pPlainPlacement)
        {
            const VECTOR vDirectionCopy = vDirection;
            return SetDirection(vDirectionCopy);
        }
        const bool bChanged = !(m_pPlainPlacement->m_vDirection == vDirection);
        m_pPlainPlacement->m_vDirection = vDirection;
        return bChanged;
    }
    // Unconditional placement for keyframe playback and movie rendering.
    virtual void SetPlacement(const VECTOR& vAngles, const VECTOR& vPosition) = 0;
    virtual float GetYaw() const = 0;

    // Requests. PlayAnimation loops a type. The one-shots play a type once, fitted to durationMs when
    // that is not 0; with a callback the context is handed back at the hit moment, and an
    // owned context is deleted through its virtual destructor when the animation ends.
    virtual void PlayAnimation(ANIMTYPE eType) = 0;
    virtual void PlayAnimationOnce(ANIMTYPE eType, bool bForce, unsigned int uDurationMs) = 0;
    virtual void PlayAnimationWithCallback(ANIMTYPE eType, PFN_ANIMATIONEVENT pfnCallback, void* pContext,
                                           bool bOwnsContext, bool bForce, unsigned int uDurationMs) = 0;
    // An owned context must be a CEventInfoBase.
    // Drops what is queued and starts the type at once as a one-shot.
    virtual void ChangeAnimation(ANIMTYPE eType, bool bHoldLastFrame, unsigned int uDurationMs) = 0;
    virtual void ForceAnimation(ANIMTYPE eType) = 0;
    // True when a forced request of the type would change nothing now: the implementation found
    // it so and nothing it depends on has changed since, so the caller may leave it out. A flag
    // rather than a call: a moving soldier asks for the kind he shows at nearly every step.
    bool IsForcedRequestQuiet(ANIMTYPE eType) const { return eType == m_nQuietForce && eType >= 0; }
    // The same for a plain request: a standing soldier asks for the kind he shows at nearly
    // every step.
    bool IsPlainRequestQuiet(ANIMTYPE eType) const { return eType == m_nQuietPlain && eType >= 0; }
    // The speed factor of the timed classes; ignored while Attack Idle plays.
    virtual void SetAnimationSpeed(float fFactor) = 0;

    // Queries
    virtual ANIMTYPE GetAnimationType() const = 0;
    virtual EAnimationClass GetAnimationClass() const = 0;
    // True when the running animation belongs to the class (its type list, or with
    // bIncludeQueued also a waiting entry).
    virtual bool IsInAnimationClass(EAnimationClass eClass, bool bIncludeQueued) const = 0;
    // True when the running animation is known to be of the waiting class; false where it is
    // not, or where the implementation does not say. A flag rather than a call: a standing
    // fighter's visual update asks it at nearly every step.
    bool IsKnownWaiting() const { return m_bKnownWaiting; }
    virtual unsigned int GetRemainingAnimationMs() const = 0;
    // The natural length of a variant of the type in milliseconds (Ability (Useless) is taken as
    // Ability Stand); 0 for a type without an animation. A type on model files draws the variant.
    virtual unsigned int GetAnimationDurationMs(ANIMTYPE eType) = 0;
    // A one-shot that holds its last frame has ended (a dead soldier).
    virtual bool IsFinished() const = 0;
    virtual bool IsVisible() const = 0;
    // Recomputes the picture's visibility from the camera.
    virtual void UpdateVisibility() = 0;
    // The soldier is updated every frame even where the camera does not see him.
    virtual void SetAlwaysUpdate(bool bAlways) = 0;

    // Physics: pushes the soldier's body along the normalised direction times the strength.
    virtual void ApplyImpulse(const VECTOR& vDirection, float fStrength) = 0;
    // The render unit as the soldier's body sees it; none without a body.
    virtual IPhysicsRenderUnit* GetPhysicsRenderUnit() { return nullptr; }
    // The soldier's model takes the pose of its running animation again.
    virtual void ReapplyAnimationPose() {}
    // Poses the skeleton at the running animation's time before the physics takes the body over.
    virtual void PoseForRagdoll() = 0;

    // The per-frame passes on game time; the animation pass (true) advances the timeline and
    // fires the hit moments, the movement pass (false) follows the body.
    virtual void Update(DWORD dwFrameMs, bool bAnimationPass) = 0;
    // False when the movement pass has nothing to do for this render unit, so that the core
    // can leave that pass out while no render unit of the battle needs it. A flag rather than
    // a call: the core asks it of every living soldier at every step.
    bool HasMovementPass() const { return m_bMovementPass; }
    // True while neither pass has anything to do for this render unit (a fallen soldier's
    // timeline has ended, with no body or model to follow): the core then leaves it out of
    // both, without a call.
    bool IsAtRest() const { return m_bAtRest; }

    // The render unit's own save data, stored right after its unit's.
    virtual void Serialize(CSLBuffer& buffer) = 0;
    // After a whole battle is loaded: the soldiers its pending blows aim at become pointers.
    virtual void RelinkAfterLoad() {}

protected:
    // The record an implementation's SetDirection and PlaceAndFace only store into, where that
    // is all they do; none otherwise.
    SPositionDir* m_pPlainPlacement = nullptr;
    // Kept by the implementations that can come to rest.
    bool m_bAtRest = false;
    // Kept by the implementations whose movement pass can have nothing to do.
    bool m_bMovementPass = true;
    // Kept by the implementations that know their quiet forced and plain requests: the type, -1
    // for none.
    signed char m_nQuietForce = -1;
    signed char m_nQuietPlain = -1;
    // Kept by the implementations that know their running class: whether it is the waiting one.
    bool m_bKnownWaiting = false;
};

// A new render unit for a soldier: flags 4 for a hero, 6 for an ordinary unit (flag 2 draws
// the size between the two scale bounds), the height scale multiplied into the size's z; owned
// by the caller. Without a scene it is a CRenderUnitMachine; the scene installs its own maker.
using PFN_CREATERENDERUNIT = IRenderUnit* (*)(CUnit* pOwner, unsigned int nFlags, float fHeightScale,
                                              const VECTOR* pMinScale, const VECTOR* pMaxScale);
IRenderUnit* CreateRenderUnit(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                              const VECTOR* pMaxScale);
void SetRenderUnitMaker(PFN_CREATERENDERUNIT pfnMaker);

// The size bounds of the forces' soldiers.
inline const VECTOR SOLDIER_MIN_SCALE(1.0f, 1.0f, 0.9f);
inline const VECTOR SOLDIER_MAX_SCALE(1.0f, 1.0f, 1.1f);

// Hands a render unit the soldier's placement: where he stands and his facing.
inline void PlaceRenderUnit(IRenderUnit& renderUnit, const SPositionDir& placement)
{
    renderUnit.SetPosition(placement.m_vPosition, false, false, false);
    renderUnit.SetDirection(placement.m_vDirection);
}

// A soldier's body for his render unit, owned by the caller; none without a maker or where his
// body kind has no description. The presentation installs the maker.
using PFN_CREATEUNITBODY = IPhysicsRenderUnit* (*)(CUnit* pUnit);
IPhysicsRenderUnit* CreateUnitBody(CUnit* pUnit);
void SetUnitBodyMaker(PFN_CREATEUNITBODY pfnMaker);
