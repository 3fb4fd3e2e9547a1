#pragma once
// A scene actor: a rigid body when its descriptor had a body, a static collision object
// otherwise, with its shapes in the order of the descriptor's shapes. Its frame is its body's
// frame; the mass comes from the density and the shapes' volumes.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxEnums.h"
#include "platform/physx/NxFoundation.h"

#include <memory>
#include <vector>

class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btTransform;
class NxScene;
class NxShape;

class NxActor
{
public:
    NxActor(NxScene& scene, const NxActorDesc& desc, NxU32 nSerial);
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

    NxScene& getScene() const { return m_scene; }
    NxActorGroup getGroup() const { return m_nGroup; }
    void setGroup(NxActorGroup n) { m_nGroup = n; }
    NxU32 getNbShapes() const { return static_cast<NxU32>(m_aShapes.size()); }
    NxShape* const* getShapes() const { return m_aShapePointers.data(); }

    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }
    NxMat33 getGlobalOrientation() const { return getGlobalPose().M; }
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& v);
    void setGlobalOrientation(const NxMat33& m);

    bool isDynamic() const { return m_pBody != nullptr; }
    NxReal getMass() const { return m_fMass; }
    NxVec3 getLinearVelocity() const;
    NxVec3 getAngularVelocity() const;
    void setLinearVelocity(const NxVec3& v);
    void setAngularVelocity(const NxVec3& v);
    // Applied to the centre of mass; a force or acceleration acts through the next simulate.
    void addForce(const NxVec3& v, NxForceMode mode = NX_FORCE, bool bWakeUp = true);

    bool isSleeping() const;
    void wakeUp();
    void putToSleep();
    NxReal getSleepLinearVelocity() const { return m_fSleepLinearVelocity; }
    NxReal getSleepAngularVelocity() const { return m_fSleepAngularVelocity; }
    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool readBodyFlag(NxBodyFlag flag) const { return (m_nBodyFlags & flag) != 0; }
    void setCCDMotionThreshold(NxReal f) { m_fCCDMotionThreshold = f; }
    NxReal getCCDMotionThreshold() const { return m_fCCDMotionThreshold; }

    void* userData = nullptr;

    // The scene's side.
    NxU32 getSerial() const { return m_nSerial; }
    // The serials a saved scene gave the actor and its first shape: the others follow on, as
    // they were numbered when it was made.
    void restoreSerials(NxU32 nSerial, NxU32 nFirstShapeSerial);
    NxU32 getFirstShapeSerial() const;
    btCollisionObject* getCollisionObject() const { return m_pObject.get(); }
    btRigidBody* getBody() const { return m_pBody; }
    // How long the body has stayed below its sleep velocities and its activation state: what a
    // save keeps so that a loaded body falls asleep when the saved one would. 0 for a static one.
    NxReal getSleepTimer() const;
    int getActivationState() const;
    void restoreSleepState(NxReal fTimer, int nActivationState);
    // The solid shape of a compound child; none when out of range.
    NxShape* getSolidShape(int nChild) const;
    // The trigger shapes' own objects, in shape order.
    std::vector<btCollisionObject*> getTriggerObjects() const;
    // Before each substep: forces, angular velocity limit, continuous collision, triggers' places.
    void prepareSubstep(NxReal fStep);
    // After each substep: a body that moved further than its motion threshold is swept from
    // where the substep began and stopped at what it would have passed through.
    void clampFastMotion();
    // After a simulate: the forces of that simulate are spent.
    void finishSimulate();
    void refreshShape(NxShape& shape);
    // The shape's trigger bits have changed it from solid to trigger or back: it leaves the
    // compound for an object of its own in the world, or comes back into the compound.
    void changeTriggerMode(NxShape& shape);

private:
    static std::unique_ptr<btCollisionObject> makeTriggerObject(NxShape& shape, bool bDynamic);
    void rebuildCompound();
    void buildShapes(const NxActorDesc& desc);
    void computeMass(const NxActorDesc& desc);
    void applySleepThresholds();
    void placeTriggers();
    void placeObject(const btTransform& transform);

    NxScene& m_scene;
    NxU32 m_nSerial;
    NxActorGroup m_nGroup;
    std::vector<std::unique_ptr<NxShape>> m_aShapes;
    std::vector<NxShape*> m_aShapePointers;
    std::vector<NxShape*> m_aSolidShapes;
    std::unique_ptr<btCompoundShape> m_pCompound;
    std::unique_ptr<btCollisionObject> m_pObject;
    btRigidBody* m_pBody = nullptr; // m_pObject when dynamic
    NxReal m_fMass = 0.0f;
    NxU32 m_nBodyFlags = 0;
    NxReal m_fSleepLinearVelocity = 0.0f;
    NxReal m_fSleepAngularVelocity = 0.0f;
    NxReal m_fSleepEnergyThreshold = 0.0f;
    NxReal m_fCCDMotionThreshold = 0.0f;
    NxVec3 m_vForce; // of the current simulate
    NxReal m_fSweepRadius = 0.0f; // 0: no continuous collision this substep
    NxVec3 m_vSubstepStart;
    NxMat34 m_pose;  // of an actor of trigger shapes alone, which has no object of its own
};
