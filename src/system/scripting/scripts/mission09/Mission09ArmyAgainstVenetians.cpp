/*
 * Matches two computer forms with the human's forms of the same index and works in two phases. The
 * first step orders the attacks; later steps wait until both targets are gone and then give the
 * attackers to the AI, which ends the script.
 */
#include "system/scripting/scripts/mission09/Mission09ArmyAgainstVenetians.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

namespace
{
constexpr int ATTACKERS = 2;
} // namespace

bool CScriptMission09ArmyAgainstVenetians::Run()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
        return false;
    if (m_nPhase == 0)
    {
        for (int i = 0; i < ATTACKERS; ++i)
        {
            CForm* pAttacker = GetFormAt(COMPUTER_PLAYER, i);
            CForm* pVenetian = GetFormAt(HUMAN_PLAYER, i);
            if (IsFormAlive(pAttacker) && pVenetian)
                FormAttackForm(pAttacker, pVenetian);
        }
        m_nPhase = 1;
        return true;
    }
    // A missing form counts as dead, so a target no longer found does not hold the hand-over up,
    // while one living target does.
    if (!IsFormDeadOrMissing(GetFormAt(HUMAN_PLAYER, 0)) || !IsFormDeadOrMissing(GetFormAt(HUMAN_PLAYER, 1)))
        return true;
    AddConsoleMessage("Army against venetians joining to AI.");
    AArray<CForm*> aForms;
    for (int i = 0; i < ATTACKERS; ++i)
        if (CForm* pAttacker = GetFormAt(COMPUTER_PLAYER, i))
            aForms.Add(pAttacker);
    pAI->ReceiveForms(aForms);
    return false;
}
