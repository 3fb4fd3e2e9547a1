/*
 * Sorts each trigger overlap by the trigger shape's collision group. Cell and form triggers act
 * while the overlap lasts and go straight to the handler; any other group is taken as a level
 * object and acts on entry alone. That last path finds the object by its shape, kills it first if
 * it is a unit, and then may break it loose.
 */
#include "physics/TriggerCallback.h"

#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "physics/PhysicsPresentation.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/forces/units/Unit.h"

namespace
{
// A dynamic-store object whose dynamic flag is clear moves nothing out of its way.
bool IsInertDynamicObject(const CPhysicsHandler& handler, const NxShape& shape)
{
    // A shape with no object in the dynamic store gives false, so it still sets triggers off.
    const CPhysicsObjectBase* pObject = handler.GetDynamicObjectStore()->FindObjectByShape(&shape);
    return pObject && pObject->GetDynamicFlag() == 0;
}

// False when the soldier is only killed and stays where he fell.
bool KillSoldier(const CPhysicsHandler& handler, CPhysicsObjectBase& body, const NxShape& other)
{
    // Returning here skips the damage as well as the caller's BreakLoose.
    if (other.getActor().getGroup() == CPhysicsHandler::GROUP_SPENT_STONE)
        return false;
    // The cast relies on the caller having checked for KIND_UNIT.
    if (IPhysicsRenderUnit* pRenderUnit = static_cast<CPhysicsObjectUnit&>(body).GetRenderUnit())
    {
        if (CUnit* pUnit = pRenderUnit->GetUnit())
            pUnit->Sebez(pUnit->GetHitPoints(), SEBZES_FALL, nullptr, true);
        pRenderUnit->ReapplyAnimationPose();
    }
    return handler.GetRagDollPhysics();
}

void OnLevelTriggerEnter(CPhysicsHandler& handler, const NxShape& trigger, const NxShape& other)
{
    CPhysicsObjectBase* pObject = handler.GetLevelObjectStore()->FindObjectByShape(&trigger);
    // The null test comes before the queue test, which needs an object. One already queued for
    // removal is neither killed nor broken loose again.
    if (!pObject || IsInertDynamicObject(handler, other) || handler.GetLevelObjectStore()->IsQueuedForRemoval(pObject))
        return;
    if (pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT && !KillSoldier(handler, *pObject, other))
        return;
    handler.BreakLoose(*pObject);
}
} // namespace

void TriggerCallback::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerStatus status)
{
    CPhysicsHandler* pHandler = gpPhysicsHandler;
    if (!pHandler)
        return;
    const NxCollisionGroup nGroup = triggerShape.getGroup();
    if (nGroup == CPhysicsHandler::GROUP_CELL_TRIGGER)
    {
        // The status is a set of flags, hence the mask.
        if (status & NX_TRIGGER_STATUS_ON_STAY)
            pHandler->OnCellTriggerStay(triggerShape);
    }
    else if (nGroup == CPhysicsHandler::GROUP_FORM_TRIGGER)
    {
        if ((status & NX_TRIGGER_STATUS_ON_STAY) && !IsInertDynamicObject(*pHandler, otherShape))
            pHandler->OnFormTriggerStay(&triggerShape);
    }
    else if (status & NX_TRIGGER_STATUS_ON_ENTER)
        OnLevelTriggerEnter(*pHandler, triggerShape, otherShape);
}
