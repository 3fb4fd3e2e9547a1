/*
 * Steps a two-state script that first watches the pass and then drives three armies. The waiting
 * state starts the shared pass counter, which the win script also reads for its markers, and
 * leaves once the time is up or the archers are gone. One run then places all three armies, gives
 * the village army its single order and starts the script's own counter. The attacking state feeds
 * the other two armies their routes and changes the objective once. A false from Run ends the
 * script, a true asks for another step.
 */
#include "system/scripting/scripts/mission00/Mission00Recapturers.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/MissionObjective.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission00/Mission00Names.h"
#include "system/scripting/scripts/mission00/Mission00Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr DWORD PASS_HELD_MS = 60000;
constexpr DWORD OBJECTIVE_CHANGE_MS = 30000;
constexpr float APPROACH_RANGE = 1500.0f;
constexpr int ROUSED_ENGAGE_RADIUS = 3500;
constexpr int TEXT_DRIVE_THE_TURKS_OUT = 3030;
constexpr int TEXT_DRIVE_OUT_AND_GUARD_THE_PASS = 3031;
constexpr int TEXT_THE_VILLAGE_HAS_FALLEN = 2703;
constexpr int RECAPTURERS_CUT_SCENE = 3;
// Each route lacks its last leg here: the constructor adds the position of the pass behind these
// points, so route A has three stops in all.
const VECTOR ROUTE_A[] = {VECTOR(1990.0f, -2912.0f, 0.0f), VECTOR(-1892.0f, -1613.0f, 0.0f)};
const VECTOR ROUTE_B[] = {VECTOR(-2544.0f, 5895.0f, 0.0f), VECTOR(-3350.0f, 4570.0f, 0.0f)};
// Each army's two start points; army 3 (the last) attacks the village.
const VECTOR ARMY_STARTS[CScriptMission00Recapturers::ARMY_COUNT][2] = {
    {VECTOR(5508.0f, -3834.0f, 0.0f), VECTOR(5498.0f, -3418.0f, 0.0f)},
    {VECTOR(4710.0f, 4639.0f, 0.0f), VECTOR(4693.0f, 5209.0f, 0.0f)},
    {VECTOR(6084.0f, -3823.0f, 0.0f), VECTOR(6001.0f, -3356.0f, 0.0f)}};
// Zero-based row of ARMY_STARTS. Rows 0 and 1 are the armies that follow route A and route B.
constexpr int VILLAGE_ARMY = 2;
} // namespace

CScriptMission00Recapturers::CScriptMission00Recapturers() : m_nCounter(NO_COUNTER)
{
    // Without the pass both routes stay empty, and FollowRoute then gives no orders.
    const CVictoryLocationBase* pPass = GetVictoryLocation(Mission00::PASS);
    if (!pPass)
    {
        ScriptLog("VL0 not found");
        return;
    }
    VECTOR vPass;
    pPass->GetPosition(vPass);
    for (const VECTOR& vPoint : ROUTE_A)
        m_aRouteA.Add(vPoint);
    m_aRouteA.Add(vPass);
    for (const VECTOR& vPoint : ROUTE_B)
        m_aRouteB.Add(vPoint);
    m_aRouteB.Add(vPass);
}

CScriptMission00Recapturers::~CScriptMission00Recapturers()
{
    // Only the script's own counter goes here; the shared pass counter is removed by the win
    // script.
    RemoveCounter(m_nCounter);
}

bool CScriptMission00Recapturers::Run()
{
    return m_nState == STATE_WAITING ? RunWaiting() : RunAttacking();
}

bool CScriptMission00Recapturers::RunWaiting()
{
    // Ownership is looked at only until the counter starts. If the human loses the pass
    // afterwards, the counter runs on and the attack still comes.
    if (giMission00PassTakenTimer == NO_COUNTER)
    {
        const CVictoryLocationBase* pPass = GetVictoryLocation(Mission00::PASS);
        if (!pPass)
        {
            ScriptLog("VL0 not found, script aborted");
            return false;
        }
        if (!pPass->GetOwner() || pPass->GetOwner() != GetPlayer(HUMAN_PLAYER))
            return true;
        ScriptLog("VL0 occupied by human");
        giMission00PassTakenTimer = StartCounter();
        return true;
    }
    const CForm* pArchers = FindForm(COMPUTER_PLAYER, Mission00::HEIGHT_ARCHERS);
    if (!pArchers)
    {
        ScriptLog("Can't get peak archer form, script aborted");
        return false;
    }
    // While the archers are active the minute must run out: at 60000 ms the script still waits, at
    // 60001 it goes on. Once they are not, the wait is skipped, but the pass must still have been
    // taken first.
    if (IsFormActive(pArchers))
    {
        DWORD nElapsed = 0;
        if (!QueryCounter(giMission00PassTakenTimer, nElapsed))
            return false;
        if (nElapsed <= PASS_HELD_MS)
            return true;
    }
    ScriptLog("Recapturers started");
    if (!CreateRecapturers())
    {
        ScriptLog("Create recapturers failed, script aborted");
        return false;
    }
    const CVictoryLocationBase* pVillage = GetVictoryLocation(Mission00::VILLAGE);
    if (!pVillage)
    {
        ScriptLog("VL1 not found, script aborted");
        return false;
    }
    VECTOR vVillage;
    pVillage->GetPosition(vVillage);
    // The village army gets just this order, as RunAttacking sends only armies 0 and 1 along
    // routes.
    ArmyMoveTo(m_apArmies[VILLAGE_ARMY], vVillage, true, true);
    ScriptLog("Village( VL1 ) is attacked");
    // The delay of the objective change counts from the armies' arrival, not from the capture of
    // the pass.
    m_nCounter = StartCounter();
    m_nState = STATE_ATTACKING;
    return true;
}

