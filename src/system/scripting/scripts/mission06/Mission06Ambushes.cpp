/*
 * Polls one group of the computer's forms until a human form comes near or the group's flag is
 * set, then widens the first form's engage radius and ends.
 */
#include "system/scripting/scripts/mission06/Mission06Ambushes.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"

using namespace MissionScript;

bool CScriptMission06Ambush::Run()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    if (!pComputer)
        return false;
    bool bWake = false;
    for (int i = m_nFirst; i < m_nFirst + m_nCount; ++i)
    {
        const CForm* pForm = pComputer->GetForm(i);
        if (!pForm)
            return false;
        if (IsEnemyNearForm(pHuman, pForm, Mission06::WAKE_RANGE, true, false))
        {
            bWake = true;
            break;
        }
    }
    if (!bWake && !IsFormRangeFlag0Set(pComputer, m_nFirst, m_nCount))
        return true;
    // Needs no null check: the loop starts at m_nFirst, so with a count of at least 1 that form
    // has been found.
    pComputer->GetForm(m_nFirst)->SetEngageRadius(Mission06::WOKEN_ENGAGE_RADIUS);
    return false;
}
