/*
 * Polls the two named defenders until both are dead, then marks the objective opened by the
 * constructor as accomplished and ends. Until then it watches for the human coming near and shows
 * a hint, and the flag for that hint is the only state it saves.
 */
#include "system/scripting/scripts/mission01/Mission01ObjKillVillagers.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission01/Mission01Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_VILLAGE_TAKEN = 2934;
constexpr int TEXT_VILLAGE_HINT = 3033;
constexpr float HINT_RANGE = 6000.0f;
const VECTOR VILLAGE(2200.0f, 5600.0f, 50.0f);
} // namespace

CScriptMission01ObjKillVillagers::CScriptMission01ObjKillVillagers()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission01ObjKillVillagers::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CForm* pFirst = FindForm(COMPUTER_PLAYER, Mission01::VILLAGER_1);
    if (!pFirst)
    {
        ScriptLog("Can't get first villager form, script aborted");
        return false;
    }
    const CForm* pSecond = FindForm(COMPUTER_PLAYER, Mission01::VILLAGER_2);
    // The second defender may not exist yet, since CScriptMission01Villagers places it when it is
    // absent; this script therefore waits instead of ending.
    if (!pSecond)
        return true;
    if (pFirst->IsDead() && pSecond->IsDead())
    {
        ShowMessage(TEXT_VILLAGE_TAKEN);
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        ScriptLog("Kill villagers objective accomplished");
        return false;
    }
    // The flag is tested first, so the distance is no longer measured once the hint has been
    // shown.
    if (!m_bHintShown && IsPlayerNearPoint(GetPlayer(HUMAN_PLAYER), VILLAGE, HINT_RANGE, true))
    {
        ShowMessage(TEXT_VILLAGE_HINT);
        m_bHintShown = true;
    }
    return true;
}

void CScriptMission01ObjKillVillagers::Serialize(CSLBuffer& buffer)
{
    // Without this field in the buffer the flag keeps the value it had.
    if (HasField(buffer, VERSION_HINT))
        SerializeBool(buffer, m_bHintShown);
}
