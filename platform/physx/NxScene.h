#pragma once
// A scene: one Bullet world, stepped on the calling thread. simulate(dt) runs dt as equal
// substeps of at most the timing's maximum step, at most its maximum count of them; the
// contact and trigger passes run after every substep and their reports are called back inside
// fetchResults, in the order they arose, each substep's in the actors' creation order.

#include "platform/physx/NxDebugRenderable.h"
#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxEnums.h"
#include "platform/physx/NxFoundation.h"
#include "platform/physx/NxReports.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionObject;
class btCollisionDispatcher;
class btDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btSoftBodyRigidBodyCollisionConfiguration;
class btSoftRigidDynamicsWorld;
struct btSoftBodyWorldInfo;
class NxActor;
class NxCloth;
class NxJoint;
class NxMaterial;
class NxPhysicsSDK;
class NxShape;

class NxScene
{
public:
    NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~NxScene();
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

    NxPhysicsSDK& getPhysicsSDK() const { return m_sdk; }
    NxVec3 getGravity() const { return m_vGravity; }
    void setTiming(NxReal fMaxTimestep = NxDefaults::kMaxTimestep, NxU32 nMaxIter = NxDefaults::kMaxIter,
                   NxTimeStepMethod method = NX_TIMESTEP_FIXED);
    void getTiming(NxReal& fMaxTimestep, NxU32& nMaxIter, NxTimeStepMethod& method) const;
    void setUserTriggerReport(NxUserTriggerReport* p) { m_pTriggerReport = p; }
    void setUserContactReport(NxUserContactReport* p) { m_pContactReport = p; }
    NxUserTriggerReport* getUserTriggerReport() const { return m_pTriggerReport; }
    NxUserContactReport* getUserContactReport() const { return m_pContactReport; }
    // The contact events reported for actors of the two groups (either order).
    void setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 nFlags);
    NxU32 getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const;

    // Materials under 16-bit indices; index 0 is the default material and is never released.
    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    NxMaterial* getMaterialFromIndex(NxMaterialIndex n) const;
    void releaseMaterial(NxMaterial& material);
    NxU32 getNbMaterials() const;

    // Null for an invalid descriptor.
    NxActor* createActor(const NxActorDesc& desc);
    void releaseActor(NxActor& actor);
    NxU32 getNbActors() const { return static_cast<NxU32>(m_aActors.size()); }
    NxActor** getActors() { return m_aActorPointers.data(); }

    // Null for an invalid descriptor, for ends that are the same or static.
    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    NxU32 getNbJoints() const { return static_cast<NxU32>(m_aJoints.size()); }

    NxCloth* createCloth(const NxClothDesc& desc);
    void releaseCloth(NxCloth& cloth);
    NxU32 getNbCloths() const { return static_cast<NxU32>(m_aCloths.size()); }
    NxCloth** getCloths() { return m_aClothPointers.data(); }

    void simulate(NxReal fElapsedTime);
    bool flushStream() { return true; }
    // Calls the reports of the last simulate and fills the cloths' buffers; false when nothing
    // was simulated since the last fetch.
    bool fetchResults(NxSimulationStatus status, bool bBlock = false, NxU32* pErrorState = nullptr);
    bool checkResults(NxSimulationStatus status, bool bBlock = false) const { return m_bSimulated; }
    // Empty unless the SDK's visualisation scale and collision-shape switch are both on.
    const NxDebugRenderable* getDebugRenderable();

    // What a saved scene needs beyond its actors' own state to step on as it would have: the
    // serials that order the actors, the counters, and the pairs touching and overlapping at
    // the end of the last simulate, by serials.
    struct NxOrderState
    {
        NxU32 nNextActorSerial = 0;
        NxU32 nNextShapeSerial = 0;
        std::vector<std::pair<NxU32, NxU32>> aTouching;
        std::vector<std::pair<NxU32, NxU32>> aOverlapping;
    };
    struct NxActorSerials
    {
        NxActor* pActor = nullptr;
        NxU32 nSerial = 0;
        NxU32 nFirstShapeSerial = 0;
    };
    NxOrderState getOrderState() const;
    // After a load has made the actors again: gives them their saved serials, puts them in
    // serial order and takes back the pairs; an actor without a saved serial is numbered after
    // the saved ones. False, with nothing changed, when the serials clash or run past the
    // counters, an actor is not the scene's, or a pair names no actor or shape.
    bool restoreOrderState(const NxOrderState& state, const std::vector<NxActorSerials>& aActors);

    // The layer's side.
    btSoftRigidDynamicsWorld& getWorld() const { return *m_pWorld; }
    NxReal getParameter(NxParameter n) const;
    NxU32 nextShapeSerial() { return m_nNextShapeSerial++; }
    // A trigger shape's object into the world: it sees the dynamic actors, and the other
    // triggers only when the SDK asks for it.
    void addTriggerObject(btCollisionObject& trigger);

