/*
 * Runs the leader as a small state machine: each step looks his form up afresh, then acts on the
 * saved phase. Watching ends when raiders trigger him or when the shared alarm flag is already up,
 * and escaping steers him to one stored point. The flag links him to the camp's other scripts,
 * since he both reads and raises it. A step that returns false ends the script.
 */
#include "system/scripting/scripts/mission03/Mission03Leader.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

using namespace MissionScript;

namespace
{
enum : DWORD
{
    PHASE_WATCHING = 0,
    PHASE_ESCAPING = 1,
    PHASE_GONE = 2,
};
} // namespace

bool CScriptMission03Leader::Run()
{
    const CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    CForm* pLeader = pCamp ? pCamp->GetForm(Mission03::LEADER_FORM) : nullptr;
    if (!pLeader)
        return false;
    // Death is tested before the phase, so a leader already dead when the step begins raises no
    // alarm and gets no orders.
    if (pLeader->IsDead())
    {
        m_nPhase = PHASE_GONE;
        return false;
    }
    switch (m_nPhase)
    {
    case PHASE_WATCHING:
        return RunWatching(pLeader);
    case PHASE_ESCAPING:
        return RunEscaping(pLeader);
    default:
        return true;
    }
}

bool CScriptMission03Leader::RunWatching(CForm* pLeader)
{
    // Either trigger falls through to the escape below. With neither, only an alarm already raised
    // gets past the early return, and then no message is shown.
    if (IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pLeader, Mission03::SIGHT_RANGE, true, false) ||
        pLeader->HasProperty(CForm::FLAG_MISSILE_ATTACKED))
    {
        if (!gbMission03GlobalAlarm)
        {
            gbMission03GlobalAlarm = true;
            ScriptLog("Leader causes global alarm");
            ShowMessage(Mission03::TEXT_WATCH_ALARM);
        }
    }
    else if (!gbMission03GlobalAlarm)
        return true;
    // Kept in a member because RunEscaping measures the distance to this same point and repeats
    // the order with it.
    m_vEscape = FindEscapePoint(pLeader->GetPosition(), HUMAN_PLAYER);
    FormMoveTo(pLeader, m_vEscape, true, false);
    ScriptLog("Leader is escaping");
    m_nPhase = PHASE_ESCAPING;
    return true;
}

bool CScriptMission03Leader::RunEscaping(CForm* pLeader)
{
    if (pLeader->GetState() != CForm::STATE_FIGHTING && IsFormNearPoint(pLeader, m_vEscape, Mission03::ESCAPED_RANGE))
    {
        MakeFormEscape(pLeader);
        ScriptLog("Leader has escaped");
        m_nPhase = PHASE_GONE;
        return false;
    }
    // A leader who has stopped short of the point, for instance after a fight, gets the same order
    // again.
    if (pLeader->GetState() == CForm::STATE_STANDING)
        FormMoveTo(pLeader, m_vEscape, true, false);
    return true;
}

void CScriptMission03Leader::Serialize(CSLBuffer& buffer)
{
    try
    {
        if (!GetPlayer(Mission03::CAMP_PLAYER))
            throw ERROR_NO_CAMP;
        SerializeULong(buffer, m_nPhase);
        if (HasField(buffer, VERSION_ESCAPE_POINT))
            SerializeVector(buffer, m_vEscape);
    }
    catch (int nCode)
    {
        Mission03::ThrowAsText("CScriptMission03Leader", nCode);
    }
}
