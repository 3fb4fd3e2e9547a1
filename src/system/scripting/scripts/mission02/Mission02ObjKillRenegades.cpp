/*
 * Follows the form in gpMission02RenegadeForm until its death closes the objective and ends the
 * script. Until then each step may move the marker and show the hint. The pointer belongs to the
 * delegation's script, so a null one only means waiting, while a missing objective ends this
 * script.
 */
#include "system/scripting/scripts/mission02/Mission02ObjKillRenegades.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"

using namespace MissionScript;

namespace
{
// Half the range of the find script: a human form 700 away from the renegades sets off that script
// but not this hint.
constexpr float HINT_RANGE = 500.0f;
constexpr int TEXT_THE_RENEGADES_ARE_DEAD = 2554;
constexpr int TEXT_THE_RENEGADES_ARE_FOUND = 3036;
} // namespace

CScriptMission02ObjKillRenegades::CScriptMission02ObjKillRenegades()
{
    OpenObjective(Mission02::OBJECTIVE_KILL_RENEGADES);
}

bool CScriptMission02ObjKillRenegades::Run()
{
    CObjective* pObjective = GetObjective(Mission02::OBJECTIVE_KILL_RENEGADES);
    if (!pObjective)
        return false;
    CForm* pRenegades = gpMission02RenegadeForm;
    if (!pRenegades)
        return true;
    if (pRenegades->IsDead())
    {
        ShowMessage(TEXT_THE_RENEGADES_ARE_DEAD);
        ScriptLog("Kill renegades objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    // Without this flag the markers are left as they were last set, so they do not give away where
    // the form has gone since.
    if (pRenegades->GetFlag(CForm::FLAG_HIDING_ALLOWED))
    {
        const VECTOR vPosition = pRenegades->GetPosition();
        AArray<D3DXVECTOR2> aPoints;
        aPoints.Add(D3DXVECTOR2(vPosition.x, vPosition.y));
        pObjective->SetMarkers(aPoints);
    }
    if (!m_bHintShown && IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pRenegades, HINT_RANGE, true, false))
    {
        ShowMessage(TEXT_THE_RENEGADES_ARE_FOUND);
        m_bHintShown = true;
    }
    return true;
}

void CScriptMission02ObjKillRenegades::Serialize(CSLBuffer& buffer)
{
    // Without this field in the buffer the flag keeps the value it had.
    if (HasField(buffer, VERSION_HINT))
        SerializeBool(buffer, m_bHintShown);
}
