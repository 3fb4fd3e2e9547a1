/*
 * Decides the battle. Each Run tests the defeats first, then the victory, and only an undecided
 * battle goes on to refresh the two map points and play the intro. The constructor resets the
 * first two mission objectives, and nearly everything later relies on Run having found them. The
 * script also looks after the mission's shared globals: Serialize stores them and the destructor
 * clears them.
 */
#include "system/scripting/scripts/mission04/Mission04Win.h"

#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
// The living ratio must be strictly below this: 0.32 passes, 0.33 does not.
constexpr float THIRD_ARMY_BEATEN = 0.33f;
constexpr int TEXT_INTRO = 2563;
constexpr DWORD INTRO_SECOND_SUBTITLE_MS = 13000;

// Gives null without a mission manager, a description or an entry i. As the count must exceed i, a
// result for entry 1 shows that entry 0 is within the count too.
CMissionObjective* GetEntry(int i)
{
    CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    return pDesc && pDesc->GetObjectiveCount() > i ? pDesc->GetObjective(i) : nullptr;
}

// Uses the entry unchecked, which relies on Run having stopped early when entry 1 is absent.
void SetEntryPoint(int i, float x, float y)
{
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(x, y));
    GetEntry(i)->SetWorldPoints(aPoints);
}

// Fails one objective and gives the computer the win. It does not stop the script, so the caller
// has to return false afterwards.
void Lose(int nEntry, const char* pszReason)
{
    ShowMessage(TEXT_TASK_FAILED);
    ScriptLog("%s", pszReason);
    GetEntry(nEntry)->SetState(CMissionObjective::STATE_FAILED);
    if (CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER))
        pComputer->SetWon(true);
}
} // namespace

CScriptMission04Win::CScriptMission04Win()
{
    if (GetEntry(1))
    {
        GetEntry(0)->SetState(0);
        GetEntry(1)->SetState(0);
    }
}

CScriptMission04Win::~CScriptMission04Win()
{
    // These are globals and outlive the script; without the reset a later battle would start with
    // this one's links and form indices.
    gpMission04BelmarchForm = nullptr;
    gpMission04BelmarchArmy = nullptr;
    gpMission04BelmarchEnemyArmy = nullptr;
    giMission04ThirdArmyFirstForm = -1;
    giMission04ThirdArmyFormCount = -1;
}

bool CScriptMission04Win::Run()
{
    if (!GetEntry(1))
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    const CForm* pGostav = FindForm(HUMAN_PLAYER, Mission04::GOSTAV);
    if (!pGostav || !pGostav->GetHero())
        return false;
    // All defeats are tested before IsWon, so a run in which both a defeat and the victory hold is
    // lost.
    if (CheckMainHeroDeath())
        return false;
    if (!pGostav->GetHero()->IsAlive())
    {
        Lose(1, "Gostav is dead, AI has won");
        return false;
    }
    const CVictoryLocationBase* pCamp = GetVictoryLocation(0);
    if (!pCamp)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // The owner is tested for null first, as an unowned camp would otherwise equal a computer
    // player that is not found.
    if (pCamp->GetOwner() && pCamp->GetOwner() == GetPlayer(COMPUTER_PLAYER))
    {
        Lose(0, "VL is lost, AI has won");
        return false;
    }
    if (IsWon())
    {
        DeclareVictory("2/3 of the third army is dead, human has won");
        return false;
    }
    MarkAndPlayIntro(*pGostav);
    return true;
}

bool CScriptMission04Win::IsWon()
{
    // Belmarch holds the victory up only when the campaign has the objective to kill him; without
    // it his fate does not matter.
    const bool bBlocked = !Mission04::IsBelmarchGone() && GetObjective(Mission04::OBJECTIVE_KILL_BELMARCH);
    if (bBlocked || giMission04ThirdArmyFirstForm <= -1)
        return false;
    const CForm* pLeader = FindForm(COMPUTER_PLAYER, Mission04::LEADER);
    // The leader must be found and be inactive: before he is placed there is no victory, however
    // few of the third army live.
    return pLeader && !IsFormActive(pLeader) &&
           GetFormsLivingRatio(GetPlayer(COMPUTER_PLAYER), giMission04ThirdArmyFirstForm,
                               giMission04ThirdArmyFormCount) < THIRD_ARMY_BEATEN;
}

void CScriptMission04Win::MarkAndPlayIntro(const CForm& gostav)
{
    VECTOR vCamp;
    // Needs no null check, because Run has already returned if location 0 is absent.
    GetVictoryLocation(0)->GetPosition(vCamp);
    SetEntryPoint(0, vCamp.x + 100.0f, vCamp.y + 500.0f);
    SetEntryPoint(1, gostav.GetPosition().x, gostav.GetPosition().y);
    // The points above are set on each undecided run, while the intro waits for the game clock to
    // reach 1 and then plays once; the saved flag keeps it from playing again after a load.
    if (m_bIntroPlayed || GetGameTime() < 1)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission04::MISSION);
    AddSubtitle(request, 0, TEXT_INTRO);
    AddSubtitle(request, INTRO_SECOND_SUBTITLE_MS, TEXT_INTRO);
    PlayCameraScript(request);
    m_bIntroPlayed = true;
}

void CScriptMission04Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bIntroPlayed);
    SerializeForm(buffer, gpMission04BelmarchForm);
    SerializeArmy(buffer, gpMission04BelmarchArmy);
    SerializeArmy(buffer, gpMission04BelmarchEnemyArmy);
    // Data without these two fields must not be read for them, or everything after would be out of
    // step. The order of the calls is the save format.
    if (HasField(buffer, VERSION_THIRD_ARMY))
    {
        SerializeInt(buffer, giMission04ThirdArmyFirstForm);
        SerializeInt(buffer, giMission04ThirdArmyFormCount);
    }
}
