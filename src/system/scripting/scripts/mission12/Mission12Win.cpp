/*
 * Decides the battle in two phases, with the sunset counter as the switch: NO_COUNTER means
 * conquest, any other value defence. Each step checks the hero, counts the held settlements and
 * hands the count to the method of the phase; false from it ends the script. Other scripts of the
 * mission read the same counter, so starting it here also sets off the loss test of the keep
 * objectives, nightfall and the late attack on the prisoners.
 */
#include "system/scripting/scripts/mission12/Mission12Win.h"

#include "system/forces/players/Player.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission12/Mission12Names.h"
#include "system/scripting/scripts/mission12/Mission12Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_TIME_UNTIL_SUNSET = 1940;
constexpr int TEXT_INTRO = 2863;

// A settlement of the prisoners' player counts as the human's. The null test keeps an unowned one
// from matching a player that does not exist.
bool IsHeld(const CVictoryLocationBase* pLocation)
{
    const CPlayer* pOwner = pLocation->GetOwner();
    return pOwner && (pOwner == GetPlayer(HUMAN_PLAYER) || pOwner == GetPlayer(Mission12::PRISONER_PLAYER));
}
} // namespace

CScriptMission12Win::CScriptMission12Win()
{
    // A counter of an earlier battle belongs to that battle's clock.
    giMission12SunsetTimer = NO_COUNTER;
    // Finding entry 1 is taken to mean that entry 0 exists too, so one test covers both.
    if (GetMissionEntry(1))
    {
        GetMissionEntry(0)->SetState(CMissionObjective::STATE_OPEN);
        GetMissionEntry(1)->SetState(CMissionObjective::STATE_OPEN);
    }
}

CScriptMission12Win::~CScriptMission12Win()
{
    // The counter is global but belongs to this script, so it goes when the script does.
    RemoveCounter(giMission12SunsetTimer);
}

bool CScriptMission12Win::Run()
{
    if (!GetMissionEntry(1))
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    // The hero comes before the settlements, so his death ends the script even in a step that
    // would have changed the phase.
    if (!HasMainHero() || CheckMainHeroDeath())
        return false;
    int nLocations = 0;
    int nHeld = 0;
    for (; const CVictoryLocationBase* pLocation = GetVictoryLocation(nLocations); ++nLocations)
        nHeld += IsHeld(pLocation) ? 1 : 0;
    if (!(giMission12SunsetTimer == NO_COUNTER ? RunConquest(nHeld, nLocations) : RunDefence(nHeld)))
        return false;
    PlayIntro();
    return true;
}

// With 4 of 5 settlements held it goes on waiting; with 5 of 5 it starts the defence.
bool CScriptMission12Win::RunConquest(int nHeld, int nLocations)
{
    if (nHeld < nLocations)
        return true;
    ScriptLog("All VLs occupied");
    ShowMessage(TEXT_TASK_ACCOMPLISHED);
    GetMissionEntry(0)->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    GetMissionEntry(1)->SetState(0);
    // This assignment is the change of phase: from the next step on Run calls RunDefence.
    giMission12SunsetTimer = StartCounter();
    GetMissionEntry(0)->ClearWorldPoints();
    if (!IsBattleCoreCurrent())
        return false;
    StartBattleCountdown(Mission12::SUNSET_MS, TEXT_TIME_UNTIL_SUNSET, true);
    return true;
}

// The settlements are tested before the clock, so holding only two in the step when sunset passes
// still loses. IsVerdictGiven keeps a verdict from being given or announced twice, since the
// script goes on running after a win.
bool CScriptMission12Win::RunDefence(int nHeld)
{
    if (nHeld < LOCATIONS_TO_KEEP)
    {
        if (!IsVerdictGiven())
        {
            ScriptLog("Human has lost too many VLs");
            ShowMessage(TEXT_TASK_FAILED);
            GetMissionEntry(1)->SetState(CMissionObjective::STATE_FAILED);
            SetWinner(COMPUTER_PLAYER);
        }
        return false;
    }
    DWORD nElapsed = 0;
    if (!QueryCounter(giMission12SunsetTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    if (nElapsed > Mission12::SUNSET_MS && !IsVerdictGiven())
    {
        ScriptLog("Human has won");
        ShowMessage(TEXT_TASK_ACCOMPLISHED);
        SetWinner(HUMAN_PLAYER);
    }
    return true;
}

// Waits until the game clock has left 0. It comes after the phase's step in Run, so a step that
// ends the script plays no intro.
void CScriptMission12Win::PlayIntro()
{
    if (m_bIntroPlayed || GetGameTime() == 0)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission12::MISSION);
    AddSubtitle(request, 0, TEXT_INTRO);
    PlayCameraScript(request);
    m_bIntroPlayed = true;
}

void CScriptMission12Win::Serialize(CSLBuffer& buffer)
{
    // The constructor has already set the counter to NO_COUNTER by the time a save is read, so the
    // loaded value stands and with it the phase.
    SerializeULong(buffer, giMission12SunsetTimer);
    SerializeBool(buffer, m_bIntroPlayed);
}
