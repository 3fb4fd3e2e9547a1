/*
 * Plays the emir's ride as a machine of stages: Run first looks for the human, then calls the step
 * of the current stage. Flights start through Flee, which picks the point, gives the scouts' forms
 * to the AI and sets the fleeing stage, so a detection leads into RunFleeing within the same pass.
 * The column's link is shared by the stages, and a null link means there is no column to order.
 * Scouts leave the column in SendScouts and rejoin it in RunScouting. The two timers limit the
 * scouting and the meeting.
 */
#include "system/scripting/scripts/scenario4/Scenario4Halvard.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/Patrol.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"

#include <algorithm>

using namespace MissionScript;

namespace
{
constexpr int TEXT_APPEARED = 3425;
constexpr int TEXT_UNDER_FIRE = 3427;
constexpr int TEXT_SUSPICIOUS = 3432;
constexpr int TEXT_TRAP = 3433;
constexpr int TEXT_SCOUTS_BACK = 3437;
constexpr int TEXT_SCOUTS_LOST = 3438;
constexpr int TEXT_MEETING_OVER = 3439;
constexpr EGYSEGTIPUS HORSEMEN = 17;
constexpr EGYSEGTIPUS EMIR_LEADER = 47;
constexpr int COLUMN_FORMATION = 1;
constexpr int MIN_COLUMN_FOR_SCOUTS = 3;
constexpr const char* BODYGUARD = "HalvardBodyGuard";
const VECTOR ROAD[] = {{-4443.0f, -6456.0f, 0.0f},
                       {-817.0f, -1977.0f, 0.0f},
                       {-228.0f, -525.0f, 0.0f},
                       {129.0f, 1909.0f, 0.0f},
                       {393.0f, 2215.0f, 0.0f}};
// A scout's own starting place is added behind these points when he is sent out.
const D3DXVECTOR2 FIRST_ROUTE[] = {{4000.0f, -2800.0f}, {3500.0f, 0.0f}};
const D3DXVECTOR2 SECOND_ROUTE[] = {{1000.0f, 6000.0f}, {-5880.0f, 4160.0f}, {-4415.0f, 1475.0f}};
// Appear indexes this by form number, so it needs at least COLUMN_FORMS entries.
const VECTOR COLUMN_STARTS[] = {{-7590.0f, -7056.0f, 0.0f},
                                {-7247.0f, -7204.0f, 0.0f},
                                {-7719.0f, -6726.0f, 0.0f},
                                {-7508.0f, -6731.0f, 0.0f}};
const VECTOR COLUMN_FACING(1.0f, 1.0f, 0.0f);

// What the player is shown and what the log says for one reason to flee. The table below must keep
// the order of EReason without REASON_NONE: WatchForHuman reads entry nReason - 1, so
// REASON_FIGHTING, 6, takes entry 5.
struct SDetection
{
    int nText;
    const char* pszLog;
};
// By reason, from 1.
const SDetection DETECTIONS[] = {{TEXT_UNDER_FIRE, "Human detected( under fire )"},
                                 {3428, "Human detected( close 2 halvard )"},
                                 {3429, "Human detected( close to the road )"},
                                 {3430, "Human detected( alarmed scout )"},
                                 {3431, "Human detected( reinforcement )"},
                                 {3434, "Human detected( already fighting )"}};

bool IsRouted(const CForm* pForm)
{
    return pForm->GetState() == CForm::STATE_ROUTED;
}

// The human's living, unrouted forms but the messenger, nearest to the point first.
AArray<CForm*> HumansNearestFirst(const VECTOR& vPoint)
{
    AArray<CForm*> aForms;
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    for (int i = 0; pHuman && i < pHuman->GetFormCount(); ++i)
    {
        CForm* pForm = pHuman->GetForm(i);
        // The messenger is left out so that he can ride to the meeting without raising the alarm
        // himself.
        if (pForm && !pForm->IsDead() && !IsRouted(pForm) && pForm->GetScriptName() != Scenario4::MESSENGER)
            aForms.Add(pForm);
    }
    // Stable, so forms at equal distance keep the player's own order. Squared distances sort the
    // same way and need no root.
    std::stable_sort(aForms.begin(), aForms.end(), [&vPoint](const CForm* a, const CForm* b) {
        return DistanceSq2D(a->GetPosition(), vPoint) < DistanceSq2D(b->GetPosition(), vPoint);
    });
    return aForms;
}

bool IsAtMeetingPoint(const CForm* pForm)
{
    // Accepts null, so that CheckMeetingPoint can pass on a messenger that was not found.
    return pForm && !pForm->IsDead() && IsFormNearPoint(pForm, gvMeetingPoint, CScriptScenario4Halvard::MEETING_RADIUS);
}

// Looks for any computer form bearing the envoy men's script name within 500 of the emir;
// DetectHuman takes their closeness as a warning.
bool IsEnvoyMenNear(const VECTOR& vEmir)
{
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    for (int i = 0; pComputer && i < pComputer->GetFormCount(); ++i)
    {
        const CForm* pForm = pComputer->GetForm(i);
        if (pForm && pForm->GetScriptName() == Scenario4::ENVOY_MEN &&
            IsFormNearPoint(pForm, vEmir, CScriptScenario4Halvard::WARNING_RANGE))
            return true;
    }
    return false;
}
} // namespace

