#include "physics/ContactReport.h"

#include "physics/PhysicsHandler.h"
#include "physics/PhysicsPresentation.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/MovementVertex.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"

#include <array>

namespace
{
constexpr float BLAST_RADIUS = 60.0f;
constexpr int SOUND_STONE_LANDS = 55;
constexpr float WATER_SCALE_SPEED = 300.0f;
constexpr int GROUND_CLASS_WATER = 4;
// By ground class: what a landing stone and a landing piece raise.
constexpr std::array<int, 5> STONE_DUST = {41, 42, 43, 44, 45};
constexpr std::array<int, 5> PIECE_DUST = {51, 52, 53, 54, 55};
// By ground code 0 to 15.
constexpr std::array<int, 16> GROUND_CLASS = {0, 1, 0, 1, 0, 0, 1, 1, 4, 4, 2, 2, 1, 1, 2, 3};

// The first point of the first patch of the first shape pair; the origin without one.
NxVec3 FirstContactPoint(const NxContactPair& pair)
{
    NxContactStreamIterator it(pair.stream);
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
    MovementVertex* pCell = nullptr;
    pNet->GetCellRef(pCell, vPoint.x, vPoint.y);
    if (!pCell)
        return -1;
    const int nCode = pCell->GetGroundCode();
    return nCode < static_cast<int>(GROUND_CLASS.size()) ? GROUND_CLASS[static_cast<size_t>(nCode)] : -1;
}

void ShowDust(IPhysicsScenery& scenery, const std::array<int, 5>& aEffects, const NxVec3& vPoint, const NxActor& mover)
{
    const int nClass = GroundClassAt(vPoint);
    if (nClass < 0)
        return;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (nClass == GROUND_CLASS_WATER)
    {
        const float fScale = mover.getLinearVelocity().magnitude() / WATER_SCALE_SPEED;
        m._11 = m._22 = m._33 = fScale;
    }
    m._41 = vPoint.x;
    m._42 = vPoint.y;
    m._43 = vPoint.z;
    scenery.ShowEffect(aEffects[static_cast<size_t>(nClass)], m);
}

int Constant(int nIndex, int nDefault)
{
    return gpConstArray ? gpConstArray->GetInt(nIndex) : nDefault;
}

void LandOnGround(CPhysicsHandler& handler, NxActor& mover, const NxVec3& vPoint)
{
    MarkActorGrounded(mover);
    IPhysicsScenery& scenery = *handler.GetScenery();
    const NxActorGroup nGroup = mover.getGroup();
    if (nGroup == CPhysicsHandler::GROUP_FLYING_STONE)
    {
        mover.setGroup(CPhysicsHandler::GROUP_SPENT_STONE);
        ShowDust(scenery, STONE_DUST, vPoint, mover);
        handler.Blast(vPoint.x, vPoint.y, vPoint.z, BLAST_RADIUS);
        scenery.PlaySoundAtOnce(SOUND_STONE_LANDS, D3DXVECTOR3(vPoint.x, vPoint.y, vPoint.z),
                                Constant(SOUND_TEREPTARGY_CSILLAPODAS_MINIMALIS_TAVOLSAG, 100),
                                Constant(SOUND_TEREPTARGY_CSILLAPODAS_MAXIMALIS_TAVOLSAG, 3500));
    }
    else if (nGroup == CPhysicsHandler::GROUP_DAMAGED_BY_STONES || nGroup == CPhysicsHandler::GROUP_SPENT_STONE)
        ShowDust(scenery, PIECE_DUST, vPoint, mover);
}

// The stone no longer counts as one.
void HitDamageable(NxActor& stone)
{
    stone.setGroup(CPhysicsHandler::GROUP_DYNAMIC);
    stone.setCCDMotionThreshold(1e8f);
}
} // namespace

void ContactReport::onContactNotify(NxContactPair& pair, NxU32 nEvents)
{
    CPhysicsHandler* pHandler = gpPhysicsHandler;
    if (!pHandler || !(nEvents & NX_NOTIFY_ON_START_TOUCH) || !pair.actors[0] || !pair.actors[1])
        return;
    const NxActorGroup g0 = pair.actors[0]->getGroup();
    const NxActorGroup g1 = pair.actors[1]->getGroup();
    if (g0 >= CPhysicsHandler::GROUP_DYNAMIC && g1 == CPhysicsHandler::GROUP_GROUND)
        LandOnGround(*pHandler, *pair.actors[0], FirstContactPoint(pair));
    else if (g1 >= CPhysicsHandler::GROUP_DYNAMIC && g0 == CPhysicsHandler::GROUP_GROUND)
        LandOnGround(*pHandler, *pair.actors[1], FirstContactPoint(pair));
    else if (g0 == CPhysicsHandler::GROUP_FLYING_STONE && g1 == CPhysicsHandler::GROUP_DAMAGED_BY_STONES)
        HitDamageable(*pair.actors[0]);
    else if (g1 == CPhysicsHandler::GROUP_FLYING_STONE && g0 == CPhysicsHandler::GROUP_DAMAGED_BY_STONES)
        HitDamageable(*pair.actors[1]);
}
