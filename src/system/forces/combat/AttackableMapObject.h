#pragma once
// What the forces read of the battle scene's placed map objects to make the attackable ones:
// each object's flag, attack settings and instances, and the scene's list of them. The scene
// implements both; the simulation cannot include the scene.

#include "platform/mfc/String.h"
#include "system/foundation/math/Vector.h"

#include <functional>

// One placed map object.
class IAttackableMapObject
{
public:
    virtual ~IAttackableMapObject() = default;

    // The attackable flag of the object.
    virtual bool HasEnemyObjects() const = 0;
    virtual CString GetName() const = 0;
    // Its attack settings: radius, points, defence, armour class and the further value (the
    // catapult scatter percent against it).
    virtual float GetSize() const = 0;
    virtual int GetPoints() const = 0;
    virtual int GetDefence() const = 0;
    virtual int GetArmourClass() const = 0;
    virtual int GetExtraValue() const = 0;
    // Instances: count, position, the rotation applied to (0, 1, 0), the model's box centre
    // moved by the instance's transform, and the scene's own handle of the instance.
    virtual int GetInstanceCount() const = 0;
    virtual VECTOR GetInstancePosition(int nInstance) const = 0;
    virtual VECTOR GetInstanceDirection(int nInstance) const = 0;
    virtual VECTOR GetInstanceCentre(int nInstance) const = 0;
    virtual void* GetInstanceHandle(int nInstance) const = 0;
    // The model's offset vector, added to an instance's position.
    virtual VECTOR GetModelOffset() const = 0;
};

class IAttackableMapObjectSource
{
public:
    using Visitor = std::function<void(const IAttackableMapObject&)>;

    virtual ~IAttackableMapObjectSource() = default;

    // Hands every placed object of the scene to the visitor, in the scene's order; what it is
    // handed lives only for the call.
    virtual void VisitAttackableMapObjects(const Visitor& visit) const = 0;
};

// The battle scene's placed objects; registered by the scene, null without one, not owned.
inline IAttackableMapObjectSource* gpAttackableMapObjectSource = nullptr;
