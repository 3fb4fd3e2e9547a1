/*
 * Turns joint descriptors into Bullet constraints and follows them until they break. The create
 * function picks a class by the descriptor's tag; that class's constructor works out a frame for
 * each end, builds the constraint and hands it to the base through setConstraint. Around each
 * substep prepareSubstep sets the breaking threshold and applies any revolute spring, and
 * afterSubstep then sees whether Bullet has disabled the constraint. A joint owns its constraint
 * but not its actors, and nothing here adds the constraint to a Bullet world.
 */
#include "platform/physx/NxJoint.h"

#include "platform/physx/BulletConversions.h"
#include "platform/physx/NxActor.h"
#include "platform/physx/NxScene.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The end's body: the world's fixed body for no actor or a static one.
btRigidBody& BodyOf(NxActor* pActor)
{
    return pActor && pActor->getBody() ? *pActor->getBody() : btTypedConstraint::getFixedBody();
}

// A joint frame in an end's body frame. The world end, and a static actor, hold their frame in
// world space, as the fixed body stands at the origin.
btTransform FrameOf(NxActor* pActor, const NxVec3& vAnchor, const NxVec3& vFirst, const NxVec3& vSecond)
{
    NxMat34 frame;
    frame.M.setColumn(0, vFirst);
    frame.M.setColumn(1, vSecond);
    // The cross product completes a right-handed frame. It is a rotation only if the first two
    // directions are of unit length and at right angles.
    frame.M.setColumn(2, vFirst.cross(vSecond));
    frame.t = vAnchor;
    // A static actor's values are local to it, while the fixed body needs world ones. The pose is
    // read once, so moving the actor later doesn't move the frame.
    if (pActor && !pActor->getBody())
        frame = pActor->getGlobalPose() * frame;
    return ToBullet(frame);
}

// Frames with x along the axis, for the twist of a cone-twist constraint.
btTransform TwistFrame(const NxJointDesc& desc, int i)
{
    return FrameOf(desc.actor[i], desc.localAnchor[i], desc.localAxis[i], desc.localNormal[i]);
}

// Frames with z along the axis, for a hinge and the fixed joint.
btTransform HingeFrame(const NxJointDesc& desc, int i)
{
    const NxVec3 vNormal = desc.localNormal[i];
    // The third column becomes normal x (axis x normal), which is the axis again for unit vectors
    // at right angles. With normal x and axis z the columns come out as x, y, z.
    return FrameOf(desc.actor[i], desc.localAnchor[i], vNormal, desc.localAxis[i].cross(vNormal));
}
} // namespace

// Leaves m_pConstraint null, so each derived constructor must call setConstraint before anything
// uses getConstraint or the substep calls.
NxJoint::NxJoint(NxScene& scene, const NxJointDesc& desc)
    : userData(desc.userData), m_scene(scene), m_pActors{desc.actor[0], desc.actor[1]}, m_type(desc.type),
      m_fMaxForce(desc.maxForce), m_fMaxTorque(desc.maxTorque)
{
}

// Defined here because destroying the unique_ptr needs the complete btTypedConstraint, which the
// header only declares.
NxJoint::~NxJoint() = default;

std::unique_ptr<NxJoint> NxJoint::create(NxScene& scene, const NxJointDesc& desc)
{
    switch (desc.type)
    {
    case NX_JOINT_FIXED:
        return std::make_unique<NxFixedJoint>(scene, static_cast<const NxFixedJointDesc&>(desc));
    case NX_JOINT_SPHERICAL:
        return std::make_unique<NxSphericalJoint>(scene, static_cast<const NxSphericalJointDesc&>(desc));
    case NX_JOINT_REVOLUTE:
        return std::make_unique<NxRevoluteJoint>(scene, static_cast<const NxRevoluteJointDesc&>(desc));
    default:
        return nullptr;
    }
}

void NxJoint::setConstraint(std::unique_ptr<btTypedConstraint> p)
{
    m_pConstraint = std::move(p);
}

