/*
 * Runs a scene on Bullet's combined rigid and soft body world. simulate fixes the order of the
 * world's objects, builds a new broadphase and takes substeps; each substep compares the touching
 * and overlapping pairs with those of the substep before and queues the changes. fetchResults then
 * hands the queue to the user's reports and writes the cloth meshes. The scene owns its actors,
 * joints, cloths and materials, and takes each simulated object out of the Bullet world before
 * destroying it. Serial numbers, not addresses, key and order the pairs, so they can be saved and
 * restored.
 */
#include "platform/physx/NxScene.h"

#include "platform/physx/BulletConversions.h"
#include "platform/physx/NxActor.h"
#include "platform/physx/NxCloth.h"
#include "platform/physx/NxJoint.h"
#include "platform/physx/NxMaterial.h"
#include "platform/physx/NxPhysicsSDK.h"
#include "platform/physx/NxShape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace
{
// Kept in a Bullet object's user index. collectTouches uses it to know what the user pointer is:
// an NxActor for kActorObject, an NxShape for kTriggerObject. An object with another index, such
// as a cloth, is passed over there.
constexpr int kActorObject = 1;
constexpr int kTriggerObject = 2;
// Indexes run from 0 to 65535, the default material at 0 included.
constexpr NxU32 kMostMaterials = 65536;

// Collects what Bullet draws of the world.
class CDebugCollector : public btIDebugDraw
{
public:
    explicit CDebugCollector(NxDebugRenderable& target) : m_target(target) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override
    {
        m_target.lines.push_back({FromBullet(from), FromBullet(to), ToColour(colour)});
    }
    void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& colour, btScalar alpha) override
    {
        // Clamped, scaled and rounded to a byte: 0.5 becomes 128. It then replaces the top byte of
        // the packed colour.
        const NxU32 nAlpha = static_cast<NxU32>(btClamped(alpha, btScalar(0), btScalar(1)) * 255.0f + 0.5f);
        m_target.triangles.push_back({FromBullet(a), FromBullet(b), FromBullet(c), (ToColour(colour) & 0xFFFFFFu) | (nAlpha << 24)});
    }
    void drawContactPoint(const btVector3& p, const btVector3& n, btScalar distance, int lifeTime, const btVector3& colour) override
    {
        m_target.points.push_back({FromBullet(p), ToColour(colour)});
    }
    // Bullet declares these pure virtual, so they need a body even where nothing is collected.
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int nMode) override { m_nMode = nMode; }
    int getDebugMode() const override { return m_nMode; }

private:
    NxDebugRenderable& m_target;
    int m_nMode = DBG_DrawWireframe;
};

// The world's own arrays put in a given order: the island and solver passes walk them so.
class COrderedWorld final : public btSoftRigidDynamicsWorld
{
public:
    using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;

    using Ranks = std::unordered_map<const void*, std::size_t>;
    // Call it between steps, while Bullet is not walking these arrays. The maps give each object's
    // address its position; the arrays keep their contents and just change order.
    void putInOrder(const Ranks& objects, const Ranks& constraints)
    {
        Reorder(m_collisionObjects, objects);
        // Bullet finds an object to remove by this stored index, so it must follow the new
        // positions.
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            m_collisionObjects[i]->setWorldArrayIndex(i);
        Reorder(m_nonStaticRigidBodies, objects);
        Reorder(m_constraints, constraints);
    }

private:
    // What the ranks do not name keeps its place behind what they do.
    template <typename T> static void Reorder(btAlignedObjectArray<T*>& a, const Ranks& ranks)
    {
        std::vector<T*> aSorted;
        for (int i = 0; i < a.size(); ++i)
            aSorted.push_back(a[i]);
        const auto Rank = [&](const T* p) {
            const auto it = ranks.find(p);
            // With three ranked objects, at 0 to 2, each unranked one gets 3; the stable sort then
            // leaves the unranked in their old order.
            return it == ranks.end() ? ranks.size() : it->second;
        };
        std::stable_sort(aSorted.begin(), aSorted.end(), [&](const T* x, const T* y) { return Rank(x) < Rank(y); });
        for (int i = 0; i < a.size(); ++i)
            a[i] = aSorted[static_cast<std::size_t>(i)];
    }
};

// Destroys the item, so the reference passed in must not be used after the call.
template <typename T> void EraseOwned(std::vector<std::unique_ptr<T>>& a, const T& item)
{
    std::erase_if(a, [&](const std::unique_ptr<T>& p) { return p.get() == &item; });
}

// A snapshot in the same order as the owners; it has to be made again whenever that list changes.
template <typename T> std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& a)
{
    std::vector<T*> aPointers;
    for (const auto& p : a)
        aPointers.push_back(p.get());
    return aPointers;
}
} // namespace

NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_sdk(sdk), m_vGravity(desc.gravity), m_fMaxTimestep(desc.maxTimestep), m_nMaxIter(desc.maxIter),
      m_timeStepMethod(desc.timeStepMethod), m_pTriggerReport(desc.userTriggerReport), m_pContactReport(desc.userContactReport)
{
    m_pConfiguration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    m_pDispatcher = std::make_unique<btCollisionDispatcher>(m_pConfiguration.get());
    m_pBroadphase = std::make_unique<btDbvtBroadphase>();
    m_pSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to these parts and frees none of them, so the scene must hold
    // them as long as the world uses them.
    m_pWorld = std::make_unique<COrderedWorld>(m_pDispatcher.get(), m_pBroadphase.get(), m_pSolver.get(),
                                               m_pConfiguration.get());
    m_pWorld->setGravity(ToBullet(m_vGravity));
    // Soft bodies take their gravity from the world info and not from the world, so both are set.
    m_pWorld->getWorldInfo().m_gravity = ToBullet(m_vGravity);
    // The same scene gives the same bits: pairs in a sorted order, no shuffled solver rows.
    m_pWorld->getDispatchInfo().m_deterministicOverlappingPairs = true;
    m_pWorld->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // False asks for the call after a tick, not before it. The scene pointer becomes the world's
    // user info, from which afterRigidSubstep gets it back.
    m_pWorld->setInternalTickCallback(&NxScene::afterRigidSubstep, this, false);
    // This is a Bullet global: it applies to every Bullet world in the process.
    gDeactivationTime = NxDefaults::kTimeToSleep;
    // Index 0 is the default material, which releaseMaterial refuses to remove.
    m_aMaterials.push_back(std::make_unique<NxMaterial>(0, NxMaterialDesc()));
}

NxScene::~NxScene()
{
    // Each release shrinks its list, which ends the loop. Cloths and joints refer to actors, so
    // they go before them, and all go while the Bullet world still exists.
    while (!m_aCloths.empty())
        releaseCloth(*m_aCloths.back());
    while (!m_aJoints.empty())
        releaseJoint(*m_aJoints.back());
    while (!m_aActors.empty())
        releaseActor(*m_aActors.back());
}

void NxScene::setTiming(NxReal fMaxTimestep, NxU32 nMaxIter, NxTimeStepMethod method)
{
    // Zero, negative and NaN steps leave the old value in place.
    if (fMaxTimestep > 0.0f)
        m_fMaxTimestep = fMaxTimestep;
    // simulate uses this as the upper limit of a clamp whose lower limit is 1, so it must not be
    // 0.
    m_nMaxIter = std::max<NxU32>(nMaxIter, 1);
    m_timeStepMethod = method;
}

void NxScene::getTiming(NxReal& fMaxTimestep, NxU32& nMaxIter, NxTimeStepMethod& method) const
{
    fMaxTimestep = m_fMaxTimestep;
    nMaxIter = m_nMaxIter;
    method = m_timeStepMethod;
}

void NxScene::setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 nFlags)
{
    // The smaller group comes first, so (5, 2) and (2, 5) share one entry. A later call replaces
    // the flags and does not add to them.
    m_pairFlags[{std::min(a, b), std::max(a, b)}] = nFlags;
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const
{
    const auto it = m_pairFlags.find({std::min(a, b), std::max(a, b)});
    // Groups without an entry read 0, and reportContacts then queues nothing for them.
    return it == m_pairFlags.end() ? 0 : it->second;
}

NxReal NxScene::getParameter(NxParameter n) const
{
    return m_sdk.getParameter(n);
}

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // The lowest free index, so that a scene built the same way numbers its materials the same.
    std::size_t n = 1;
    // Starts past the default material. A released material leaves a null slot: with 0, 1 and 3
    // filled, the next one made gets 2.
    while (n < m_aMaterials.size() && m_aMaterials[n])
        ++n;
    if (n >= kMostMaterials)
        return nullptr;
    if (n == m_aMaterials.size())
        m_aMaterials.emplace_back();
    m_aMaterials[n] = std::make_unique<NxMaterial>(static_cast<NxMaterialIndex>(n), desc);
    return m_aMaterials[n].get();
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex n) const
{
    // Null both for an index past the end and for a slot whose material was released.
    return n < m_aMaterials.size() ? m_aMaterials[n].get() : nullptr;
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    const NxMaterialIndex n = material.getMaterialIndex();
    // The address check turns away a material of another scene that happens to have the same
    // index. The slot is emptied, not erased, so the other materials keep their indexes.
    if (n != 0 && n < m_aMaterials.size() && m_aMaterials[n].get() == &material)
        m_aMaterials[n].reset();
}

NxU32 NxScene::getNbMaterials() const
{
    // Released slots do not count but the default does, so a new scene has 1.
    return static_cast<NxU32>(std::count_if(m_aMaterials.begin(), m_aMaterials.end(), [](const auto& p) { return p != nullptr; }));
}

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // Serials rise with each actor and new actors go to the end, so the list stays in serial
    // order.
    auto pActor = std::make_unique<NxActor>(*this, desc, m_nNextActorSerial++);
    // A body is added by Bullet's own filter rules. An object without a body goes in as static and
    // pairs with everything but other statics. An actor with neither may still bring triggers.
    if (btRigidBody* pBody = pActor->getBody())
        m_pWorld->addRigidBody(pBody);
    else if (btCollisionObject* pObject = pActor->getCollisionObject())
        m_pWorld->addCollisionObject(pObject, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    for (btCollisionObject* pTrigger : pActor->getTriggerObjects())
        addTriggerObject(*pTrigger);
    m_aActors.push_back(std::move(pActor));
    m_aActorPointers = Pointers(m_aActors);
    return m_aActors.back().get();
}

