/*
 * Waits until the computer's forms 0 and 1 are both dead or missing, then sets FLAG_MAY_FIGHT_BACK
 * on each Venetian form that still exists and ends.
 */
#include "system/scripting/scripts/mission09/Mission09VenetianArmy.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"

using namespace MissionScript;

bool CScriptMission09VenetianArmy::Run()
{
    if (!IsFormDeadOrMissing(GetFormAt(COMPUTER_PLAYER, 0)) ||
        !IsFormDeadOrMissing(GetFormAt(COMPUTER_PLAYER, 1)))
        return true;
    for (int i = 0; i < 2; ++i)
        if (CForm* pVenetian = GetFormAt(HUMAN_PLAYER, i))
            pVenetian->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    AddConsoleMessage("Venetians joining to player.");
    return false;
}
