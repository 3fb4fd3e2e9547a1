/*
 * Leads the enemy leader from his arrival to his post and, when the third army breaks, to an
 * escape point. Run first makes sure that he exists and lives, so the phase methods after waiting
 * use his form without checking it. His flight depends on two globals set by the invading armies'
 * script, the third army's first form and form count.
 */
#include "system/scripting/scripts/mission04/Mission04Leader.h"

#include "system/forces/forms/Form.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"

using namespace MissionScript;

namespace
{
// The number is written to saves, so a phase must keep its value.
enum : DWORD
{
    PHASE_WAITING = 0,
    PHASE_AT_POST = 1,
    PHASE_ESCAPING = 2,
    PHASE_GONE = 3,
};
constexpr DWORD APPEARS_MS = 300000;
constexpr float THIRD_ARMY_BROKEN = 0.5f;
const VECTOR START(-2371.0f, 6663.0f, 0.0f);
const VECTOR POST(-6345.0f, 6706.0f, 0.0f);
} // namespace

bool CScriptMission04Leader::Run()
{
    // Saves older than the form's field left it out: the leader is found by his name.
    if (!m_pLeader && m_nPhase != PHASE_WAITING)
        m_pLeader = FindForm(COMPUTER_PLAYER, Mission04::LEADER);
    // Reached only when the search by name has failed as well. In the waiting phase a missing
    // leader is normal.
    if (!m_pLeader && m_nPhase != PHASE_WAITING)
        return false;
    if (m_pLeader && m_pLeader->IsDead())
    {
        m_nPhase = PHASE_GONE;
        return false;
    }
    switch (m_nPhase)
    {
    case PHASE_WAITING:
        return RunWaiting();
    case PHASE_AT_POST:
        RunAtPost();
        return true;
    case PHASE_ESCAPING:
        return RunEscaping();
    default:
        return true;
    }
}

bool CScriptMission04Leader::RunWaiting()
{
    if (GetGameTime() <= APPEARS_MS)
        return true;
    ScriptLog("Leader appeared");
    if (!CreateLeader())
    {
        ScriptLog("Leader form creation failed, script aborted");
        return false;
    }
    FormMoveTo(m_pLeader, POST, false, false);
    m_nPhase = PHASE_AT_POST;
    return true;
}

void CScriptMission04Leader::RunAtPost()
{
    // The index stays negative until the third army exists, and he holds his post meanwhile. A
    // living ratio of exactly 0.5 still keeps him there; 0.49 makes him flee.
    if (giMission04ThirdArmyFirstForm < 0 ||
        GetFormsLivingRatio(GetPlayer(COMPUTER_PLAYER), giMission04ThirdArmyFirstForm, giMission04ThirdArmyFormCount) >=
            THIRD_ARMY_BROKEN)
        return;
    ScriptLog("Leader is escaping");
    m_vEscape = FindEscapePoint(m_pLeader->GetPosition(), HUMAN_PLAYER);
    FormMoveTo(m_pLeader, m_vEscape, true, false);
    m_nPhase = PHASE_ESCAPING;
}

bool CScriptMission04Leader::RunEscaping()
{
    // Being near the point is not enough while he fights: he must break off before he can leave.
    if (m_pLeader->GetState() != CForm::STATE_FIGHTING &&
        IsFormNearPoint(m_pLeader, m_vEscape, Mission04::ESCAPED_RANGE))
    {
        MakeFormEscape(m_pLeader);
        m_nPhase = PHASE_GONE;
        return false;
    }
    // If he has come to a stand short of the point he is ordered on to the same one. It is not
    // chosen anew, as it is for Belmarch's army.
    if (m_pLeader->GetState() == CForm::STATE_STANDING)
        FormMoveTo(m_pLeader, m_vEscape, true, false);
    return true;
}

bool CScriptMission04Leader::CreateLeader()
{
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(Mission04::SELJUK_SWORDSMEN);
    form.pLeader = GetUnitTypeProperties(Mission04::SUFARAL);
    form.vStart = START;
    // The name given here is the one Run searches by when a save doesn't hold the form.
    m_pLeader = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, Mission04::LEADER);
    if (m_pLeader)
        RebuildFormFlags();
    return m_pLeader != nullptr;
}

void CScriptMission04Leader::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    if (HasField(buffer, VERSION_ESCAPE_POINT))
        SerializeVector(buffer, m_vEscape);
    if (HasField(buffer, VERSION_FORM))
        SerializeForm(buffer, m_pLeader);
}