void NxScene::addTriggerObject(btCollisionObject& trigger)
{
    // AllFilter has every bit set, so the exclusive or clears just the named ones: triggers do not
    // pair with statics or, by default, with each other.
    int nMask =
        btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::SensorTrigger);
    // Bullet pairs two objects only if each one's mask admits the other's group, so both triggers
    // need this bit.
    if (getParameter(NX_TRIGGER_TRIGGER_CALLBACK) != 0.0f)
        nMask |= btBroadphaseProxy::SensorTrigger;
    m_pWorld->addCollisionObject(&trigger, btBroadphaseProxy::SensorTrigger, nMask);
}

void NxScene::releaseActor(NxActor& actor)
{
    // The order matters. Joints go while both their bodies exist, cloths let go of shapes that are
    // about to die, and forgetActor still needs the shapes to find their actor. Then the Bullet
    // objects leave the world, and last of all the actor is destroyed.
    releaseJointsOf(actor);
    for (const auto& pCloth : m_aCloths)
        for (NxU32 i = 0; i < actor.getNbShapes(); ++i)
            pCloth->detachFromShape(actor.getShapes()[i]);
    forgetActor(actor);
    for (btCollisionObject* pTrigger : actor.getTriggerObjects())
        m_pWorld->removeCollisionObject(pTrigger);
    if (btRigidBody* pBody = actor.getBody())
        m_pWorld->removeRigidBody(pBody);
    else if (btCollisionObject* pObject = actor.getCollisionObject())
        m_pWorld->removeCollisionObject(pObject);
    EraseOwned(m_aActors, actor);
    m_aActorPointers = Pointers(m_aActors);
}

void NxScene::releaseJointsOf(const NxActor& actor)
{
    // Collected first, because releaseJoint erases from the list that would otherwise be under
    // iteration.
    std::vector<NxJoint*> aJoints;
    for (const auto& pJoint : m_aJoints)
        if (pJoint->involves(actor))
            aJoints.push_back(pJoint.get());
    for (NxJoint* pJoint : aJoints)
        releaseJoint(*pJoint);
}

void NxScene::forgetActor(const NxActor& actor)
{
    const NxU32 n = actor.getSerial();
    // Touching pairs are keyed by actor serials, but overlaps by shape serials, so the latter are
    // matched through the shapes' actors. With the entries gone, later substeps queue no end or
    // leave event for this actor.
    std::erase_if(m_touching, [&](const auto& entry) { return entry.first.first == n || entry.first.second == n; });
    std::erase_if(m_overlaps, [&](const auto& entry) {
        return &entry.second.first->getActor() == &actor || &entry.second.second->getActor() == &actor;
    });
    // Blanked and not erased: fetchResults may be partway through the list by index, and erasing
    // would shift the entries it has yet to reach.
    for (SPendingContact& contact : m_aPendingContacts)
        if (contact.pActors[0] == &actor || contact.pActors[1] == &actor)
            contact.pActors[0] = contact.pActors[1] = nullptr;
    // Entries already blanked have null shapes, so that is tested before either is followed.
    for (SPendingTrigger& trigger : m_aPendingTriggers)
        if (trigger.pTrigger && (&trigger.pTrigger->getActor() == &actor || &trigger.pOther->getActor() == &actor))
            trigger.pTrigger = trigger.pOther = nullptr;
}

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    std::unique_ptr<NxJoint> pJoint = NxJoint::create(*this, desc);
    if (!pJoint)
        return nullptr;
    // True turns off collision between the two bodies the joint links.
    m_pWorld->addConstraint(&pJoint->getConstraint(), true);
    m_aJoints.push_back(std::move(pJoint));
    return m_aJoints.back().get();
}

void NxScene::releaseJoint(NxJoint& joint)
{
    // Out of the world first, since the world holds a plain pointer to the constraint that dies
    // with the joint.
    m_pWorld->removeConstraint(&joint.getConstraint());
    EraseOwned(m_aJoints, joint);
}

NxCloth* NxScene::createCloth(const NxClothDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // The cloth is given the world's shared info, which is why rebuildBroadphase has to update the
    // broadphase pointer there.
    auto pCloth = std::make_unique<NxCloth>(*this, desc, m_pWorld->getWorldInfo());
    // A mask of 0 admits no group, so such a cloth pairs with nothing; the others pair with
    // everything except triggers.
    const int nMask = (desc.flags & NX_CLF_DISABLE_COLLISION) ? 0 : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
    m_pWorld->addSoftBody(&pCloth->getSoftBody(), btBroadphaseProxy::DefaultFilter, nMask);
    m_aCloths.push_back(std::move(pCloth));
    m_aClothPointers = Pointers(m_aCloths);
    return m_aCloths.back().get();
}