CScriptScenario4Halvard::CScriptScenario4Halvard() : m_nScoutTimer(NO_COUNTER), m_nMeetingTimer(NO_COUNTER)
{
    for (const VECTOR& vWaypoint : ROAD)
        m_aRoad.Add(vWaypoint);
    AArray<D3DXVECTOR2> aRoute;
    for (const D3DXVECTOR2& vPoint : FIRST_ROUTE)
        aRoute.Add(vPoint);
    m_aScoutRoutes.Add(aRoute);
    // Without this the second route would begin with the two points of the first.
    aRoute.RemoveAll();
    for (const D3DXVECTOR2& vPoint : SECOND_ROUTE)
        aRoute.Add(vPoint);
    m_aScoutRoutes.Add(aRoute);
}

CScriptScenario4Halvard::~CScriptScenario4Halvard()
{
    RemoveCounter(m_nScoutTimer);
    RemoveCounter(m_nMeetingTimer);
    DeleteScouts();
}

// The list owns its patrols. Code that takes a single patrol out of it must delete that patrol
// itself, as RunScouting does.
void CScriptScenario4Halvard::DeleteScouts()
{
    for (CPatrol* pScout : m_aScouts)
        delete pScout;
    m_aScouts.RemoveAll();
}

bool CScriptScenario4Halvard::Run()
{
    // There is no column before the emir appears or after it went to the AI. The stage test keeps
    // a flight under way from being announced and started again in each pass.
    if (m_pColumn && m_nStage != STAGE_FLEEING)
        WatchForHuman();
    switch (m_nStage)
    {
    case STAGE_WAITING:
        return RunWaiting();
    case STAGE_FIRST_WAYPOINT:
        return RunFirstWaypoint();
    case STAGE_ROAD:
        return RunRoad();
    case STAGE_SCOUTING:
        return RunScouting();
    case STAGE_MEETING:
        return RunMeeting();
    case STAGE_FLEEING:
        return RunFleeing();
    // The escaped stage has no step of its own.
    default:
        return true;
    }
}

void CScriptScenario4Halvard::WatchForHuman()
{
    if (gbWatchTowerAlarm)
    {
        ShowMessage(TEXT_UNDER_FIRE);
        ScriptLog("Human detected( under fire )");
        Flee(false);
    }
    // Up to the first waypoint only the next point of the road is watched, from the second leg on
    // all that remain.
    const int nReason = DetectHuman(m_nStage > STAGE_FIRST_WAYPOINT);
    if (nReason == REASON_NONE)
        return;
    const SDetection& detection = DETECTIONS[nReason - 1];
    ShowMessage(detection.nText);
    ScriptLog("%s", detection.pszLog);
    // A fight is the one reason for which the emir leaves his column behind; for the others it
    // flees with him.
    Flee(nReason == REASON_FIGHTING);
}

bool CScriptScenario4Halvard::Appear()
{
    // Checked before any form is placed, so that a missing AI leaves no riders on the map.
    if (!GetLevel0AI(COMPUTER_PLAYER))
    {
        ScriptLog("Can't get AI");
        return false;
    }
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = 0; i < COLUMN_FORMS; ++i)
    {
        SPlacedForm rider;
        rider.pTemplate = GetUnitTypeProperties(HORSEMEN);
        rider.vStart = COLUMN_STARTS[i];
        rider.nSoldiers = SOLDIERS;
        rider.nFormation = COLUMN_FORMATION;
        rider.vFacing = COLUMN_FACING;
        // Only the first form gets the emir as leader; the name he is later known by is given in
        // the same way below.
        rider.pLeader = i == 0 ? GetUnitTypeProperties(EMIR_LEADER) : nullptr;
        rider.pszBanner = Scenario4::BANNER;
        if (CForm* pForm = PlaceForm(pComputer, rider, i == 0 ? Scenario4::EMIR : BODYGUARD))
            aForms.Add(pForm);
    }
    // If no form could be placed this is null, and RunWaiting then aborts the script.
    m_pEmir = aForms.GetAtOrNull(0);
    m_pColumn = CreateArmy(aForms);
    if (!m_pColumn)
    {
        ScriptLog("Can't create army");
        return false;
    }
    return true;
}

