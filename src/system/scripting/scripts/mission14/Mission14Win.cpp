/*
 * Judges the battle afresh on each run and returns false once it is decided or cannot be judged.
 * The constructor opens both objectives and prepares the relief army's places, targets and unit
 * types. Run then checks the hero, the main square and the other locations, in that order, before
 * it looks at victory. With both objectives held the shared phase flag goes up, and from then on
 * the shared run of counter-attacking forms, which this code reads but does not fill in, decides
 * when relief is sent. The countdown started then leads to a pending flag, and the following run
 * declares the victory.
 */
#include "system/scripting/scripts/mission14/Mission14Win.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/MissionObjective.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission14/Mission14Names.h"
#include "system/scripting/scripts/mission14/Mission14Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <initializer_list>

using namespace MissionScript;

namespace
{
// An objective moves from STATE_OPEN to this value once its ground is taken; from then on it is
// watched for loss instead of capture.
constexpr int STATE_HELD = 0;
constexpr int LOCATIONS_TO_HOLD = 3;
constexpr int RELIEF_LEADERS = 21;
constexpr int TEXT_SQUARE_TITLE = 3217;
constexpr int TEXT_SQUARE_DESCRIPTION = 3218;
constexpr int TEXT_LOCATIONS_TITLE = 3219;
constexpr int TEXT_LOCATIONS_DESCRIPTION = 3220;
constexpr int TEXT_SQUARE_TAKEN = 3222;
constexpr int TEXT_LOCATIONS_TAKEN = 3223;
constexpr int TEXT_INTRO_1 = 3226;
constexpr int TEXT_INTRO_2 = 3227;
constexpr int TEXT_INTRO_3 = 3228;
constexpr DWORD INTRO_2_MS = 18000;
constexpr DWORD INTRO_3_MS = 29000;
constexpr int RELIEF_DRAW_LINE = 278;

AArray<VECTOR> Points(std::initializer_list<VECTOR> aPoints)
{
    AArray<VECTOR> aList;
    for (const VECTOR& vPoint : aPoints)
        aList.Add(vPoint);
    return aList;
}

void ResetSharedValues()
{
    gbBattleGroundsActive = false;
    gnCounterAttackFirstForm = -1;
    gnCounterAttackFormCount = -1;
}

// Starts at 1 because location 0 has its own objective. The owner is tested for null first, so
// that an unowned location does not match a missing human player.
int CountHumanLocations()
{
    int nCount = 0;
    for (int i = 1; i < gpCore->GetVictoryLocations().GetCount(); ++i)
        if (const CVictoryLocationBase* pLocation = GetVictoryLocation(i);
            pLocation && pLocation->GetOwner() && pLocation->GetOwner() == GetPlayer(HUMAN_PLAYER))
            ++nCount;
    return nCount;
}

// False for an unowned location, whichever player is asked for.
bool IsOwnedBy(const CVictoryLocationBase& location, int nPlayer)
{
    return location.GetOwner() && location.GetOwner() == GetPlayer(nPlayer);
}
} // namespace

