/*
 * Answers the host's questions about objectives by presenting two lists as one index range: the
 * mission description's objectives first, then the side missions taken on. Everything is read from
 * gpMissionManager at the time of the call.
 */
#include "system/core/MissionReport.h"

#include "system/campaign/MissionManager.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/PublicFunctionality.h"
#include "system/gamedata/MissionDesc.h"

namespace
{
int MainObjectiveCount()
{
    const CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    return pDesc ? pDesc->GetObjectiveCount() : 0;
}
} // namespace

bool VarandelsRunMissionBattle(int nMission)
{
    auto* pGame = dynamic_cast<CVarandelsPublicFunctionality*>(CPublicFunctionality::GetInstance());
    return pGame && pGame->RunMissionBattle(nMission);
}

int VarandelsGetObjectiveCount()
{
    return gpMissionManager ? MainObjectiveCount() + gpMissionManager->GetTakenMissionCount() : 0;
}

bool VarandelsGetObjective(int nIndex, SObjectiveReport* pReport)
{
    // Without a mission manager the count is 0, so this test also keeps the code below from using
    // a null manager.
    if (!pReport || nIndex < 0 || nIndex >= VarandelsGetObjectiveCount())
        return false;
    *pReport = SObjectiveReport();
    const int nMain = MainObjectiveCount();
    if (nIndex < nMain)
    {
        const CMissionObjective* pObjective = gpMissionManager->GetMissionDesc()->GetObjective(nIndex);
        pReport->bMain = true;
        pReport->nTitle = pObjective->GetTitleId();
        pReport->nState = pObjective->GetState();
        return true;
    }
    // With 3 main objectives, index 4 is side objective 1.
    const CObjective* pSide = gpMissionManager->GetTakenMission(nIndex - nMain);
    if (!pSide)
        return false;
    pReport->nKind = pSide->GetKind();
    pReport->nState = pSide->GetState();
    return true;
}
