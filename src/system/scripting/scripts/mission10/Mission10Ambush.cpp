/*
 * Works in two phases parted by gbMission10SandStormGone. While the storm lasts, each step looks
 * for humans near the ambushers; on the first step after it, the message is shown, Spring gives
 * the orders and the script ends. The phase comes from the shared flag, so this script has nothing
 * of its own to save.
 */
#include "system/scripting/scripts/mission10/Mission10Ambush.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission10/Mission10Names.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr float REVEAL_RANGE = 500.0f;
constexpr int TEXT_AMBUSH = 2873;

// The forms from first on; false, with the list as far as it got, at a missing one.
bool AddForms(AArray<CForm*>& aForms, int nFirst, int nCount, bool bLivingOnly)
{
    for (int i = nFirst; i < nFirst + nCount; ++i)
    {
        CForm* pForm = GetFormAt(COMPUTER_PLAYER, i);
        if (!pForm)
            return false;
        // A dead form that is skipped here does not make the call fail; only a missing one does.
        if (!bLivingOnly || !pForm->IsDead())
            aForms.Add(pForm);
    }
    return true;
}
} // namespace

bool CScriptMission10Ambush::Run()
{
    if (!gbMission10SandStormGone)
        return RevealToNearHumans();
    ScriptLog("Time for ambush!");
    ShowMessage(TEXT_AMBUSH);
    // The result is not used: the script ends after this one try, whether or not the attack was
    // ordered.
    Spring();
    return false;
}

bool CScriptMission10Ambush::RevealToNearHumans()
{
    for (int i = 0; i < Mission10::AMBUSHERS; ++i)
    {
        CForm* pForm = GetFormAt(COMPUTER_PLAYER, Mission10::FIRST_AMBUSHER + i);
        // Returning false ends the whole script, so after a missing ambusher the ambush no longer
        // springs.
        if (!pForm)
        {
            ScriptLog("Can't get from, script aborted");
            return false;
        }
        if (IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pForm, REVEAL_RANGE, true, false))
        {
            pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
            return true;
        }
    }
    return true;
}

bool CScriptMission10Ambush::Spring()
{
    // The hero, the AI and the forms are all checked before anything is changed, so a failure up
    // to the form lists leaves every form as it was.
    CForm* pHero = FindForm(COMPUTER_PLAYER, Mission10::ENEMY_HERO);
    if (!pHero || !pHero->GetHero())
    {
        ScriptLog("Can't get enemy hero, script aborted");
        return false;
    }
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Can't get AI, script aborted");
        return false;
    }
    AArray<CForm*> aForms;
    // Ambushers are taken dead or alive, temple defenders only if living; in both groups a missing
    // form calls the attack off.
    if (!AddForms(aForms, Mission10::FIRST_AMBUSHER, Mission10::AMBUSHERS, false) ||
        !AddForms(aForms, Mission10::FIRST_TEMPLE_DEFENDER, Mission10::DEFENDERS, true))
    {
        ScriptLog(" Illegal trap attacker index, script aborted");
        return false;
    }
    aForms.Add(pHero);
    // The hero was added just before, so he is given the flag along with the others.
    for (int i = 0; i < aForms.GetCount(); ++i)
        aForms[i]->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
    pAI->ReceiveForms(aForms);
    // From here on a failure leaves the forms flagged and handed to the AI, but without the order
    // to attack.
    const CVictoryLocationBase* pVillage = GetVictoryLocation(0);
    if (!pVillage)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // The attack order takes a cell of the battle net, not a position. With no net, or no cell at
    // the village, the pointer is null.
    MovementVertex* pCell =
        gpCore->GetBattleNet() ? gpCore->GetBattleNet()->GetCell(GetLocationPosition(pVillage)) : nullptr;
    if (!pCell)
    {
        ScriptLog("Can't get TP, script aborted");
        return false;
    }
    // Read after the forms are handed over. The orders go to each id the AI lists, without a check
    // that it belongs to the forms from above.
    const AArray<int> aIds = pAI->GetSeregIds();
    for (int i = 0; i < aIds.GetCount(); ++i)
    {
        pAI->ForceAttackPoint(aIds[i], pCell);
        pAI->ForceBeBrave(aIds[i]);
    }
    return true;
}