void NxScene::releaseCloth(NxCloth& cloth)
{
    m_pWorld->removeSoftBody(&cloth.getSoftBody());
    EraseOwned(m_aCloths, cloth);
    m_aClothPointers = Pointers(m_aCloths);
}

void NxScene::simulate(NxReal fElapsedTime)
{
    // Set before the time is checked, so even a call with no time to simulate lets the next
    // fetchResults succeed.
    m_bSimulated = true;
    m_enteredThisSimulate.clear();
    // Written this way round so that NaN is turned away as well.
    if (!(fElapsedTime > 0.0f))
        return;
    // Equal substeps of at most the maximum step; a hair of rounding does not add one.
    // The fixed method takes whole maximum steps, as many as fit (at least one).
    const double fRatio = static_cast<double>(fElapsedTime) / m_fMaxTimestep;
    // For 0.05 at a maximum step of 0.02 the ratio is 2.5: the fixed method takes 2 steps of 0.02,
    // the other takes 3 of about 0.0167. The 1e-4 absorbs rounding, so 2.99995 still counts as 3
    // for the fixed method and 3.00005 does not become 4 for the other.
    const double fCount = m_timeStepMethod == NX_TIMESTEP_FIXED ? std::floor(fRatio + 1e-4) : std::ceil(fRatio - 1e-4);
    // The iteration limit wins over the step length: 0.5 at 0.02 asks for 25 steps, and with a
    // limit of 8 the variable method takes 8 of 0.0625.
    const NxU32 nSteps = static_cast<NxU32>(std::clamp(fCount, 1.0, static_cast<double>(m_nMaxIter)));
    const NxReal fStep = m_timeStepMethod == NX_TIMESTEP_FIXED ? m_fMaxTimestep : fElapsedTime / static_cast<float>(nSteps);
    // Must come before rebuildBroadphase, which makes its proxies in the order of the world's
    // object array.
    putWorldInOrder();
    rebuildBroadphase();
    for (NxU32 i = 0; i < nSteps; ++i)
        substep(fStep, i + 1 == nSteps);
    for (const auto& pActor : m_aActors)
        pActor->finishSimulate();
    for (const auto& pCloth : m_aCloths)
        pCloth->finishSimulate();
}

void NxScene::putWorldInOrder()
{
    // Ranks follow the scene's own lists: each actor's object and its triggers, then the cloths.
    // Memory addresses and the order left by earlier removals therefore have no influence.
    COrderedWorld::Ranks objects;
    const auto Rank = [&](const void* p) {
        // The size before insertion is the next rank: 0, 1, 2 and so on. Actors without a
        // collision object are skipped.
        if (p)
            objects.emplace(p, objects.size());
    };
    for (const auto& pActor : m_aActors)
    {
        Rank(pActor->getCollisionObject());
        for (const btCollisionObject* pTrigger : pActor->getTriggerObjects())
            Rank(pTrigger);
    }
    for (const auto& pCloth : m_aCloths)
        Rank(&pCloth->getSoftBody());
    COrderedWorld::Ranks constraints;
    for (const auto& pJoint : m_aJoints)
        constraints.emplace(&pJoint->getConstraint(), constraints.size());
    // The cast holds because the constructor makes the world a COrderedWorld.
    static_cast<COrderedWorld&>(*m_pWorld).putInOrder(objects, constraints);
}

void NxScene::rebuildBroadphase()
{
    struct SProxy
    {
        btCollisionObject* pObject;
        int nGroup;
        int nMask;
    };
    // Starting from an empty tree keeps the history of earlier insertions and moves out of the
    // pair order. Destroying a proxy also drops its cached pairs with their contacts, so none of
    // these carry over into this simulate.
    std::vector<SProxy> aProxies;
    btCollisionObjectArray& aObjects = m_pWorld->getCollisionObjectArray();
    for (int i = 0; i < aObjects.size(); ++i)
    {
        btCollisionObject* pObject = aObjects[i];
        btBroadphaseProxy* pProxy = pObject->getBroadphaseHandle();
        if (!pProxy)
            continue;
        // The filter bits live in the proxy, so they are saved before it is destroyed.
        aProxies.push_back({pObject, pProxy->m_collisionFilterGroup, pProxy->m_collisionFilterMask});
        m_pBroadphase->destroyProxy(pProxy, m_pDispatcher.get());
        pObject->setBroadphaseHandle(nullptr);
    }
    // The old broadphase stays alive until the end of the function, so the world does not point at
    // a freed one before it is given the new one.
    const std::unique_ptr<btBroadphaseInterface> pOld = std::move(m_pBroadphase);
    m_pBroadphase = std::make_unique<btDbvtBroadphase>();
    m_pWorld->setBroadphase(m_pBroadphase.get());
    // The cloths move their own proxies through the world's info.
    m_pWorld->getWorldInfo().m_broadphase = m_pBroadphase.get();
    for (const SProxy& proxy : aProxies)
    {
        btVector3 vMin;
        btVector3 vMax;
        const btCollisionShape* pShape = proxy.pObject->getCollisionShape();
        // The bounds come from the current transform, not from the destroyed proxy.
        pShape->getAabb(proxy.pObject->getWorldTransform(), vMin, vMax);
        proxy.pObject->setBroadphaseHandle(m_pBroadphase->createProxy(vMin, vMax, pShape->getShapeType(), proxy.pObject,
                                                                      proxy.nGroup, proxy.nMask, m_pDispatcher.get()));
    }
}

