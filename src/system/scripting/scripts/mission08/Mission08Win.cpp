/*
 * Decides the mission by testing its end conditions in a fixed order on each step: the losses
 * first, then the victory, and only then the markers and the reminder. The constructor and Run
 * both test Entry(0) before they touch the objectives. The script also looks after the shared
 * flags, which the sentinel and noble scripts use without saving: Serialize carries them and the
 * destructor clears them.
 */
#include "system/scripting/scripts/mission08/Mission08Win.h"

#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int ENTRIES = 2;
constexpr DWORD REMINDER_MS = 60000;
constexpr int TEXT_FOG_NOTICE = 3049;

// Yields null for either index unless the description has at least two objectives, so one test of
// Entry(0) covers Entry(1) too.
CMissionObjective* Entry(int nIndex)
{
    CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    return pDesc && pDesc->GetObjectiveCount() >= ENTRIES ? pDesc->GetObjective(nIndex) : nullptr;
}

// The entry is used untested, so callers must already know that the objectives exist, as Run does
// from its first check.
void SetMarker(int nEntry, const D3DXVECTOR2& vPoint)
{
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(vPoint);
    Entry(nEntry)->SetWorldPoints(aPoints);
}
} // namespace

CScriptMission08Win::CScriptMission08Win()
{
    if (Entry(0))
    {
        Entry(0)->SetState(0);
        Entry(1)->SetState(CMissionObjective::STATE_OPEN);
    }
}

CScriptMission08Win::~CScriptMission08Win()
{
    // The flags are globals and outlive this object; without the reset a later battle would begin
    // with the alarm already raised.
    gbMission08GlobalAlarm = false;
    gbMission08MainArmyGivenToAI = false;
}

bool CScriptMission08Win::Run()
{
    if (!Entry(0))
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    if (!HasMainHero())
        return false;
    const CForm* pCadrin = FindForm(HUMAN_PLAYER, Mission08::CADRIN);
    if (!pCadrin || !pCadrin->GetHero())
    {
        ScriptLog("Can't get Cadrin form, script aborted");
        return false;
    }
    if (CheckMainHeroDeath())
        return false;
    // Comes before the test of the place, so Cadrin's death loses the battle even if the place
    // falls to the human in the same step.
    if (pCadrin->IsDead())
    {
        ShowMessage(TEXT_TASK_FAILED);
        Entry(0)->SetState(CMissionObjective::STATE_FAILED);
        ScriptLog("Cadrin is dead, AI has won");
        SetWinner(COMPUTER_PLAYER);
        return false;
    }
    const CVictoryLocationBase* pPlace = GetVictoryLocation(0);
    if (!pPlace)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // The owner is tested for null first, since an unowned place would otherwise match a missing
    // human player and count as a victory.
    if (pPlace->GetOwner() && pPlace->GetOwner() == GetPlayer(HUMAN_PLAYER))
    {
        ShowMessage(TEXT_TASK_ACCOMPLISHED);
        ScriptLog("VL is occupied, human has won");
        Entry(1)->SetState(CMissionObjective::STATE_ACCOMPLISHED);
        SetWinner(HUMAN_PLAYER);
        return false;
    }
    SetMarker(0, D3DXVECTOR2(pCadrin->GetPosition().x, pCadrin->GetPosition().y));
    SetMarker(1, MarkerAt(pPlace));
    ShowReminder();
    return true;
}

void CScriptMission08Win::ShowReminder()
{
    // Run calls this on each step, so the saved flag keeps the notice to one showing. A step at
    // 59999 ms is too early; one at 60000 shows it.
    if (m_bReminderShown || GetGameTime() < REMINDER_MS)
        return;
    ShowMessage(TEXT_FOG_NOTICE);
    m_bReminderShown = true;
}

void CScriptMission08Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, gbMission08GlobalAlarm);
    SerializeBool(buffer, gbMission08MainArmyGivenToAI);
    // The script's own flags follow the shared ones and are read only if the buffer has them;
    // otherwise they keep their values.
    if (HasField(buffer, Mission08::VERSION_OWN_FLAGS))
    {
        SerializeBool(buffer, m_bReserved);
        SerializeBool(buffer, m_bReminderShown);
    }
}
