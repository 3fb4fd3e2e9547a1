/*
 * Opens the objective when constructed, then polls the temple's defenders until none is left
 * alive. Run returns true to be called again and false once the objective is accomplished or does
 * not exist.
 */
#include "system/scripting/scripts/mission10/Mission10ObjCaptureTemple.h"

#include "system/campaign/objectives/Objective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission10/Mission10Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_TEMPLE_TAKEN = 2867;
const VECTOR TEMPLE(-4738.0f, 4763.0f, 0.0f);
} // namespace

CScriptMission10ObjCaptureTemple::CScriptMission10ObjCaptureTemple()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission10ObjCaptureTemple::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    SetObjectivePoint(pObjective, TEMPLE);
    // The indexes are 14 + 0, 14 + 1 and 14 + 2; one living form is enough to keep waiting. A
    // missing form counts as dead.
    for (int i = 0; i < Mission10::DEFENDERS; ++i)
        if (!IsFormDeadOrMissing(GetFormAt(COMPUTER_PLAYER, Mission10::FIRST_TEMPLE_DEFENDER + i)))
            return true;
    ShowMessage(TEXT_TEMPLE_TAKEN);
    ScriptLog("Capture temple objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
