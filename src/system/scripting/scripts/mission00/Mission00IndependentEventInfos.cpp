/*
 * Runs the training notices of mission 00 as a chain of steps, walked from the start at each call
 * of Run. A step answers true both while it waits and once it is done, and false only when
 * something it depends on is missing, which breaks the chain and ends the script. The flags in
 * m_abGiven keep a step from repeating and are what the save holds. Some steps watch the battle
 * directly; others wait on shared counter numbers that this code reads but starts nowhere outside
 * loading.
 */
#include "system/scripting/scripts/mission00/Mission00IndependentEventInfos.h"

#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/time/TimeLog.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission00/Mission00Names.h"
#include "system/scripting/scripts/mission00/Mission00Values.h"

using namespace MissionScript;

namespace
{
constexpr int HILLS_PROPERTY = 9;
constexpr int TIRED_PERCENT = 20;
constexpr float ATTACK_RANGE = 3000.0f;
constexpr float SUPPORT_RANGE = 200.0f;
constexpr int HERO_IN_DANGER_PERCENT = 30;
constexpr int AMBUSH_CUT_SCENE = 1;
constexpr int HILLS_CUT_SCENE = 2;
// The same text number is the title of the ambush notice in Run.
constexpr int TEXT_AMBUSH_FROM_COVER = 2683;
constexpr int TEXT_HILLS = 2693;

// In milliseconds; 0 without a core or time log, so that timed notices simply wait.
DWORD GameTime()
{
    return gpCore && gpCore->GetTimeLog() ? gpCore->GetTimeLog()->GetGameTime() : 0;
}

// Stops at the first form that fits; a missing player or one without forms gives false, and the
// predicate is then not called.
template <typename PREDICATE> bool AnyHumanForm(PREDICATE&& predicate)
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    if (!pHuman)
        return false;
    for (int i = 0; i < pHuman->GetFormCount(); ++i)
        if (predicate(pHuman->GetForm(i)))
            return true;
    return false;
}

// The 0 without frame services also keeps the loop in GiveArchers from reaching through a null
// pointer.
int SelectedFormCount()
{
    return gpCoreFrameServices ? gpCoreFrameServices->GetSelectedFormCount() : 0;
}

// The subtitle has to be in the request before it is played.
void PlayCutScene(int nCutScene, int nText)
{
    SCameraScriptRequest request = MakeCutSceneRequest(Mission00::MISSION, nCutScene);
    AddSubtitle(request, 0, nText);
    PlayCameraScript(request);
}
} // namespace

// Does not look at the flag itself, so callers must test it first or the notice is queued again.
void CScriptMission00IndependentEventInfos::Give(int nEntry, int nTitle, int nBody, int nNotice)
{
    QueueNotice(nTitle, nBody, nNotice);
    m_abGiven[nEntry] = true;
}

// The limit itself is still too early: with 30000 the notice comes from 30001 on. It cannot end
// the script.
bool CScriptMission00IndependentEventInfos::GiveByTime(int nEntry, int nTitle, int nBody, int nNotice, DWORD nAfterMs)
{
    if (!m_abGiven[nEntry] && GameTime() > nAfterMs)
        Give(nEntry, nTitle, nBody, nNotice);
    return true;
}

