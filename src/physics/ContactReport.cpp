/*
 * Sorts a new touch by the groups of its two actors and turns it into effects, sounds, damage or a
 * collapse. onContactNotify chooses between LandOnGround, for a mover meeting the ground, and
 * HitDamageable, for a flying stone meeting a part that stones damage. Both take the stone out of
 * the flying group, so one throw does its work once. HitDamageable wears down the placement behind
 * the part and calls Collapse when its points are used up. The scenery and the object store come
 * from the handler, the battle net and the enemy objects from gpCore.
 */
#include "physics/ContactReport.h"

#include "physics/PhysicsActor.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsMeshData.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsPresentation.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/MovementVertex.h"
#include "system/battlenet/ObstacleScene.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"

#include <array>

namespace
{
constexpr float BLAST_RADIUS = 60.0f;
constexpr int SOUND_STONE_LANDS = 55;
constexpr float WATER_SCALE_SPEED = 300.0f;
constexpr int GROUND_CLASS_WATER = 4;
constexpr int EFFECT_WALL_HIT = 47;
constexpr int EFFECT_COLLAPSE_DUST = 50;
constexpr int SOUND_COLLAPSE = 57;
constexpr int STONE_DAMAGE = 3;
constexpr int OBSTACLE_REMOVAL_MS = 15000;
constexpr DWORD SHATTER_MS = 15000;
constexpr int COLLAPSE_MS = 3000;
constexpr NxReal COLLAPSE_DROP = 50.0f;
// By ground class: what a landing stone and a landing piece raise.
constexpr std::array<int, 5> STONE_DUST = {41, 42, 43, 44, 45};
// Both dust tables are indexed by the classes that GROUND_CLASS holds, so a new class there needs
// an entry in each. Ground code 10 has class 2: a landing stone raises effect 43 there and a piece
// effect 53.
constexpr std::array<int, 5> PIECE_DUST = {51, 52, 53, 54, 55};
// By ground code 0 to 15.
constexpr std::array<int, 16> GROUND_CLASS = {0, 1, 0, 1, 0, 0, 1, 1, 4, 4, 2, 2, 1, 1, 2, 3};

// The first point of the first patch of the first shape pair; the origin without one.
NxVec3 FirstContactPoint(const NxContactPair& pair)
{
    NxContactStreamIterator it(pair.stream);
    // The iterator has to step to a pair, then a patch, then a point before it has a point to
    // give; a failed step stops the chain.
    if (it.goNextPair() && it.goNextPatch() && it.goNextPoint())
        return it.getPoint();
    return NxVec3(0.0f, 0.0f, 0.0f);
}

// -1 where the battle has no net, no cell or a code without a class.
int GroundClassAt(const NxVec3& vPoint)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
        return -1;
    // Starting from null lets the test below tell whether a cell was filled in.
    MovementVertex* pCell = nullptr;
    pNet->GetCellRef(pCell, vPoint.x, vPoint.y);
    if (!pCell)
        return -1;
    const int nCode = pCell->GetGroundCode();
    return nCode < static_cast<int>(GROUND_CLASS.size()) ? GROUND_CLASS[static_cast<size_t>(nCode)] : -1;
}

// Nothing is shown where the ground has no class. The mover is needed only for its speed over
// water.
void ShowDust(IPhysicsScenery& scenery, const std::array<int, 5>& aEffects, const NxVec3& vPoint, const NxActor& mover)
{
    const int nClass = GroundClassAt(vPoint);
    if (nClass < 0)
        return;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (nClass == GROUND_CLASS_WATER)
    {
        // On water the effect grows with the speed of impact: 150 gives half size and 600 double.
        // Other classes keep the identity's scale of 1.
        const float fScale = mover.getLinearVelocity().magnitude() / WATER_SCALE_SPEED;
        m._11 = m._22 = m._33 = fScale;
    }
    // The fourth row is the translation, so setting it leaves the scale untouched.
    m._41 = vPoint.x;
    m._42 = vPoint.y;
    m._43 = vPoint.z;
    scenery.ShowEffect(aEffects[static_cast<size_t>(nClass)], m);
}