void NxJoint::getActors(NxActor** ppActor0, NxActor** ppActor1) const
{
    // Either pointer may be null if the caller wants one end only. An actor written back may
    // itself be null, meaning the world.
    if (ppActor0)
        *ppActor0 = m_pActors[0];
    if (ppActor1)
        *ppActor1 = m_pActors[1];
}

void NxJoint::setBreakable(NxReal fMaxForce, NxReal fMaxTorque)
{
    // Takes effect at the next prepareSubstep, which works out the threshold afresh, and doesn't
    // mend a joint already broken.
    m_fMaxForce = fMaxForce;
    m_fMaxTorque = fMaxTorque;
}

void NxJoint::getBreakable(NxReal& fMaxForce, NxReal& fMaxTorque) const
{
    fMaxForce = m_fMaxForce;
    fMaxTorque = m_fMaxTorque;
}

NxFixedJoint* NxJoint::isFixedJoint()
{
    return m_type == NX_JOINT_FIXED ? static_cast<NxFixedJoint*>(this) : nullptr;
}

NxSphericalJoint* NxJoint::isSphericalJoint()
{
    return m_type == NX_JOINT_SPHERICAL ? static_cast<NxSphericalJoint*>(this) : nullptr;
}

NxRevoluteJoint* NxJoint::isRevoluteJoint()
{
    return m_type == NX_JOINT_REVOLUTE ? static_cast<NxRevoluteJoint*>(this) : nullptr;
}

void NxJoint::getLocalFrames(NxMat34& frame0, NxMat34& frame1) const
{
    // Bullet's common constraint base offers no access to the frames, so each kind is asked in
    // turn. Identity is what remains if none matches.
    btTransform a = btTransform::getIdentity();
    btTransform b = btTransform::getIdentity();
    if (const auto* pCone = dynamic_cast<const btConeTwistConstraint*>(m_pConstraint.get()))
    {
        a = pCone->getAFrame();
        b = pCone->getBFrame();
    }
    else if (const auto* pHinge = dynamic_cast<const btHingeConstraint*>(m_pConstraint.get()))
    {
        a = pHinge->getAFrame();
        b = pHinge->getBFrame();
    }
    else if (const auto* pFixed = dynamic_cast<const btFixedConstraint*>(m_pConstraint.get()))
    {
        a = pFixed->getFrameOffsetA();
        b = pFixed->getFrameOffsetB();
    }
    frame0 = FromBullet(a);
    frame1 = FromBullet(b);
}

void NxJoint::restoreLocalFrames(const NxMat34& frame0, const NxMat34& frame1)
{
    // One bad frame rejects both, keeping the pair consistent: a NaN would spread through the
    // solver into the bodies.
    if (!frame0.isFinite() || !frame1.isFinite())
        return;
    const btTransform a = ToBullet(frame0);
    const btTransform b = ToBullet(frame1);
    if (auto* pCone = dynamic_cast<btConeTwistConstraint*>(m_pConstraint.get()))
        pCone->setFrames(a, b);
    else if (auto* pHinge = dynamic_cast<btHingeConstraint*>(m_pConstraint.get()))
        pHinge->setFrames(a, b);
    else if (auto* pFixed = dynamic_cast<btFixedConstraint*>(m_pConstraint.get()))
        pFixed->setFrames(a, b);
}

void NxJoint::prepareSubstep(NxReal fStep)
{
    // Bullet breaks a constraint on the impulse of one step; the smaller limit decides.
    const NxReal fLimit = std::min(m_fMaxForce, m_fMaxTorque);
    // Force times time gives impulse: a limit of 600 with a step of 1/60 becomes 10. The threshold
    // therefore depends on the step and is set again before each one.
    m_pConstraint->setBreakingImpulseThreshold(fLimit >= NX_MAX_REAL ? SIMD_INFINITY : fLimit * fStep);
}

void NxJoint::afterSubstep()
{
    // Bullet disables a constraint whose impulse passes the threshold. The change goes one way:
    // nothing here returns a broken joint to simulating.
    if (m_state == NX_JS_SIMULATING && !m_pConstraint->isEnabled())
        m_state = NX_JS_BROKEN;
}

