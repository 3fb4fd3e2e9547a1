/*
 * Handles the guards first and the trebuchet second in each run. The order matters: if the guard
 * army is lost or cannot be made, the script ends there and the trebuchet gets no more fire orders
 * from it. The guards' alarm is a one-way switch, while the trebuchet's target is chosen afresh on
 * each run that lets it fire. Only the army link and the alarm switch are saved.
 */
#include "system/scripting/scripts/mission08/Mission08Catapult.h"

#include "platform/mfc/String.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"

using namespace MissionScript;

namespace
{
constexpr int GUARD_FIRST = 11;
constexpr int GUARD_COUNT = 2;
constexpr int HOLD_FIRE_MARKER = 9;
} // namespace

bool CScriptMission08Catapult::Run()
{
    // The army was made once and an order has deleted it since: it is not made again.
    if (m_pGuardArmy.IsLost())
    {
        ScriptLog("Catapult guard army lost, script aborted");
        return false;
    }
    if (!m_pGuardArmy)
    {
        m_pGuardArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), GUARD_FIRST, GUARD_COUNT);
        if (!m_pGuardArmy)
        {
            ScriptLog("Can't create catapult guards army, script aborted");
            return false;
        }
    }
    // The switch is tested first, so once the guards are awake the search for enemies is skipped
    // and their radius is not set again.
    if (!m_bGuardsAlarmed && (m_pGuardArmy->IsAnyFormMissileAttacked() ||
                              IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pGuardArmy, Mission08::ALERT_RANGE, false, false)))
    {
        m_pGuardArmy->SetFormsEngageRadius(Mission08::ALERT_ENGAGE_RADIUS);
        m_bGuardsAlarmed = true;
    }
    CForm* pCatapult = FindForm(COMPUTER_PLAYER, Mission08::CATAPULT);
    if (!pCatapult)
    {
        ScriptLog("Can't get catapult form, script aborted");
        return false;
    }
    // The trebuchet's death is the normal end, so it is not logged.
    if (pCatapult->IsDead())
        return false;
    // The marker only holds fire for this run; returning true keeps the script alive to look
    // again.
    if (pCatapult->HasProperty(HOLD_FIRE_MARKER))
        return true;
    AArray<CForm*> aTargets;
    CollectEnemiesInRange(pCatapult, GetPlayer(HUMAN_PLAYER), aTargets);
    if (aTargets.GetCount() > 0)
    {
        // The result is used as an index, so this relies on the upper end being left out: three
        // targets must give 0, 1 or 2. The count test above keeps an empty list from being
        // indexed.
        const int nPick = CRandomGenerator::GetInstance().RandRange(RANDOM_SIMULATION, 0, aTargets.GetCount(), __FILE__,
                                                                    __LINE__);
        FormAttackForm(pCatapult, aTargets[nPick]);
        ScriptLog("Catapult is shooting at form %d", aTargets[nPick]->GetIndex());
    }
    return true;
}

void CScriptMission08Catapult::Serialize(CSLBuffer& buffer)
{
    // Its guards are the computer's: a battle without that player cannot hold them.
    if (!GetPlayer(COMPUTER_PLAYER))
    {
        CString sError;
        sError.Format("System/Scripting/Scripts/Mission08/Mission08Catapult.cpp(%d): no computer player", __LINE__);
        // Thrown before any field is handled, so no half-done record of this script is left
        // behind.
        throw sError;
    }
    SerializeArmy(buffer, m_pGuardArmy);
    SerializeBool(buffer, m_bGuardsAlarmed);
}
