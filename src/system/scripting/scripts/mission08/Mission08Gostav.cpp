/*
 * Sends Gostav out some time after the alarm and watches him until he arrives or dies. The first
 * run after the alarm only starts a counter; later runs wait for it to reach the delay. From then
 * on he is sent again whenever he is found standing, so a halt on the way does not end the sortie.
 */
#include "system/scripting/scripts/mission08/Mission08Gostav.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"

using namespace MissionScript;

namespace
{
constexpr DWORD SORTIE_DELAY_MS = 20000;
constexpr float ARRIVED_DISTANCE = 100.0f;
constexpr int TEXT_SORTIE = 2801;
const VECTOR TARGET(3201.0f, -1387.0f, 0.0f);
} // namespace

CScriptMission08Gostav::CScriptMission08Gostav() : m_nTimer(NO_COUNTER) {}

CScriptMission08Gostav::~CScriptMission08Gostav()
{
    // Gives the counter back however the script ends.
    RemoveCounter(m_nTimer);
}

bool CScriptMission08Gostav::Run()
{
    if (!gbMission08GlobalAlarm)
        return true;
    if (m_nTimer == NO_COUNTER)
    {
        m_nTimer = StartCounter();
        return true;
    }
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    if (nElapsed < SORTIE_DELAY_MS)
        return true;
    CForm* pGostav = FindForm(HUMAN_PLAYER, Mission08::GOSTAV);
    if (!pGostav)
    {
        ScriptLog("Can't get Gostav form, script aborted");
        return false;
    }
    // Tested before the order below, so he is not sent off again once within 100 of the target.
    if (pGostav->IsDead() || pGostav->DistanceTo(TARGET.x, TARGET.y) <= ARRIVED_DISTANCE)
        return false;
    if (pGostav->GetState() == CForm::STATE_STANDING)
    {
        FormMoveTo(pGostav, TARGET, true, false);
        // Guards only the message and the log line; the move order above is repeated without them.
        if (!m_bStarted)
        {
            m_bStarted = true;
            ScriptLog("Gostav starded on his mission");
            ShowMessage(TEXT_SORTIE);
        }
    }
    return true;
}

void CScriptMission08Gostav::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bStarted);
    // The counter's number is saved along with the flag; without it a loaded game would find
    // NO_COUNTER and begin the delay again.
    SerializeULong(buffer, m_nTimer);
}
