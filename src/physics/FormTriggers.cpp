// The form trigger spheres of the handler: each follows its form, and something staying in it
// puts the form's soldiers' bodies into the scene until it has been gone for ten steps.
#include "physics/FormTriggers.h"

#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsPresentation.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"

#include <algorithm>

namespace
{
constexpr std::int32_t MAX_FORM_AGE = 10;

// Null when the unit has no render unit, or one without a physics side; both callers have to
// expect it.
IPhysicsRenderUnit* BodyOf(const CUnit& unit)
{
    IRenderUnit* pRenderUnit = unit.GetRenderUnit();
    return pRenderUnit ? pRenderUnit->GetPhysicsRenderUnit() : nullptr;
}

void Forget(std::vector<SFormTriggerInfo*>& aList, const SFormTriggerInfo* pRecord)
{
    aList.erase(std::remove(aList.begin(), aList.end(), pRecord), aList.end());
}
} // namespace

bool CPhysicsHandler::AddFormTrigger(CForm* pForm)
{
    // A form has at most one trigger, which lets the lookups by form stop at the first match.
    if (!m_pScene || !pForm || HasFormTrigger(pForm))
        return false;
    NxSphereShapeDesc sphere;
    // A starting value only: MoveFormTriggers sets the real radius and position from the form.
    sphere.radius = 1.0f;
    sphere.shapeFlags = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION;
    sphere.density = 1.0f;
    NxActorDesc desc;
    // The descriptor holds the address of sphere, which therefore has to live until createActor
    // has returned.
    desc.shapes.push_back(&sphere);
    NxActor* pActor = m_pScene->createActor(desc);
    if (!pActor)
        return false;
    pActor->setGroup(GROUP_FORM_TRIGGER);
    if (pActor->getNbShapes() == 0)
        return false;
    NxSphereShape* pShape = pActor->getShapes()[0]->isSphere();
    if (!pShape)
        return true;
    pShape->setGroup(GROUP_FORM_TRIGGER);
    auto pRecord = std::make_unique<SFormTriggerInfo>();
    pRecord->pActor = pActor;
    pRecord->pShape = pShape;
    pRecord->pForm = pForm;
    // The handler owns the records through unique_ptr, so they stay in place when this vector
    // grows. The requested and active lists depend on that, as they hold plain pointers to them.
    m_aFormTriggers.push_back(std::move(pRecord));
    return true;
}

bool CPhysicsHandler::RemoveFormTrigger(CForm* pForm)
{
    auto it = std::find_if(m_aFormTriggers.begin(), m_aFormTriggers.end(),
                           [&](const std::unique_ptr<SFormTriggerInfo>& p) { return p->pForm == pForm; });
    if (it == m_aFormTriggers.end())
        return false;
    if (m_pScene && (*it)->pActor)
        m_pScene->releaseActor(*(*it)->pActor);
    // Both lists have to let go of the record before the erase below frees it.
    Forget(m_aActiveForms, it->get());
    Forget(m_aRequestedForms, it->get());
    m_aFormTriggers.erase(it);
    return true;
}

bool CPhysicsHandler::HasFormTrigger(const CForm* pForm) const
{
    return std::any_of(m_aFormTriggers.begin(), m_aFormTriggers.end(),
                       [&](const std::unique_ptr<SFormTriggerInfo>& p) { return p->pForm == pForm; });
}

SFormTriggerInfo* CPhysicsHandler::FindFormTrigger(const NxShape* pShape) const
{
    // A null shape matches nothing, not even a record whose own shape is null.
    for (const std::unique_ptr<SFormTriggerInfo>& pRecord : m_aFormTriggers)
        if (pShape && pRecord->pShape == pShape)
            return pRecord.get();
    return nullptr;
}

bool CPhysicsHandler::IsFormActive(const SFormTriggerInfo* pRecord) const
{
    return std::find(m_aActiveForms.begin(), m_aActiveForms.end(), pRecord) != m_aActiveForms.end();
}

void CPhysicsHandler::OnFormTriggerStay(NxShape* pShape)
{
    if (!pShape || !pShape->isSphere())
        return;
    SFormTriggerInfo* pRecord = FindFormTrigger(pShape);
    if (!pRecord)
        return;
    // Any stay restarts the count, also while the bodies are already in the scene; that is what
    // keeps an occupied form active.
    pRecord->nAge = 0;
    // The form is only put on the list here, and StepFormBodies does the adding. The search keeps
    // it from being listed twice when several things stay in the sphere before the next step.
    if (!pRecord->bBodiesOn &&
        std::find(m_aRequestedForms.begin(), m_aRequestedForms.end(), pRecord) == m_aRequestedForms.end())
        m_aRequestedForms.push_back(pRecord);
}

