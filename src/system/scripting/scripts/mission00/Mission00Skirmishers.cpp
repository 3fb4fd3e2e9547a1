/*
 * Watches three forms of the computer in turn on each run, widening their engage radius when the
 * human comes near. The ford and hidden forms each have a done flag and a shared counter: death
 * starts the counter, later runs read it, and the call to the pass sets the flag, which ends the
 * watch on that form. A form that cannot be found while still watched ends the whole script, and
 * with it the watch on the others.
 */
#include "system/scripting/scripts/mission00/Mission00Skirmishers.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission00/Mission00Names.h"
#include "system/scripting/scripts/mission00/Mission00Values.h"

using namespace MissionScript;

namespace
{
constexpr float APPROACH_RANGE = 1500.0f;
constexpr int ROUSED_ENGAGE_RADIUS = 3200;
constexpr int HIDDEN_ENGAGE_RADIUS = 1500;
constexpr DWORD CALL_AFTER_MS = 20000;
constexpr int PROPERTY_SHOT_AT = 0;
} // namespace

bool CScriptMission00Skirmishers::FollowFallenForm(DWORD& nCounter, bool& bDone)
{
    // The run that first finds the form dead only starts the counter; reading begins with the next
    // run. At 20000 ms nothing is shown yet, at 20001 the message appears and bDone keeps it from
    // coming again.
    if (nCounter == NO_COUNTER)
    {
        nCounter = StartCounter();
        return true;
    }
    DWORD nElapsed = 0;
    if (!QueryCounter(nCounter, nElapsed))
        return false;
    if (nElapsed > CALL_AFTER_MS)
    {
        ShowMessage(Mission00::TEXT_HURRY_TO_THE_PASS);
        bDone = true;
    }
    return true;
}

void CScriptMission00Skirmishers::RouseWhenApproachedOrShot(CForm* pForm)
{
    if (IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pForm, APPROACH_RANGE, false, false) ||
        pForm->HasProperty(PROPERTY_SHOT_AT))
        pForm->SetEngageRadius(ROUSED_ENGAGE_RADIUS);
}

bool CScriptMission00Skirmishers::Run()
{
    if (!m_bFordDone)
    {
        CForm* pFord = FindForm(COMPUTER_PLAYER, Mission00::FORD_FORM);
        if (!pFord)
        {
            ScriptLog("Ford attacker not found, script aborted");
            return false;
        }
        // A fallen form must still be found by name until its call has been given, since the
        // lookup above comes first.
        if (pFord->IsDead())
        {
            if (!FollowFallenForm(giMission00FordDestroyedTimer, m_bFordDone))
                return false;
        }
        else
            RouseWhenApproachedOrShot(pFord);
    }
    if (!m_bHiddenDone)
    {
        CForm* pHidden = FindForm(COMPUTER_PLAYER, Mission00::HIDDEN_FORM);
        if (!pHidden)
        {
            ScriptLog("Hidden attacker not found, script aborted");
            return false;
        }
        if (pHidden->IsDead())
        {
            if (!FollowFallenForm(giMission00HiddenDestroyedTimer, m_bHiddenDone))
                return false;
        }
        else if (IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pHidden, APPROACH_RANGE, false, false))
        {
            // This form reacts to approach alone, not to shots, and gets 1500 where the other two
            // get 3200.
            pHidden->SetEngageRadius(HIDDEN_ENGAGE_RADIUS);
            // The test keeps the time of the first sighting; later approaches do not restart it.
            if (giMission00HiddenSpottedTimer == NO_COUNTER)
                giMission00HiddenSpottedTimer = StartCounter();
        }
    }
    if (!m_bPassDone)
    {
        CForm* pPass = FindForm(COMPUTER_PLAYER, Mission00::PASS_FORM);
        if (!pPass)
        {
            ScriptLog("Pass attacker not found, script aborted");
            return false;
        }
        // The death of this form starts no counter and gives no call.
        if (!pPass->IsDead())
            RouseWhenApproachedOrShot(pPass);
    }
    return true;
}

void CScriptMission00Skirmishers::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bFordDone);
    SerializeBool(buffer, m_bHiddenDone);
    SerializeBool(buffer, m_bPassDone);
    SerializeBool(buffer, m_bReserved);
    if (!HasField(buffer, VERSION_NO_EXTRA_VALUE))
    {
        // The value has to be read to move the buffer past it, or whatever follows would be read
        // from the wrong place.
        DWORD nDropped = 0;
        SerializeULong(buffer, nDropped);
    }
}
