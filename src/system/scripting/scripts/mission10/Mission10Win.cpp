/*
 * Decides the battle by polling. Run first checks that both mission entries, the main hero, the
 * enemy hero and the village exist, and ends the script if one is missing; the later steps and the
 * helpers rely on those checks. It then moves the entries through their states, tests for victory,
 * and finally refreshes the markers and the intro. Winning does not end the script: Run still
 * returns true.
 */
#include "system/scripting/scripts/mission10/Mission10Win.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission10/Mission10Names.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_RAIDING_PARTIES = 2872;
constexpr UINT TEXT_CLEAR_THE_REGION = 2870;
constexpr UINT TEXT_CLEAR_THE_REGION_DESCRIPTION = 2871;
constexpr int TEXT_INTRO = 2861;

// The form must have a hero; Run makes sure of that before the first call.
bool IsHeroDead(const CForm* pForm)
{
    return !pForm->GetHero()->IsAlive();
}

AArray<D3DXVECTOR2> OnePoint(float x, float y)
{
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(x, y));
    return aPoints;
}
} // namespace

CScriptMission10Win::CScriptMission10Win()
{
    // A flag an earlier battle's scripts may have raised after its win script ended.
    gbMission10SandStormGone = false;
    // Entry 1 existing is taken to mean that entry 0 exists too, here and in Run.
    if (GetMissionEntry(1))
    {
        GetMissionEntry(0)->SetState(CMissionObjective::STATE_OPEN);
        GetMissionEntry(1)->SetState(CMissionObjective::STATE_OPEN);
    }
}

CScriptMission10Win::~CScriptMission10Win()
{
    gbMission10SandStormGone = false;
}

bool CScriptMission10Win::Run()
{
    if (!GetMissionEntry(1))
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    if (!HasMainHero())
        return false;
    const CForm* pEnemyHero = FindForm(COMPUTER_PLAYER, Mission10::ENEMY_HERO);
    if (!pEnemyHero || !pEnemyHero->GetHero())
    {
        ScriptLog("Can't get enemy hero, script aborted");
        return false;
    }
    if (CheckMainHeroDeath())
        return false;
    CMissionObjective* pHeroEntry = GetMissionEntry(0);
    CMissionObjective* pRegionEntry = GetMissionEntry(1);
    // The state test makes the message appear once, although the hero stays dead on later runs.
    if (pHeroEntry->GetState() != CMissionObjective::STATE_ACCOMPLISHED && IsHeroDead(pEnemyHero))
    {
        ShowMessage(TEXT_TASK_ACCOMPLISHED);
        ScriptLog("Enemy hero has been killed");
        pHeroEntry->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    }
    const CVictoryLocationBase* pVillage = GetVictoryLocation(0);
    if (!pVillage)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // m_bObjectiveChanged latches, so losing and retaking the village does not repeat the change.
    // From here on entry 1 has new texts, and it is put back to state 0.
    if (!m_bObjectiveChanged && pVillage->GetOwner() && pVillage->GetOwner() == GetPlayer(HUMAN_PLAYER))
    {
        ShowMessage(TEXT_RAIDING_PARTIES);
        ScriptLog("VL is occupied by human, changing mission objective");
        pRegionEntry->SetTitleId(TEXT_CLEAR_THE_REGION);
        pRegionEntry->SetDescriptionId(TEXT_CLEAR_THE_REGION_DESCRIPTION);
        pRegionEntry->SetState(0);
        m_bObjectiveChanged = true;
    }
    // Both conditions are needed, in whichever order they come true: a hero killed before the
    // village falls still counts once it is taken.
    if (m_bObjectiveChanged && IsHeroDead(pEnemyHero))
    {
        bool bAllDead = true;
        for (int i = 0; i < Mission10::AMBUSHERS; ++i)
        {
            // Covers indexes 4 to 13. A dead ambusher must still be found at its index, since a
            // missing form stops the script instead of counting as dead.
            const CForm* pAmbusher = GetFormAt(COMPUTER_PLAYER, Mission10::FIRST_AMBUSHER + i);
            if (!pAmbusher)
            {
                ScriptLog("Can't get trap attacker, script aborted");
                return false;
            }
            bAllDead = bAllDead && pAmbusher->IsDead();
        }
        // Run keeps being called after the victory, so the verdict test prevents a second message
        // and a second winner.
        if (bAllDead && !IsVerdictGiven())
        {
            ShowMessage(TEXT_TASK_ACCOMPLISHED);
            ScriptLog("All trap attackers are dead, human has won");
            pRegionEntry->SetState(CMissionObjective::STATE_ACCOMPLISHED);
            SetWinner(HUMAN_PLAYER);
        }
    }
    UpdateMarkers(pEnemyHero);
    PlayIntro();
    return true;
}

// Called at the end of Run, when the hero and the village are known to exist; both are used here
// without a check. The hero's marker follows his position and is emptied at his death. The village
// marker is offset by 100 and 500 and is refreshed until the objective changes.
void CScriptMission10Win::UpdateMarkers(const CForm* pEnemyHero) const
{
    GetMissionEntry(0)->SetWorldPoints(
        IsHeroDead(pEnemyHero) ? AArray<D3DXVECTOR2>()
                               : OnePoint(pEnemyHero->GetPosition().x, pEnemyHero->GetPosition().y));
    if (!m_bObjectiveChanged)
    {
        const VECTOR vVillage = GetLocationPosition(GetVictoryLocation(0));
        GetMissionEntry(1)->SetWorldPoints(OnePoint(vVillage.x + 100.0f, vVillage.y + 500.0f));
    }
}

void CScriptMission10Win::PlayIntro()
{
    // Waits until the game time has left zero, then plays once; the flag is saved so that a loaded
    // game does not replay the intro.
    if (m_bCameraScriptStarted || GetGameTime() == 0)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission10::MISSION);
    AddSubtitle(request, 0, TEXT_INTRO);
    PlayCameraScript(request);
    m_bCameraScriptStarted = true;
}

// The order of the fields is the save format. A field that the save lacks is skipped and keeps the
// value it has.
void CScriptMission10Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bObjectiveChanged);
    if (HasField(buffer, VERSION_CAMERA))
        SerializeBool(buffer, m_bCameraScriptStarted);
    if (HasField(buffer, VERSION_STORM))
        SerializeBool(buffer, gbMission10SandStormGone);
}