int CScriptScenario4Halvard::CheckMeetingPoint() const
{
    const CForm* pEnvoy = FindForm(COMPUTER_PLAYER, Scenario4::ENVOY);
    // The envoy counts only while he is not routed; for the messenger it is enough to be alive and
    // within the radius.
    const bool bEnvoy = pEnvoy && !IsRouted(pEnvoy) && IsAtMeetingPoint(pEnvoy);
    const CForm* pMessenger = FindForm(HUMAN_PLAYER, Scenario4::MESSENGER);
    if (!pMessenger)
        ScriptLog("Can't get Temrik form");
    const bool bMessenger = IsAtMeetingPoint(pMessenger);
    if (bEnvoy && bMessenger)
        return MEETING_BOTH;
    return bEnvoy || bMessenger ? MEETING_ONE : MEETING_NOBODY;
}

// Returns the first reason that applies, so the order of the tests is their priority: missiles,
// melee, human forms nearby, alarmed scouts, the envoy's men. Without an emir there is nothing to
// notice.
int CScriptScenario4Halvard::DetectHuman(bool bWholeRoad) const
{
    CForm* pEmir = m_pEmir;
    if (!pEmir)
        return REASON_NONE;
    const CArmy* pColumn = m_pColumn;
    if (pColumn && pColumn->IsAnyFormMissileAttacked())
        return REASON_UNDER_FIRE;
    if (pEmir->HasProperty(CForm::FLAG_MELEE_FIGHTING) || IsArmyFlag10Set(pColumn))
        return REASON_FIGHTING;
    const VECTOR vEmir = pEmir->GetPosition();
    // The list holds only waypoints not yet ordered, so points already ridden to are no longer
    // watched. The minimum keeps an empty list from being read at 0.
    const int nWaypoints = bWholeRoad ? m_aRoad.GetCount() : std::min(1, m_aRoad.GetCount());
    for (const CForm* pHuman : HumansNearestFirst(vEmir))
    {
        const VECTOR vHuman = pHuman->GetPosition();
        // The nearest form comes first, so closeness to the emir wins over closeness to the road:
        // with one form 3000 from him and another 1500 from a waypoint, the reason is
        // REASON_CLOSE_TO_EMIR.
        if (DistanceSq2D(vHuman, vEmir) < CLOSE_TO_EMIR * CLOSE_TO_EMIR)
            return REASON_CLOSE_TO_EMIR;
        for (int i = 0; i < nWaypoints; ++i)
            if (DistanceSq2D(vHuman, m_aRoad[i]) < CLOSE_TO_ROAD * CLOSE_TO_ROAD)
                return REASON_CLOSE_TO_ROAD;
    }
    // An alarmed scout warns the emir only once he is back within 500 of him; until then the news
    // has not arrived.
    for (const CPatrol* pScout : m_aScouts)
        if (pScout->IsAlarmed() && pScout->IsNearPoint(vEmir, WARNING_RANGE))
            return REASON_ALARMED_SCOUT;
    return IsEnvoyMenNear(vEmir) ? REASON_ENVOY_MEN : REASON_NONE;
}