NxScene::NxOrderState NxScene::getOrderState() const
{
    // Pairs are saved as serials without pointers, so restoreOrderState can match them to whatever
    // actors then carry those serials.
    NxOrderState state;
    state.nNextActorSerial = m_nNextActorSerial;
    state.nNextShapeSerial = m_nNextShapeSerial;
    for (const auto& entry : m_touching)
        state.aTouching.push_back(entry.first);
    for (const auto& entry : m_overlaps)
        state.aOverlapping.push_back(entry.first);
    return state;
}

bool NxScene::checkRestoredSerials(const NxOrderState& state, const std::vector<NxActorSerials>& aActors) const
{
    // One set catches an actor listed twice, the other a serial given to two actors.
    std::set<const NxActor*> done;
    std::vector<std::pair<NxU32, NxU32>> aShapeRanges;
    std::set<NxU32> serials;
    for (const NxActorSerials& entry : aActors)
    {
        // Compares addresses against the scene's list before the actor is followed, so a pointer
        // to an actor that is gone is rejected unread.
        const bool bOurs = std::any_of(m_aActors.begin(), m_aActors.end(), [&](const auto& p) { return p.get() == entry.pActor; });
        if (!bOurs || !done.insert(entry.pActor).second || !serials.insert(entry.nSerial).second ||
            entry.nSerial >= state.nNextActorSerial)
            return false;
        const NxU32 nShapes = entry.pActor->getNbShapes();
        // Subtracting instead of adding avoids unsigned overflow, and the first test keeps the
        // subtraction from wrapping. With the next serial at 10, a first serial of 8 leaves room
        // for 2 shapes, so 3 are refused.
        if (entry.nFirstShapeSerial > state.nNextShapeSerial || nShapes > state.nNextShapeSerial - entry.nFirstShapeSerial)
            return false;
        if (nShapes > 0)
            aShapeRanges.emplace_back(entry.nFirstShapeSerial, entry.nFirstShapeSerial + nShapes);
    }
    // Once sorted by start, comparing neighbours is enough. Ranges 0 to 3 and 2 to 4, ends
    // excluded, clash because 2 < 3; a range starting at 3 would fit.
    std::sort(aShapeRanges.begin(), aShapeRanges.end());
    for (std::size_t i = 1; i < aShapeRanges.size(); ++i)
        if (aShapeRanges[i].first < aShapeRanges[i - 1].second)
            return false;
    return true;
}

bool NxScene::restoreOrderState(const NxOrderState& state, const std::vector<NxActorSerials>& aActors)
{
    // Everything that can be refused is tested before the scene is changed, so a false result
    // leaves it as it was.
    if (!checkRestoredSerials(state, aActors))
        return false;
    // The serials each actor is to have, in the scene's list order; the unsaved ones after.
    std::vector<NxActorSerials> aAll;
    // The saved serials all lie below the saved counters, so numbering the unsaved actors from
    // there cannot clash. With a counter of 7, two such actors get 7 and 8, and the counter ends
    // at 9.
    NxU32 nNextActor = state.nNextActorSerial;
    NxU32 nNextShape = state.nNextShapeSerial;
    for (const auto& pActor : m_aActors)
    {
        const auto it = std::find_if(aActors.begin(), aActors.end(), [&](const NxActorSerials& e) { return e.pActor == pActor.get(); });
        if (it != aActors.end())
            aAll.push_back(*it);
        else
        {
            aAll.push_back({pActor.get(), nNextActor++, nNextShape});
            nNextShape += pActor->getNbShapes();
        }
    }
    TouchingPairs touching;
    TriggerPairs overlaps;
    // Resolves the pairs against the planned serials, before any actor has taken its new one.
    if (!findPairs(state, aAll, touching, overlaps))
        return false;
    for (const NxActorSerials& entry : aAll)
        entry.pActor->restoreSerials(entry.nSerial, entry.nFirstShapeSerial);
    m_nNextActorSerial = nNextActor;
    m_nNextShapeSerial = nNextShape;
    // Puts the list back in serial order, which new actors extend and putWorldInOrder ranks by;
    // the plain pointer list must then follow.
    std::stable_sort(m_aActors.begin(), m_aActors.end(),
                     [](const auto& a, const auto& b) { return a->getSerial() < b->getSerial(); });
    m_aActorPointers = Pointers(m_aActors);
    m_touching = std::move(touching);
    m_overlaps = std::move(overlaps);
    return true;
}

