/*
 * Idles until the shared link holds the Fatamid army, then watches player 2's forms 0 and 1 at
 * each step. One routed form fails the objective, both dead or missing accomplish it, and
 * otherwise the map point follows the army.
 */
#include "system/scripting/scripts/mission09/Mission09ObjKillFatamidaArmy.h"

#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission09/Mission09Names.h"
#include "system/scripting/scripts/mission09/Mission09Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_ENVOY_ESCAPED = 3463;
constexpr int TEXT_FATAMIDS_KILLED = 2551;
} // namespace

CScriptMission09ObjKillFatamidaArmy::CScriptMission09ObjKillFatamidaArmy()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission09ObjKillFatamidaArmy::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    // Without this wait, forms not yet on the field would count as missing and pass for killed in
    // the test below.
    if (!gpMission09FatamidArmy)
        return true;
    const CForm* aForms[] = {GetFormAt(Mission09::FATAMID_PLAYER, 0),
                             GetFormAt(Mission09::FATAMID_PLAYER, 1)};
    // Rout is tested first: with form 0 dead and form 1 routed the objective fails.
    for (const CForm* pForm : aForms)
        if (pForm && pForm->GetState() == CForm::STATE_ROUTED)
        {
            ShowMessage(TEXT_ENVOY_ESCAPED);
            AddConsoleMessage("Kill fatamids objective failed");
            pObjective->SetState(CObjective::STATE_FAILED);
            ClearObjectivePoints(pObjective);
            return false;
        }
    if (IsFormDeadOrMissing(aForms[0]) && IsFormDeadOrMissing(aForms[1]))
    {
        ShowMessage(TEXT_FATAMIDS_KILLED);
        AddConsoleMessage("Fatamida form successfully eliminated.");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        ClearObjectivePoints(pObjective);
        return false;
    }
    SetObjectivePoint(pObjective, gpMission09FatamidArmy->GetPosition());
    return true;
}

void CScriptMission09ObjKillFatamidaArmy::Serialize(CSLBuffer& buffer)
{
    // Nothing is written when saving, and the version needed for loading comes from the core.
    if (buffer.IsStoring() || !gpCore)
        return;
    const int nVersion = gpCore->GetSaveVersion();
    // Both ends are included: versions 144 and 184 have the bool, 185 has not. It must be read off
    // so that the data after it lines up.
    if (nVersion >= VERSION_DROPPED_FIRST && nVersion <= VERSION_DROPPED_LAST)
    {
        bool bDropped = false;
        SerializeBool(buffer, bDropped);
    }
}
