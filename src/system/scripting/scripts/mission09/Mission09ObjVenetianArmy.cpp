/*
 * Gives the objective its starting state on construction, then checks the human's forms 0 and 1 at
 * each step. While either lives, the first attack brings the warning and the map point is kept up
 * to date; once both are dead or missing the objective fails and the script ends.
 */
#include "system/scripting/scripts/mission09/Mission09ObjVenetianArmy.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_VENETIANS_ATTACKED = 3055;
constexpr int TEXT_VENETIANS_LOST = 2557;

bool IsUnderAttack(const CForm* pForm)
{
    // The null test matters because one form may be missing while the other still fights.
    return pForm && !pForm->IsDead() &&
           (pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED) || pForm->GetFlag(CForm::FLAG_MELEE_FIGHTING));
}
} // namespace

CScriptMission09ObjVenetianArmy::CScriptMission09ObjVenetianArmy()
{
    if (CObjective* pObjective = GetObjective(OBJECTIVE_KIND))
        pObjective->SetState(0);
}

bool CScriptMission09ObjVenetianArmy::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CForm* pFirst = GetFormAt(HUMAN_PLAYER, 0);
    const CForm* pSecond = GetFormAt(HUMAN_PLAYER, 1);
    // Losing one form is not yet a failure: form 0 dead and form 1 alive still takes this branch.
    if (!IsFormDeadOrMissing(pFirst) || !IsFormDeadOrMissing(pSecond))
    {
        if (!m_bWarned && (IsUnderAttack(pFirst) || IsUnderAttack(pSecond)))
        {
            ShowMessage(TEXT_VENETIANS_ATTACKED);
            m_bWarned = true;
        }
        SetObjectivePoint(pObjective, GetFormsCentre(GetPlayer(HUMAN_PLAYER), 0, 2));
        return true;
    }
    ShowMessage(TEXT_VENETIANS_LOST);
    AddConsoleMessage("You failed to rescue venetian army.");
    pObjective->SetState(CObjective::STATE_FAILED);
    return false;
}

void CScriptMission09ObjVenetianArmy::Serialize(CSLBuffer& buffer)
{
    // Saved so that loading a battle does not bring the warning a second time.
    if (HasField(buffer, VERSION_WARNED))
        SerializeBool(buffer, m_bWarned);
}