// When either objective is missing the relief lists stay empty; Run makes the same test before it
// goes on to use them.
CScriptMission14Win::CScriptMission14Win() : m_nReliefCountdown(NO_COUNTER)
{
    CMissionObjective* pSquare = GetMissionEntry(0);
    CMissionObjective* pLocations = GetMissionEntry(1);
    if (!pSquare || !pLocations)
        return;
    pSquare->SetState(CMissionObjective::STATE_OPEN);
    pLocations->SetState(CMissionObjective::STATE_OPEN);
    // Group g marches to target g, so both lists must keep the same order. The first point of a
    // group is where its leading form stands: three groups of four points give 12 forms, 3 of
    // leaders and 9 of drawn types.
    m_aReliefGroups.Add(Points({VECTOR(6200.0f, 6900.0f, 0.0f), VECTOR(6600.0f, 6900.0f, 0.0f),
                                VECTOR(6400.0f, 7300.0f, 0.0f), VECTOR(6300.0f, 7700.0f, 0.0f)}));
    m_aReliefGroups.Add(Points({VECTOR(0.0f, -6400.0f, 0.0f), VECTOR(-500.0f, -6400.0f, 0.0f),
                                VECTOR(-500.0f, -6900.0f, 0.0f), VECTOR(-700.0f, -7300.0f, 0.0f)}));
    m_aReliefGroups.Add(Points({VECTOR(3800.0f, -6100.0f, 0.0f), VECTOR(3700.0f, -6500.0f, 0.0f),
                                VECTOR(3600.0f, -6950.0f, 0.0f), VECTOR(3450.0f, -7400.0f, 0.0f)}));
    m_aReliefTargets = Points({VECTOR(6000.0f, 4000.0f, 0.0f), VECTOR(0.0f, -5250.0f, 0.0f),
                               VECTOR(4000.0f, -5000.0f, 0.0f)});
    for (EGYSEGTIPUS eType : {Mission14::VARANDELS, Mission14::FOOT_KNIGHTS, Mission14::GENDARMES,
                              Mission14::VASSALS})
        m_aReliefTemplates.Add(GetUnitTypeProperties(eType));
}

// The shared values are globals and outlive the script; without the reset, a later start of the
// mission would begin with the street fights already on.
CScriptMission14Win::~CScriptMission14Win()
{
    RemoveCounter(m_nReliefCountdown);
    ResetSharedValues();
}

bool CScriptMission14Win::Run()
{
    CMissionObjective* pSquare = GetMissionEntry(0);
    CMissionObjective* pLocations = GetMissionEntry(1);
    if (!pSquare || !pLocations || !gpCore)
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    if (!HasMainHero() || CheckMainHeroDeath())
        return false;
    const CVictoryLocationBase* pMain = GetVictoryLocation(0);
    if (!pMain)
    {
        ScriptLog("Can't get VL0, script aborted");
        return false;
    }
    // A loss on the main square skips the second check, so one run fails at most one objective.
    // Both checks come before the pending victory, so a loss found in that last run still counts.
    if (!WatchMainLocation(*pSquare, *pMain) || !WatchOtherLocations(*pLocations))
        return false;
    if (!gbBattleGroundsActive && pSquare->GetState() == STATE_HELD && pLocations->GetState() == STATE_HELD)
        gbBattleGroundsActive = true;
    if (m_bVictoryPending)
    {
        DeclareVictory("Human has won");
        return false;
    }
    if (gbBattleGroundsActive && WatchRelief())
    {
        // The victory is declared on the next run. The flag is part of the saved record, so a game
        // stored between the two runs keeps its result.
        m_bVictoryPending = true;
        return true;
    }
    PlayIntro();
    return true;
}

bool CScriptMission14Win::WatchMainLocation(CMissionObjective& objective, const CVictoryLocationBase& main)
{
    if (objective.GetState() == CMissionObjective::STATE_OPEN)
    {
        if (IsOwnedBy(main, HUMAN_PLAYER))
        {
            ScriptLog("Main location occupied, mission objective changed");
            objective.SetState(STATE_HELD);
            objective.SetTitleId(TEXT_SQUARE_TITLE);
            objective.SetDescriptionId(TEXT_SQUARE_DESCRIPTION);
            ShowMessage(TEXT_SQUARE_TAKEN);
        }
        return true;
    }
    // A held square that has no owner leaves the objective held; it takes the computer as owner to
    // lose it.
    if (!IsOwnedBy(main, COMPUTER_PLAYER))
        return true;
    Lose(objective, "Main location lost, AI has won");
    return false;
}

