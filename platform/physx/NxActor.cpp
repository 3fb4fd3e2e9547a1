/*
 * Turns an actor descriptor into Bullet objects and keeps them in step with the actor's pose.
 * Solid shapes become children of one compound carried by a single static object or rigid body,
 * while trigger shapes each own a separate object that placeTriggers moves after the actor. Around
 * a substep, prepareSubstep applies the gathered force and records the start position, and
 * clampFastMotion later uses that record to stop a body that moved too far. Forces stay in
 * m_vForce until finishSimulate clears them. Changes to a shape go through refreshShape or
 * changeTriggerMode, which rebuild the compound where needed.
 */
#include "platform/physx/NxActor.h"

#include "platform/physx/BulletConversions.h"
#include "platform/physx/NxMaterial.h"
#include "platform/physx/NxMeshes.h"
#include "platform/physx/NxScene.h"
#include "platform/physx/NxShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// The user index tells the passes an actor's object from a trigger's.
constexpr int kActorObject = 1;
constexpr int kTriggerObject = 2;

// The offset is multiplied on the right, so it is measured along the shape's own axes. The result
// is in whatever frame localPose is given in: the actor's for compound children, the world's for
// triggers.
btTransform ChildTransform(const NxShape& shape, const NxMat34& localPose, const NxVec3& vOffset)
{
    NxMat34 offset;
    offset.t = vOffset;
    return ToBullet(localPose * offset);
}
} // namespace

// The order matters: computeMass needs the compound and the solid list from buildShapes, and
// placeTriggers reads the pose from the object that computeMass makes.
NxActor::NxActor(NxScene& scene, const NxActorDesc& desc, NxU32 nSerial)
    : userData(desc.userData), m_scene(scene), m_nSerial(nSerial), m_nGroup(desc.group)
{
    m_pose = desc.globalPose;
    buildShapes(desc);
    computeMass(desc);
    placeTriggers();
}

// Defaulted here because the owning pointers need complete types to delete what they hold.
NxActor::~NxActor() = default;

// Numbers the shapes consecutively in their stored order: a first serial of 10 gives three shapes
// 10, 11 and 12.
void NxActor::restoreSerials(NxU32 nSerial, NxU32 nFirstShapeSerial)
{
    m_nSerial = nSerial;
    for (std::size_t i = 0; i < m_aShapes.size(); ++i)
        m_aShapes[i]->m_nSerial = nFirstShapeSerial + static_cast<NxU32>(i);
}

NxU32 NxActor::getFirstShapeSerial() const
{
    return m_aShapes.empty() ? 0 : m_aShapes.front()->m_nSerial;
}

void NxActor::buildShapes(const NxActorDesc& desc)
{
    const NxReal fSkin = m_scene.getParameter(NX_SKIN_WIDTH);
    m_pCompound = std::make_unique<btCompoundShape>();
    for (const NxShapeDesc* pDesc : desc.shapes)
    {
        std::unique_ptr<NxShape> pShape = NxShape::create(*this, *pDesc, fSkin);
        pShape->m_nSerial = m_scene.nextShapeSerial();
        // Whether the actor is dynamic is read from the descriptor, since the body is not made
        // until computeMass.
        if (pShape->isTrigger())
            pShape->m_pTriggerObject = makeTriggerObject(*pShape, desc.body != nullptr);
        else
        {
            // The child count before the add is the index the new child gets, and also its place
            // in m_aSolidShapes. computeMass and getSolidShape rely on the two lists running in
            // parallel.
            pShape->m_nChild = m_pCompound->getNumChildShapes();
            m_pCompound->addChildShape(ChildTransform(*pShape, pShape->m_localPose, pShape->m_vGeometryOffset),
                                       pShape->m_pCollisionShape.get());
            m_aSolidShapes.push_back(pShape.get());
        }
        m_aShapePointers.push_back(pShape.get());
        m_aShapes.push_back(std::move(pShape));
    }
}

