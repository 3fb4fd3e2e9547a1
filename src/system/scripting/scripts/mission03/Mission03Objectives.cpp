/*
 * Judges an objective from the present state of its form, keeping nothing between steps. The rule
 * passed in supplies the form, the texts and which outcome counts as success. If the objective,
 * player, form or needed hero is missing, the script ends and the objective's state stays as it
 * was.
 */
#include "system/scripting/scripts/mission03/Mission03Objectives.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"

using namespace MissionScript;

namespace Mission03
{
namespace
{
// Returns false in every case, so a caller can close the objective and end its script in one
// statement.
bool Close(CObjective& objective, int nState, int nText, const char* pszLine)
{
    ShowMessage(nText);
    ScriptLog("%s", pszLine);
    objective.SetState(nState);
    return false;
}
} // namespace

void OpenFormObjective(const SFormObjective& rule)
{
    OpenObjective(rule.nKind);
}

bool RunFormObjective(const SFormObjective& rule)
{
    CObjective* pObjective = GetObjective(rule.nKind);
    if (!pObjective)
        return false;
    const CPlayer* pPlayer = GetPlayer(rule.nPlayer);
    const CForm* pForm = pPlayer ? pPlayer->GetForm(rule.nForm) : nullptr;
    if (!pForm)
        return false;
    const bool bRouted = pForm->GetState() == CForm::STATE_ROUTED;
    if (rule.bNeedsHero)
    {
        const CHero* pHero = pForm->GetHero();
        if (!pHero)
        {
            ScriptLog("%s", rule.pszNoHero);
            return false;
        }
        // Death is tested before rout, so a dead hero in a routed form still counts as
        // accomplished.
        if (!pHero->IsAlive())
            return Close(*pObjective, CObjective::STATE_ACCOMPLISHED, rule.nDoneText, rule.pszDone);
        if (bRouted)
            return Close(*pObjective, CObjective::STATE_FAILED, rule.nFailedText, rule.pszFailed);
    }
    else
    {
        // Death comes first here too: a form both dead and routed fails the rescue.
        if (pForm->IsDead())
            return Close(*pObjective, CObjective::STATE_FAILED, rule.nFailedText, rule.pszFailed);
        if (bRouted)
            return Close(*pObjective, CObjective::STATE_ACCOMPLISHED, rule.nDoneText, rule.pszDone);
    }
    // Reached only while the outcome is open. The list is built anew with one point at each step,
    // so the marker follows the form.
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(pForm->GetPosition().x, pForm->GetPosition().y));
    pObjective->SetMarkers(aPoints);
    return true;
}
} // namespace Mission03
