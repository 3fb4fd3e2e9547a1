/*
 * Waits until a human form comes near the form in gpMission02RenegadeForm, then closes the
 * objective, lets that form fight back and ends, so the message shows once. The pointer is only
 * read here; the delegation's script resets and saves it.
 */
#include "system/scripting/scripts/mission02/Mission02ObjFindRenegades.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"

using namespace MissionScript;

namespace
{
constexpr float FOUND_RANGE = 1000.0f;
constexpr int TEXT_THE_RENEGADES_JOINED = 2550;
} // namespace

CScriptMission02ObjFindRenegades::CScriptMission02ObjFindRenegades()
{
    OpenObjective(Mission02::OBJECTIVE_FIND_RENEGADES);
}

bool CScriptMission02ObjFindRenegades::Run()
{
    CObjective* pObjective = GetObjective(Mission02::OBJECTIVE_FIND_RENEGADES);
    // A missing form or objective means waiting, not ending. Both null tests come first because
    // the code after them uses the pointers.
    if (!gpMission02RenegadeForm || !pObjective ||
        !IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), gpMission02RenegadeForm, FOUND_RANGE, true, false))
        return true;
    ShowMessage(TEXT_THE_RENEGADES_JOINED);
    ScriptLog("Find renegades objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    gpMission02RenegadeForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    return false;
}
