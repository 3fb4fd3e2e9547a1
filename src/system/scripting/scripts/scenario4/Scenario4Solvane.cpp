/*
 * Moves the envoy through a chain of stages: Run dispatches on m_nStage, and a handler either
 * stays in its stage, sets the next one, or returns false to end the script. Appear fills the form
 * link that the walking and fleeing handlers test, and RunFleeing starts the counter that
 * RunEscaped reads. The stage, link, flee point and counter are all saved, so a loaded game goes
 * on in the middle of the chain.
 */
#include "system/scripting/scripts/scenario4/Scenario4Solvane.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_DEAD = 3423;
constexpr int TEXT_APPEARED = 3424;
constexpr int TEXT_ESCAPED = 3461;
constexpr int TEXT_WARNING = 3462;
constexpr EGYSEGTIPUS SWORDSMEN = 38;
constexpr EGYSEGTIPUS ENVOY_LEADER = 18;
const VECTOR START(-1200.0f, 7700.0f, 0.0f);
// 200 to either side of START on the same line, so the two forms stand apart.
const VECTOR WARNING_STARTS[] = {{-1000.0f, 7700.0f, 0.0f}, {-1400.0f, 7700.0f, 0.0f}};
const VECTOR FACING(0.0f, -1.0f, 0.0f);

// Shared by the envoy and both warning forms, so all are 36 men of one template facing down the y
// axis. A caller that wants a leader sets it afterwards, as Appear does.
SPlacedForm Swordsmen(const VECTOR& vStart)
{
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(SWORDSMEN);
    form.vStart = vStart;
    form.nSoldiers = CScriptScenario4Solvane::SOLDIERS;
    form.vFacing = FACING;
    form.pszBanner = Scenario4::BANNER;
    return form;
}
} // namespace

CScriptScenario4Solvane::CScriptScenario4Solvane() : m_nReinforcementTimer(NO_COUNTER) {}

CScriptScenario4Solvane::~CScriptScenario4Solvane()
{
    // The counter lives outside this object and has to be given back. The field still holds
    // NO_COUNTER if he never escaped.
    RemoveCounter(m_nReinforcementTimer);
}

bool CScriptScenario4Solvane::Run()
{
    switch (m_nStage)
    {
    case STAGE_WAITING:
        // Strictly later: at exactly 660000 ms he still waits for the next pass.
        if (GetGameTime() > APPEAR_MS)
        {
            ShowMessage(TEXT_APPEARED);
            ScriptLog("Solvane appeared");
            Appear();
            m_nStage = STAGE_WALKING;
        }
        return true;
    case STAGE_WALKING:
        return RunWalking();
    case STAGE_FLEEING:
        return RunFleeing();
    case STAGE_ESCAPED:
        return RunEscaped();
    default:
        return true;
    }
}

void CScriptScenario4Solvane::Appear()
{
    SPlacedForm envoy = Swordsmen(START);
    envoy.pLeader = GetUnitTypeProperties(ENVOY_LEADER);
    m_pEnvoy = PlaceForm(GetPlayer(COMPUTER_PLAYER), envoy, Scenario4::ENVOY);
    RebuildFormFlags();
}

bool CScriptScenario4Solvane::RunWalking()
{
    CForm* pEnvoy = m_pEnvoy;
    // An empty link counts as his death, just like a dead form.
    if (!pEnvoy || pEnvoy->IsDead())
        return Die();
    if (gbWatchTowerAlarm)
    {
        m_nStage = STAGE_FLEEING;
        return true;
    }
    // Only a standing form is ordered, so a march or a fight under way is left alone. If he stops
    // outside the 300 radius he is sent on again; inside it he stays where he is.
    if (pEnvoy->GetState() == CForm::STATE_STANDING && !IsFormNearPoint(pEnvoy, gvMeetingPoint, MEETING_RADIUS))
        FormMoveTo(pEnvoy, gvMeetingPoint, false, false);
    // Both signs must be absent for him to walk on; a missile attack or a human form in range is
    // enough alone.
    if (!pEnvoy->HasProperty(CForm::FLAG_MISSILE_ATTACKED) &&
        !IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pEnvoy, ALARM_RANGE, true, false))
        return true;
    // Chosen from where he stands now and kept in the field, since RunFleeing needs the same point
    // on later passes and after a load.
    m_vFleePoint = FindEscapePoint(pEnvoy->GetPosition(), HUMAN_PLAYER);
    FormMoveTo(pEnvoy, m_vFleePoint, true, false);
    ScriptLog("Solvane is fleeing");
    m_nStage = STAGE_FLEEING;
    return true;
}