bool NxScene::findPairs(const NxOrderState& state, const std::vector<NxActorSerials>& aAll, TouchingPairs& touching,
                        TriggerPairs& overlaps) const
{
    std::map<NxU32, NxActor*> actors;
    std::map<NxU32, NxShape*> shapes;
    for (const NxActorSerials& entry : aAll)
    {
        actors[entry.nSerial] = entry.pActor;
        // An actor's shapes have consecutive serials from its first one, so that and the shape
        // count are enough to rebuild them.
        for (NxU32 i = 0; i < entry.pActor->getNbShapes(); ++i)
            shapes[entry.nFirstShapeSerial + i] = entry.pActor->getShapes()[i];
    }
    for (const auto& key : state.aTouching)
    {
        const auto a = actors.find(key.first);
        const auto b = actors.find(key.second);
        // collectTouches puts the lower serial first. A reversed key would not match the one found
        // in the next substep, and equal serials would pair an actor with itself.
        if (a == actors.end() || b == actors.end() || !(key.first < key.second))
            return false;
        // No events and no points: until the next substep replaces it, the entry just has to say
        // who was touching.
        touching[key] = SPendingContact{{a->second, b->second}, 0, {}};
    }
    for (const auto& key : state.aOverlapping)
    {
        // The trigger's serial comes first here, whichever is larger, so the order of the two is
        // not checked.
        const auto a = shapes.find(key.first);
        const auto b = shapes.find(key.second);
        if (a == shapes.end() || b == shapes.end())
            return false;
        overlaps[key] = {a->second, b->second};
    }
    return true;
}

void NxScene::substep(NxReal fStep, bool bLast)
{
    for (const auto& pActor : m_aActors)
        pActor->prepareSubstep(fStep);
    for (const auto& pJoint : m_aJoints)
        pJoint->prepareSubstep(fStep);
    for (const auto& pCloth : m_aCloths)
        pCloth->prepareSubstep();
    // With a maximum of 0 substeps Bullet takes one step of exactly this length, without saving up
    // time or interpolating.
    m_pWorld->stepSimulation(fStep, 0, fStep);
    for (const auto& pActor : m_aActors)
        pActor->clampFastMotion();
    // Undoes what the cloth solving did to the velocities that keepRigidVelocities stored during
    // this step.
    if (!m_aCloths.empty())
        restoreRigidVelocities();
    for (const auto& pCloth : m_aCloths)
        pCloth->afterSubstep();
    for (const auto& pJoint : m_aJoints)
        pJoint->afterSubstep();
    // Built afresh in each substep. The two report methods compare them with the sets of the
    // substep before and then keep them in their place.
    TouchingPairs touching;
    TriggerPairs overlaps;
    collectTouches(touching, overlaps);
    reportContacts(touching, bLast);
    reportTriggers(overlaps, bLast);
}

// Bullet calls this once the rigid bodies are solved and before it solves the soft ones, the one
// moment at which the velocities are free of the cloths' influence.
void NxScene::afterRigidSubstep(btDynamicsWorld* pWorld, float)
{
    auto* pScene = static_cast<NxScene*>(pWorld->getWorldUserInfo());
    if (!pScene->m_aCloths.empty())
        pScene->keepRigidVelocities();
}

// The cloths are solved after the rigid bodies in each substep: what their contacts gave the
// bodies is taken back, so that a cloth moves no body.
void NxScene::keepRigidVelocities()
{
    // Two entries per body, linear then angular, in actor order; actors without a body take no
    // place.
    m_aKeptVelocities.clear();
    for (const auto& pActor : m_aActors)
        if (const btRigidBody* pBody = pActor->getBody())
        {
            m_aKeptVelocities.push_back(FromBullet(pBody->getLinearVelocity()));
            m_aKeptVelocities.push_back(FromBullet(pBody->getAngularVelocity()));
        }
}

void NxScene::restoreRigidVelocities()
{
    // Walks the actors just as keepRigidVelocities did, so the pairs line up only if the actor
    // list has not changed in between. The second body's values are at 2 and 3.
    std::size_t i = 0;
    for (const auto& pActor : m_aActors)
        if (btRigidBody* pBody = pActor->getBody(); pBody && i + 1 < m_aKeptVelocities.size())
        {
            pBody->setLinearVelocity(ToBullet(m_aKeptVelocities[i]));
            pBody->setAngularVelocity(ToBullet(m_aKeptVelocities[i + 1]));
            i += 2;
        }
}