// Starts the flight, with the column or, if bAlone, with the emir by himself. When the AI, the
// emir or the column is missing, or the emir is in melee, it returns early and leaves stage, flee
// point and scouts as they were.
void CScriptScenario4Halvard::Flee(bool bAlone)
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Can't get AI");
        return;
    }
    CForm* pEmir = m_pEmir;
    CArmy* pColumn = m_pColumn;
    if (!pColumn || !pEmir)
    {
        ScriptLog("Can't flee now, internal error!");
        return;
    }
    if (pEmir->HasProperty(CForm::FLAG_MELEE_FIGHTING))
    {
        ScriptLog("Do not flee since, Halvard is fighting");
        return;
    }
    m_vFleePoint = FindEscapePoint(pEmir->GetPosition(), HUMAN_PLAYER);
    if (bAlone)
    {
        // He must be out of the army before it is handed over, or he would go to the AI with it.
        pColumn->RemoveForm(pEmir);
        OrderFormToPoint(pEmir, m_vFleePoint, true, false);
        HandColumnToAI();
    }
    else
        OrderArmyToPoint(pColumn, m_vFleePoint, true, false);
    // The forms are collected first because the patrols, through which they are reached, are
    // deleted before the AI receives them.
    AArray<CForm*> aScoutForms;
    for (CPatrol* pScout : m_aScouts)
    {
        if (CForm* pForm = pScout->GetForm())
            aScoutForms.Add(pForm);
        else if (CArmy* pArmy = pScout->GetArmy())
        {
            // A patrol may hold an army instead of a single form; its forms go on the list before
            // the army is emptied.
            aScoutForms.Append(pArmy->GetForms(), true);
            pArmy->RemoveAllForms();
        }
    }
    DeleteScouts();
    if (aScoutForms.GetCount() > 0)
        pAI->ReceiveForms(aScoutForms);
    m_nStage = STAGE_FLEEING;
}

// The column attacks the human's strongest army and does not turn back.
void CScriptScenario4Halvard::HandColumnToAI()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    const int nId = pAI->ReceiveArmy(m_pColumn);
    pAI->ForceAttackSereg2(nId);
    pAI->ForceBeBrave(nId);
    // From here on Run no longer watches for the human and RunFleeing gives its orders to the emir
    // alone.
    m_pColumn = nullptr;
}

void CScriptScenario4Halvard::SendScouts()
{
    CArmy* pColumn = m_pColumn;
    if (!pColumn)
    {
        ScriptLog("Can't send scouts now, internal error!");
        return;
    }
    // Too small a column sends nobody, yet the scouting runs its course in the next pass.
    if (pColumn->GetFormCount() < MIN_COLUMN_FOR_SCOUTS)
        ScriptLog("To few forms in army, do not send scouts");
    const CForm* pEmir = m_pEmir;
    // The size is tested again after each removal. With the emir first in a column of four, the
    // forms at 1 and then 2 are sent and both routes are taken; in a column of three, one scout
    // leaves and the two that remain end the loop.
    for (int i = 0; pColumn->GetFormCount() >= MIN_COLUMN_FOR_SCOUTS && i < pColumn->GetFormCount(); ++i)
    {
        CForm* pForm = pColumn->GetForm(i);
        if (!pForm || pForm->IsDead() || IsRouted(pForm) || pForm == pEmir)
            continue;
        if (m_aScouts.GetCount() >= m_aScoutRoutes.GetCount())
        {
            ScriptLog("Not enough scout points");
            break;
        }
        // The form that slides into this place is passed over.
        pColumn->RemoveForm(pForm);
        auto* pScout = new CPatrol(pForm, false);
        // The number of scouts already out picks the route: the first takes route 0, the second
        // route 1.
        pScout->GetPath() = m_aScoutRoutes[m_aScouts.GetCount()];
        const VECTOR vAt = pForm->GetPosition();
        // The place he leaves from becomes the last point, so both the end of the route and
        // MoveToLastPoint bring him back to the column.
        pScout->GetPath().Add(D3DXVECTOR2(vAt.x, vAt.y));
        m_aScouts.Add(pScout);
        if (m_aScouts.GetCount() == m_aScoutRoutes.GetCount())
            break;
    }
    // Started even if nobody was sent. If the timer could not be queried, RunScouting would go
    // back to the road without setting m_bSuspicious, and an empty meeting point would start the
    // scouting again.
    m_nScoutTimer = StartCounter();
}

bool CScriptScenario4Halvard::RunWaiting()
{
    if (GetGameTime() <= APPEAR_MS)
        return true;
    if (!Appear() || !m_pEmir || !m_pColumn)
        return false;
    ShowMessage(TEXT_APPEARED);
    ScriptLog("Halvard appeared");
    if (!OrderNextWaypoint())
        return false;
    m_nStage = STAGE_FIRST_WAYPOINT;
    return true;
}

// Orders the column to the front waypoint and drops it from the list. Of the five points, the
// first is used on appearing, the second on reaching the first and the other three in RunRoad,
// where an empty list means the end of the road.
bool CScriptScenario4Halvard::OrderNextWaypoint()
{
    if (m_aRoad.GetCount() == 0)
    {
        ScriptLog("Waypoints not defined, script aborted");
        return false;
    }
    OrderArmyToPoint(m_pColumn, m_aRoad[0], false, false);
    m_aRoad.RemoveAt(0);
    return true;
}

