/*
 * Waits for the shared alarm flag, then plays both sounds and requests the fire in a single run
 * and ends, so it has no progress to save.
 */
#include "system/scripting/scripts/mission08/Mission08Alarm.h"

#include "system/core/ScriptPresentation.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"

using namespace MissionScript;

namespace
{
constexpr int SOUND_ALARM = 72;
constexpr int SOUND_SIGNAL_POST = 73;
constexpr float SIGNAL_POST_X = 3370.0f;
constexpr float SIGNAL_POST_Y = -1693.0f;
constexpr int EFFECT_SIGNAL_FIRE = 5;
} // namespace

bool CScriptMission08Alarm::Run()
{
    if (!gbMission08GlobalAlarm)
        return true;
    PlaySound(SOUND_ALARM);
    PlaySoundAtGround(SOUND_SIGNAL_POST, SIGNAL_POST_X, SIGNAL_POST_Y, false, false);
    SEffectRequest fire;
    fire.nTemplate = EFFECT_SIGNAL_FIRE;
    fire.sPlaceObject = Mission08::SIGNAL_FIRE;
    // Without a presentation object the effect counts as failed. Either way the script ends, so a
    // failed effect is not tried again.
    if (gpScriptPresentation && gpScriptPresentation->PlayEffect(fire))
        ScriptLog("Beacon effect played succesfully");
    else
        ScriptLog("Playing beacon effect failed");
    return false;
}
