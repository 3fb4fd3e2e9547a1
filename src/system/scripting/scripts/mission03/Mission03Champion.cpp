/*
 * Moves the champion through watching, escaping and gone, fetching him by his index on each Run
 * and not keeping a pointer. The switch to escaping hangs on the global alarm, which other scripts
 * of the mission raise and this one only reads.
 */
#include "system/scripting/scripts/mission03/Mission03Champion.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

using namespace MissionScript;

namespace
{
// The phase is saved as a plain number, so these values must not change.
enum : DWORD
{
    PHASE_WATCHING = 0,
    PHASE_ESCAPING = 1,
    PHASE_GONE = 2,
};
} // namespace

bool CScriptMission03Champion::Run()
{
    const CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    CForm* pChampion = pCamp ? pCamp->GetForm(Mission03::CHAMPION_FORM) : nullptr;
    if (!pChampion)
        return false;
    // Tested before the phases, so a champion killed while watching or escaping gets no further
    // orders.
    if (pChampion->IsDead())
    {
        m_nPhase = PHASE_GONE;
        return false;
    }
    switch (m_nPhase)
    {
    case PHASE_WATCHING:
        RunWatching(pChampion);
        return true;
    case PHASE_ESCAPING:
        return RunEscaping(pChampion);
    default:
        return true;
    }
}

// The engage radius is set before the alarm is looked at, so both can happen in one run. The
// escape point is worked out once, from where he stands at the alarm, and kept for the repeated
// orders.
void CScriptMission03Champion::RunWatching(CForm* pChampion)
{
    if (pChampion->HasProperty(CForm::FLAG_MISSILE_ATTACKED) ||
        IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pChampion, Mission03::SIGHT_RANGE, true, false))
        pChampion->SetEngageRadius(Mission03::ALARM_ENGAGE_RADIUS);
    if (!gbMission03GlobalAlarm)
        return;
    m_vEscape = FindEscapePoint(pChampion->GetPosition(), HUMAN_PLAYER);
    FormMoveTo(pChampion, m_vEscape, true, false);
    ScriptLog("Champion is escaping");
    m_nPhase = PHASE_ESCAPING;
}

bool CScriptMission03Champion::RunEscaping(CForm* pChampion)
{
    if (IsFormNearPoint(pChampion, m_vEscape, Mission03::ESCAPED_RANGE))
    {
        MakeFormEscape(pChampion);
        ScriptLog("Champion has escaped");
        m_nPhase = PHASE_GONE;
        return false;
    }
    // Standing here means that he stopped short of the point, so the same move is ordered again;
    // otherwise he would never arrive.
    if (pChampion->GetState() == CForm::STATE_STANDING)
        FormMoveTo(pChampion, m_vEscape, true, false);
    return true;
}

void CScriptMission03Champion::Serialize(CSLBuffer& buffer)
{
    try
    {
        SerializeULong(buffer, m_nPhase);
        if (HasField(buffer, VERSION_ESCAPE_POINT))
            SerializeVector(buffer, m_vEscape);
    }
    catch (int nCode)
    {
        Mission03::ThrowAsText("CScriptMission03Champion", nCode);
    }
}
