/*
 * Works in two stages split by one flag: first it watches the owner of victory location 0 and the
 * camp's losses, then it only follows the forms it has sent running. Capture starts a counter and
 * raises the mission's shared alarm; the flight starts once the counter and the losses both allow
 * it. The list of fleeing forms links the stages, filled by StartFlight and emptied by RunFlight.
 */
#include "system/scripting/scripts/mission03/Mission03Flee.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cmath>

using namespace MissionScript;

namespace
{
constexpr float BROKEN_RATIO = 0.6f;
constexpr int FLEEING_MORALE = -6666;
constexpr int MAX_FLEEING = 2;
constexpr int PROPERTY_STAYS = 10;
constexpr int TEXT_BANNER_TAKEN = 2749;
constexpr int TEXT_CAMP_LOSES_HEART = 2743;
} // namespace

CScriptMission03Flee::CScriptMission03Flee() : m_nTimer(NO_COUNTER) {}

CScriptMission03Flee::~CScriptMission03Flee()
{
    // The counter is kept outside the object, so its id has to be given up here.
    RemoveCounter(m_nTimer);
}

bool CScriptMission03Flee::Run()
{
    if (m_bFleeing)
    {
        RunFlight();
        return true;
    }
    return RunWatchingTheBanner();
}

void CScriptMission03Flee::RunFlight()
{
    // The index moves on only when nothing was removed, since RemoveAt puts another form in the
    // freed slot. With two forms, if the one at 0 leaves, the other is then looked at as 0.
    for (int i = 0; i < m_aFleeing.GetCount();)
    {
        CForm* pForm = m_aFleeing[i];
        const VECTOR& vAt = pForm->GetPosition();
        // Passing the edge on one axis is enough: x = 7201 leaves whatever y is, while exactly
        // 7200 stays.
        if (std::fabs(vAt.x) > FIELD_HALF_WIDTH || std::fabs(vAt.y) > FIELD_HALF_WIDTH)
        {
            MakeFormEscape(pForm, FLEEING_MORALE);
            m_aFleeing.RemoveAt(i);
        }
        else
            ++i;
    }
}

bool CScriptMission03Flee::RunWatchingTheBanner()
{
    const CVictoryLocationBase* pBanner = GetVictoryLocation(0);
    if (!pBanner)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // The owner is tested for null on its own, as an unowned banner would otherwise equal a
    // missing human player.
    if (!pBanner->GetOwner() || pBanner->GetOwner() != GetPlayer(HUMAN_PLAYER))
        return true;
    // The first run that sees the capture only starts the counter and raises the alarm; the losses
    // are judged in later runs.
    if (m_nTimer == NO_COUNTER)
    {
        m_nTimer = StartCounter();
        if (!gbMission03GlobalAlarm)
        {
            gbMission03GlobalAlarm = true;
            ScriptLog("Global alarm, cause VL is occupied");
            ShowMessage(TEXT_BANNER_TAKEN);
        }
        return true;
    }
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    if (nElapsed <= HOLD_MS)
        return true;
    const CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    // While enough of the camp lives this is tried again on each run, so losses suffered long
    // after the capture can still start the flight. A ratio of 0.59 starts it, 0.61 doesn't.
    if (pCamp && GetFormsLivingRatio(pCamp, 0, pCamp->GetFormCount()) < BROKEN_RATIO)
    {
        ShowMessage(TEXT_CAMP_LOSES_HEART);
        ScriptLog("Fleeing");
        StartFlight();
        m_bFleeing = true;
    }
    return true;
}

void CScriptMission03Flee::StartFlight()
{
    CLevel0AI* pAI = GetLevel0AI(Mission03::CAMP_PLAYER);
    const CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    if (!pAI || !pCamp)
        return;
    // Takes the first suitable forms by index, at most two, and passes over the leader, the
    // champion, the prisoner's guard and forms marked to stay.
    for (int i = 0; i < pCamp->GetFormCount() && m_aFleeing.GetCount() < MAX_FLEEING; ++i)
    {
        CForm* pForm = pCamp->GetForm(i);
        if (!IsFormActive(pForm) || i == Mission03::LEADER_FORM || i == Mission03::CHAMPION_FORM ||
            i == Mission03::PRISONER_GUARD_FORM || pForm->HasProperty(PROPERTY_STAYS))
            continue;
        FormMoveTo(pForm, FindEscapePoint(pForm->GetPosition(), HUMAN_PLAYER), true, false);
        m_aFleeing.Add(pForm);
        // Takes the form out of its army, so that it runs on its own and not as a part of it.
        if (CArmy* pArmy = pForm->GetArmy())
            pArmy->RemoveForm(pForm);
        ScriptLog("Form %d flees", i);
    }
    // Called once with the whole list, after the choice is complete, so the AI gives up all the
    // fleeing forms together.
    pAI->ReleaseForms(m_aFleeing);
}

void CScriptMission03Flee::Serialize(CSLBuffer& buffer)
{
    try
    {
        SerializeULong(buffer, m_nTimer);
        // Older saves end after the counter; the flag and the list then keep their initial values,
        // with no flight under way.
        if (HasField(buffer, VERSION_FLIGHT))
        {
            SerializeBool(buffer, m_bFleeing);
            SerializeForms(buffer, m_aFleeing);
        }
    }
    catch (int nCode)
    {
        Mission03::ThrowAsText("CScriptMission03Flee", nCode);
    }
}
