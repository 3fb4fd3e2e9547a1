/*
 * Follows one allied form from step to step and turns its fate into the state of an objective.
 * While the form can't be found the script simply waits; afterwards it moves the marker along
 * until the hero is dead or the form has routed, and either outcome ends it.
 */
#include "system/scripting/scripts/mission07/Mission07ObjDefendCorwyn.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_CORWYN_DIED = 2724;
constexpr int TEXT_CORWYN_SAFE = 2725;
} // namespace

CScriptMission07ObjDefendCorwyn::CScriptMission07ObjDefendCorwyn()
{
    // Shown but not yet open: Corwyn comes late.
    if (CObjective* pObjective = GetObjective(Mission07::OBJECTIVE_DEFEND_CORWYN))
        pObjective->SetState(0);
}

bool CScriptMission07ObjDefendCorwyn::Run()
{
    CObjective* pObjective = GetObjective(Mission07::OBJECTIVE_DEFEND_CORWYN);
    if (!pObjective)
        return false;
    const CForm* pCorwyn = FindForm(HUMAN_PLAYER, Mission07::CORWYN);
    // Not a failure: the form is placed late in the battle, so its absence means waiting.
    if (!pCorwyn)
        return true;
    const CHero* pHero = pCorwyn->GetHero();
    if (!pHero)
    {
        ScriptLog("Corwyn hero not found, script aborted");
        return false;
    }
    // Tested before the rout, so a routed form whose hero is dead counts as failed and not as
    // saved.
    if (!pHero->IsAlive())
    {
        ShowMessage(TEXT_CORWYN_DIED);
        ScriptLog("Defend Corwyn objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    // MakeFormEscape at the road's end makes him leave by routing, which is why a rout means
    // success here.
    if (pCorwyn->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_CORWYN_SAFE);
        ScriptLog("Defend Corwyn objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    AArray<D3DXVECTOR2> aMarker;
    aMarker.Add(D3DXVECTOR2(pCorwyn->GetPosition().x, pCorwyn->GetPosition().y));
    pObjective->SetMarkers(aMarker);
    return true;
}
