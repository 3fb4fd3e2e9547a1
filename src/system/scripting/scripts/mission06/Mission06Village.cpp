/*
 * Each run looks for a reason to wake the village: a human form near one of its forms, or the flag
 * checked over their range. Either raises the engage radius of all three and ends the script, so
 * they are woken once.
 */
#include "system/scripting/scripts/mission06/Mission06Village.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"

#include <iterator>

using namespace MissionScript;

bool CScriptMission06Village::Run()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    if (!pComputer)
        return false;
    bool bWake = false;
    for (int nIndex : Mission06::VILLAGE_FORMS)
    {
        const CForm* pForm = pComputer->GetForm(nIndex);
        if (!pForm)
            return false;
        if (IsEnemyNearForm(pHuman, pForm, Mission06::WAKE_RANGE, true, false))
        {
            bWake = true;
            break;
        }
    }
    // This check takes a first index and a length, here 15 and 3, so the numbers in VILLAGE_FORMS
    // must stay consecutive.
    if (!bWake && !IsFormRangeFlag0Set(pComputer, Mission06::VILLAGE_FORMS[0],
                                       static_cast<int>(std::size(Mission06::VILLAGE_FORMS))))
        return true;
    for (int nIndex : Mission06::VILLAGE_FORMS)
        pComputer->GetForm(nIndex)->SetEngageRadius(Mission06::WOKEN_ENGAGE_RADIUS);
    return false;
}
