/*
 * Opens the find objective when created and then checks the envoy's side on each step. The marker
 * helper supplies both the marker and the news whether anyone is left; the human's nearness to a
 * living form decides success. The envoy must already be placed at the first step, as a side with
 * no living form counts as lost.
 */
#include "system/scripting/scripts/mission07/Mission07ObjFindFatamidDeputy.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission07/Mission07EnvoyMarker.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

using namespace MissionScript;

namespace
{
constexpr float FIND_RANGE = 500.0f;
constexpr int TEXT_ENVOY_LOST = 2723;
constexpr int TEXT_ENVOY_FOUND = 2722;
} // namespace

CScriptMission07ObjFindFatamidDeputy::CScriptMission07ObjFindFatamidDeputy()
{
    OpenObjective(Mission07::OBJECTIVE_FIND_ENVOY);
}

bool CScriptMission07ObjFindFatamidDeputy::Run()
{
    CObjective* pObjective = GetObjective(Mission07::OBJECTIVE_FIND_ENVOY);
    if (!pObjective)
        return false;
    AArray<D3DXVECTOR2> aMarker;
    const bool bStanding = Mission07::CollectEnvoyMarker(aMarker);
    // Set before the outcome is known: with no living form the list is empty, so failure clears
    // the marker too.
    pObjective->SetMarkers(aMarker);
    if (!bStanding)
    {
        ShowMessage(TEXT_ENVOY_LOST);
        ScriptLog("Find fatamid deputy objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    if (!IsEnvoyFound())
        return true;
    ShowMessage(TEXT_ENVOY_FOUND);
    ScriptLog("Find fatamid deputy objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    // The envoy may still be visible when found, so the marker set above has to be cleared here.
    pObjective->SetMarkers(AArray<D3DXVECTOR2>());
    return false;
}

bool CScriptMission07ObjFindFatamidDeputy::IsEnvoyFound()
{
    const CPlayer* pEnvoy = GetPlayer(Mission07::ENVOY_PLAYER);
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // The player test sits in the loop condition, so a missing envoy side gives false. Dead forms
    // are skipped, since reaching one does not count as finding the envoy.
    for (int i = 0; pEnvoy && i < pEnvoy->GetFormCount(); ++i)
    {
        const CForm* pForm = pEnvoy->GetForm(i);
        if (!pForm->IsDead() && IsEnemyNearForm(pHuman, pForm, FIND_RANGE, true, false))
            return true;
    }
    return false;
}