NxFixedJoint::NxFixedJoint(NxScene& scene, const NxFixedJointDesc& desc) : NxJoint(scene, desc)
{
    setConstraint(std::make_unique<btFixedConstraint>(BodyOf(desc.actor[0]), BodyOf(desc.actor[1]), HingeFrame(desc, 0),
                                                      HingeFrame(desc, 1)));
}

NxSphericalJoint::NxSphericalJoint(NxScene& scene, const NxSphericalJointDesc& desc)
    : NxJoint(scene, desc), m_nFlags(desc.flags)
{
    auto pCone = std::make_unique<btConeTwistConstraint>(BodyOf(desc.actor[0]), BodyOf(desc.actor[1]), TwistFrame(desc, 0),
                                                         TwistFrame(desc, 1));
    // The cone-twist has a single twist span that applies both ways, so the wider side wins: low
    // -0.5 and high 0.3 allow 0.5 in either direction.
    const NxReal fTwist = (desc.flags & NX_SJF_TWIST_LIMIT_ENABLED)
                              ? std::max(std::fabs(desc.twistLimit.low.value), std::fabs(desc.twistLimit.high.value))
                              : BT_LARGE_FLOAT;
    const NxReal fSwing = (desc.flags & NX_SJF_SWING_LIMIT_ENABLED) ? desc.swingLimit.value : BT_LARGE_FLOAT;
    // The same span for both swing directions makes the cone circular.
    pCone->setLimit(fSwing, fSwing, fTwist);
    setConstraint(std::move(pCone));
}

NxRevoluteJoint::NxRevoluteJoint(NxScene& scene, const NxRevoluteJointDesc& desc)
    : NxJoint(scene, desc), m_nFlags(desc.flags), m_spring(desc.spring)
{
    auto pHinge = std::make_unique<btHingeConstraint>(BodyOf(desc.actor[0]), BodyOf(desc.actor[1]), HingeFrame(desc, 0),
                                                      HingeFrame(desc, 1));
    // Without the flag the hinge keeps Bullet's default, which turns freely.
    if (desc.flags & NX_RJF_LIMIT_ENABLED)
        pHinge->setLimit(desc.limit.low.value, desc.limit.high.value);
    setConstraint(std::move(pHinge));
}

NxReal NxRevoluteJoint::getAngle() const
{
    // The cast holds because this class's constructor installs a btHingeConstraint.
    return static_cast<btHingeConstraint&>(getConstraint()).getHingeAngle();
}

void NxRevoluteJoint::prepareSubstep(NxReal fStep)
{
    // Comes first so that the early return below can't skip the breaking threshold.
    NxJoint::prepareSubstep(fStep);
    if (!(m_nFlags & NX_RJF_SPRING_ENABLED) || (m_spring.spring == 0.0f && m_spring.damper == 0.0f))
        return;
    // The spring's torque about the axis, on the second end, and its reaction on the first.
    auto& hinge = static_cast<btHingeConstraint&>(getConstraint());
    btRigidBody& a = hinge.getRigidBodyA();
    btRigidBody& b = hinge.getRigidBodyB();
    // The hinge axis is the z column of the first end's frame; the body's rotation takes it into
    // world space, where torques and angular velocities are given.
    const btVector3 vAxis = a.getCenterOfMassTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2);
    const btScalar fRate = (b.getAngularVelocity() - a.getAngularVelocity()).dot(vAxis);
    // With spring 10, damper 1, angle 0.3, target 0.1 and rate 0.5 this is -10 * 0.2 - 0.5 = -2.5.
    const btScalar fTorque = -m_spring.spring * (hinge.getHingeAngle() - m_spring.targetValue) - m_spring.damper * fRate;
    for (auto [pBody, fSign] : {std::pair{&b, 1.0f}, std::pair{&a, -1.0f}})
        if (!pBody->isStaticObject())
        {
            pBody->applyTorque(vAxis * (fTorque * fSign));
            // A sleeping body would ignore the torque. As this happens each substep, an active
            // spring also keeps its bodies from falling asleep.
            pBody->activate();
        }
}