bool CScriptMission00IndependentEventInfos::GiveAfterCounter(int nEntry, int nTitle, int nBody, int nNotice,
                                                             DWORD nCounter, DWORD nAfterMs)
{
    // A given notice no longer asks for its counter, so a counter that disappears later does not
    // end the script.
    if (m_abGiven[nEntry] || nCounter == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    // A number that is set but cannot be queried ends the script.
    if (!QueryCounter(nCounter, nElapsed))
        return false;
    if (nElapsed > nAfterMs)
        Give(nEntry, nTitle, nBody, nNotice);
    return true;
}

// Comes with the first selected form, or after two minutes for a player who selects nothing.
bool CScriptMission00IndependentEventInfos::GiveSelection()
{
    if (!m_abGiven[GIVEN_SELECTION] && (GameTime() > 120000 || SelectedFormCount() > 0))
        Give(GIVEN_SELECTION, 2674, 2675, 2);
    return true;
}

bool CScriptMission00IndependentEventInfos::GiveMovement()
{
    if (!m_abGiven[GIVEN_MOVEMENT] &&
        (AnyHumanForm([](const CForm* pForm) { return pForm->IsMovingState(); }) || GameTime() > 180000))
        Give(GIVEN_MOVEMENT, 2677, 2678, 3);
    return true;
}

bool CScriptMission00IndependentEventInfos::GiveArchers()
{
    if (m_abGiven[GIVEN_ARCHERS])
        return true;
    bool bArcherSelected = false;
    for (int i = 0; i < SelectedFormCount() && !bArcherSelected; ++i)
        bArcherSelected = IsArcherForm(gpCoreFrameServices->GetSelectedForm(i));
    if (bArcherSelected || GameTime() > 240000)
        Give(GIVEN_ARCHERS, 2680, 2681, 4);
    return true;
}

// Shares its counter with the ambush notice but waits 10 seconds where that one waits 15, so the
// scene comes first.
bool CScriptMission00IndependentEventInfos::GiveAmbushCutScene()
{
    if (m_abGiven[GIVEN_AMBUSH_CUT_SCENE] || giMission00HiddenSpottedTimer == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(giMission00HiddenSpottedTimer, nElapsed))
        return false;
    if (nElapsed <= 10000)
        return true;
    if (FindForm(COMPUTER_PLAYER, Mission00::HIDDEN_FORM))
        PlayCutScene(AMBUSH_CUT_SCENE, TEXT_AMBUSH_FROM_COVER);
    else
        ScriptLog("Hidden attacker not found.");
    // Marked even when the form was not found; otherwise the log line would be written at every
    // step.
    m_abGiven[GIVEN_AMBUSH_CUT_SCENE] = true;
    return true;
}

bool CScriptMission00IndependentEventInfos::GiveHillsCutScene()
{
    if (m_abGiven[GIVEN_HILLS_CUT_SCENE])
        return true;
    // Looked up only until the scene has played; after that a missing form no longer matters.
    CForm* pArchers = FindForm(COMPUTER_PLAYER, Mission00::HEIGHT_ARCHERS);
    if (!pArchers)
    {
        ScriptLog("Could not get pitch archer form, script aborted");
        return false;
    }
    if (pArchers->HasProperty(HILLS_PROPERTY))
    {
        PlayCutScene(HILLS_CUT_SCENE, TEXT_HILLS);
        m_abGiven[GIVEN_HILLS_CUT_SCENE] = true;
    }
    return true;
}

// The limit is exclusive: a form at exactly 20 percent does not count as tired.
bool CScriptMission00IndependentEventInfos::GiveFatigue()
{
    // A form without a vigour ceiling has no percentage to fall below.
    if (!m_abGiven[GIVEN_FATIGUE] && AnyHumanForm([](const CForm* pForm) {
            return pForm->GetMaxVigour() > 0 && pForm->GetVigourPercent() < TIRED_PERCENT;
        }))
        Give(GIVEN_FATIGUE, 2695, 2696, 9);
    return true;
}

bool CScriptMission00IndependentEventInfos::GiveAttack()
{
    if (m_abGiven[GIVEN_ATTACK])
        return true;
    const CForm* pFord = FindForm(COMPUTER_PLAYER, Mission00::FORD_FORM);
    if (!pFord)
    {
        ScriptLog("Could not get ford form, script aborted");
        return false;
    }
    // Seen from the ford form, the human player is the other side, hence the human player is
    // passed as the one whose forms are sought.
    if (AnyHumanForm([](const CForm* pForm) { return pForm->GetEnemy() != nullptr; }) ||
        IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pFord, ATTACK_RANGE, true, false) || GameTime() > 300000)
        Give(GIVEN_ATTACK, 2698, 2699, 10);
    return true;
}

// Looks for active archers whose target has a controllable form of the human player within 200 of
// it. The target may be no form at all, in which case the archers are passed over. pHuman may be
// null here, because AnyHumanForm then never calls the predicate.
bool CScriptMission00IndependentEventInfos::GiveRangedFire()
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    if (!m_abGiven[GIVEN_RANGED_FIRE] && AnyHumanForm([pHuman](const CForm* pForm) {
            const CFormEnemy* pEnemy = pForm->GetEnemy();
            const CForm* pTarget = pEnemy ? pEnemy->GetForm() : nullptr;
            return IsFormActive(pForm) && IsArcherForm(pForm) && pTarget &&
                   IsEnemyNearForm(pHuman, pTarget, SUPPORT_RANGE, true, false);
        }))
        Give(GIVEN_RANGED_FIRE, 2701, 2702, 11);
    return true;
}

