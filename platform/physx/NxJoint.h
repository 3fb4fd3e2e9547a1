#pragma once
// A joint between two actors or an actor and the world: fixed, spherical (a cone-twist
// constraint: twist about the joint axis, swing away from it) or revolute (a hinge about the
// axis), with limits, a revolute spring and breaking beyond its force and torque.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxEnums.h"
#include "platform/physx/NxFoundation.h"

#include <memory>

class btTypedConstraint;
class NxActor;
class NxFixedJoint;
class NxRevoluteJoint;
class NxScene;
class NxSphericalJoint;

class NxJoint
{
public:
    virtual ~NxJoint();
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;

    // Null when the descriptor is of a kind the layer has no joint for.
    static std::unique_ptr<NxJoint> create(NxScene& scene, const NxJointDesc& desc);

    NxJointType getType() const { return m_type; }
    NxJointState getState() const { return m_state; }
    void getActors(NxActor** ppActor0, NxActor** ppActor1) const;
    bool involves(const NxActor& actor) const { return m_pActors[0] == &actor || m_pActors[1] == &actor; }
    void setBreakable(NxReal fMaxForce, NxReal fMaxTorque);
    void getBreakable(NxReal& fMaxForce, NxReal& fMaxTorque) const;
    NxFixedJoint* isFixedJoint();
    NxSphericalJoint* isSphericalJoint();
    NxRevoluteJoint* isRevoluteJoint();

    // The joint's frames in its two bodies as the constraint holds them: a save keeps them, so
    // that a joint made again holds its bodies exactly as the one it stands for.
    void getLocalFrames(NxMat34& frame0, NxMat34& frame1) const;
    void restoreLocalFrames(const NxMat34& frame0, const NxMat34& frame1);

    // The scene's side: before and after each substep.
    btTypedConstraint& getConstraint() const { return *m_pConstraint; }
    virtual void prepareSubstep(NxReal fStep);
    void afterSubstep();

    void* userData = nullptr;

protected:
    NxJoint(NxScene& scene, const NxJointDesc& desc);
    void setConstraint(std::unique_ptr<btTypedConstraint> p);

    NxScene& m_scene;
    NxActor* m_pActors[2];

private:
    NxJointType m_type;
    NxJointState m_state = NX_JS_SIMULATING;
    NxReal m_fMaxForce;
    NxReal m_fMaxTorque;
    std::unique_ptr<btTypedConstraint> m_pConstraint;
};

class NxFixedJoint : public NxJoint
{
public:
    NxFixedJoint(NxScene& scene, const NxFixedJointDesc& desc);
};

class NxSphericalJoint : public NxJoint
{
public:
    NxSphericalJoint(NxScene& scene, const NxSphericalJointDesc& desc);
    NxU32 getFlags() const { return m_nFlags; }

private:
    NxU32 m_nFlags;
};

class NxRevoluteJoint : public NxJoint
{
public:
    NxRevoluteJoint(NxScene& scene, const NxRevoluteJointDesc& desc);
    NxU32 getFlags() const { return m_nFlags; }
    NxReal getAngle() const;
    void prepareSubstep(NxReal fStep) override;

private:
    NxU32 m_nFlags;
    NxSpringDesc m_spring;
};
