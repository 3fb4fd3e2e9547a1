/*
 * Follows Gostav with a marker, warns when he is attacked and fails the objective when he dies.
 * Each run goes through these in that order, so a warning and the news of his loss can come in the
 * same run. The warning flag is the only state kept between runs and saved.
 */
#include "system/scripting/scripts/mission08/Mission08ObjGostavSurvives.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"

using namespace MissionScript;

namespace
{
constexpr int MELEE_MARKER = 10;
constexpr int TEXT_KNIGHT_ATTACKED = 3051;
constexpr int TEXT_KNIGHT_LOST = 2793;
} // namespace

CScriptMission08ObjGostavSurvives::CScriptMission08ObjGostavSurvives()
{
    // Shown but not open: the knight's survival is never accomplished by this script.
    if (CObjective* pObjective = GetObjective(Mission08::OBJECTIVE_GOSTAV))
        pObjective->SetState(0);
}

bool CScriptMission08ObjGostavSurvives::Run()
{
    CObjective* pObjective = GetObjective(Mission08::OBJECTIVE_GOSTAV);
    if (!pObjective)
        return false;
    CForm* pGostav = FindForm(HUMAN_PLAYER, Mission08::GOSTAV);
    if (!pGostav)
    {
        ScriptLog("Can't get Gostav form, script aborted");
        return false;
    }
    AArray<D3DXVECTOR2> aMarker;
    aMarker.Add(D3DXVECTOR2(pGostav->GetPosition().x, pGostav->GetPosition().y));
    pObjective->SetMarkers(aMarker);
    const bool bAttacked = pGostav->HasProperty(CForm::FLAG_MISSILE_ATTACKED) || pGostav->HasProperty(MELEE_MARKER);
    // One warning per attack: if he is attacked in runs 1 to 3, only run 1 warns. Run 4, with no
    // attack, clears the flag, and an attack in run 5 warns again.
    if (!m_bWarned && bAttacked)
    {
        ShowMessage(TEXT_KNIGHT_ATTACKED);
        m_bWarned = true;
    }
    else if (m_bWarned && !bAttacked)
        m_bWarned = false;
    if (!pGostav->IsDead())
        return true;
    ShowMessage(TEXT_KNIGHT_LOST);
    ScriptLog("Gostav survives objective failed");
    pObjective->SetState(CObjective::STATE_FAILED);
    return false;
}

void CScriptMission08ObjGostavSurvives::Serialize(CSLBuffer& buffer)
{
    // An older save lacks the flag, which then keeps its current value.
    if (HasField(buffer, Mission08::VERSION_OWN_FLAGS))
        SerializeBool(buffer, m_bWarned);
}
