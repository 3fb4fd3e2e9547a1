// The handler's answers to what the scene reports: the blast of a landing stone and the level
// objects that something flying knocks loose.

#include "physics/PhysicsHandler.h"

#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "physics/PhysicsPresentation.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"

#include <cmath>

namespace
{
constexpr DWORD BLAST_DAMAGE_FLAGS = SEBZES_MISSILE | SEBZES_FALL;
constexpr float BLAST_STRENGTH = 5000.0f;
// Twenty seconds, given to the copies of unit kind that BreakLoose makes.
constexpr unsigned int THROWN_BODY_MS = 20000;

// Strikes a unit inside the radius for its full hit points and then throws its body outwards.
// Distance is measured in the ground plane; height plays no part.
void BlastUnit(CUnit& unit, float x, float y, float fRadius)
{
    const float dx = unit.GetPosition().x - x;
    const float dy = unit.GetPosition().y - y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // A unit exactly on the radius is spared, and so is one whose distance is not a number, since
    // that comparison is false.
    if (!(d < fRadius))
        return;
    unit.Sebez(unit.GetHitPoints(), BLAST_DAMAGE_FLAGS, nullptr, true);
    IRenderUnit* pRender = unit.GetRenderUnit();
    if (!pRender)
        return;
    pRender->ReapplyAnimationPose();
    // A unit at the very centre has no direction; it gets zero sideways push instead of a division
    // by zero.
    const float fx = d > 0.0f ? dx / d : 0.0f;
    const float fy = d > 0.0f ? dy / d : 0.0f;
    // Falls off linearly but does not reach zero at the edge: with radius 50 it is 1 at the centre
    // and just above 10/60 at the rim. The upward 0.5 is not scaled by it.
    const float f = (fRadius + 10.0f - d) / (fRadius + 10.0f);
    pRender->ApplyImpulse(VECTOR(f * fx, f * fy, 0.5f), BLAST_STRENGTH);
}
} // namespace

// Goes through the living units of every player, with no regard to whose stone it was. The third
// argument is unused.
void CPhysicsHandler::Blast(float x, float y, float, float fRadius)
{
    if (!gpCore)
        return;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; pPlayer && f < pPlayer->GetFormCount(); ++f)
        {
            const CForm* pForm = pPlayer->GetForm(f);
            if (!pForm || pForm->IsDead())
                continue;
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
                if (CUnit* pUnit = pForm->GetUnit(u); pUnit && pUnit->IsAlive())
                    BlastUnit(*pUnit, x, y, fRadius);
        }
    }
}

// Replaces a level object by a copy in the dynamic store. Removal and adding are both queued.
void CPhysicsHandler::BreakLoose(CPhysicsObjectBase& object)
{
    IPhysicsRenderUnit* pRenderUnit = object.GetKind() == CPhysicsObjectBase::KIND_UNIT
                                          ? static_cast<CPhysicsObjectUnit&>(object).GetRenderUnit()
                                          : nullptr;
    // If no copy can be built below, the removal stays queued and nothing takes the object's
    // place.
    m_pLevelStore->QueueRemoval(&object);
    const NxMat34 pose = FirstActorPose(*m_pLevelStore, object);
    const bool bPiece = object.GetKind() == CPhysicsObjectBase::KIND_TERRAIN_PIECE;
    // Only a terrain piece hands its current pose to the copy.
    CPhysicsObjectBase* pCopy = BuildReplacement(object, 0, bPiece ? &pose : nullptr);
    if (!pCopy)
        return;
    if (pCopy->GetKind() == CPhysicsObjectBase::KIND_UNIT && pRenderUnit)
    {
        // The link is kept in both directions, so the render unit must be pointed at the copy as
        // well.
        static_cast<CPhysicsObjectUnit*>(pCopy)->SetRenderUnit(pRenderUnit);
        pRenderUnit->SetPhysicsObject(pCopy);
    }
    else if (pCopy->GetKind() == CPhysicsObjectBase::KIND_BUILDING)
    {
        if (IPhysicsPlacement* pPlacement = GetScenery()->GetPlacement(pCopy->GetOwnerLink()))
            pPlacement->ShowFullMesh();
        pCopy->SetDynamicFlag(1);
    }
    m_pDynamicStore->QueueAdding(pCopy);
    if (pCopy->GetKind() == CPhysicsObjectBase::KIND_UNIT)
        m_pDynamicStore->SetLifetime(pCopy, THROWN_BODY_MS);
}
