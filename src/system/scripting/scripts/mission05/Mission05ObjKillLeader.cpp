/*
 * Settles the objective to kill the Fatamid leader, whose form the Fatamid army script places
 * under the name searched for here. Each Run refreshes the marker first, then tests for rout and
 * then for death. The script keeps no state of its own.
 */
#include "system/scripting/scripts/mission05/Mission05ObjKillLeader.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_KILLED = 2633;
constexpr int TEXT_FLED = 3445;
} // namespace

CScriptMission05ObjKillLeader::CScriptMission05ObjKillLeader()
{
    OpenObjective(Mission05::OBJECTIVE_KILL_LEADER);
}

bool CScriptMission05ObjKillLeader::Run()
{
    CObjective* pObjective = GetObjective(Mission05::OBJECTIVE_KILL_LEADER);
    if (!pObjective)
        return false;
    const CForm* pLeader = FindForm(COMPUTER_PLAYER, Mission05::FATAMID_LEADER);
    // The leader arrives only after twelve minutes, so a failed lookup means waiting.
    if (!pLeader)
        return true;
    AArray<D3DXVECTOR2> aPoints;
    // For an inactive leader the list stays empty and is still handed over, before the outcome is
    // settled.
    if (IsFormActive(pLeader))
        aPoints.Add(D3DXVECTOR2(pLeader->GetPosition().x, pLeader->GetPosition().y));
    pObjective->SetMarkers(aPoints);
    // Rout comes before death: a routed form fails the objective even if its hero is dead.
    if (pLeader->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_FLED);
        ScriptLog("Enemy Leader objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    const CHero* pHero = pLeader->GetHero();
    // A form without a hero keeps the script waiting; it counts neither as a kill nor as a
    // failure.
    if (!pHero || pHero->IsAlive())
        return true;
    ShowMessage(TEXT_KILLED);
    ScriptLog("Enemy Leader objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}

void CScriptMission05ObjKillLeader::Serialize(CSLBuffer& buffer)
{
    // The value has no use in the script; reading and writing it keeps the stream in step with the
    // save format.
    DWORD nReserved = 0;
    if (HasField(buffer, VERSION_RESERVED))
        SerializeULong(buffer, nReserved);
}
