/*
 * Decides the battle in two phases, chosen by m_bTriggerTaken: until the human holds the tower a
 * pass only waits for that, and from then on it looks for loss or victory. Elimination of the
 * human is tested ahead of both phases. Each ending sets the objective states, goes through
 * Verdict and returns false, which stops the script.
 */
#include "system/scripting/scripts/scenario2/Scenario2Win.h"

#include "system/campaign/MissionManager.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int OBJECTIVE_COUNT = 2;
// Running, with the texts of the tower's defence.
constexpr int STATE_CHANGED = 0;
constexpr int TEXT_DEFEND = 2438;
constexpr int TEXT_DEFENCE_TITLE = 2439;
constexpr int TEXT_DEFENCE_DESCRIPTION = 2440;

CMissionDesc* Description()
{
    return gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
}

void SetObjectiveState(int nIndex, int nState)
{
    if (CMissionObjective* pObjective = GetMissionEntry(nIndex))
        pObjective->SetState(nState);
}

// An unowned location and a human player that is not found would both be null and compare equal,
// so the owner is tested first.
bool IsHumans(const CVictoryLocationBase* pLocation)
{
    return pLocation->GetOwner() && pLocation->GetOwner() == GetPlayer(HUMAN_PLAYER);
}

// Does not stop the script itself: callers have to return false afterwards, or the next pass could
// give a verdict again.
void Verdict(int nText, const char* pszReason, int nWinner)
{
    ScriptLog("%s", pszReason);
    ShowMessage(nText);
    SetWinner(nWinner);
}
} // namespace

CScriptScenario2Win::CScriptScenario2Win()
{
    // A missing mission description, or a count other than two, leaves the states as they are.
    if (const CMissionDesc* pDesc = Description(); pDesc && pDesc->GetObjectiveCount() == OBJECTIVE_COUNT)
    {
        SetObjectiveState(0, CMissionObjective::STATE_OPEN);
        SetObjectiveState(1, CMissionObjective::STATE_OPEN);
    }
}

bool CScriptScenario2Win::Run()
{
    const CMissionDesc* pDesc = Description();
    if (!pDesc || pDesc->GetObjectiveCount() < OBJECTIVE_COUNT)
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    // Tested before the tower, so a human with no forms left loses even in a pass that would
    // otherwise bring victory.
    if (AreAllFormsDead(GetPlayer(HUMAN_PLAYER), true))
    {
        SetObjectiveState(0, CMissionObjective::STATE_FAILED);
        SetObjectiveState(1, CMissionObjective::STATE_FAILED);
        Verdict(TEXT_TASK_FAILED, "Human has lost( eliminated )", COMPUTER_PLAYER);
        return false;
    }
    const CVictoryLocationBase* pTower = GetVictoryLocation(TOWER);
    if (!pTower)
    {
        ScriptLog("Can't get trigger VL, script aborted");
        return false;
    }
    return m_bTriggerTaken ? RunWhileHeld(pTower) : RunUntilTaken(pTower);
}

bool CScriptScenario2Win::RunUntilTaken(const CVictoryLocationBase* pTower)
{
    if (!IsHumans(pTower))
        return true;
    ShowMessage(TEXT_DEFEND);
    ScriptLog("VL is occupied by human, changing mission objective");
    if (CMissionObjective* pObjective = GetMissionEntry(0))
    {
        pObjective->SetTitleId(TEXT_DEFENCE_TITLE);
        pObjective->SetDescriptionId(TEXT_DEFENCE_DESCRIPTION);
        pObjective->SetState(STATE_CHANGED);
    }
    // Nothing here clears the flag again, so the message and the new objective texts come once.
    // The defence is first judged in the next pass.
    m_bTriggerTaken = true;
    return true;
}

bool CScriptScenario2Win::RunWhileHeld(const CVictoryLocationBase* pTower)
{
    // Comes before the victory test: if the tower falls in the same pass as the computer's last
    // form, the human loses.
    if (!IsHumans(pTower))
    {
        SetObjectiveState(0, CMissionObjective::STATE_FAILED);
        Verdict(TEXT_TASK_FAILED, "Human has lost( lost VL )", COMPUTER_PLAYER);
        return false;
    }
    // Either condition is enough to win; the battle goes on only while both are unmet.
    if (!OwnsAllVictoryLocations(HUMAN_PLAYER) && !AreAllFormsDead(GetPlayer(COMPUTER_PLAYER), false))
        return true;
    SetObjectiveState(1, CMissionObjective::STATE_ACCOMPLISHED);
    Verdict(TEXT_TASK_ACCOMPLISHED, "Human has occupied all VLs or AI is eliminated", HUMAN_PLAYER);
    return false;
}

void CScriptScenario2Win::Serialize(CSLBuffer& buffer)
{
    // Without this flag a loaded game would go back to waiting for the tower, and losing it would
    // not count.
    SerializeBool(buffer, m_bTriggerTaken);
}
