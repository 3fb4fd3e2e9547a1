/*
 * Sets up the battle in a single run and then ends, since each path returns false.
 */
#include "system/scripting/scripts/multiplayer/MultiPlayerLoader.h"

#include "system/campaign/MissionManager.h"
#include "system/core/GameShell.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/multiplayer/MultiPlayerWin.h"

bool CScriptMultiPlayerLoader::Run()
{
    MissionScript::AddScripts({SOTID_MULTIPLAYER_WIN});
    if (gpGameShell && gpGameShell->GetMultiPlayerStyle() == STYLE_SKIRMISH)
        MissionScript::AddScripts({SOTID_MULTIPLAYER_TACTIC_MODE});
    CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    if (!pDesc)
        return false;
    // Four locations with a configured minimum of 3 or less require 3 and get the first text; five
    // require 4 and get the second.
    const UINT nText = CScriptMultiPlayerWin::GetRequiredLocations() == 3 ? TEXT_HOLD_THREE : TEXT_HOLD_FOUR;
    CMissionObjective objective;
    objective.SetTitleId(nText);
    objective.SetDescriptionId(nText);
    pDesc->AddObjective(objective);
    return false;
}
