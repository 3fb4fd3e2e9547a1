/*
 * Polls one named guard form and widens its engage radius when it is shot at or approached. The
 * change is made once, after which the script ends; there is no state to save.
 */
#include "system/scripting/scripts/mission11/Mission11BodyGuards.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"

using namespace MissionScript;

namespace
{
constexpr float WAKE_RANGE = 1000.0f;
constexpr int AWAKE_ENGAGE_RADIUS = 3500;
} // namespace

bool CScriptMission11BodyGuards::Run()
{
    CForm* pGuard = FindForm(COMPUTER_PLAYER, Mission11::BODYGUARD);
    if (!pGuard)
    {
        ScriptLog("Can't get bodyguard form, script aborted");
        return false;
    }
    // Either trigger is enough: a hit by missiles wakes the guard even when the shooter is farther
    // off than 1000.
    if (!pGuard->GetFlag(CForm::FLAG_MISSILE_ATTACKED) &&
        !IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pGuard, WAKE_RANGE, true, false))
        return true;
    pGuard->SetEngageRadius(AWAKE_ENGAGE_RADIUS);
    return false;
}
