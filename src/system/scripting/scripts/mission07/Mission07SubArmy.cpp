/*
 * Drives one detachment through its phases: waiting for the clock, marching, finished. Run creates
 * the army once the time has come and hands over to RunMarching in the same run. The road is a
 * list used up from the front, one point per order, so what is left of it is also the army's
 * progress. Phase, remaining road and army are saved together because each makes sense only with
 * the other two.
 */
#include "system/scripting/scripts/mission07/Mission07SubArmy.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

using namespace MissionScript;

namespace
{
constexpr DWORD APPEAR_MS = 900000;
constexpr float ATTACK_RANGE = 3000.0f;
constexpr int SOLDIERS = 24;
constexpr int FORMATION = 1;
constexpr unsigned ARMY_NO_ORDER = 0;
// Each start point gets one form of 24 soldiers, so both together bring 48.
const VECTOR STARTS[] = {VECTOR(7286.0f, 6059.0f, 0.0f), VECTOR(7086.0f, 5859.0f, 0.0f)};
const VECTOR ROAD[] = {VECTOR(5353.0f, 5808.0f, 0.0f), VECTOR(3808.0f, 3848.0f, 0.0f), VECTOR(3277.0f, 1412.0f, 0.0f),
                       VECTOR(3840.0f, -623.0f, 0.0f), VECTOR(5318.0f, -2498.0f, 0.0f), VECTOR(5971.0f, -4849.0f, 0.0f)};
} // namespace

CScriptMission07SubArmy::CScriptMission07SubArmy()
{
    for (const VECTOR& vPoint : ROAD)
        m_aRoad.Add(vPoint);
}

bool CScriptMission07SubArmy::Run()
{
    if (m_nPhase == PHASE_WAITING)
    {
        // The test is strict: at exactly 900000 ms the script still waits.
        if (GetGameTime() <= APPEAR_MS)
            return true;
        m_pArmy = CreateDetachment();
        if (!m_pArmy)
        {
            ScriptLog("Subsereg init failed, script aborted");
            return false;
        }
        m_nPhase = PHASE_MARCHING;
    }
    return m_nPhase != PHASE_MARCHING || RunMarching();
}

bool CScriptMission07SubArmy::RunMarching()
{
    CForm* pCorwyn = FindForm(HUMAN_PLAYER, Mission07::CORWYN);
    // Without Corwyn or the army the script idles instead of ending, and no road point is used up.
    if (!pCorwyn || !m_pArmy)
        return true;
    // Reach is tested before the road, so the army breaks off a march under way to attack him.
    if (IsArmyNearPoint(m_pArmy, pCorwyn->GetPosition(), ATTACK_RANGE))
    {
        ArmyAttackForm(m_pArmy, pCorwyn);
        ScriptLog("Corwyn is near to subarmy, let's attack it");
        m_nPhase = PHASE_FINISHED;
        return false;
    }
    // A new point is given out only when the last order has run out; otherwise the march would be
    // cut short on every run.
    if (m_pArmy->GetState() != ARMY_NO_ORDER)
        return true;
    if (m_aRoad.GetCount() > 0)
    {
        ArmyMoveTo(m_pArmy, m_aRoad[0], true, true);
        m_aRoad.RemoveAt(0);
    }
    else
        ScriptLog("SubArmy reached last waypoint and is waiting for Corwyn");
    return true;
}

CArmy* CScriptMission07SubArmy::CreateDetachment()
{
    AArray<CForm*> aForms;
    for (const VECTOR& vStart : STARTS)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(Mission07::UNIT_SELJUK_HORSEMEN));
        form.vStart = vStart;
        form.nSoldiers = SOLDIERS;
        form.nFormation = FORMATION;
        // A form that could not be placed is left out, so the army may be made from fewer forms
        // than there are start points.
        if (CForm* pForm = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, Mission07::SUB_ARMY))
            aForms.Add(pForm);
    }
    CArmy* pArmy = CreateArmy(aForms);
    RebuildFormFlags();
    return pArmy;
}

void CScriptMission07SubArmy::Serialize(CSLBuffer& buffer)
{
    // No version test guards these fields, so changing their order or number would break existing
    // saves.
    SerializeULong(buffer, m_nPhase);
    SerializeVectors(buffer, m_aRoad);
    SerializeArmy(buffer, m_pArmy);
}
