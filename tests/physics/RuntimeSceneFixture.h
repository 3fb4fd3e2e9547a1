#pragma once
// A runtime scene set up the way the physics handler sets up its own: the SDK parameters, the
// z-up gravity, 12.5 ms substeps (at most 4), the scene's default material and the ground's
// contact pairs, with reports that record what they are told.

#include "platform/physx/PhysicsSDK.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct SRecordedContact
{
    NxActor* pActors[2];
    NxU32 nEvents;
    NxVec3 vFirstPoint;
};

struct SRecordedTrigger
{
    NxShape* pTrigger;
    NxShape* pOther;
    NxTriggerStatus status;
};

class CRecordingContactReport : public NxUserContactReport
{
public:
    void onContactNotify(NxContactPair& pair, NxU32 nEvents) override;
    std::vector<SRecordedContact> aContacts;
};

class CRecordingTriggerReport : public NxUserTriggerReport
{
public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerStatus status) override;
    std::vector<SRecordedTrigger> aTriggers;
};

class CRuntimeScene
{
public:
    CRuntimeScene();
    ~CRuntimeScene();

    NxActor* AddSphere(const NxVec3& vPosition, NxReal fRadius, bool bDynamic, NxActorGroup nGroup = 0, NxU32 nShapeFlags = 0);
    NxActor* AddBox(const NxVec3& vPosition, const NxVec3& vHalfExtents, bool bDynamic, NxActorGroup nGroup = 0,
                    NxU32 nShapeFlags = 0);
    // One frame of the handler: simulate, flush, fetch.
    bool Step(NxReal fSeconds = 0.05f);

    NxPhysicsSDK* pSDK = nullptr;
    NxScene* pScene = nullptr;
    CRecordingContactReport contacts;
    CRecordingTriggerReport triggers;

private:
    NxActor* AddActor(const NxVec3& vPosition, NxShapeDesc& shape, bool bDynamic, NxActorGroup nGroup);
};
