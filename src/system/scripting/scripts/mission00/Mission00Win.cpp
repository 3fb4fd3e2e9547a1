/*
 * Judges the battle anew on each run in a fixed order: objective count, markers, intro, main hero,
 * then the owner of each victory location. Creating the script clears the four shared counters and
 * destroying it removes them, so the other scripts of the mission count within its lifetime. The
 * pass counter, started by the recapturers' script, decides here whether the village is marked
 * too.
 */
#include "system/scripting/scripts/mission00/Mission00Win.h"

#include "system/core/Core.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission00/Mission00Names.h"
#include "system/scripting/scripts/mission00/Mission00Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_RAIDERS_FROM_THE_NORTH = 2663;
} // namespace

CScriptMission00Win::CScriptMission00Win()
{
    OpenMainObjective();
    // Another script may have started a counter after the last battle's win script had gone:
    // this battle starts with none of them (its clock never knew them).
    giMission00FordDestroyedTimer = NO_COUNTER;
    giMission00HiddenSpottedTimer = NO_COUNTER;
    giMission00HiddenDestroyedTimer = NO_COUNTER;
    giMission00PassTakenTimer = NO_COUNTER;
}

CScriptMission00Win::~CScriptMission00Win()
{
    // Here the counters are removed, not just forgotten as in the constructor, because they may
    // have been started during this battle.
    RemoveCounter(giMission00FordDestroyedTimer);
    RemoveCounter(giMission00HiddenSpottedTimer);
    RemoveCounter(giMission00HiddenDestroyedTimer);
    RemoveCounter(giMission00PassTakenTimer);
}

bool CScriptMission00Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    SetMarkers();
    PlayIntro();
    // The hero is checked before the locations, so a hero who falls in the same step in which the
    // last location is taken brings no victory.
    if (!HasMainHero() || CheckMainHeroDeath())
        return false;
    if (!gpCore)
        return true;
    for (int i = 0; i < gpCore->GetVictoryLocations().GetCount(); ++i)
    {
        const CVictoryLocationBase* pLocation = GetVictoryLocation(i);
        if (!pLocation)
        {
            ScriptLog("Cannot get VL, script aborted");
            return false;
        }
        // The first location not held by the human ends the search until the next run. The null
        // test makes an unowned location count as not held, whatever GetPlayer gives.
        if (!pLocation->GetOwner() || pLocation->GetOwner() != GetPlayer(HUMAN_PLAYER))
            return true;
    }
    DeclareVictory("Mission objective accomplished, human has won");
    return false;
}

void CScriptMission00Win::SetMarkers()
{
    const CVictoryLocationBase* pPass = GetVictoryLocation(Mission00::PASS);
    if (!pPass)
    {
        ScriptLog("Cannot get VL0, script aborted");
        return;
    }
    // The list is built afresh on each run: one point until the pass has been taken, two from then
    // on. If the village is missing, the function returns before the list is handed over, and the
    // objective keeps the points it had.
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(MarkerAt(pPass));
    if (giMission00PassTakenTimer != NO_COUNTER)
    {
        const CVictoryLocationBase* pVillage = GetVictoryLocation(Mission00::VILLAGE);
        if (!pVillage)
        {
            ScriptLog("Cannot get VL1, script aborted");
            return;
        }
        aPoints.Add(MarkerAt(pVillage));
    }
    GetMainObjective()->SetWorldPoints(aPoints);
}

void CScriptMission00Win::PlayIntro()
{
    constexpr DWORD INTRO_AFTER_MS = 1;
    // The intro waits for the game clock to move: at time 1 it is still held back, from 2 on it
    // may play.
    if (m_bIntroPlayed || !gpCore || !gpCore->GetTimeLog() || gpCore->GetTimeLog()->GetGameTime() <= INTRO_AFTER_MS)
        return;
    if (GetVictoryLocation(Mission00::PASS))
    {
        SCameraScriptRequest request = MakeIntroRequest(Mission00::MISSION);
        AddSubtitle(request, 0, TEXT_RAIDERS_FROM_THE_NORTH);
        PlayCameraScript(request);
    }
    else
        ScriptLog("Can't get VL");
    // Set even when the pass was not found, so the intro is tried only once.
    m_bIntroPlayed = true;
}

void CScriptMission00Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bIntroPlayed);
    // The order of the four values is the save format and must stay as it is. Saves without them
    // leave the counters as the constructor set them, and the recapturers' script reads the pass
    // counter from its own data.
    if (HasField(buffer, VERSION_SHARED_COUNTERS))
    {
        SerializeULong(buffer, giMission00FordDestroyedTimer);
        SerializeULong(buffer, giMission00HiddenSpottedTimer);
        SerializeULong(buffer, giMission00HiddenDestroyedTimer);
        SerializeULong(buffer, giMission00PassTakenTimer);
    }
}
