#pragma once
// What the physics moves on screen and asks of the presentation: the placements of map objects,
// the animation updaters of soldiers' models and their render units. The physics declares these
// and the presentation implements them; the owner links the objects carry are resolved through
// the scenery, so that the physics never needs the presentation's types.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"

class CPhysicsObjectBase;
class CUnit;
class IPhysicsUpdater;

// One placement of a map object.
class IPhysicsPlacement
{
public:
    virtual ~IPhysicsPlacement() = default;
    virtual const D3DXMATRIX& GetWorldMatrix() const = 0;
    virtual void SetWorldMatrix(const D3DXMATRIX& m) = 0;
    // The placement's matrix as it was loaded becomes its current one again.
    virtual void RestoreInitialMatrix() = 0;
    // The clip volume around the placement's model at the matrix.
    virtual void RebuildClip(const D3DXMATRIX& m) = 0;
    // The owning object's bounds from its meshes' current world matrices.
    virtual void RecomputeObjectBounds() = 0;
    // The owning object draws its full model again (it broke loose).
    virtual void ShowFullMesh() = 0;
    // A stone that came to rest: the placement sinks into the ground and forgets its body.
    virtual void SinkIntoGround() = 0;
    // Where the object stands for an impact: its current matrix while its object keeps a fixed
    // placement, else the placement's own.
    virtual const D3DXMATRIX& GetStandingMatrix() const { return GetWorldMatrix(); }
    // What the stones wear down, and the time a collapse takes (ms).
    virtual int GetHitPoints() const { return 0; }
    virtual void SetHitPoints(int) {}
    virtual void SetCollapseTimer(int) {}
    // Whether a map object owns the placement (a collapse shatters only such a one).
    virtual bool HasOwningObject() const { return false; }
};

// A soldier's render unit as its body sees it.
class IPhysicsRenderUnit
{
public:
    virtual ~IPhysicsRenderUnit() = default;
    // Without the height from the battle net.
    virtual void SetPosition(const D3DXVECTOR3& vPosition) = 0;
    virtual void ReapplyAnimationPose() = 0;
    // The game unit's hold by its body; 0 gives it back to its own movement.
    virtual void SetKnockdownTimer(float fValue) = 0;
    virtual void SetPhysicsObject(CPhysicsObjectBase* pObject) = 0;
    // The body's object and the model's updater; none while there is none.
    virtual CPhysicsObjectBase* GetPhysicsObject() const = 0;
    virtual IPhysicsUpdater* GetUpdater() const = 0;
    virtual CUnit* GetUnit() const = 0;
    // A thrown body made again by a load stands for the soldier's body from now on.
    virtual void AdoptPhysicsObject(CPhysicsObjectBase* pObject) = 0;
    // The soldier takes damage equal to his remaining hit points, with the damage flags.
    virtual void KillUnit(DWORD dwFlags) = 0;
    // The body follows where the soldier stands while it is not thrown.
    virtual void FollowPlacement(const D3DXMATRIX& mPlacement) = 0;
    // With the battle's ragdoll switch on, the body is thrown along the direction: false when
    // it is off or there is no body.
    virtual bool ApplyImpulse(const D3DXVECTOR3& vDirection, float fStrength) = 0;
};

// The animation updater of a soldier's model: its frames' current matrices and their overrides.
class IPhysicsUpdater
{
public:
    virtual ~IPhysicsUpdater() = default;
    // The frame's current matrix; none for a frame the updater does not have.
    virtual const D3DXMATRIX* GetFrameMatrix(const void* pFrame) const = 0;
    // The matrix stands for the frame while physics drives the pose; nothing for none.
    virtual void SetOverrideMatrix(const void* pFrame, const D3DXMATRIX* pMatrix) = 0;
    virtual void SetRagdoll(bool bOn) = 0;
    virtual void SetFrozen(bool bOn) = 0;
    virtual IPhysicsRenderUnit* GetOwner() const = 0;
};

// Resolves the owner links of map-object kinds, and gives what the step reads of the weather.
class IPhysicsScenery
{
public:
    virtual ~IPhysicsScenery() = default;
    // None for no owner.
    virtual IPhysicsPlacement* GetPlacement(const void* pOwner) = 0;
    // Where a placement owner stands among the map's objects and their placements, for a save;
    // false for an owner that is none of them.
    virtual bool GetPlacementIndex(const void* pOwner, int& nObject, int& nPlacement) const = 0;
    // The placement of those indices, none outside the map; and the description its bodies are
    // copies of, none without one.
    virtual const void* GetPlacementAt(int nObject, int nPlacement) const = 0;
    virtual const CPhysicsObjectBase* GetPlacementDescription(const void* pOwner) const = 0;
    // The wind the cloths feel (horizontal).
    virtual D3DXVECTOR3 GetWind() const = 0;
    // A built-in effect of the effect manager by its number, placed with the matrix; nothing
    // where nothing is drawn.
    virtual void ShowEffect(int, const D3DXMATRIX&) {}
    // Through the game shell's sound manager, when there is one: a sound once at a point with
    // its attenuation distances, and a plain one.
    virtual void PlaySoundAtOnce(int nSound, const D3DXVECTOR3& vAt, int nMin, int nMax);
    virtual void PlaySound(int nSound);
};