std::unique_ptr<btCollisionObject> NxActor::makeTriggerObject(NxShape& shape, bool bDynamic)
{
    auto pObject = std::make_unique<btCollisionObject>();
    pObject->setCollisionShape(shape.m_pCollisionShape.get());
    // A dynamic actor's triggers are moved with it; a static actor's stand.
    pObject->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (bDynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // A trigger's user pointer is its shape, while an actor object's is the actor. The user index
    // must be checked before the pointer is cast.
    pObject->setUserPointer(&shape);
    pObject->setUserIndex(kTriggerObject);
    // Bullet skips a pair in which neither object is active, so a trigger that stays active can
    // still meet a sleeping body.
    pObject->setActivationState(DISABLE_DEACTIVATION);
    return pObject;
}

void NxActor::computeMass(const NxActorDesc& desc)
{
    const btTransform pose = ToBullet(desc.globalPose);
    // A Bullet collision object has one friction and one restitution, so the first solid shape's
    // material serves the whole actor. Material 0 is the fallback and must exist, as the pointer
    // is dereferenced below.
    const NxMaterial* pMaterial = m_aSolidShapes.empty() ? nullptr : m_scene.getMaterialFromIndex(m_aSolidShapes[0]->m_nMaterial);
    if (!pMaterial)
        pMaterial = m_scene.getMaterialFromIndex(0);
    if (!desc.body)
    {
        // A static actor with triggers alone gets no object; getGlobalPose then answers from
        // m_pose.
        if (m_aSolidShapes.empty())
            return;
        m_pObject = std::make_unique<btCollisionObject>();
        m_pObject->setCollisionShape(m_pCompound.get());
        m_pObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        m_pObject->setWorldTransform(pose);
    }
    else
    {
        NxReal fVolume = 0.0f;
        for (const auto& pShape : m_aShapes)
            fVolume += pShape->getVolume();
        // An explicit mass wins over density. Without one, a density of 2 and a volume of 3 give a
        // mass of 6.
        m_fMass = desc.body->mass > 0.0f ? desc.body->mass : desc.density * fVolume;
        // Written as a negated test so that NaN is caught too. The mass stays above zero, which
        // the division in addForce depends on.
        if (!(m_fMass > 0.0f))
            m_fMass = 1.0f;
        // Each child's inertia about its own centre, moved to the actor's origin; the diagonal
        // in the actor's frame stands for the whole.
        btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < m_pCompound->getNumChildShapes(); ++i)
        {
            // The mass is shared out by volume: of a mass of 6, shapes of volume 1 and 2 get 2 and
            // 4.
            const NxReal fShare = fVolume > 0.0f ? m_fMass * m_aSolidShapes[static_cast<std::size_t>(i)]->getVolume() / fVolume : 0.0f;
            btVector3 vLocal;
            m_pCompound->getChildShape(i)->calculateLocalInertia(fShare, vLocal);
            const btTransform& child = m_pCompound->getChildTransform(i);
            const btMatrix3x3 r = child.getBasis();
            btMatrix3x3 diagonal(vLocal.x(), 0, 0, 0, vLocal.y(), 0, 0, 0, vLocal.z());
            const btVector3 d = child.getOrigin();
            const btScalar d2 = d.length2();
            // The parallel axis theorem, for a child whose centre lies at d. A share of 2 at d =
            // (3, 0, 0) adds nothing about x and 2 * 9 = 18 about y and z.
            btMatrix3x3 shift(fShare * (d2 - d.x() * d.x()), -fShare * d.x() * d.y(), -fShare * d.x() * d.z(),
                              -fShare * d.y() * d.x(), fShare * (d2 - d.y() * d.y()), -fShare * d.y() * d.z(),
                              -fShare * d.z() * d.x(), -fShare * d.z() * d.y(), fShare * (d2 - d.z() * d.z()));
            // Turns the child's own diagonal tensor into the actor's axes, so that the children
            // can be summed.
            const btMatrix3x3 rotated = r * diagonal * r.transpose();
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    inertia[a][b] += rotated[a][b] + shift[a][b];
        }
        btVector3 vInertia(inertia[0][0], inertia[1][1], inertia[2][2]);
        // Bullet reads a zero inertia as an axis that cannot turn. An actor without solid shapes
        // would end up so, and takes its mass as the inertia on each axis instead.
        if (vInertia.x() <= 0.0f || vInertia.y() <= 0.0f || vInertia.z() <= 0.0f)
            vInertia = btVector3(m_fMass, m_fMass, m_fMass);
        // There is no motion state, so the body starts from m_startWorldTransform and its pose is
        // read straight from its world transform.
        btRigidBody::btRigidBodyConstructionInfo info(m_fMass, nullptr, m_pCompound.get(), vInertia);
        info.m_startWorldTransform = pose;
        info.m_linearDamping = desc.body->linearDamping;
        info.m_angularDamping = desc.body->angularDamping;
        auto pBody = std::make_unique<btRigidBody>(info);
        pBody->setLinearVelocity(ToBullet(desc.body->linearVelocity));
        pBody->setAngularVelocity(ToBullet(desc.body->angularVelocity));
        // m_pObject owns the body; m_pBody is a borrowed view of the same object and stays null
        // for a static actor, which is how the methods below tell the two apart.
        m_pBody = pBody.get();
        m_pObject = std::move(pBody);
        m_nBodyFlags = desc.body->flags;
        m_fCCDMotionThreshold = desc.body->CCDMotionThreshold;
        // A negative speed asks for the scene's default, which is kept squared: a parameter of
        // 0.04 gives a threshold of 0.2.
        m_fSleepLinearVelocity = desc.body->sleepLinearVelocity >= 0.0f
                                     ? desc.body->sleepLinearVelocity
                                     : std::sqrt(m_scene.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
        m_fSleepAngularVelocity = desc.body->sleepAngularVelocity >= 0.0f
                                      ? desc.body->sleepAngularVelocity
                                      : std::sqrt(m_scene.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
        m_fSleepEnergyThreshold = desc.body->sleepEnergyThreshold;
        applySleepThresholds();
        // Bullet hands a body the world's gravity when it is added unless this flag is set, so the
        // flag has to be in place before then.
        if (m_nBodyFlags & NX_BF_DISABLE_GRAVITY)
            m_pBody->setFlags(m_pBody->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    m_pObject->setFriction(pMaterial->getDynamicFriction());
    m_pObject->setRestitution(pMaterial->getRestitution());
    m_pObject->setUserPointer(this);
    m_pObject->setUserIndex(kActorObject);
}

void NxActor::applySleepThresholds()
{
    if (!m_pBody)
        return;
    // From v * v / 2 = E follows v = sqrt(2E): an energy threshold of 0.02 gives a speed of 0.2. A
    // negative threshold counts as 0, which keeps the root real.
    if (m_nBodyFlags & NX_BF_ENERGY_SLEEP_TEST)
    {
        // Kinetic energy per unit mass below the threshold, taken for each motion alone.
        const NxReal f = std::sqrt(2.0f * std::max(m_fSleepEnergyThreshold, 0.0f));
        m_pBody->setSleepingThresholds(f, f);
    }
    else
        m_pBody->setSleepingThresholds(m_fSleepLinearVelocity, m_fSleepAngularVelocity);
}

// Maps a compound child index to its shape. An index out of range, such as -1, still has a clear
// answer when there is just one solid shape; with several the result is null.
NxShape* NxActor::getSolidShape(int nChild) const
{
    if (nChild < 0 || nChild >= static_cast<int>(m_aSolidShapes.size()))
        return m_aSolidShapes.size() == 1 ? m_aSolidShapes[0] : nullptr;
    return m_aSolidShapes[static_cast<std::size_t>(nChild)];
}

// The pointers are borrowed from the shapes and go stale once a shape stops being a trigger or the
// actor is destroyed.
std::vector<btCollisionObject*> NxActor::getTriggerObjects() const
{
    std::vector<btCollisionObject*> a;
    for (const auto& pShape : m_aShapes)
        if (pShape->m_pTriggerObject)
            a.push_back(pShape->m_pTriggerObject.get());
    return a;
}

// The Bullet object holds the current pose, as simulation moves it without touching m_pose. The
// stored copy answers only while there is no object.
NxMat34 NxActor::getGlobalPose() const
{
    return m_pObject ? FromBullet(m_pObject->getWorldTransform()) : m_pose;
}

void NxActor::placeObject(const btTransform& transform)
{
    btSoftRigidDynamicsWorld& world = m_scene.getWorld();
    if (m_pBody)
    {
        // Unlike a plain setWorldTransform, this also refreshes the body's world inertia tensor
        // for the new rotation.
        m_pBody->setCenterOfMassTransform(transform);
        m_pBody->setInterpolationWorldTransform(transform);
        m_pBody->activate(true);
    }
    else if (m_pObject)
        m_pObject->setWorldTransform(transform);
    m_pose = FromBullet(transform);
    // The handle is null until the object has joined a world. Refreshing the box at once lets
    // queries made before the next step find the actor in its new place.
    if (m_pObject && m_pObject->getBroadphaseHandle())
        world.updateSingleAabb(m_pObject.get());
    // Has to follow the moves above, because it reads the pose back through getGlobalPose.
    placeTriggers();
}

void NxActor::placeTriggers()
{
    const NxMat34 pose = getGlobalPose();
    for (const auto& pShape : m_aShapes)
    {
        btCollisionObject* pObject = pShape->m_pTriggerObject.get();
        if (!pObject)
            continue;
        pObject->setWorldTransform(ChildTransform(*pShape, pose * pShape->m_localPose, pShape->m_vGeometryOffset));
        if (pObject->getBroadphaseHandle())
            m_scene.getWorld().updateSingleAabb(pObject);
    }
}

void NxActor::setGlobalPose(const NxMat34& pose)
{
    // A pose with any non-finite part is dropped whole and the actor stays put; the position and
    // orientation setters pass through this check as well.
    if (pose.isFinite())
        placeObject(ToBullet(pose));
}

void NxActor::setGlobalPosition(const NxVec3& v)
{
    NxMat34 pose = getGlobalPose();
    pose.t = v;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientation(const NxMat33& m)
{
    NxMat34 pose = getGlobalPose();
    pose.M = m;
    setGlobalPose(pose);
}

NxVec3 NxActor::getLinearVelocity() const
{
    return m_pBody ? FromBullet(m_pBody->getLinearVelocity()) : NxVec3();
}

NxVec3 NxActor::getAngularVelocity() const
{
    return m_pBody ? FromBullet(m_pBody->getAngularVelocity()) : NxVec3();
}

void NxActor::setLinearVelocity(const NxVec3& v)
{
    if (!m_pBody || !v.isFinite())
        return;
    m_pBody->setLinearVelocity(ToBullet(v));
    // Bullet does not move a sleeping body, so a new velocity has to wake it.
    m_pBody->activate(true);
}

void NxActor::setAngularVelocity(const NxVec3& v)
{
    if (!m_pBody || !v.isFinite())
        return;
    m_pBody->setAngularVelocity(ToBullet(v));
    m_pBody->activate(true);
}

// Forces and accelerations gather in m_vForce for the coming substeps, while impulses and velocity
// changes alter the velocity at once. On a mass of 2, an acceleration of 3 adds a force of 6, and
// an impulse of 6 adds a speed of 3.
void NxActor::addForce(const NxVec3& v, NxForceMode mode, bool bWakeUp)
{
    if (!m_pBody || !v.isFinite())
        return;
    switch (mode)
    {
    case NX_FORCE:
        m_vForce = m_vForce + v;
        break;
    case NX_ACCELERATION:
        m_vForce = m_vForce + v * m_fMass;
        break;
    case NX_IMPULSE:
    case NX_SMOOTH_IMPULSE:
        m_pBody->setLinearVelocity(m_pBody->getLinearVelocity() + ToBullet(v) * (1.0f / m_fMass));
        break;
    case NX_VELOCITY_CHANGE:
    case NX_SMOOTH_VELOCITY_CHANGE:
        m_pBody->setLinearVelocity(m_pBody->getLinearVelocity() + ToBullet(v));
        break;
    }
    // Without waking, a force on a sleeping body is held but not applied, since prepareSubstep
    // passes it on to active bodies only.
    if (bWakeUp)
        m_pBody->activate(true);
}

bool NxActor::isSleeping() const
{
    return m_pBody && m_pBody->getActivationState() == ISLAND_SLEEPING;
}

void NxActor::wakeUp()
{
    if (m_pBody)
        m_pBody->activate(true);
}

NxReal NxActor::getSleepTimer() const
{
    return m_pBody ? m_pBody->getDeactivationTime() : 0.0f;
}

int NxActor::getActivationState() const
{
    return m_pBody ? m_pBody->getActivationState() : 0;
}

// Puts back the values read by getSleepTimer and getActivationState. The state is forced because
// the ordinary setter ignores a change once deactivation or simulation is disabled.
void NxActor::restoreSleepState(NxReal fTimer, int nActivationState)
{
    if (!m_pBody)
        return;
    m_pBody->forceActivationState(nActivationState);
    m_pBody->setDeactivationTime(fTimer);
}

void NxActor::putToSleep()
{
    if (!m_pBody)
        return;
    // Clearing both velocities keeps the old motion from resuming when the body wakes.
    m_pBody->setLinearVelocity(btVector3(0, 0, 0));
    m_pBody->setAngularVelocity(btVector3(0, 0, 0));
    m_pBody->setActivationState(ISLAND_SLEEPING);
}

void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    m_nBodyFlags |= flag;
    // The energy flag decides which pair of thresholds applies, so they are set again after a flag
    // changes.
    applySleepThresholds();
}

void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    m_nBodyFlags &= ~static_cast<NxU32>(flag);
    applySleepThresholds();
}

void NxActor::prepareSubstep(NxReal fStep)
{
    if (!m_pBody)
        return;
    if (m_pBody->isActive())
    {
        // m_vForce is not cleared here, so each substep until finishSimulate gets the full force.
        if (!(m_vForce == NxVec3()))
            m_pBody->applyCentralForce(ToBullet(m_vForce));
        const NxReal fMaxAngular = m_scene.getParameter(NX_MAX_ANGULAR_VELOCITY);
        const btScalar fAngular = m_pBody->getAngularVelocity().length();
        // Scales the vector and so keeps the axis: with a limit of 7, a spin of 14 is halved. A
        // limit of 0 switches the check off.
        if (fMaxAngular > 0.0f && fAngular > fMaxAngular)
            m_pBody->setAngularVelocity(m_pBody->getAngularVelocity() * (fMaxAngular / fAngular));
    }
    // Continuous collision needs the switch, a threshold and a skeleton to sweep with.
    m_fSweepRadius = 0.0f;
    // Takes the smallest inner radius among the skeletons. NX_MAX_REAL left in place means that no
    // solid shape has one, and the sweep stays off.
    NxReal fRadius = NX_MAX_REAL;
    for (const NxShape* pShape : m_aSolidShapes)
        if (pShape->m_pSkeleton)
            fRadius = std::min(fRadius, pShape->m_pSkeleton->getInnerRadius());
    if (m_scene.getParameter(NX_CONTINUOUS_CD) != 0.0f && m_fCCDMotionThreshold > 0.0f && fRadius < NX_MAX_REAL && fRadius > 0.0f)
        m_fSweepRadius = fRadius;
    // Recorded before the body moves, as the point from which clampFastMotion measures and sweeps.
    m_vSubstepStart = FromBullet(m_pBody->getWorldTransform().getOrigin());
    placeTriggers();
}

namespace
{
// The first solid, responding object a sweep meets, other than the body itself.
class CSweepCallback : public btCollisionWorld::ClosestConvexResultCallback
{
public:
    CSweepCallback(const btCollisionObject* pSelf, const btVector3& vFrom, const btVector3& vTo)
        : ClosestConvexResultCallback(vFrom, vTo), m_pSelf(pSelf)
    {
        // The sweep takes over the body's own filters and so considers what the body itself would
        // collide with. The body must already be in the world, which clampFastMotion checks first.
        m_collisionFilterGroup = pSelf->getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = pSelf->getBroadphaseHandle()->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* pProxy) const override
    {
        const auto* pObject = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
        // The body is left out because the sweep starts inside it. Triggers drop out through their
        // missing contact response.
        return pObject != m_pSelf && pObject->hasContactResponse() &&
               pObject->getInternalType() != btCollisionObject::CO_SOFT_BODY && ClosestConvexResultCallback::needsCollision(pProxy);
    }

private:
    const btCollisionObject* m_pSelf;
};
} // namespace

void NxActor::clampFastMotion()
{
    if (!m_pBody || m_fSweepRadius <= 0.0f || !m_pBody->getBroadphaseHandle())
        return;
    btTransform to = m_pBody->getWorldTransform();
    const btVector3 vFrom = ToBullet(m_vSubstepStart);
    // Ordinary motion ends here without the cost of a sweep.
    if ((to.getOrigin() - vFrom).length() <= m_fCCDMotionThreshold)
        return;
    // Swept with a sphere that stays inside the body: where it meets something, the body stops
    // there and loses the speed that took it in.
    btSphereShape sphere(m_fSweepRadius);
    // Both ends use the final rotation, so only the movement of the origin is swept.
    btTransform from(to.getBasis(), vFrom);
    CSweepCallback callback(m_pBody, vFrom, to.getOrigin());
    m_scene.getWorld().convexSweepTest(&sphere, from, to, callback);
    if (!callback.hasHit())
        return;
    // The hit fraction runs from 0 at the start to 1 at the end: a move from x = 0 to x = 10 with
    // a fraction of 0.3 stops at x = 3.
    to.setOrigin(vFrom.lerp(to.getOrigin(), callback.m_closestHitFraction));
    m_pBody->setCenterOfMassTransform(to);
    m_pBody->setInterpolationWorldTransform(to);
    const btVector3 vNormal = callback.m_hitNormalWorld;
    // The normal points from the surface towards the body, so a negative value is speed into it. A
    // velocity of (4, -5, 0) on a floor with normal (0, 1, 0) gives -5 and leaves (4, 0, 0),
    // sliding on.
    const btScalar fInto = m_pBody->getLinearVelocity().dot(vNormal);
    if (fInto < 0.0f)
        m_pBody->setLinearVelocity(m_pBody->getLinearVelocity() - vNormal * fInto);
    m_scene.getWorld().updateSingleAabb(m_pBody);
    placeTriggers();
}

void NxActor::finishSimulate()
{
    m_vForce = NxVec3();
}

void NxActor::refreshShape(NxShape& shape)
{
    // A trigger's object needs just the new collision shape and its place; a solid shape is held
    // by the compound, which must be rebuilt to take the new one.
    if (shape.m_pTriggerObject)
    {
        shape.m_pTriggerObject->setCollisionShape(shape.m_pCollisionShape.get());
        placeTriggers();
        return;
    }
    rebuildCompound();
}

// The compound's children are the solid shapes in the descriptors' order, so that a contact's
// child index finds its shape.
void NxActor::rebuildCompound()
{
    m_aSolidShapes.clear();
    for (const auto& pShape : m_aShapes)
        if (!pShape->m_pTriggerObject)
            m_aSolidShapes.push_back(pShape.get());
    // Bullet fills a removed slot with the last child, so removing from the end moves none of the
    // others.
    while (m_pCompound->getNumChildShapes() > 0)
        m_pCompound->removeChildShapeByIndex(m_pCompound->getNumChildShapes() - 1);
    for (NxShape* pShape : m_aSolidShapes)
    {
        pShape->m_nChild = m_pCompound->getNumChildShapes();
        m_pCompound->addChildShape(ChildTransform(*pShape, pShape->m_localPose, pShape->m_vGeometryOffset),
                                   pShape->m_pCollisionShape.get());
    }
    // The children may reach further or less far than before, so the actor's box in the broadphase
    // is renewed.
    if (m_pObject && m_pObject->getBroadphaseHandle())
        m_scene.getWorld().updateSingleAabb(m_pObject.get());
}

// Brings the Bullet side into line with what isTrigger now says, so the shape's flag must be
// changed before the call.
void NxActor::changeTriggerMode(NxShape& shape)
{
    btSoftRigidDynamicsWorld& world = m_scene.getWorld();
    if (shape.isTrigger())
    {
        shape.m_pTriggerObject = makeTriggerObject(shape, isDynamic());
        shape.m_nChild = -1;
        m_scene.addTriggerObject(*shape.m_pTriggerObject);
    }
    else if (shape.m_pTriggerObject)
    {
        // The world keeps a bare pointer to the object, which has to be taken out before the reset
        // destroys it.
        if (shape.m_pTriggerObject->getBroadphaseHandle())
            world.removeCollisionObject(shape.m_pTriggerObject.get());
        shape.m_pTriggerObject.reset();
        // A static actor of trigger shapes alone has had no object to hold its compound.
        if (!m_pObject)
        {
            m_pObject = std::make_unique<btCollisionObject>();
            m_pObject->setCollisionShape(m_pCompound.get());
            m_pObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            m_pObject->setWorldTransform(ToBullet(m_pose));
            // The mask leaves out the static group, so static objects are not paired with each
            // other.
            world.addCollisionObject(m_pObject.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
    }
    // Comes after the trigger object is made or reset, because the rebuild picks the solid shapes
    // by its absence.
    rebuildCompound();
    placeTriggers();
}
