/*
 * Each run first checks whether the assassin gives the trap away, then counts the human soldiers
 * at the trap point. Detection ends the script, too few soldiers leave it waiting, and enough of
 * them set the shared flag and bring the rocks down. DropRocks walks the marked map objects and
 * their casts, and DropRock swaps one level body for a falling one. The trap fires at most once,
 * since every path past the soldier count returns false.
 */
#include "system/scripting/scripts/mission06/Mission06Trap.h"

#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "system/campaign/MissionManager.h"
#include "system/core/ScriptMapObjects.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"
#include "system/scripting/scripts/mission06/Mission06Values.h"

#include <vector>

using namespace MissionScript;

namespace
{
constexpr float SEEN_RANGE = 400.0f;
constexpr int ASSASSIN_MARKER = 10;
constexpr float TRAP_RANGE = 500.0f;
constexpr float TRAP_SOLDIERS = 50.0f;
constexpr int TEXT_BOULDERS = 2660;
constexpr int SOUND_ROCK_FALL = 74;
constexpr const char* ROCK_MARKER = "Dinamikus_koomlas4";
const VECTOR TRAP_POINT(792.0f, 4679.0f, 0.0f);
const VECTOR SOUND_POINT(270.0f, -4783.0f, 0.0f);

// The cast's level body goes; the placed object shows its loaded model, and a dynamic copy of
// the body falls for its lifetime.
void DropRock(CPhysicsObjectBase* pPhysics, void* pObject)
{
    CPhysicsObjectBaseStore* pLevel = gpPhysicsHandler->GetLevelObjectStore();
    // Removal is only queued, so the same body may be met again; this test keeps a second visit
    // from adding a second falling copy.
    if (pLevel->IsQueuedForRemoval(pPhysics))
        return;
    pLevel->QueueRemoval(pPhysics);
    gpScriptMapObjects->ShowLoadedMesh(pObject);
    // The level object holds the trigger part alone; the falling body is the description's.
    const CPhysicsObjectBase* pTemplate = pPhysics->GetTemplate();
    // Without a description the level body itself serves as the model. It is still read here after
    // QueueRemoval, which relies on the removal being deferred.
    CPhysicsObjectBase* pFalling = CreatePhysicsObject(pTemplate ? *pTemplate : *pPhysics, CPhysicsObjectBase::KIND_BUILDING, 0,
                                                       pPhysics->GetOwnerLink());
    CPhysicsObjectBaseStore* pDynamic = gpPhysicsHandler->GetDynamicObjectStore();
    // Lifetime and dynamic flag are set before the body is queued, so it enters the store
    // complete.
    pDynamic->SetLifetime(pFalling, CScriptMission06Trap::ROCK_LIFETIME_MS);
    pFalling->SetDynamicFlag(1);
    pDynamic->QueueAdding(pFalling);
}
} // namespace

bool CScriptMission06Trap::Run()
{
    CForm* pAssassin = FindForm(COMPUTER_PLAYER, Mission06::ASSASSIN);
    if (!pAssassin)
    {
        ScriptLog("Trap assasin not found, script aborted");
        return false;
    }
    // Tested before the soldiers are counted, so when both conditions hold in one run the
    // detection wins and no rock falls.
    if (IsTrapSeen(pAssassin))
    {
        pAssassin->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
        ScriptLog("Assassin detected, trap won't be fired");
        return false;
    }
    const int nSoldiers = CountUnitsNearPoint(GetPlayer(HUMAN_PLAYER), TRAP_POINT, TRAP_RANGE, true);
    // The comparison is strict: with a factor of 1.0 it takes 51 soldiers, with 1.5 it would take
    // 76. Without a mission manager the factor is 1.0.
    if (!((gpMissionManager ? gpMissionManager->GetMachineLevelScale() : 1.0f) * TRAP_SOLDIERS < static_cast<float>(nSoldiers)))
        return true;
    ShowMessage(TEXT_BOULDERS);
    ScriptLog("Trap is activated!");
    // Set before the rocks are dropped, so it records that the trap was triggered, whatever
    // DropRocks returns.
    gbMission06TrapFired = true;
    if (!DropRocks())
        return false;
    PlaySoundAtGround(SOUND_ROCK_FALL, SOUND_POINT.x, SOUND_POINT.y, true, true);
    ScriptLog("Trap activation succeeded");
    return false;
}

bool CScriptMission06Trap::IsTrapSeen(CForm* pAssassin)
{
    return IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pAssassin, SEEN_RANGE, true, false) ||
           pAssassin->HasProperty(ASSASSIN_MARKER);
}

bool CScriptMission06Trap::DropRocks()
{
    const std::vector<void*> aObjects =
        gpScriptMapObjects ? gpScriptMapObjects->FindObjectsByNamePart(ROCK_MARKER) : std::vector<void*>();
    // A null gpScriptMapObjects also gives an empty list and leaves here, which is why the loop
    // below can use the pointer without a test.
    if (aObjects.empty())
    {
        ScriptLog("Trap marker not found, script aborted");
        return false;
    }
    for (void* pObject : aObjects)
    {
        if (!pObject)
        {
            ScriptLog("TerrainMesh is NULL, script aborted");
            return false;
        }
        for (int i = 0; i < gpScriptMapObjects->GetObjectCastCount(pObject); ++i)
        {
            void* pCast = gpScriptMapObjects->GetObjectCast(pObject, i);
            if (!pCast)
            {
                ScriptLog("Cast is NULL, script aborted");
                return false;
            }
            // The body is found through the cast, while the model to show belongs to the whole
            // object, so DropRock needs both.
            CPhysicsObjectBase* pPhysics =
                gpPhysicsHandler ? gpPhysicsHandler->GetLevelObjectStore()->FindBuildingByOwner(pCast) : nullptr;
            if (!pPhysics)
            {
                ScriptLog("No physics on cast, script aborted");
                return false;
            }
            DropRock(pPhysics, pObject);
        }
    }
    return true;
}