bool CScriptMission14Win::WatchOtherLocations(CMissionObjective& objective)
{
    const int nHeld = CountHumanLocations();
    if (objective.GetState() == CMissionObjective::STATE_OPEN)
    {
        if (nHeld >= LOCATIONS_TO_HOLD)
        {
            ScriptLog("3 locations occupied, mission objective changed");
            objective.SetState(STATE_HELD);
            objective.SetTitleId(TEXT_LOCATIONS_TITLE);
            objective.SetDescriptionId(TEXT_LOCATIONS_DESCRIPTION);
            ShowMessage(TEXT_LOCATIONS_TAKEN);
        }
        return true;
    }
    // The number decides, not which locations they are: going from 4 to 3 changes nothing, while 2
    // loses even if the third now has no owner at all.
    if (nHeld >= LOCATIONS_TO_HOLD)
        return true;
    Lose(objective, "Could not keep 3 locations, AI has won");
    return false;
}

void CScriptMission14Win::Lose(CMissionObjective& objective, const char* pszReason)
{
    ScriptLog("%s", pszReason);
    objective.SetState(CMissionObjective::STATE_FAILED);
    ShowMessage(TEXT_TASK_FAILED);
    SetWinner(COMPUTER_PLAYER);
}

// Works in two stages told apart by m_nReliefCountdown. Without a counter it waits for the
// counter-attack to come and be beaten down; once a counter exists, no second army can be sent and
// its expiry is the answer.
bool CScriptMission14Win::WatchRelief()
{
    if (m_nReliefCountdown != NO_COUNTER)
        return IsCountdownExpired(m_nReliefCountdown);
    // The -1 test comes first so that no ratio is asked for a run of forms that has not been set.
    // A ratio of 0.04 sends the relief, exactly 0.05 does not.
    if (gnCounterAttackFirstForm != -1 &&
        GetFormsLivingRatio(GetPlayer(COMPUTER_PLAYER), gnCounterAttackFirstForm, gnCounterAttackFormCount) <
            RELIEF_RATIO)
    {
        SendRelief();
        m_nReliefCountdown = StartCountdownCounter(RELIEF_COUNTDOWN_MS);
    }
    return false;
}

void CScriptMission14Win::SendRelief()
{
    CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    const CEgysegtulajdonsag* pLeaders = GetUnitTypeProperties(Mission14::CHEVALIERS);
    for (int g = 0; g < m_aReliefGroups.GetCount() && g < m_aReliefTargets.GetCount(); ++g)
        for (int p = 0; p < m_aReliefGroups[g].GetCount(); ++p)
        {
            CForm* pForm = Mission14::CreateForm(pHuman);
            if (!pForm)
                return;
            if (p == 0)
                pForm->AddUnits(Mission14::Scaled(RELIEF_LEADERS), *pLeaders, nullptr, nullptr);
            else
            {
                const CEgysegtulajdonsag* pTemplate = m_aReliefTemplates[Mission14::Draw(
                    m_aReliefTemplates.GetCount(), "ScriptMission14Win", RELIEF_DRAW_LINE)];
                // A drawn type brings its template's own soldier number unscaled, while the
                // leaders' 21 goes through Mission14::Scaled.
                pForm->AddUnits(pTemplate->m_nSoldiers, *pTemplate, nullptr, nullptr);
            }
            Mission14::FormUpAt(pForm, 0, m_aReliefGroups[g][p]);
            FormMoveTo(pForm, m_aReliefTargets[g], true, false);
        }
    RebuildFormFlags();
}

void CScriptMission14Win::PlayIntro()
{
    // Waits until the game clock has left 0, then plays once. The flag is saved, so loading a game
    // does not bring the intro back.
    if (m_bIntroPlayed || GetGameTime() == 0)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission14::MISSION);
    AddSubtitle(request, 0, TEXT_INTRO_1);
    AddSubtitle(request, INTRO_2_MS, TEXT_INTRO_2);
    AddSubtitle(request, INTRO_3_MS, TEXT_INTRO_3);
    PlayCameraScript(request);
    m_bIntroPlayed = true;
}

// The order of these four fields is the record's layout, so changing it breaks existing saves. The
// relief lists are left out because the constructor builds them again.
void CScriptMission14Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bIntroPlayed);
    SerializeBool(buffer, m_bVictoryPending);
    SerializeULong(buffer, m_nReliefCountdown);
    SerializeBool(buffer, gbBattleGroundsActive);
}