int Constant(int nIndex, int nDefault)
{
    // The default stands in only for a missing table; once there is one, its value counts whatever
    // it is.
    return gpConstArray ? gpConstArray->GetInt(nIndex) : nDefault;
}

void PlayImpactSound(IPhysicsScenery& scenery, const NxVec3& vPoint)
{
    scenery.PlaySoundAtOnce(SOUND_STONE_LANDS, D3DXVECTOR3(vPoint.x, vPoint.y, vPoint.z),
                            Constant(SOUND_TEREPTARGY_CSILLAPODAS_MINIMALIS_TAVOLSAG, 100),
                            Constant(SOUND_TEREPTARGY_CSILLAPODAS_MAXIMALIS_TAVOLSAG, 3500));
}

void LandOnGround(CPhysicsHandler& handler, NxActor& mover, const NxVec3& vPoint)
{
    // The mark is set for movers of any group, including those that raise no dust below.
    MarkActorGrounded(mover);
    IPhysicsScenery& scenery = *handler.GetScenery();
    const NxActorGroup nGroup = mover.getGroup();
    if (nGroup == CPhysicsHandler::GROUP_FLYING_STONE)
    {
        // From here on the stone counts as spent: another touch of the ground takes the other
        // branch and raises a piece's dust, with no blast or sound. The branches test the group
        // read before this change.
        mover.setGroup(CPhysicsHandler::GROUP_SPENT_STONE);
        ShowDust(scenery, STONE_DUST, vPoint, mover);
        handler.Blast(vPoint.x, vPoint.y, vPoint.z, BLAST_RADIUS);
        PlayImpactSound(scenery, vPoint);
    }
    else if (nGroup == CPhysicsHandler::GROUP_DAMAGED_BY_STONES || nGroup == CPhysicsHandler::GROUP_SPENT_STONE)
        ShowDust(scenery, PIECE_DUST, vPoint, mover);
}

// The static parts still standing where the description put them drop into the ground.
void DropStandingParts(const CPhysicsObjectBaseStore& store, const CPhysicsObjectBase& object)
{
    for (int i = 0; i < object.GetActorCount(); ++i)
    {
        const CPhysicsActor& actor = *object.GetActor(i);
        NxActor* pActor = store.GetSceneActor(actor.GetId());
        // The comparison is exact, so a part that has moved at all from its described position is
        // left where it is. Parts without an actor in the scene and parts that are not static are
        // passed over too.
        if (!pActor || !actor.IsStatic() || !(pActor->getGlobalPosition() == actor.GetPose().t))
            continue;
        NxVec3 v = pActor->getGlobalPosition();
        // Height is z here: a part at 120 goes down to 70.
        v.z -= COLLAPSE_DROP;
        pActor->setGlobalPosition(v);
    }
}

void Collapse(CPhysicsHandler& handler, const NxActor& damageable, IPhysicsPlacement& target)
{
    const CPhysicsObjectBaseStore& store = *handler.GetDynamicObjectStore();
    const CPhysicsObjectBase* pObject = store.FindObjectByActor(&damageable);
    // An object of fewer than two actors does not collapse, even with its hit points gone: no
    // dust, no timer, no sound.
    if (!pObject || pObject->GetActorCount() < 2)
        return;
    IPhysicsScenery& scenery = *handler.GetScenery();
    scenery.ShowEffect(EFFECT_COLLAPSE_DUST, target.GetStandingMatrix());
    if (target.HasOwningObject())
        GetStoneShotManager()->ShatterAt(target.GetStandingMatrix(), SHATTER_MS);
    // The cast relies on the owner link of a collapsing object pointing at an
    // STerrainMeshCastInfo; the link is kept as a const void pointer, so the compiler cannot check
    // it.
    if (gpSceneRock)
        gpSceneRock->ScheduleRemoval(
            static_cast<STerrainMeshCastInfo*>(const_cast<void*>(pObject->GetOwnerLink())), OBSTACLE_REMOVAL_MS);
    target.SetCollapseTimer(COLLAPSE_MS);
    DropStandingParts(store, *pObject);
    scenery.PlaySound(SOUND_COLLAPSE);
}