bool CScriptScenario4Halvard::RunFirstWaypoint()
{
    const CArmy* pColumn = m_pColumn;
    // State 0 is taken as arrival; until then the stage waits. The meeting point is not looked at
    // on this first stop.
    if (!pColumn || pColumn->GetState() != 0)
        return true;
    if (m_aRoad.GetCount() == 0)
    {
        ScriptLog("Waypoints not defined, script aborted");
        return false;
    }
    ScriptLog("Halvard reached first waypoint");
    // The result can be ignored, as an empty road was ruled out above.
    OrderNextWaypoint();
    m_nStage = STAGE_ROAD;
    return true;
}

bool CScriptScenario4Halvard::RunRoad()
{
    CArmy* pColumn = m_pColumn;
    if (!pColumn || pColumn->GetState() != 0)
        return true;
    const int nMeeting = CheckMeetingPoint();
    // m_bSuspicious is set when the scouting ends well, so on later stops an empty meeting point
    // no longer holds him up and he rides on, as he does when just one of the two is there.
    if (nMeeting == MEETING_NOBODY && !m_bSuspicious)
    {
        ShowMessage(TEXT_SUSPICIOUS);
        ScriptLog("Halvard reached waypoint and is suspicious( noone at the meeting point ) so he will send scouts");
        SendScouts();
        m_nStage = STAGE_SCOUTING;
        return true;
    }
    if (nMeeting == MEETING_BOTH)
    {
        ShowMessage(TEXT_TRAP);
        ScriptLog("Halvard reached waypoint and will flee( both at meeting point )");
        Flee(false);
        // Set here as well, because Flee leaves the stage alone when it returns early.
        m_nStage = STAGE_FLEEING;
        return true;
    }
    ScriptLog("Halvard reached waypoint and will continue to the next one");
    if (m_aRoad.GetCount() > 0)
        return OrderNextWaypoint();
    // The minute runs from the last waypoint, so it includes his ride to the meeting point.
    m_nMeetingTimer = StartCounter();
    CForm* pEmir = m_pEmir;
    // The emir rides on by himself; the guards get no order here.
    pColumn->RemoveForm(pEmir);
    OrderFormToPoint(pEmir, gvMeetingPoint, false, false);
    m_nStage = STAGE_MEETING;
    return true;
}

bool CScriptScenario4Halvard::RunScouting()
{
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nScoutTimer, nElapsed))
    {
        m_nStage = STAGE_ROAD;
        return true;
    }
    // This also ends the wait for a scout who never finishes his route or never gets near the
    // column again.
    if (nElapsed > SCOUTING_MS)
    {
        ShowMessage(TEXT_SCOUTS_LOST);
        ScriptLog("Scouting lasted too long, Halvard flees");
        Flee(false);
        m_nStage = STAGE_FLEEING;
        return true;
    }
    for (int i = 0; i < m_aScouts.GetCount();)
    {
        CPatrol* pScout = m_aScouts[i];
        if (!pScout->IsFinished())
        {
            MoveScout(*pScout);
            ++i;
            continue;
        }
        CForm* pForm = pScout->GetForm();
        if (!pForm)
        {
            ScriptLog("Scout has no form, internal error, script aborted!");
            return false;
        }
        CArmy* pColumn = m_pColumn;
        // A scout at the end of his route rejoins only within 500 of the column; otherwise he
        // stays on the list and is tested again in the next pass.
        if (!pColumn || !IsFormNearPoint(pForm, pColumn->GetPosition(), SCOUT_RETURN_RADIUS))
        {
            ++i;
            continue;
        }
        // The form is back in the column before its patrol is deleted. The index stays, since the
        // next scout slides into this place.
        pColumn->AddForm(pForm);
        delete pScout;
        m_aScouts.RemoveAt(i);
    }
    // An empty list, also when nobody was sent, counts as all scouts being back.
    if (m_aScouts.GetCount() > 0)
        return true;
    ShowMessage(TEXT_SCOUTS_BACK);
    ScriptLog("Scouts returned, Halvard continues");
    m_bSuspicious = true;
    m_nStage = STAGE_ROAD;
    return true;
}

