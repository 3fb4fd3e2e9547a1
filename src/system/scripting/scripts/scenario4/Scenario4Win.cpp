/*
 * Defines the scenario's shared flags and judges the battle on each pass. Run first tests the
 * conditions that end it at once, then calls Watch while no lose timer exists and WaitToLose
 * afterwards. StartLosing is the step between them, so m_nLoseTimer doubles as the script's state
 * and is saved with the flags.
 */
#include "system/scripting/scripts/scenario4/Scenario4Win.h"

#include "system/campaign/MissionManager.h"
#include "system/forces/forms/Form.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"

using namespace MissionScript;

bool gbWatchTowerAlarm = false;
bool gbFogLifted = false;

namespace
{
constexpr int TEXT_ALARM = 3419;
constexpr int TEXT_EMIR_ESCAPED = 3420;

void FailObjective()
{
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetState(CMissionObjective::STATE_FAILED);
}
} // namespace

CScriptScenario4Win::CScriptScenario4Win() : m_nLoseTimer(NO_COUNTER)
{
    const CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    // Without a manager or a description, or with any other number of objectives, the state is
    // left as it is.
    if (pDesc && pDesc->GetObjectiveCount() == 1)
        GetMainObjective()->SetState(CMissionObjective::STATE_OPEN);
}

CScriptScenario4Win::~CScriptScenario4Win()
{
    // These globals outlive the script; left set, they would start the scenario's next play in the
    // same run with the alarm already raised.
    gbWatchTowerAlarm = false;
    gbFogLifted = false;
    RemoveCounter(m_nLoseTimer);
}

bool CScriptScenario4Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    // Tested before the timer, so the loss of the last form does not wait for the ten seconds to
    // pass.
    if (AreAllFormsDead(GetPlayer(HUMAN_PLAYER), true))
    {
        DeclareDefeat("Human lost( eliminatedr )");
        return false;
    }
    return m_nLoseTimer == NO_COUNTER ? Watch() : WaitToLose();
}

bool CScriptScenario4Win::Watch()
{
    const CForm* pEmir = FindForm(COMPUTER_PLAYER, Scenario4::EMIR);
    // While no emir is found only the alarm matters; once he is, it is no longer looked at.
    // StartLosing returns true, so the script runs on in both cases.
    if (!pEmir)
        return !gbWatchTowerAlarm ||
               StartLosing(TEXT_ALARM, "Human will lose in a couple of seconds( cause of WatchTower alarm )");
    // Tested before his death, so a routed emir starts the loss and Watch is not asked again.
    if (pEmir->GetState() == CForm::STATE_ROUTED)
        return StartLosing(TEXT_EMIR_ESCAPED, "Human will lose in a couple of seconds( Halvard has fled )");
    if (!pEmir->IsDead())
        return true;
    DeclareVictory("Human won( Halvard is dead )");
    return false;
}

bool CScriptScenario4Win::StartLosing(int nText, const char* pszReason)
{
    ScriptLog("%s", pszReason);
    ShowMessage(nText);
    FailObjective();
    // Taking the counter is what switches Run over to WaitToLose.
    m_nLoseTimer = StartCounter();
    return true;
}

bool CScriptScenario4Win::WaitToLose()
{
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nLoseTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    if (nElapsed <= LOSE_DELAY_MS)
        return true;
    DeclareDefeat("Human lost( Lose Timer )");
    return false;
}

void CScriptScenario4Win::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nLoseTimer);
    SerializeBool(buffer, gbWatchTowerAlarm);
    SerializeBool(buffer, gbFogLifted);
}