// The stone no longer counts as one; the building it hit wears down and may collapse.
void HitDamageable(CPhysicsHandler& handler, NxActor& stone, NxActor& damageable, const NxVec3& vPoint)
{
    // This comes before the target is looked up, so a hit on a part without a placement uses up
    // the stone as well, and a bounce cannot deal damage again.
    stone.setGroup(CPhysicsHandler::GROUP_DYNAMIC);
    // The stone's motion stays below a threshold this large, so continuous collision detection no
    // longer sets in for it.
    stone.setCCDMotionThreshold(1e8f);
    const std::vector<SPhysicsMeshData*> aMeshes = handler.GetDynamicObjectStore()->GetActorMeshes(&damageable);
    // When several meshes belong to the actor, the last one names the placement.
    IPhysicsPlacement* pTarget = aMeshes.empty() ? nullptr : aMeshes.back()->pOwner;
    if (!pTarget)
        return;
    IPhysicsScenery& scenery = *handler.GetScenery();
    // The effect keeps the building's orientation and takes only its position from the contact
    // point.
    D3DXMATRIX m = pTarget->GetStandingMatrix();
    m._41 = vPoint.x;
    m._42 = vPoint.y;
    m._43 = vPoint.z;
    scenery.ShowEffect(EFFECT_WALL_HIT, m);
    PlayImpactSound(scenery, vPoint);
    // A building already worn down still shows and sounds the hit but loses nothing more, so its
    // collapse is not started again.
    if (pTarget->GetHitPoints() < 1 || !gpCore)
        return;
    // The draw is always 0, yet it moves the channel on.
    const int nDamage = CRandomGenerator::GetInstance().RandInt(0, 1, __FILE__, __LINE__) + STONE_DAMAGE;
    // With the draw at 0 a hit costs 3 points: 7 goes to 4, 1 and then -2, where the collapse
    // begins. The value is not held at 0, hence the test for zero or less below.
    pTarget->SetHitPoints(pTarget->GetHitPoints() - nDamage);
    const CPhysicsObjectBase* pObject = handler.GetDynamicObjectStore()->FindObjectByActor(&damageable);
    // The enemy object, where the owner link leads to one, keeps its own account and takes the
    // same damage as the placement.
    if (CEnemyObject* pEnemy = pObject ? gpCore->FindEnemyObjectByActor(pObject->GetOwnerLink()) : nullptr)
        pEnemy->TakeDamage(nDamage);
    if (pTarget->GetHitPoints() <= 0)
        Collapse(handler, damageable, *pTarget);
}
} // namespace

void ContactReport::onContactNotify(NxContactPair& pair, NxU32 nEvents)
{
    CPhysicsHandler* pHandler = gpPhysicsHandler;
    // Only the start of a touch counts; a lasting contact would otherwise repeat its effects and
    // damage.
    if (!pHandler || !(nEvents & NX_NOTIFY_ON_START_TOUCH) || !pair.actors[0] || !pair.actors[1])
        return;
    const NxActorGroup g0 = pair.actors[0]->getGroup();
    const NxActorGroup g1 = pair.actors[1]->getGroup();
    // The two actors can come in either order, so both cases are tested both ways round, and the
    // mover or stone is passed on first. The >= relies on the group numbering: a group added at or
    // above GROUP_DYNAMIC becomes a mover that can land.
    if (g0 >= CPhysicsHandler::GROUP_DYNAMIC && g1 == CPhysicsHandler::GROUP_GROUND)
        LandOnGround(*pHandler, *pair.actors[0], FirstContactPoint(pair));
    else if (g1 >= CPhysicsHandler::GROUP_DYNAMIC && g0 == CPhysicsHandler::GROUP_GROUND)
        LandOnGround(*pHandler, *pair.actors[1], FirstContactPoint(pair));
    else if (g0 == CPhysicsHandler::GROUP_FLYING_STONE && g1 == CPhysicsHandler::GROUP_DAMAGED_BY_STONES)
        HitDamageable(*pHandler, *pair.actors[0], *pair.actors[1], FirstContactPoint(pair));
    else if (g1 == CPhysicsHandler::GROUP_FLYING_STONE && g0 == CPhysicsHandler::GROUP_DAMAGED_BY_STONES)
        HitDamageable(*pHandler, *pair.actors[1], *pair.actors[0], FirstContactPoint(pair));
}