void NxScene::collectTouches(TouchingPairs& touching, TriggerPairs& overlaps) const
{
    // One skin width for each side: at 0.025, points up to 0.05 apart still count as touching.
    const NxReal fSlack = 2.0f * getParameter(NX_SKIN_WIDTH);
    const bool bTriggerTrigger = getParameter(NX_TRIGGER_TRIGGER_CALLBACK) != 0.0f;
    for (int m = 0; m < m_pDispatcher->getNumManifolds(); ++m)
    {
        const btPersistentManifold* pManifold = m_pDispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* pObjects[2] = {pManifold->getBody0(), pManifold->getBody1()};
        const int nKinds[2] = {pObjects[0]->getUserIndex(), pObjects[1]->getUserIndex()};
        if (nKinds[0] == kActorObject && nKinds[1] == kActorObject)
        {
            auto* pA = static_cast<NxActor*>(pObjects[0]->getUserPointer());
            auto* pB = static_cast<NxActor*>(pObjects[1]->getUserPointer());
            // Bullet may list the two bodies either way round; putting the lower serial first
            // gives a pair the same key in every substep.
            const bool bSwap = pB->getSerial() < pA->getSerial();
            SPendingContact contact{{bSwap ? pB : pA, bSwap ? pA : pB}, 0, {}};
            for (int p = 0; p < pManifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = pManifold->getContactPoint(p);
                if (point.getDistance() > fSlack)
                    continue;
                // Each index belongs to the body on its own side of the manifold, so the shapes
                // are looked up first and swapped after.
                NxShape* pShapes[2] = {pA->getSolidShape(point.m_index0), pB->getSolidShape(point.m_index1)};
                if (bSwap)
                    std::swap(pShapes[0], pShapes[1]);
                // Points are grouped by shape pair, as two actors with several shapes can touch in
                // more than one place.
                auto it = std::find_if(contact.aStream.begin(), contact.aStream.end(), [&](const NxContactShapePair& s) {
                    return s.shapes[0] == pShapes[0] && s.shapes[1] == pShapes[1];
                });
                if (it == contact.aStream.end())
                {
                    // Bullet's normal points from the second body to the first, so it is turned
                    // round when the actors were swapped. The group keeps the normal of its first
                    // point.
                    const NxVec3 vNormal = FromBullet(point.m_normalWorldOnB);
                    contact.aStream.push_back({{pShapes[0], pShapes[1]}, bSwap ? -vNormal : vNormal, {}});
                    it = contact.aStream.end() - 1;
                }
                it->points.push_back({FromBullet(point.getPositionWorldOnB()), point.getDistance()});
            }
            // If every point was beyond the slack there is no entry, and the pair counts as apart.
            if (!contact.aStream.empty())
                touching[{contact.pActors[0]->getSerial(), contact.pActors[1]->getSerial()}] = std::move(contact);
            continue;
        }
        // Both sides are tried, so two overlapping triggers give two entries, each with the other
        // as the visitor.
        for (int t = 0; t < 2; ++t)
        {
            if (nKinds[t] != kTriggerObject)
                continue;
            auto* pTrigger = static_cast<NxShape*>(pObjects[t]->getUserPointer());
            const btCollisionObject* pOther = pObjects[1 - t];
            for (int p = 0; p < pManifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = pManifold->getContactPoint(p);
                // Unlike contacts, triggers get no skin: the shapes must really meet.
                if (point.getDistance() > 0.0f)
                    continue;
                NxShape* pOtherShape = nullptr;
                if (nKinds[1 - t] == kActorObject)
                {
                    auto* pActor = static_cast<NxActor*>(pOther->getUserPointer());
                    // Static actors and the trigger's own actor do not set it off. The index is
                    // taken from the other body's side of the manifold.
                    if (pActor->isDynamic() && pActor != &pTrigger->getActor())
                        pOtherShape = pActor->getSolidShape(t == 0 ? point.m_index1 : point.m_index0);
                }
                else if (nKinds[1 - t] == kTriggerObject && bTriggerTrigger)
                    pOtherShape = static_cast<NxShape*>(pOther->getUserPointer());
                if (pOtherShape && &pOtherShape->getActor() != &pTrigger->getActor())
                    overlaps[{pTrigger->m_nSerial, pOtherShape->m_nSerial}] = {pTrigger, pOtherShape};
            }
        }
    }
}

void NxScene::reportContacts(TouchingPairs& touching, bool bLast)
{
    std::vector<std::pair<std::pair<NxU32, NxU32>, SPendingContact>> aEvents;
    for (auto& [key, contact] : touching)
    {
        const NxU32 nFlags = getActorGroupPairFlags(contact.pActors[0]->getGroup(), contact.pActors[1]->getGroup());
        NxU32 nEvents = 0;
        // A start is judged against the previous substep, so it can come from any substep; the
        // touch event waits for the last one and so comes once per simulate. A pair that first
        // meets in the last substep gets both in one entry.
        if ((nFlags & NX_NOTIFY_ON_START_TOUCH) && !m_touching.contains(key))
            nEvents |= NX_NOTIFY_ON_START_TOUCH;
        if ((nFlags & NX_NOTIFY_ON_TOUCH) && bLast)
            nEvents |= NX_NOTIFY_ON_TOUCH;
        if (nEvents)
            aEvents.push_back({key, {{contact.pActors[0], contact.pActors[1]}, nEvents, contact.aStream}});
    }
    for (auto& [key, contact] : m_touching)
    {
        const NxU32 nFlags = getActorGroupPairFlags(contact.pActors[0]->getGroup(), contact.pActors[1]->getGroup());
        // The pair is no longer in the new set, so the actors come from the old entry and the
        // stream is empty.
        if ((nFlags & NX_NOTIFY_ON_END_TOUCH) && !touching.contains(key))
            aEvents.push_back({key, {{contact.pActors[0], contact.pActors[1]}, NX_NOTIFY_ON_END_TOUCH, {}}});
    }
    // Ends were added after starts and touches; sorting by serials makes one order within the
    // substep.
    std::stable_sort(aEvents.begin(), aEvents.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& event : aEvents)
        m_aPendingContacts.push_back(std::move(event.second));
    // Has to come last, since the loops above compare against the old set.
    m_touching = std::move(touching);
}

