/*
 * Finds the leader by name at each step and acts on what it sees: it creates him once the second
 * attack has started, watches for danger while he holds his place, and then steers his flight
 * until he leaves the field. m_bFleeing separates watching from fleeing and is not cleared by any
 * step, so the flight is not called off when the threat passes.
 */
#include "system/scripting/scripts/mission13/Mission13Leader.h"

#include "system/forces/forms/Form.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission13/Mission13Names.h"
#include "system/scripting/scripts/mission13/Mission13Values.h"

using namespace MissionScript;

namespace
{
constexpr float THREAT_RANGE = 1500.0f;
constexpr float ARRIVAL_RANGE = 500.0f;
constexpr int LEADER_SOLDIERS = 48;
constexpr int LEADER_TYPE = 19; // c_seljuk_swordsmen
constexpr int LEADER_HERO = 18; // c_x_solvane
const VECTOR LEADER_START(6924.0f, -7648.0f, 0.0f);
const VECTOR LEADER_PLACE(4311.0f, -5573.0f, 0.0f);
} // namespace

bool CScriptMission13Leader::Run()
{
    CForm* pLeader = FindForm(COMPUTER_PLAYER, Mission13::LEADER);
    if (!pLeader)
    {
        // Before the second wave a missing leader only means that he has not come yet.
        if (!gbMission13SecondAttackStarted)
            return true;
        ScriptLog("Leader appeared");
        CreateLeader();
        // CreateLeader returns nothing, so the new form is looked up again by its name.
        FormMoveTo(FindForm(COMPUTER_PLAYER, Mission13::LEADER), LEADER_PLACE, false, false);
        return true;
    }
    if (m_bFleeing)
        return RunFleeing(pLeader);
    // Either sign is enough to start the flight: a missile attack from any distance, or a human
    // form within 1500.
    if (!pLeader->GetFlag(CForm::FLAG_MISSILE_ATTACKED) &&
        !IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pLeader, THREAT_RANGE, true, false))
        return true;
    ChooseFlightPoint(pLeader);
    FormMoveTo(pLeader, m_vFlightPoint, true, false);
    ScriptLog("Leader is escaping");
    m_bFleeing = true;
    return true;
}

void CScriptMission13Leader::CreateLeader()
{
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(LEADER_TYPE);
    form.nSoldiers = LEADER_SOLDIERS;
    form.pLeader = GetUnitTypeProperties(LEADER_HERO);
    form.bHold = false;
    form.vStart = LEADER_START;
    PlaceForm(GetPlayer(COMPUTER_PLAYER), form, Mission13::LEADER);
    RebuildFormFlags();
}

void CScriptMission13Leader::ChooseFlightPoint(const CForm* pLeader)
{
    m_vFlightPoint = FindEscapePoint(pLeader->GetPosition(), HUMAN_PLAYER);
    m_bHasFlightPoint = true;
}

bool CScriptMission13Leader::RunFleeing(CForm* pLeader)
{
    // True only after loading, since Run chooses the point before it sets m_bFleeing.
    if (!m_bHasFlightPoint)
        ChooseFlightPoint(pLeader);
    // A leader caught in a fight cannot slip away, even within 500 of the point; he has to break
    // off first.
    if (pLeader->GetState() != CForm::STATE_FIGHTING &&
        IsFormNearPoint(pLeader, m_vFlightPoint, ARRIVAL_RANGE))
    {
        MakeFormEscape(pLeader);
        ScriptLog("Leader has escaped");
        return false;
    }
    // Sends him on if he has come to a halt short of the point, where he would otherwise stay.
    if (pLeader->GetState() == CForm::STATE_STANDING)
        FormMoveTo(pLeader, m_vFlightPoint, true, false);
    return true;
}

void CScriptMission13Leader::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bFleeing);
    if (!buffer.IsStoring())
        m_bHasFlightPoint = false;
}