// False means that some living soldier's body could not be put in; the others are added all the
// same.
bool CPhysicsHandler::EnableFormBodies(SFormTriggerInfo* pRecord)
{
    if (!pRecord || !pRecord->pForm)
        return false;
    // Set before the outcome is known, so after a partial success OnFormTriggerStay makes no new
    // request until DisableFormBodies clears it.
    pRecord->bBodiesOn = true;
    bool bAll = true;
    for (int i = 0; i < pRecord->pForm->GetUnitCount(); ++i)
    {
        const CUnit* pUnit = pRecord->pForm->GetUnit(i);
        // The dead and empty places are passed over and do not make the result false.
        if (!pUnit || !pUnit->IsAlive())
            continue;
        IPhysicsRenderUnit* pBody = BodyOf(*pUnit);
        IPhysicsUpdater* pUpdater = pBody ? pBody->GetUpdater() : nullptr;
        if (!pUpdater)
        {
            bAll = false;
            continue;
        }
        CPhysicsObjectBase* pObject = pBody->GetPhysicsObject();
        // A thrown soldier's body is the dynamic store's until it settles: it is in no form's
        // sphere.
        if (!pObject || m_pDynamicStore->Contains(pObject) || m_pDynamicStore->IsQueuedForAdding(pObject))
            continue;
        if (!m_pLevelStore->AddObjectToScene(pObject, true, pUpdater))
            bAll = false;
    }
    return bAll;
}

bool CPhysicsHandler::DisableFormBodies(SFormTriggerInfo* pRecord)
{
    if (!pRecord || !pRecord->pForm)
        return false;
    pRecord->bBodiesOn = false;
    bool bAll = true;
    for (int i = 0; i < pRecord->pForm->GetUnitCount(); ++i)
    {
        const CUnit* pUnit = pRecord->pForm->GetUnit(i);
        // The dead are not skipped here, unlike in EnableFormBodies: a soldier who fell while the
        // form was active may still have a body to take out.
        if (!pUnit)
            continue;
        IPhysicsRenderUnit* pBody = BodyOf(*pUnit);
        if (!pBody)
        {
            bAll = false;
            continue;
        }
        if (CPhysicsObjectBase* pObject = pBody->GetPhysicsObject())
            m_pLevelStore->RemoveObjectFromScene(pObject);
    }
    return bAll;
}

// Reads form, actor and shape of every record without a test; AddFormTrigger fills in all three
// before it stores one.
void CPhysicsHandler::MoveFormTriggers()
{
    for (const std::unique_ptr<SFormTriggerInfo>& pRecord : m_aFormTriggers)
    {
        const VECTOR& vAt = pRecord->pForm->GetPosition();
        pRecord->pActor->setGlobalPosition(NxVec3(vAt.x, vAt.y, vAt.z));
        // The sphere reaches a little beyond the form: size 100 gives a radius of 120, and size 0
        // still gives 10.
        pRecord->pShape->setRadius(1.1f * static_cast<float>(pRecord->pForm->GetSize()) + 10.0f);
    }
}

void CPhysicsHandler::StepFormBodies()
{
    // Requests come before the ageing, so a form just requested, at age 0, leaves this step active
    // at age 1.
    for (SFormTriggerInfo* pRecord : m_aRequestedForms)
    {
        EnableFormBodies(pRecord);
        if (!IsFormActive(pRecord))
            m_aActiveForms.push_back(pRecord);
    }
    m_aRequestedForms.clear();
    // Survivors go into a second list because erasing from the one being walked would upset the
    // loop.
    std::vector<SFormTriggerInfo*> aStill;
    for (SFormTriggerInfo* pRecord : m_aActiveForms)
    {
        // Age is raised before the test: steps one to ten without a stay keep the form, and the
        // eleventh makes it 11 and takes the bodies out.
        if (++pRecord->nAge > MAX_FORM_AGE)
            DisableFormBodies(pRecord);
        else
            aStill.push_back(pRecord);
    }
    m_aActiveForms = std::move(aStill);
}

// The lists of plain pointers are emptied before the records they point to. Actors are not
// released here, unlike in RemoveFormTrigger.
void CPhysicsHandler::ForgetFormTriggers()
{
    m_aRequestedForms.clear();
    m_aActiveForms.clear();
    m_aFormTriggers.clear();
}

bool CPhysicsHandler::GetRagDollPhysics() const
{
    // The switch itself lives in gpCore: without a core it reads as off, and SetRagDollPhysics has
    // no effect.
    return gpCore && gpCore->IsRagDollPhysics();
}

void CPhysicsHandler::SetRagDollPhysics(bool bOn)
{
    if (gpCore)
        gpCore->SetRagDollPhysics(bOn);
}