private:
    struct SPendingContact
    {
        NxActor* pActors[2];
        NxU32 nEvents;
        std::vector<NxContactShapePair> aStream;
    };
    struct SPendingTrigger
    {
        NxShape* pTrigger;
        NxShape* pOther;
        NxTriggerStatus status;
    };
    // (trigger shape serial, other shape serial) with the shapes.
    using TriggerPairs = std::map<std::pair<NxU32, NxU32>, std::pair<NxShape*, NxShape*>>;
    // (actor serial, actor serial), the lower first, with the shape pairs touching.
    using TouchingPairs = std::map<std::pair<NxU32, NxU32>, SPendingContact>;

    static void afterRigidSubstep(btDynamicsWorld* pWorld, float fStep);
    // Before each simulate: the world's objects, bodies and constraints in the actors' serial
    // order, and a broadphase built afresh in that order. No pair, contact point or impulse of
    // an earlier simulate carries over, and nothing of what came and went before, so a simulate
    // depends on nothing a battle save cannot restore.
    void putWorldInOrder();
    void rebuildBroadphase();
    bool checkRestoredSerials(const NxOrderState& state, const std::vector<NxActorSerials>& aActors) const;
    bool findPairs(const NxOrderState& state, const std::vector<NxActorSerials>& aAll, TouchingPairs& touching,
                   TriggerPairs& overlaps) const;
    void substep(NxReal fStep, bool bLast);
    void collectTouches(TouchingPairs& touching, TriggerPairs& overlaps) const;
    void reportContacts(TouchingPairs& touching, bool bLast);
    void reportTriggers(TriggerPairs& overlaps, bool bLast);
    void keepRigidVelocities();
    void restoreRigidVelocities();
    void forgetActor(const NxActor& actor);
    void releaseJointsOf(const NxActor& actor);
    void updateClothBuffers();

    NxPhysicsSDK& m_sdk;
    NxVec3 m_vGravity;
    NxReal m_fMaxTimestep;
    NxU32 m_nMaxIter;
    NxTimeStepMethod m_timeStepMethod;
    NxUserTriggerReport* m_pTriggerReport;
    NxUserContactReport* m_pContactReport;
    std::map<std::pair<NxActorGroup, NxActorGroup>, NxU32> m_pairFlags;

    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> m_pConfiguration;
    std::unique_ptr<btCollisionDispatcher> m_pDispatcher;
    std::unique_ptr<btBroadphaseInterface> m_pBroadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_pSolver;
    std::unique_ptr<btSoftRigidDynamicsWorld> m_pWorld;

    std::vector<std::unique_ptr<NxMaterial>> m_aMaterials; // by index; released ones null
    std::vector<std::unique_ptr<NxActor>> m_aActors;       // in creation order
    std::vector<NxActor*> m_aActorPointers;
    std::vector<std::unique_ptr<NxJoint>> m_aJoints;
    std::vector<std::unique_ptr<NxCloth>> m_aCloths;
    std::vector<NxCloth*> m_aClothPointers;
    NxU32 m_nNextActorSerial = 0;
    NxU32 m_nNextShapeSerial = 0;

    TouchingPairs m_touching;
    TriggerPairs m_overlaps;
    std::set<std::pair<NxU32, NxU32>> m_enteredThisSimulate;
    std::vector<SPendingContact> m_aPendingContacts;
    std::vector<SPendingTrigger> m_aPendingTriggers;
    // Linear and angular velocity of each dynamic actor before the cloths are solved.
    std::vector<NxVec3> m_aKeptVelocities;
    bool m_bSimulated = false;
    NxDebugRenderable m_debugRenderable;
};
