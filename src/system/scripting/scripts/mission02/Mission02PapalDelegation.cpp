/*
 * Drives the delegation as a state machine in which a step runs at most one state's handler. Run
 * first refreshes the markers, then tests for defeat, then for enemies near the delegation, and
 * only after that lets the current state act. Each route is a list whose front point is the one
 * being walked to; WalkOn takes points off it, so a save holds just the points still ahead. The
 * object also owns the mission's shared values, which it resets when it is built and when it is
 * destroyed.
 */
#include "system/scripting/scripts/mission02/Mission02PapalDelegation.h"

#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
// The points stand in walking order. They are copied into the members because WalkOn uses its
// route up.
const VECTOR TO_CROSSING[] = {VECTOR(-6431.0f, 4977.0f, 0.0f), VECTOR(-5784.0f, 2148.0f, 0.0f),
                              VECTOR(-4323.0f, 256.0f, 0.0f)};
const VECTOR TO_GOAL[] = {VECTOR(-3843.0f, -1958.0f, 0.0f), VECTOR(-2749.0f, -3500.0f, 0.0f),
                          VECTOR(-1834.0f, -4254.0f, 0.0f), VECTOR(-14.0f, -5101.0f, 0.0f),
                          VECTOR(1640.0f, -5591.0f, 0.0f),  VECTOR(3500.0f, -5993.0f, 0.0f),
                          VECTOR(5054.0f, -6218.0f, 0.0f),  VECTOR(7444.0f, -6780.0f, 0.0f)};
constexpr float THREAT_RANGE = 1500.0f;
constexpr DWORD INTRO_AFTER_MS = 1;
constexpr DWORD SETS_OFF_AFTER_MS = 120000;
constexpr DWORD WON_AFTER_MS = 60001;
constexpr float BROKEN_RATIO = 0.1f;
constexpr int TEXT_PROTECT_THE_LEGATE = 2547;
constexpr int TEXT_HORDE_AT_THE_CROSSROADS = 3035;
constexpr int TEXT_THE_LEGATE_SETS_OFF = 2740;
constexpr int TEXT_THE_LEGATE_HALTS = 2548;
constexpr int TEXT_TAKE_ALL_STRATEGIC_POINTS = 2773;
constexpr int TEXT_TAKE_ALL_STRATEGIC_POINTS_DESCRIPTION = 2774;
constexpr int TEXT_THE_LEGATE_CONTINUES = 2549;
constexpr int SECOND_OBJECTIVE = 1;

CMissionDesc* GetMissionDesc()
{
    return gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
}

CForm* GetDelegation()
{
    CPlayer* pPlayer = GetPlayer(Mission02::DELEGATION_PLAYER);
    return pPlayer ? pPlayer->GetForm(0) : nullptr;
}

bool IsIdle(const CForm* pForm)
{
    return pForm->GetState() == CForm::STATE_STANDING || pForm->GetState() == CForm::STATE_HOLDING;
}

// Without a clock this gives 0, which exceeds neither time limit, so the intro and the waiting
// state simply go on waiting.
DWORD GameTime()
{
    return gpCore && gpCore->GetTimeLog() ? gpCore->GetTimeLog()->GetGameTime() : 0;
}
} // namespace

CScriptMission02PapalDelegation::CScriptMission02PapalDelegation() : m_nGoalCounter(NO_COUNTER)
{
    // A new battle starts with none of the last one's values.
    giMission02CrossingCounter = NO_COUNTER;
    giMission02DepartureCounter = NO_COUNTER;
    gpMission02RenegadeForm = nullptr;
    CMissionDesc* pDesc = GetMissionDesc();
    // With no objective the routes stay empty; Run makes the same test and ends the script.
    if (!pDesc || pDesc->GetObjectiveCount() < 1)
        return;
    pDesc->GetObjective(0)->SetState(0);
    for (const VECTOR& vPoint : TO_CROSSING)
        m_aToCrossing.Add(vPoint);
    for (const VECTOR& vPoint : TO_GOAL)
        m_aToGoal.Add(vPoint);
}

CScriptMission02PapalDelegation::~CScriptMission02PapalDelegation()
{
    RemoveCounter(m_nGoalCounter);
    RemoveCounter(giMission02CrossingCounter);
    RemoveCounter(giMission02DepartureCounter);
    gpMission02RenegadeForm = nullptr;
}

