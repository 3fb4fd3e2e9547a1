#pragma once
// The two report interfaces the scene calls back inside fetchResults, and the contact pair with
// its stream of shape pairs, patches and points.

#include "platform/physx/NxFoundation.h"

#include <vector>

class NxActor;
class NxShape;

enum NxTriggerStatus
{
    NX_TRIGGER_STATUS_ON_ENTER = 1 << 0,
    NX_TRIGGER_STATUS_ON_LEAVE = 1 << 1,
    NX_TRIGGER_STATUS_ON_STAY = 1 << 2,
};

struct NxContactPoint
{
    NxVec3 point;
    NxReal separation = 0.0f;
};

// One pair of touching shapes: a patch of points sharing a normal.
struct NxContactShapePair
{
    NxShape* shapes[2] = {nullptr, nullptr};
    NxVec3 normal;
    std::vector<NxContactPoint> points;
};

using NxConstContactStream = const std::vector<NxContactShapePair>*;

struct NxContactPair
{
    NxActor* actors[2] = {nullptr, nullptr};
    NxConstContactStream stream = nullptr;
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
    bool isDeletedActor[2] = {false, false};
};

// Walks a contact stream: shape pairs, each with one patch, each patch with its points.
class NxContactStreamIterator
{
public:
    explicit NxContactStreamIterator(NxConstContactStream stream) : m_pStream(stream) {}
    bool goNextPair();
    bool goNextPatch();
    bool goNextPoint();
    NxU32 getNumPairs() const { return m_pStream ? static_cast<NxU32>(m_pStream->size()) : 0; }
    NxShape* getShape(NxU32 i) const;
    NxU32 getNumPatches() const { return 1; }
    NxU32 getNumPoints() const;
    const NxVec3& getPatchNormal() const;
    const NxVec3& getPoint() const;
    NxReal getSeparation() const;

private:
    const NxContactShapePair* pair() const;

    NxConstContactStream m_pStream;
    int m_nPair = -1;
    int m_nPatch = -1;
    int m_nPoint = -1;
};

class NxUserContactReport
{
public:
    virtual ~NxUserContactReport() = default;
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
};

class NxUserTriggerReport
{
public:
    virtual ~NxUserTriggerReport() = default;
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerStatus status) = 0;
};