// An idle scout walks on; a moving one that sees the human turns back, alarmed.
bool CScriptScenario4Halvard::MoveScout(CPatrol& scout)
{
    if (scout.IsStanding())
    {
        scout.MoveToNextPoint(true);
        return true;
    }
    const CForm* pForm = scout.GetForm();
    if (!pForm)
        return false;
    const VECTOR vScout = pForm->GetPosition();
    for (const CForm* pHuman : HumansNearestFirst(vScout))
        if (DistanceSq2D(pHuman->GetPosition(), vScout) < SCOUT_ALARM_RANGE * SCOUT_ALARM_RANGE)
        {
            // The flag alone does not make the emir flee: DetectHuman heeds it when the scout has
            // come close to him.
            scout.SetAlarmed(true);
            scout.MoveToLastPoint(true);
            return true;
        }
    return false;
}

bool CScriptScenario4Halvard::RunMeeting()
{
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nMeetingTimer, nElapsed))
    {
        ScriptLog("Can't get meeting timer, how is this possible?");
        return true;
    }
    if (nElapsed <= MEETING_MS)
        return true;
    ShowMessage(TEXT_MEETING_OVER);
    ScriptLog("Meeting finished");
    Flee(false);
    m_nStage = STAGE_FLEEING;
    return true;
}

bool CScriptScenario4Halvard::RunFleeing()
{
    CForm* pEmir = m_pEmir;
    // His death ends the script, while an escape below only moves it to the last stage.
    if (!pEmir || pEmir->IsDead())
    {
        ScriptLog("Halvard is dead");
        m_nStage = STAGE_ESCAPED;
        return false;
    }
    // Tested against the point he was last ordered to. An emir who is fighting cannot escape,
    // however near he is.
    if (pEmir->GetState() != CForm::STATE_FIGHTING && IsFormNearPoint(pEmir, m_vFleePoint, ESCAPE_RADIUS))
    {
        MakeFormEscape(pEmir);
        ScriptLog("Halvard has escaped");
        m_nStage = STAGE_ESCAPED;
    }
    if (CArmy* pColumn = m_pColumn)
    {
        // Once the emir is caught in melee, the column stops running and goes to the AI to attack.
        if (pEmir->HasProperty(CForm::FLAG_MELEE_FIGHTING))
        {
            if (!GetLevel0AI(COMPUTER_PLAYER))
            {
                ScriptLog("Can't get AI");
                return false;
            }
            HandColumnToAI();
        }
        else
            // A guard that has escaped (and the emir, counted above) escapes no more.
            for (CForm* pGuard : pColumn->GetForms())
                if (pGuard != pEmir && pGuard->GetState() != CForm::STATE_FIGHTING && !IsRouted(pGuard) &&
                    IsFormNearPoint(pGuard, m_vFleePoint, ESCAPE_RADIUS))
                {
                    MakeFormEscape(pGuard);
                    ScriptLog("One of Halvard's bodyguards has escaped");
                }
    }
    // The point is chosen anew in each pass from where the emir now stands, as the human's forms
    // may have moved. This must follow the escape tests, which need the old point.
    m_vFleePoint = FindEscapePoint(pEmir->GetPosition(), HUMAN_PLAYER);
    // The link is read again because the column may have gone to the AI just above.
    if (CArmy* pColumn = m_pColumn)
        OrderArmyToPoint(pColumn, m_vFleePoint, true, false);
    else
        OrderFormToPoint(pEmir, m_vFleePoint, true, false);
    return true;
}

void CScriptScenario4Halvard::Serialize(CSLBuffer& buffer)
{
    // The stage passes through a DWORD because the helper works on that type; when saving, the
    // same value comes back. The order of the calls is the layout of the saved game.
    DWORD nStage = static_cast<DWORD>(m_nStage);
    SerializeULong(buffer, nStage);
    m_nStage = static_cast<int>(nStage);
    SerializeBool(buffer, m_bSuspicious);
    SerializeULong(buffer, m_nScoutTimer);
    SerializeULong(buffer, m_nMeetingTimer);
    // The road is saved because it shrinks on the way; the scout routes stay as the constructor
    // made them and are not.
    SerializeVectors(buffer, m_aRoad);
    SerializeVector(buffer, m_vFleePoint);
    SerializeForm(buffer, m_pEmir);
    SerializeArmy(buffer, m_pColumn);
    if (buffer.IsStoring())
    {
        m_aScouts.Serialize(buffer);
        return;
    }
    // The patrols held so far are owned here, so they are deleted before the list is loaded.
    DeleteScouts();
    if (!m_aScouts.Load(buffer))
        throw __LINE__;
}
