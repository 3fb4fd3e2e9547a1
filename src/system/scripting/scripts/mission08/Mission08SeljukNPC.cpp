/*
 * Takes one named computer form from waiting, through flight, to leaving the field. Run looks the
 * form up on each step; a cause for alarm makes StartEscape choose and store a flee point, and
 * RunEscaping steers by that stored point until the form is close to it. The phase and the point
 * are both saved, because the flight needs the two together.
 */
#include "system/scripting/scripts/mission08/Mission08SeljukNPC.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"

using namespace MissionScript;

namespace
{
constexpr float THREAT_RANGE = 1500.0f;
constexpr float ESCAPED_RANGE = 500.0f;
} // namespace

bool CScriptMission08SeljukNPC::Run()
{
    CForm* pNoble = FindForm(COMPUTER_PLAYER, Mission08::SELJUK_NPC);
    if (!pNoble)
    {
        ScriptLog("Can't get seljuk NPC form, script aborted");
        return false;
    }
    if (pNoble->IsDead())
    {
        m_nPhase = PHASE_FINISHED;
        return false;
    }
    if (m_nPhase == PHASE_WAITING)
    {
        if (!gbMission08GlobalAlarm && !pNoble->HasProperty(CForm::FLAG_MISSILE_ATTACKED) &&
            !IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pNoble, THREAT_RANGE, true, false))
            return true;
        // There is no return after this call: the phase it sets lets the last line make the first
        // escape check in the same step.
        StartEscape(pNoble);
    }
    return m_nPhase != PHASE_ESCAPING || RunEscaping(pNoble);
}

void CScriptMission08SeljukNPC::StartEscape(CForm* pNoble)
{
    m_vEscapePoint = FindEscapePoint(pNoble->GetPosition(), HUMAN_PLAYER);
    FormMoveTo(pNoble, m_vEscapePoint, true, false);
    ScriptLog("SeljukNPC is escaping");
    m_nPhase = PHASE_ESCAPING;
}

bool CScriptMission08SeljukNPC::RunEscaping(CForm* pNoble)
{
    if (pNoble->GetState() != CForm::STATE_FIGHTING && IsFormNearPoint(pNoble, m_vEscapePoint, ESCAPED_RANGE))
    {
        MakeFormEscape(pNoble);
        ScriptLog("SeljukNPC has escaped");
        m_nPhase = PHASE_FINISHED;
        return false;
    }
    // A form that has come to a stand short of the point is ordered on again, since the escape
    // ends only within ESCAPED_RANGE of it.
    if (pNoble->GetState() == CForm::STATE_STANDING)
        FormMoveTo(pNoble, m_vEscapePoint, true, false);
    return true;
}

void CScriptMission08SeljukNPC::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    // Where the buffer lacks this field, just the phase is read and the point keeps the value it
    // had.
    if (!HasField(buffer, VERSION_ESCAPE_POINT))
        return;
    if (!(buffer.IsStoring() ? buffer.PutBlock(&m_vEscapePoint, sizeof(VECTOR))
                             : buffer.GetBlock(&m_vEscapePoint, sizeof(VECTOR))))
        throw __LINE__;
}