void NxScene::reportTriggers(TriggerPairs& overlaps, bool bLast)
{
    std::vector<std::pair<std::pair<NxU32, NxU32>, SPendingTrigger>> aEvents;
    for (const auto& [key, shapes] : overlaps)
    {
        const bool bNew = !m_overlaps.contains(key);
        // Noted even when the trigger wants no enter event, because the stay test below relies on
        // it.
        if (bNew)
            m_enteredThisSimulate.insert(key);
        if (bNew && shapes.first->getFlag(NX_TRIGGER_ON_ENTER))
            aEvents.push_back({key, {shapes.first, shapes.second, NX_TRIGGER_STATUS_ON_ENTER}});
    }
    // The shapes come from the old entry; forgetActor has already removed those of released
    // actors.
    for (const auto& [key, shapes] : m_overlaps)
        if (!overlaps.contains(key) && shapes.first->getFlag(NX_TRIGGER_ON_LEAVE))
            aEvents.push_back({key, {shapes.first, shapes.second, NX_TRIGGER_STATUS_ON_LEAVE}});
    // Stay is sent at most once per simulate and not in the one where the pair entered: a shape
    // that enters in substep 1 of 4 gets its first stay in the next simulate.
    if (bLast)
        for (const auto& [key, shapes] : overlaps)
            if (!m_enteredThisSimulate.contains(key) && shapes.first->getFlag(NX_TRIGGER_ON_STAY))
                aEvents.push_back({key, {shapes.first, shapes.second, NX_TRIGGER_STATUS_ON_STAY}});
    std::stable_sort(aEvents.begin(), aEvents.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& event : aEvents)
        m_aPendingTriggers.push_back(event.second);
    m_overlaps = std::move(overlaps);
}

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* pErrorState)
{
    if (pErrorState)
        *pErrorState = 0;
    // A second call without a new simulate returns false and reports nothing.
    if (!m_bSimulated)
        return false;
    m_bSimulated = false;
    // A report may release actors: forgetActor blanks their entries in these lists.
    for (std::size_t i = 0; i < m_aPendingContacts.size(); ++i)
    {
        SPendingContact& contact = m_aPendingContacts[i];
        // forgetActor clears both actors together, so testing the first is enough.
        if (!m_pContactReport || !contact.pActors[0])
            continue;
        NxContactPair pair;
        pair.actors[0] = contact.pActors[0];
        pair.actors[1] = contact.pActors[1];
        // The pair points to this local copy, so a report must not keep the stream after it
        // returns.
        const std::vector<NxContactShapePair> aStream = contact.aStream;
        pair.stream = &aStream;
        m_pContactReport->onContactNotify(pair, contact.nEvents);
    }
    m_aPendingContacts.clear();
    for (std::size_t i = 0; i < m_aPendingTriggers.size(); ++i)
    {
        // Copied, so the values in use do not change if the report releases one of the actors.
        const SPendingTrigger trigger = m_aPendingTriggers[i];
        if (m_pTriggerReport && trigger.pTrigger)
            m_pTriggerReport->onTrigger(*trigger.pTrigger, *trigger.pOther, trigger.status);
    }
    m_aPendingTriggers.clear();
    // Runs after the reports, so a cloth released by one of them is no longer written.
    updateClothBuffers();
    return true;
}

void NxScene::updateClothBuffers()
{
    for (const auto& pCloth : m_aCloths)
        pCloth->writeMeshData();
}

const NxDebugRenderable* NxScene::getDebugRenderable()
{
    // The caller gets a pointer to the scene's own buffer, which the next call empties and
    // refills. It stays empty unless both parameters are above 0.
    m_debugRenderable.clear();
    if (getParameter(NX_VISUALIZATION_SCALE) > 0.0f && getParameter(NX_VISUALIZE_COLLISION_SHAPES) > 0.0f)
    {
        CDebugCollector collector(m_debugRenderable);
        m_pWorld->setDebugDrawer(&collector);
        m_pWorld->debugDrawWorld();
        // The collector is local, so the world must let go of it before this block ends.
        m_pWorld->setDebugDrawer(nullptr);
    }
    return &m_debugRenderable;
}
