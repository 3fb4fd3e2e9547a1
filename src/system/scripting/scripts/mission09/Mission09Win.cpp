/*
 * Judges the mission once a step: it looks up both entries and the sheikh, ends on the main hero's
 * death, updates the entries, and makes the human the winner when both are accomplished. Markers,
 * intro and heat message come after the verdict, so the deciding step skips them. The flags make
 * each message and the intro a single event and are saved with the shared values.
 */
#include "system/scripting/scripts/mission09/Mission09Win.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission09/Mission09Names.h"
#include "system/scripting/scripts/mission09/Mission09Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int LOCATIONS_TO_TAKE = 3;
constexpr DWORD HEAT_MESSAGE_MS = 60000;
constexpr int TEXT_TAKE_THREE_POINTS = 2561;
constexpr int TEXT_RAIDERS_FOUND_THE_TRAIL = 3052;
constexpr DWORD RAIDERS_SUBTITLE_MS = 35000;
constexpr int TEXT_HEAT = 3053;
} // namespace

CScriptMission09Win::CScriptMission09Win()
{
    // The scripts of an earlier battle may have set them again after its win script ended.
    gpMission09FatamidArmy = nullptr;
    gbMission09FatamidArmyFleeing = false;
    OpenMainObjective();
}

CScriptMission09Win::~CScriptMission09Win()
{
    // Globals outlive the script, so they are reset at its end as well as at its start.
    gpMission09FatamidArmy = nullptr;
    gbMission09FatamidArmyFleeing = false;
}

bool CScriptMission09Win::Run()
{
    CMissionObjective* pLocations = GetMissionEntry(0);
    CMissionObjective* pSheikhEntry = GetMissionEntry(1);
    // Entries count from 0, so a second one implies a first; pLocations is used below without a
    // test of its own on the strength of this.
    if (!pSheikhEntry)
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    const CForm* pSheikh = FindForm(COMPUTER_PLAYER, Mission09::SHEIKH);
    const CHero* pSheikhHero = pSheikh ? pSheikh->GetHero() : nullptr;
    // The sheikh's form must still be found after his death, since a missing form or hero ends the
    // script here, before any verdict.
    if (!pSheikhHero)
    {
        ScriptLog("Can't get Veskor hero, script aborted");
        return false;
    }
    if (CheckMainHeroDeath())
        return false;
    // The state test keeps the message from coming again at each step after his death.
    if (pSheikhEntry->GetState() != CMissionObjective::STATE_ACCOMPLISHED && !pSheikhHero->IsAlive())
    {
        ShowMessage(TEXT_TASK_ACCOMPLISHED);
        ScriptLog("Veskor seik is dead, mission objective accomplished");
        pSheikhEntry->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    }
    // Runs before the verdict, so that taking the third location with the sheikh already dead wins
    // in this same step.
    CheckLocations();
    if (pLocations->GetState() == CMissionObjective::STATE_ACCOMPLISHED &&
        pSheikhEntry->GetState() == CMissionObjective::STATE_ACCOMPLISHED)
    {
        SetWinner(HUMAN_PLAYER);
        return false;
    }
    UpdateMarkers(pSheikh);
    PlayIntro();
    ShowHeatMessage();
    return true;
}

void CScriptMission09Win::CheckLocations()
{
    int nOwned = 0;
    // The loop ends at the first index without a location. The owner is tested for null first, so
    // an unowned location cannot match a null player.
    for (int i = 0; const CVictoryLocationBase* pLocation = GetVictoryLocation(i); ++i)
        if (pLocation->GetOwner() && pLocation->GetOwner() == GetPlayer(HUMAN_PLAYER))
            ++nOwned;
    // Once reached, the goal stays reached: with three taken and one lost again nOwned is 2, but
    // the entry remains accomplished.
    if (nOwned < LOCATIONS_TO_TAKE || m_bThreeLocationsDone)
        return;
    m_bThreeLocationsDone = true;
    ShowMessage(TEXT_TASK_ACCOMPLISHED);
    GetMissionEntry(0)->SetState(CMissionObjective::STATE_ACCOMPLISHED);
}

void CScriptMission09Win::UpdateMarkers(const CForm* pSheikh) const
{
    GetMissionEntry(0)->SetWorldPoints(GetVictoryLocationPoints(0.0f, 0.0f));
    AArray<D3DXVECTOR2> aSheikh;
    // When the sheikh's entry is accomplished the list stays empty, and passing it on below takes
    // his marker away.
    if (GetMissionEntry(1)->GetState() != CMissionObjective::STATE_ACCOMPLISHED)
        aSheikh.Add(D3DXVECTOR2(pSheikh->GetPosition().x, pSheikh->GetPosition().y));
    GetMissionEntry(1)->SetWorldPoints(aSheikh);
}

void CScriptMission09Win::PlayIntro()
{
    // Waits for the game clock to leave 0, then plays once.
    if (m_bCameraScriptStarted || GetGameTime() == 0)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission09::MISSION);
    AddSubtitle(request, 0, TEXT_TAKE_THREE_POINTS);
    AddSubtitle(request, RAIDERS_SUBTITLE_MS, TEXT_RAIDERS_FOUND_THE_TRAIL);
    PlayCameraScript(request);
    m_bCameraScriptStarted = true;
}

void CScriptMission09Win::ShowHeatMessage()
{
    // At 59999 ms this still returns; at 60000 the message is shown.
    if (m_bHeatMessageShown || GetGameTime() < HEAT_MESSAGE_MS)
        return;
    ShowMessage(TEXT_HEAT);
    m_bHeatMessageShown = true;
}

void CScriptMission09Win::Serialize(CSLBuffer& buffer)
{
    // Cleared before loading, so a save too old to hold these flags leaves them false.
    if (!buffer.IsStoring())
    {
        m_bThreeLocationsDone = false;
        m_bCameraScriptStarted = false;
    }
    if (HasField(buffer, VERSION_LOCATIONS))
        SerializeBool(buffer, m_bThreeLocationsDone);
    if (HasField(buffer, VERSION_MESSAGES))
    {
        SerializeBool(buffer, m_bCameraScriptStarted);
        SerializeBool(buffer, m_bHeatMessageShown);
    }
    // Fields are read in the order they are written. A save of version 150 holds the three flags
    // above but not these two values.
    if (HasField(buffer, VERSION_SHARED_VALUES))
    {
        SerializeArmy(buffer, gpMission09FatamidArmy);
        SerializeBool(buffer, gbMission09FatamidArmyFleeing);
    }
}
