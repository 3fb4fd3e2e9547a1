#include "system/ai/battleai/tactics/BATMegoszto.h"

#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/core/Core.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr int MIN_GROUPS = 3;
constexpr int FORMS_PER_GROUP = 4;
// The general tactic reads the key-3 list; the dividing tactic's armies get the key-2 list
// whenever the table holds key 3.
constexpr int PRESENCE_KEY = 3;
constexpr int OWN_KEY = 2;
} // namespace

int CBATMegoszto::GetTacticLevel() const
{
    return GetAI()->GetFormCount() < 10 ? 0 : 10;
}

int CBATMegoszto::GroupLimit(int nForms, int nLocations)
{
    return std::min(std::max(nForms / FORMS_PER_GROUP, MIN_GROUPS), nLocations);
}

bool CBATMegoszto::Deploy(int)
{
    CLevel0AI* pAI = GetAI();
    const AArray<CForm*> aForms = pAI->GetControlledForms();
    const int nLocations = gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
    AArray<EAI_RETREAT_TARGET> aKinds;
    const bool bKinds = GetRetreatTargets(PRESENCE_KEY, aKinds) && GetRetreatTargets(OWN_KEY, aKinds);
    // A group of more forms than an army holds would be placed as an army of none.
    for (const SFormGroup& group : WithinArmySize(DivideForms(aForms, GroupLimit(aForms.GetCount(), nLocations))))
    {
        int nZone = -1;
        CArmy* pArmy = nullptr;
        if (!pAI->DeployForms(group.aForms, nZone, pArmy))
            return false;
        if (!pArmy)
            throw SQBException("System/Ai/BattleAI/Tactics/BATMegoszto", 54);
        auto pSereg = std::make_unique<CVLTamadoSereg>(pAI->GetNextSeregId(), pAI);
        pSereg->SetArmy(pArmy);
        pSereg->UpdatePosition();
        pSereg->SetHiddenPathGroup(nZone);
        if (bKinds)
            pSereg->SetRetreatTargetKinds(aKinds);
        CVLTamadoSereg* pAdded = pSereg.release();
        AddSereg(pAdded);
        pAI->LogSeregText(pAdded->GetID(), "VLTamadoSereg created", FormatArmyFormIds(pArmy));
    }
    pAI->Log("Tactic Megoszto has successfully deployed");
    return true;
}
