/*
 * Walks an allied hero along a fixed road as a small state machine, one step for each call of Run.
 * The constructor copies the road into a list, and the list itself is the progress marker: a point
 * is taken off its front as soon as the order to march there is given. Run first looks for the
 * computer's detachment, which freezes everything else, and then runs the step of the current
 * phase. Returning false ends the script, either on a failure or after the hero has left.
 */
#include "system/scripting/scripts/mission07/Mission07Corwyn.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

using namespace MissionScript;

namespace
{
// Milliseconds of game time, so 780000 is 13 minutes.
constexpr DWORD APPEAR_MS = 780000;
constexpr float DETACHMENT_HALT_RANGE = 1500.0f;
constexpr float HELP_RANGE = 1000.0f;
constexpr float NEXT_POINT_RANGE = 1000.0f;
constexpr int OBSTACLE_RANGE = 500;
constexpr float SIDE_STEPS[] = {2000.0f, 1000.0f};
constexpr int SOLDIERS = 12;
constexpr int TEXT_APPEARS = 2713;
constexpr int TEXT_IN_DANGER = 2714;
const VECTOR START(6924.0f, -7648.0f, 0.0f);
const VECTOR ROAD[] = {VECTOR(6512.0f, -7106.0f, 0.0f),  VECTOR(6066.0f, -5843.0f, 0.0f), VECTOR(5935.0f, -4595.0f, 0.0f),
                       VECTOR(5242.0f, -2463.0f, 0.0f),  VECTOR(3544.0f, -316.0f, 0.0f),  VECTOR(1145.0f, 1993.0f, 0.0f),
                       VECTOR(-524.0f, 3948.0f, 0.0f),   VECTOR(-2513.0f, 6128.0f, 0.0f), VECTOR(-3596.0f, 7223.0f, 0.0f),
                       VECTOR(-4084.0f, 7818.0f, 0.0f)};

bool IsStandingOrHolding(const CForm* pForm)
{
    return pForm->GetState() == CForm::STATE_STANDING || pForm->GetState() == CForm::STATE_HOLDING;
}
} // namespace

CScriptMission07Corwyn::CScriptMission07Corwyn()
{
    for (const VECTOR& vPoint : ROAD)
        m_aRoad.Add(vPoint);
}

bool CScriptMission07Corwyn::Run()
{
    CForm* pCorwyn = FindForm(HUMAN_PLAYER, Mission07::CORWYN);
    // This comes before the phase step, so no call for help and no new march order is given while
    // the detachment is close. The hold order goes out just to a moving form. A holding form
    // counts as ready in RunEscorting, so he sets off again once the detachment is gone, towards
    // the point after the one he was halted on the way to.
    if (pCorwyn && IsDetachmentNear(pCorwyn))
    {
        if (pCorwyn->GetState() == CForm::STATE_MOVING)
            FormHold(pCorwyn);
        return true;
    }
    switch (m_nPhase)
    {
    case PHASE_WAITING:
        return RunWaiting();
    case PHASE_ESCORTING:
        return RunEscorting(pCorwyn);
    default:
        return true;
    }
}

bool CScriptMission07Corwyn::IsDetachmentNear(const CForm* pCorwyn) const
{
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    if (!pComputer)
        return false;
    for (int i = 0; i < pComputer->GetFormCount(); ++i)
    {
        const CForm* pForm = pComputer->GetForm(i);
        if (IsFormActive(pForm) && pForm->GetScriptName() == Mission07::SUB_ARMY &&
            IsFormNearPoint(pForm, pCorwyn->GetPosition(), DETACHMENT_HALT_RANGE))
            return true;
    }
    return false;
}

bool CScriptMission07Corwyn::RunWaiting()
{
    if (GetGameTime() <= APPEAR_MS)
        return true;
    // The phase changes only after the form exists, because RunEscorting treats a missing form as
    // a failure and ends the script.
    if (!CreateCorwyn())
    {
        ScriptLog("Corwyn init failed, script aborted");
        return false;
    }
    ShowMessage(TEXT_APPEARS);
    m_nPhase = PHASE_ESCORTING;
    return true;
}

bool CScriptMission07Corwyn::RunEscorting(CForm* pCorwyn)
{
    if (!pCorwyn)
    {
        ScriptLog("Cannot get Corwyn form, script aborted");
        return false;
    }
    // Asked before the test for standing, so the call can also come in mid-march. The flag is
    // saved, which keeps the message from being shown again after a load.
    if (!m_bAskedForHelp && IsEnemyNearForm(GetPlayer(COMPUTER_PLAYER), pCorwyn, HELP_RANGE, false, false))
    {
        ShowMessage(TEXT_IN_DANGER);
        ScriptLog("Corwyn is asking for help");
        m_bAskedForHelp = true;
    }
    if (!IsStandingOrHolding(pCorwyn))
        return true;
    if (m_aRoad.GetCount() > 0)
    {
        FormMoveTo(pCorwyn, TakeWayPoint(), true, false);
        return true;
    }
    // The road's end: the hero leaves the field.
    MakeFormEscape(pCorwyn);
    m_nPhase = PHASE_FINISHED;
    return false;
}

VECTOR CScriptMission07Corwyn::TakeWayPoint()
{
    VECTOR vPoint = m_aRoad[0];
    m_aRoad.RemoveAt(0);
    // At the last point there is no next one, so the point itself is tested for enemies.
    const VECTOR vNext = m_aRoad.GetCount() > 0 ? m_aRoad[0] : vPoint;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet || !IsPlayerNearPoint(GetPlayer(COMPUTER_PLAYER), vNext, NEXT_POINT_RANGE, false))
        return vPoint;
    // The steps add up, since the second starts from wherever the first left the point. From
    // (6066, -5843) the first step tries (8066, -3843); if that is taken, the second tries (9066,
    // -2843), otherwise (7066, -4843).
    for (float fStep : SIDE_STEPS)
    {
        const VECTOR vAside(vPoint.x + fStep, vPoint.y + fStep, vPoint.z);
        if (pNet->IsFormObstacleNear(vAside, OBSTACLE_RANGE))
            vPoint = vAside;
    }
    return vPoint;
}

CForm* CScriptMission07Corwyn::CreateCorwyn()
{
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(Mission07::UNIT_VASSALS));
    form.pLeader = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(Mission07::UNIT_CORWYN));
    form.vStart = START;
    form.nSoldiers = SOLDIERS;
    CForm* pForm = PlaceForm(GetPlayer(HUMAN_PLAYER), form, Mission07::CORWYN);
    if (pForm)
        RebuildFormFlags();
    return pForm;
}

void CScriptMission07Corwyn::Serialize(CSLBuffer& buffer)
{
    // The remaining road is saved with the phase, so a loaded game goes on from the same point.
    SerializeULong(buffer, m_nPhase);
    SerializeVectors(buffer, m_aRoad);
    SerializeBool(buffer, m_bAskedForHelp);
}
