/*
 * Judges the battle on each Run call and drives the three entries of the mission's objective list:
 * 0 for the camp, 1 for the enemy leader, 2 for the main army. Defeat is tested before victory, so
 * a call that finds both ends in defeat. While neither has come, it refreshes the map points and
 * plays the intro once. It also saves and resets the values shared by the mission's scripts.
 */
#include "system/scripting/scripts/mission05/Mission05Win.h"

#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
constexpr float MAIN_ARMY_BEATEN = 0.33f;
constexpr int TEXT_HURRY = 2611;
constexpr int TEXT_SURVIVE_THE_ATTACKS = 3039;
constexpr int TEXT_STRIKE_THE_FLANK = 3040;
const D3DXVECTOR2 CAMP_MARKER(-1600.0f, 1600.0f);

CMissionObjective* GetEntry(int i)
{
    CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    // Gives null when the list is too short: with two objectives, 2 > 2 fails and entry 2 is null.
    // A non-null entry 2 therefore proves that entries 0 and 1 are in range, which is why callers
    // test only that one.
    return pDesc && pDesc->GetObjectiveCount() > i ? pDesc->GetObjective(i) : nullptr;
}

void SetEntryPoints(int i, const AArray<D3DXVECTOR2>& aPoints)
{
    GetEntry(i)->SetWorldPoints(aPoints);
}

AArray<D3DXVECTOR2> OnePoint(float x, float y)
{
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(x, y));
    return aPoints;
}
} // namespace

CScriptMission05Win::CScriptMission05Win()
{
    if (GetEntry(2))
    {
        GetEntry(0)->SetState(0);
        GetEntry(1)->SetState(CMissionObjective::STATE_OPEN);
        GetEntry(2)->SetState(CMissionObjective::STATE_OPEN);
    }
}

CScriptMission05Win::~CScriptMission05Win()
{
    // The shared values outlive the script. A flag left set would complete the watch tower
    // objective at once the next time the mission is played.
    gbMission05BeaconLit = false;
    RemoveCounter(giMission05FirstAttackTimer);
    RemoveCounter(giMission05RescueTimer);
}

bool CScriptMission05Win::Run()
{
    if (!GetEntry(2))
    {
        ScriptLog("Objective count is less then 3");
        return false;
    }
    const CPlayer* pEnemy = GetPlayer(COMPUTER_PLAYER);
    const CForm* pLeader = pEnemy ? pEnemy->GetForm(Mission05::LEADER_FORM) : nullptr;
    const CHero* pLeaderHero = pLeader ? pLeader->GetHero() : nullptr;
    if (!pLeaderHero)
    {
        ScriptLog("Enemy leader not found, aborting script");
        return false;
    }
    if (CheckMainHeroDeath())
        return false;
    // Defeat also comes when the whole camp is dead, even if the main hero still lives.
    if (AreAllFormsDead(GetPlayer(Mission05::CAMP_PLAYER), false))
    {
        ShowMessage(TEXT_TASK_FAILED);
        ScriptLog("Varandel camp is lost, human also");
        GetEntry(0)->SetState(CMissionObjective::STATE_FAILED);
        SetWinner(COMPUTER_PLAYER);
        return false;
    }
    // The state test makes the message appear once and keeps the result, so the two victory
    // conditions need not be met in the same call.
    if (GetEntry(1)->GetState() != CMissionObjective::STATE_ACCOMPLISHED && !pLeaderHero->IsAlive())
    {
        ShowMessage(TEXT_TASK_ACCOMPLISHED);
        ScriptLog("Enemy Leader mission objective accomplished");
        GetEntry(1)->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    }
    // Covers the twelve forms 13 to 24. The ratio must fall below 0.33; at exactly 0.33 the
    // objective stays open.
    if (GetEntry(2)->GetState() != CMissionObjective::STATE_ACCOMPLISHED &&
        GetFormsLivingRatio(pEnemy, Mission05::MAIN_ARMY_FIRST, Mission05::MAIN_ARMY_COUNT) < MAIN_ARMY_BEATEN)
    {
        ShowMessage(TEXT_TASK_ACCOMPLISHED);
        ScriptLog("Eliminate enemy main army objective accomplished");
        GetEntry(2)->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    }
    if (GetEntry(1)->GetState() == CMissionObjective::STATE_ACCOMPLISHED &&
        GetEntry(2)->GetState() == CMissionObjective::STATE_ACCOMPLISHED)
    {
        ScriptLog("All mission objectives accomplished, human has won");
        SetWinner(HUMAN_PLAYER);
        return false;
    }
    // Reached only while the battle is undecided. The callee uses the enemy player, the leader's
    // form and the entries without null checks and relies on the tests above.
    MarkAndPlayIntro(pLeaderHero->IsAlive());
    return true;
}

void CScriptMission05Win::MarkAndPlayIntro(bool bLeaderAlive)
{
    const CPlayer* pEnemy = GetPlayer(COMPUTER_PLAYER);
    SetEntryPoints(0, OnePoint(CAMP_MARKER.x, CAMP_MARKER.y));
    const VECTOR& vLeader = pEnemy->GetForm(Mission05::LEADER_FORM)->GetPosition();
    // A dead leader gets an empty list, so his entry no longer has a point on the map.
    SetEntryPoints(1, bLeaderAlive ? OnePoint(vLeader.x, vLeader.y) : AArray<D3DXVECTOR2>());
    const VECTOR vMain = GetFormsCentre(pEnemy, Mission05::MAIN_ARMY_FIRST, Mission05::MAIN_ARMY_COUNT);
    SetEntryPoints(2, OnePoint(vMain.x, vMain.y));
    // The points above are refreshed on each call; only the intro is held back, until the game
    // clock has reached 1, and then played once.
    if (m_bIntroPlayed || GetGameTime() < 1)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission05::MISSION);
    AddSubtitle(request, 0, TEXT_HURRY);
    AddSubtitle(request, 14000, TEXT_SURVIVE_THE_ATTACKS);
    AddSubtitle(request, 27000, TEXT_STRIKE_THE_FLANK);
    PlayCameraScript(request);
    m_bIntroPlayed = true;
}

void CScriptMission05Win::Serialize(CSLBuffer& buffer)
{
    // The intro flag is saved so that loading a game does not replay it. The three shared values
    // are saved here alone; the other scripts rely on this one to restore them.
    SerializeBool(buffer, m_bIntroPlayed);
    SerializeBool(buffer, gbMission05BeaconLit);
    SerializeULong(buffer, giMission05FirstAttackTimer);
    SerializeULong(buffer, giMission05RescueTimer);
}