bool CScriptMission00IndependentEventInfos::GiveHeroInDanger()
{
    // Tested before the hero, so that his death after the notice does not end the script.
    if (m_abGiven[GIVEN_HERO_IN_DANGER])
        return true;
    CHero* pHero = gpMissionManager ? gpMissionManager->GetMainHero() : nullptr;
    if (!pHero || !pHero->IsAlive())
    {
        ScriptLog("Nincs fohos vagy mar meghalt!");
        return false;
    }
    const int nMaximum = pHero->m_BaseProperties.m_nHitPoints;
    // The test for a positive maximum guards the division. With a maximum of 150, 45 points give
    // 4500 / 150 = 30 and the notice comes; 47 points give 31 and it does not.
    if (nMaximum > 0 && pHero->GetHitPoints() * 100 / nMaximum <= HERO_IN_DANGER_PERCENT)
    {
        Give(GIVEN_HERO_IN_DANGER, 2735, 2736, 12);
        // Heaven spares the hero this once, as the notice tells.
        pHero->m_Properties.m_nHitPoints = nMaximum;
    }
    return true;
}

bool CScriptMission00IndependentEventInfos::Run()
{
    // The && chain fixes the order: a step that returns false keeps the later ones from running,
    // so a lost hero also stops the last three notices. Several notices may be queued in one pass.
    // The pass counter serves two of them, fighting modes after two minutes and the minimap after
    // three.
    return GiveByTime(GIVEN_CAMERA, 2671, 2672, 1, 30000) && GiveSelection() && GiveMovement() && GiveArchers() &&
           GiveAfterCounter(GIVEN_AMBUSH, 2683, 2684, 5, giMission00HiddenSpottedTimer, 15000) &&
           GiveAmbushCutScene() &&
           GiveAfterCounter(GIVEN_STRATEGIC_POINTS, 2686, 2687, 6, giMission00HiddenDestroyedTimer, 60000) &&
           GiveHillsCutScene() && GiveFatigue() && GiveAttack() && GiveRangedFire() && GiveHeroInDanger() &&
           GiveAfterCounter(GIVEN_FIGHTING_MODES, 2768, 2769, 13, giMission00PassTakenTimer, 120000) &&
           GiveAfterCounter(GIVEN_MINIMAP, 2776, 2777, 15, giMission00PassTakenTimer, 180000) &&
           GiveAfterCounter(GIVEN_GAME_SPEED, 2771, 2772, 14, giMission00FordDestroyedTimer, 10000);
}

void CScriptMission00IndependentEventInfos::Serialize(CSLBuffer& buffer)
{
    // Covers the two reserved entries as well, so the order of EGiven up to GIVEN_FIGHTING_MODES
    // is the save's layout and must not change.
    for (int i = GIVEN_CAMERA; i <= GIVEN_FIGHTING_MODES; ++i)
        SerializeBool(buffer, m_abGiven[i]);
    // Saves without that field hold the three shared counters at this point; they have to be read
    // here or everything after them would be out of step.
    if (!HasField(buffer, VERSION_SHARED_COUNTERS_IN_WIN))
    {
        SerializeULong(buffer, giMission00FordDestroyedTimer);
        SerializeULong(buffer, giMission00HiddenSpottedTimer);
        SerializeULong(buffer, giMission00HiddenDestroyedTimer);
    }
    SerializeBool(buffer, m_abGiven[GIVEN_MINIMAP]);
    // A save from before the scene counts it as given, so it does not play in a battle already
    // under way.
    if (HasField(buffer, VERSION_FIRST_CUT_SCENE))
        SerializeBool(buffer, m_abGiven[GIVEN_AMBUSH_CUT_SCENE]);
    else
        m_abGiven[GIVEN_AMBUSH_CUT_SCENE] = true;
    // Without the field the flag keeps its value, which is false in a new script.
    if (HasField(buffer, VERSION_SECOND_CUT_SCENE))
        SerializeBool(buffer, m_abGiven[GIVEN_HILLS_CUT_SCENE]);
}
