/*
 * Decides how the mission ends. Each run goes through the abort and defeat conditions, then
 * victory, and only when none of them applies does it refresh the markers, play the intro and show
 * the reminder. It also looks after the values the mission's scripts share, saving them with its
 * own flags and clearing them on destruction.
 */
#include "system/scripting/scripts/mission06/Mission06Win.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"
#include "system/scripting/scripts/mission06/Mission06Values.h"

using namespace MissionScript;

namespace
{
constexpr float GOAL_RANGE = 300.0f;
constexpr float GOAL_CLEAR_RANGE = 1500.0f;
// The test lets the reminder through only above this value, so it is due from 30000 ms on.
constexpr DWORD REMINDER_AFTER_MS = 29999;
constexpr int TEXT_INTRO = 2635;
constexpr int TEXT_INTRO_ROAD = 3066;
constexpr DWORD TEXT_INTRO_ROAD_MS = 18000;
constexpr int TEXT_REMINDER = 3041;
} // namespace

CScriptMission06Win::CScriptMission06Win()
{
    OpenMainObjective();
}

CScriptMission06Win::~CScriptMission06Win()
{
    // Keeps a counter or a fired trap from carrying over into the next time the mission is played.
    RemoveCounter(giMission06CampTimer);
    gbMission06TrapFired = false;
}

bool CScriptMission06Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    if (CheckMainHeroDeath())
        return false;
    const CForm* pHeroForm = FindForm(HUMAN_PLAYER, Mission06::ESCORTED_HERO);
    const CHero* pHero = pHeroForm ? pHeroForm->GetHero() : nullptr;
    if (!pHero)
    {
        ScriptLog("Escorted hero not found, script aborted");
        return false;
    }
    // Defeat is tested before victory, so a hero found dead at the goal still loses the mission.
    if (!pHero->IsAlive())
    {
        DeclareDefeat("Escorted hero is dead, human has lost");
        return false;
    }
    // Both conditions must hold in the same run: a hero at the goal with a computer force 1000
    // away has not won yet.
    if (IsFormNearPoint(pHeroForm, Mission06::ROAD_END, GOAL_RANGE) &&
        !IsPlayerNearPoint(GetPlayer(COMPUTER_PLAYER), Mission06::ROAD_END, GOAL_CLEAR_RANGE, false))
    {
        DeclareVictory("Mission objective accomplished, human has won");
        return false;
    }
    SetMarker(pHeroForm);
    PlayIntro();
    ShowReminder();
    return true;
}

// Called on each run that goes on, so the first point follows the hero while the second stays at
// the road's end.
void CScriptMission06Win::SetMarker(const CForm* pHero)
{
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(pHero->GetPosition().x, pHero->GetPosition().y));
    aPoints.Add(D3DXVECTOR2(Mission06::ROAD_END.x, Mission06::ROAD_END.y));
    GetMainObjective()->SetWorldPoints(aPoints);
}

void CScriptMission06Win::PlayIntro()
{
    // The intro waits until the game clock has left zero; the saved flag keeps it from playing
    // again after a load.
    if (m_bCameraScriptPlayed || GetGameTime() == 0)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission06::MISSION);
    AddSubtitle(request, 0, TEXT_INTRO);
    AddSubtitle(request, TEXT_INTRO_ROAD_MS, TEXT_INTRO_ROAD);
    PlayCameraScript(request);
    m_bCameraScriptPlayed = true;
}

void CScriptMission06Win::ShowReminder()
{
    if (m_bReminderShown || GetGameTime() <= REMINDER_AFTER_MS)
        return;
    ShowMessage(TEXT_REMINDER);
    m_bReminderShown = true;
}

void CScriptMission06Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bCameraScriptPlayed);
    SerializeBool(buffer, m_bReminderShown);
    // These two are saved here because the camp, main army and trap scripts leave them out of
    // their own Serialize.
    SerializeULong(buffer, giMission06CampTimer);
    SerializeBool(buffer, gbMission06TrapFired);
}
