/*
 * Decides the battle and shows its opening texts. Each run checks for defeat before victory, so
 * the hero's death outweighs a win reached in the same run. Only when neither has happened do the
 * intro and the reminder get their turn, each held to one showing by its own saved flag. Victory
 * also hangs on a global flag that another script raises.
 */
#include "system/scripting/scripts/mission07/Mission07Win.h"

#include "system/forces/players/Player.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"
#include "system/scripting/scripts/mission07/Mission07Values.h"

using namespace MissionScript;

namespace
{
constexpr float BEATEN_RATIO = 0.05f;
constexpr DWORD REMINDER_MS = 60000;
constexpr int TEXT_INTRO = 2710;
constexpr int TEXT_INTRO_HORSEMEN = 3046;
constexpr DWORD TEXT_INTRO_HORSEMEN_MS = 18000;
constexpr int TEXT_REMINDER = 3047;
} // namespace

CScriptMission07Win::CScriptMission07Win()
{
    OpenMainObjective();
}

CScriptMission07Win::~CScriptMission07Win()
{
    // The flag is global and outlives this script; left set, it would let the next battle be won
    // without the relief army.
    gbMission07SecondArmyArrived = false;
}

bool CScriptMission07Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    if (CheckMainHeroDeath())
        return false;
    if (IsEnemyBeaten())
    {
        ScriptLog("Enough enemy killed, human has won");
        GetMainObjective()->SetState(CMissionObjective::STATE_ACCOMPLISHED);
        if (CPlayer* pHuman = GetPlayer(HUMAN_PLAYER))
            pHuman->SetWon(true);
        return false;
    }
    PlayIntro();
    ShowReminder();
    return true;
}

bool CScriptMission07Win::IsEnemyBeaten() const
{
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    // Arrival is required first, so thin ranks before then do not count. The ratio must be
    // strictly below 0.05: 0.049 wins, 0.05 does not.
    return gbMission07SecondArmyArrived && pComputer &&
           GetFormsLivingRatio(pComputer, 0, pComputer->GetFormCount()) < BEATEN_RATIO;
}

void CScriptMission07Win::PlayIntro()
{
    // At time 0 the intro is put off to a later run.
    if (m_bCameraScriptStarted || GetGameTime() < 1)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission07::MISSION);
    AddSubtitle(request, 0, TEXT_INTRO);
    AddSubtitle(request, TEXT_INTRO_HORSEMEN_MS, TEXT_INTRO_HORSEMEN);
    PlayCameraScript(request);
    m_bCameraScriptStarted = true;
}

void CScriptMission07Win::ShowReminder()
{
    if (m_bReminderShown || GetGameTime() < REMINDER_MS)
        return;
    ShowMessage(TEXT_REMINDER);
    m_bReminderShown = true;
}

void CScriptMission07Win::Serialize(CSLBuffer& buffer)
{
    if (HasField(buffer, VERSION_OWN_FLAGS))
    {
        SerializeBool(buffer, m_bCameraScriptStarted);
        SerializeBool(buffer, m_bReminderShown);
    }
    // The two version tests are separate: a save of version 150 holds the script's own flags but
    // not the shared one, which then keeps its current value.
    if (HasField(buffer, VERSION_SHARED_FLAG))
        SerializeBool(buffer, gbMission07SecondArmyArrived);
}
