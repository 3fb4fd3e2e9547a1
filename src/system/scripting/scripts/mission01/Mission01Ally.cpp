/*
 * Waits for a human form to come within 1000 of the allied form, then lets that form fight back
 * and plays a cut scene. The shared counter doubles as the script's state: once it is set, the
 * next run queues the notice and ends the script.
 */
#include "system/scripting/scripts/mission01/Mission01Ally.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission01/Mission01Names.h"
#include "system/scripting/scripts/mission01/Mission01Values.h"

using namespace MissionScript;

namespace
{
constexpr float JOIN_RANGE = 1000.0f;
constexpr int TEXT_NEW_ALLIES_TITLE = 1924;
constexpr int TEXT_NEW_ALLIES = 1925;
constexpr int TEXT_RAIDERS_APPROACH = 3019;
constexpr int TEXT_BOULDERS = 3034;
} // namespace

bool CScriptMission01Ally::Run()
{
    // The ally is looked up among the human player's own forms, so joining changes no owner; it
    // only sets the flag below.
    CForm* pAlly = FindForm(HUMAN_PLAYER, Mission01::ALLY);
    if (!pAlly)
    {
        ScriptLog("Can't get ally form, script aborted");
        return false;
    }
    // Tested before the range, so the notice comes one run after the cut scene was requested, even
    // if the human has moved away.
    if (giMission01AllyCounter != NO_COUNTER)
    {
        QueueNotice(TEXT_NEW_ALLIES_TITLE, TEXT_NEW_ALLIES, NOTICE_ALLY_JOINED);
        return false;
    }
    if (!IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pAlly, JOIN_RANGE, true, false))
        return true;
    ScriptLog("Human got control of ally form");
    pAlly->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    giMission01AllyCounter = StartCounter();
    SCameraScriptRequest request = MakeCutSceneRequest(Mission01::MISSION, 1);
    AddSubtitle(request, 0, TEXT_RAIDERS_APPROACH);
    AddSubtitle(request, 20000, TEXT_BOULDERS);
    PlayCameraScript(request);
    return true;
}

void CScriptMission01Ally::Serialize(CSLBuffer& buffer)
{
    // This only ever reads, and only from older saves; storing writes nothing here.
    if (!buffer.IsStoring() && !HasField(buffer, VERSION_COUNTER_IN_WIN))
        SerializeULong(buffer, giMission01AllyCounter);
}