bool CScriptMission00Recapturers::CreateRecapturers()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    for (int i = 0; i < ARMY_COUNT; ++i)
    {
        AArray<CForm*> aForms;
        for (const VECTOR& vStart : ARMY_STARTS[i])
        {
            SPlacedForm form;
            form.pTemplate = GetUnitTypeProperties(Mission00::UNIT_TYPE);
            form.vStart = vStart;
            // A form that could not be placed is left out, so an army may be made from one form
            // instead of two.
            if (CForm* pForm = PlaceForm(pComputer, form, ""))
                aForms.Add(pForm);
        }
        m_apArmies[i] = CreateArmy(aForms);
    }
    RebuildFormFlags();
    // Tested only after the loop, so all three armies are attempted even when an early one fails.
    for (const CArmy* pArmy : m_apArmies)
        if (!pArmy)
            return false;
    return true;
}

void CScriptMission00Recapturers::FollowRoute(CArmy* pArmy, AArray<VECTOR>& aRoute)
{
    // A point is ordered only when the army stands idle and is then taken off the front, so the
    // list holds just the legs still to come. Route A gives (1990, -2912), then (-1892, -1613),
    // then the pass, and is empty after the third order. Since the lists are saved, a loaded
    // battle goes on with the next leg.
    if (aRoute.GetCount() == 0 || !IsArmyIdle(pArmy))
        return;
    ArmyMoveTo(pArmy, aRoute[0], true, true);
    aRoute.RemoveAt(0);
}

bool CScriptMission00Recapturers::RunAttacking()
{
    FollowRoute(m_apArmies[0], m_aRouteA);
    FollowRoute(m_apArmies[1], m_aRouteB);
    // This stands before the test of m_bObjectiveChanged, so armies can still be roused after the
    // objective has changed. The radius is not lowered again here.
    for (CArmy* pArmy : m_apArmies)
        if (pArmy && (pArmy->IsAnyFormMissileAttacked() ||
                      IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), pArmy, APPROACH_RANGE, true, false)))
            pArmy->SetFormsEngageRadius(ROUSED_ENGAGE_RADIUS);
    if (m_bObjectiveChanged)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nCounter, nElapsed))
        return false;
    if (nElapsed <= OBJECTIVE_CHANGE_MS)
        return true;
    if (CMissionObjective* pObjective = GetMainObjective())
    {
        pObjective->SetTitleId(TEXT_DRIVE_THE_TURKS_OUT);
        pObjective->SetDescriptionId(TEXT_DRIVE_OUT_AND_GUARD_THE_PASS);
        pObjective->SetState(CMissionObjective::STATE_OPEN);
    }
    if (GetVictoryLocation(Mission00::VILLAGE))
    {
        SCameraScriptRequest request = MakeCutSceneRequest(Mission00::MISSION, RECAPTURERS_CUT_SCENE);
        AddSubtitle(request, 0, TEXT_THE_VILLAGE_HAS_FALLEN);
        PlayCameraScript(request);
    }
    else
        ScriptLog("Can't get VL");
    // Set even when the objective or the village was not found, so the change is tried once and
    // not on each run.
    m_bObjectiveChanged = true;
    return true;
}

void CScriptMission00Recapturers::Serialize(CSLBuffer& buffer)
{
    // The state goes out as an int and comes back as an unsigned value.
    if (buffer.IsStoring())
        SerializeInt(buffer, m_nState);
    else
    {
        DWORD nState = 0;
        SerializeULong(buffer, nState);
        m_nState = static_cast<int>(nState);
    }
    SerializeBool(buffer, m_bObjectiveChanged);
    // The win script tests the same version number, 160, before it reads this counter, so a save
    // yields it in one of the two places and not in both.
    if (!HasField(buffer, VERSION_SHARED_COUNTER_IN_WIN))
        SerializeULong(buffer, giMission00PassTakenTimer);
    SerializeVectors(buffer, m_aRouteA);
    SerializeVectors(buffer, m_aRouteB);
    for (CArmyLink& pArmy : m_apArmies)
        SerializeArmy(buffer, pArmy);
    // Saves without this field leave the counter at the NO_COUNTER set by the constructor.
    if (HasField(buffer, VERSION_OWN_COUNTER))
        SerializeULong(buffer, m_nCounter);
}