// Uses the mission description and its first objective unchecked, so it may be called only after
// Run has tested both.
void CScriptMission02PapalDelegation::SetMarkers(const CForm* pDelegation)
{
    CMissionDesc* pDesc = GetMissionDesc();
    const VECTOR vDelegation = pDelegation->GetPosition();
    AArray<D3DXVECTOR2> aDelegation;
    aDelegation.Add(D3DXVECTOR2(vDelegation.x, vDelegation.y));
    pDesc->GetObjective(0)->SetWorldPoints(aDelegation);
    // The second objective exists only from the crossing on. Its list is filled in
    // STATE_AT_CROSSING alone; in later states an empty list is set in its place.
    if (pDesc->GetObjectiveCount() != 2)
        return;
    AArray<D3DXVECTOR2> aLocations;
    if (m_nState == STATE_AT_CROSSING && gpCore)
        for (const CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
            aLocations.Add(MarkerAt(pLocation));
    pDesc->GetObjective(SECOND_OBJECTIVE)->SetWorldPoints(aLocations);
}

bool CScriptMission02PapalDelegation::Run()
{
    CForm* pDelegation = GetDelegation();
    const CMissionDesc* pDesc = GetMissionDesc();
    if (!pDelegation || !gpMissionManager->GetMainHero() || !pDesc || pDesc->GetObjectiveCount() == 0)
        return false;
    SetMarkers(pDelegation);
    if (pDelegation->IsDead())
    {
        DeclareDefeat("Papal delegation is dead, AI has won");
        return false;
    }
    if (CheckMainHeroDeath())
        return false;
    // A threat suspends the whole course, not just the walk: no state advances, and even
    // STATE_ARRIVED waits for its verdict. The defeat tests stand above this one, so the battle
    // can still be lost meanwhile.
    if (IsEnemyNearForm(GetPlayer(COMPUTER_PLAYER), pDelegation, THREAT_RANGE, false, false))
    {
        // Only a moving form gets the order, so it is not given again at each step of the threat.
        if (pDelegation->GetState() == CForm::STATE_MOVING)
            FormHold(pDelegation);
        return true;
    }
    switch (m_nState)
    {
    case STATE_INTRO:
        return RunIntro();
    case STATE_WAITING:
        return RunWaiting(pDelegation);
    case STATE_TO_CROSSING:
        return RunToCrossing(pDelegation);
    case STATE_AT_CROSSING:
        return RunAtCrossing(pDelegation);
    case STATE_TO_GOAL:
        return RunToGoal(pDelegation);
    case STATE_ARRIVED:
        DeclareVictory("Papal delegation reached goal, human has won");
        return false;
    default:
        // A state no save of ours holds: no verdict comes of it.
        return true;
    }
}

bool CScriptMission02PapalDelegation::RunIntro()
{
    if (GameTime() <= INTRO_AFTER_MS)
        return true;
    SCameraScriptRequest request = MakeIntroRequest(Mission02::MISSION);
    AddSubtitle(request, 0, TEXT_PROTECT_THE_LEGATE);
    AddSubtitle(request, 20000, TEXT_HORDE_AT_THE_CROSSROADS);
    PlayCameraScript(request);
    // Leaving the state in the same step keeps the camera script from being started again.
    m_nState = STATE_WAITING;
    return true;
}

bool CScriptMission02PapalDelegation::RunWaiting(CForm* pDelegation)
{
    // The comparison is strict: at 120000 ms the delegation still waits, at 120001 it may go. The
    // count test protects the index 0 used below.
    if (GameTime() <= SETS_OFF_AFTER_MS || m_aToCrossing.GetCount() == 0)
        return true;
    ShowMessage(TEXT_THE_LEGATE_SETS_OFF);
    FormMoveTo(pDelegation, m_aToCrossing[0], false, false);
    // The first point stays in the route while it is being walked to; WalkOn drops it later.
    m_nState = STATE_TO_CROSSING;
    return true;
}

// Standing or holding is taken as the end of a leg. With three points, the first idle step drops
// the first and orders the second, the next orders the third, and the one after empties the route
// and returns false. An empty route gives false at once, and a form in another state leaves the
// route as it is.
bool CScriptMission02PapalDelegation::WalkOn(CForm* pDelegation, AArray<VECTOR>& aRoute)
{
    if (aRoute.GetCount() > 0 && IsIdle(pDelegation))
    {
        aRoute.RemoveAt(0);
        if (aRoute.GetCount() > 0)
            FormMoveTo(pDelegation, aRoute[0], false, false);
    }
    return aRoute.GetCount() > 0;
}

// The part after the walk runs once, since it ends by changing the state.
bool CScriptMission02PapalDelegation::RunToCrossing(CForm* pDelegation)
{
    if (WalkOn(pDelegation, m_aToCrossing))
        return true;
    SCameraScriptRequest request = MakeCutSceneRequest(Mission02::MISSION, 1);
    AddSubtitle(request, 0, TEXT_THE_LEGATE_HALTS);
    PlayCameraScript(request);
    ScriptLog("Papal delegation has reached crossing");
    giMission02CrossingCounter = StartCounter();
    CMissionObjective objective;
    objective.SetTitleId(TEXT_TAKE_ALL_STRATEGIC_POINTS);
    objective.SetDescriptionId(TEXT_TAKE_ALL_STRATEGIC_POINTS_DESCRIPTION);
    // If the mission had one objective so far, this one lands at index 1, where SetMarkers and
    // RunAtCrossing look for it.
    GetMissionDesc()->AddObjective(objective);
    m_nState = STATE_AT_CROSSING;
    return true;
}

// Ownership is asked for at each step, so all locations must be in the human's hands at the same
// moment; having held each of them at some time is not enough.
bool CScriptMission02PapalDelegation::RunAtCrossing(CForm* pDelegation)
{
    if (!OwnsAllVictoryLocations(HUMAN_PLAYER))
        return true;
    ScriptLog("All VLs occupied, papal delegation continues to goal");
    ShowMessage(TEXT_THE_LEGATE_CONTINUES);
    CMissionDesc* pDesc = GetMissionDesc();
    if (pDesc->GetObjectiveCount() < 2)
    {
        ScriptLog("Can't get second objective, script aborted");
        return false;
    }
    pDesc->GetObjective(SECOND_OBJECTIVE)->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    giMission02DepartureCounter = StartCounter();
    // As at the first departure, the point ordered here stays at the front of the route until
    // WalkOn removes it.
    if (m_aToGoal.GetCount() > 0)
        FormMoveTo(pDelegation, m_aToGoal[0], false, false);
    m_nState = STATE_TO_GOAL;
    return true;
}

bool CScriptMission02PapalDelegation::RunToGoal(CForm* pDelegation)
{
    // The state is only set here. The verdict falls in a later step, after the defeat and threat
    // tests have been passed again.
    if (!WalkOn(pDelegation, m_aToGoal))
        m_nState = STATE_ARRIVED;
    if (m_nGoalCounter == NO_COUNTER)
    {
        // A living ratio of 0.05 starts the counter, one of 0.15 does not. This branch is entered
        // only while no counter runs, so a running one is never restarted.
        if (GetFormsLivingRatio(GetPlayer(COMPUTER_PLAYER), 0, 2) < BROKEN_RATIO)
            m_nGoalCounter = StartCounter();
        return true;
    }
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nGoalCounter, nElapsed))
    {
        ScriptLog("QueryRunTime failed");
        return false;
    }
    // At 60000 the walk goes on; at 60001 the delegation counts as arrived, wherever it stands on
    // the route.
    if (nElapsed >= WON_AFTER_MS)
        m_nState = STATE_ARRIVED;
    return true;
}

void CScriptMission02PapalDelegation::Serialize(CSLBuffer& buffer)
{
    // The state passes through a DWORD, the type SerializeULong takes, and is copied back
    // afterwards, so a value read from the buffer reaches the member while a written one stays
    // unchanged.
    DWORD nState = static_cast<DWORD>(m_nState);
    SerializeULong(buffer, nState);
    m_nState = static_cast<int>(nState);
    SerializeVectors(buffer, m_aToCrossing);
    SerializeVectors(buffer, m_aToGoal);
    SerializeULong(buffer, m_nGoalCounter);
    SerializeULong(buffer, giMission02CrossingCounter);
    SerializeULong(buffer, giMission02DepartureCounter);
    // Without this field in the buffer the pointer keeps the value it had, which is null after the
    // constructor.
    if (HasField(buffer, VERSION_RENEGADE_HERE))
        SerializeForm(buffer, gpMission02RenegadeForm);
}