bool CScriptScenario4Solvane::RunFleeing()
{
    CForm* pEnvoy = m_pEnvoy;
    if (!pEnvoy || pEnvoy->IsDead())
        return Die();
    // Reaching the point is not enough while he fights; the escape waits until he is out of
    // combat.
    if (pEnvoy->GetState() != CForm::STATE_FIGHTING && IsFormNearPoint(pEnvoy, m_vFleePoint, ESCAPE_RADIUS))
    {
        MakeFormEscape(pEnvoy);
        ScriptLog("Solvane has escaped");
        ShowMessage(TEXT_ESCAPED);
        // The three minutes run from the escape, not from the start of the flight.
        m_nReinforcementTimer = StartCounter();
        m_nStage = STAGE_ESCAPED;
    }
    if (pEnvoy->GetState() == CForm::STATE_STANDING)
        FormMoveTo(pEnvoy, m_vFleePoint, true, false);
    return true;
}

bool CScriptScenario4Solvane::RunEscaped()
{
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nReinforcementTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    // At exactly 180000 ms it still waits.
    if (nElapsed <= WARNING_DELAY_MS)
        return true;
    SpawnReinforcement();
    ScriptLog("Reinforcement appeared");
    ShowMessage(TEXT_WARNING);
    m_nStage = STAGE_FINISHED;
    return false;
}

bool CScriptScenario4Solvane::Die()
{
    ShowMessage(TEXT_DEAD);
    ScriptLog("Solvane is dead");
    m_nStage = STAGE_FINISHED;
    return false;
}

void CScriptScenario4Solvane::SpawnReinforcement()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Can't get AI");
        return;
    }
    AArray<CForm*> aForms;
    // A form that could not be placed is left out of the list, so the army may be made from fewer
    // than two.
    for (const VECTOR& vStart : WARNING_STARTS)
        if (CForm* pForm = PlaceForm(GetPlayer(COMPUTER_PLAYER), Swordsmen(vStart), Scenario4::ENVOY_MEN))
            aForms.Add(pForm);
    CArmy* pArmy = CreateArmy(aForms);
    if (!pArmy)
    {
        ScriptLog("Can't create army");
        return;
    }
    // The army must be handed over first, because both orders below address it by the number
    // returned here.
    const int nId = pAI->ReceiveArmy(pArmy);
    // If the emir is not found, the army stays with the AI and gets no forced target.
    if (const CForm* pEmir = FindForm(COMPUTER_PLAYER, Scenario4::EMIR))
    {
        C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
        MovementVertex* pCell = pNet ? pNet->GetCell(pEmir->GetPosition()) : nullptr;
        if (!pCell)
        {
            ScriptLog("Can't get tereppont ");
            return;
        }
        pAI->ForceAttackPoint(nId, pCell);
        pAI->ForceBeBrave(nId);
    }
    RebuildFormFlags();
}

// The order of these calls is the save format, so a change to it breaks existing saves.
void CScriptScenario4Solvane::Serialize(CSLBuffer& buffer)
{
    SerializeForm(buffer, m_pEnvoy);
    SerializeInt(buffer, m_nStage);
    SerializeVector(buffer, m_vFleePoint);
    SerializeULong(buffer, m_nReinforcementTimer);
}
