/*
 * Marks the centre of the mercenaries' forms, warns once when the local player comes near it and
 * closes the objective when no form is left alive. The centre is worked out anew on each run and
 * serves both the marker and the warning. Unlike the warning about Gostav, this one is not armed
 * again, so its flag is saved.
 */
#include "system/scripting/scripts/mission08/Mission08ObjKillMercenaries.h"

#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"

using namespace MissionScript;

namespace
{
constexpr float WARNING_RANGE = 3000.0f;
constexpr int TEXT_MERCENARIES_NEAR = 3050;
constexpr int TEXT_MERCENARIES_KILLED = 2790;
} // namespace

CScriptMission08ObjKillMercenaries::CScriptMission08ObjKillMercenaries()
{
    OpenObjective(Mission08::OBJECTIVE_MERCENARIES);
}

bool CScriptMission08ObjKillMercenaries::Run()
{
    CObjective* pObjective = GetObjective(Mission08::OBJECTIVE_MERCENARIES);
    if (!pObjective)
        return false;
    const CPlayer* pMercenaries = GetPlayer(Mission08::MERCENARY_PLAYER);
    // A count of 0 for a missing player keeps the loop below from using the null pointer.
    const int nForms = pMercenaries ? pMercenaries->GetFormCount() : 0;
    const VECTOR vCentre = GetFormsCentre(pMercenaries, 0, nForms);
    AArray<D3DXVECTOR2> aMarker;
    aMarker.Add(D3DXVECTOR2(vCentre.x, vCentre.y));
    pObjective->SetMarkers(aMarker);
    if (!m_bWarned && IsPlayerNearPoint(gpCore ? gpCore->GetLocalPlayer() : nullptr, vCentre, WARNING_RANGE, true))
    {
        ShowMessage(TEXT_MERCENARIES_NEAR);
        m_bWarned = true;
    }
    // The first living form settles it: with four forms of which one lives, the script stays and
    // the objective remains open.
    for (int i = 0; i < nForms; ++i)
        if (!pMercenaries->GetForm(i)->IsDead())
            return true;
    ShowMessage(TEXT_MERCENARIES_KILLED);
    ScriptLog("Kill merceneries objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}

void CScriptMission08ObjKillMercenaries::Serialize(CSLBuffer& buffer)
{
    // Saves from before this version have no flag to read.
    if (HasField(buffer, Mission08::VERSION_OWN_FLAGS))
        SerializeBool(buffer, m_bWarned);
}
