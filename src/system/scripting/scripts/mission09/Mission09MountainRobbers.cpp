/*
 * Holds a group of computer forms as one army until something rouses it, then raises their engage
 * radius and ends. Either the flag set by the Fatamid script rouses it, which also sends it
 * towards that army, or a missile attack or human forms close by. Both ways meet at the same last
 * lines, so the rousing happens once.
 */
#include "system/scripting/scripts/mission09/Mission09MountainRobbers.h"

#include "platform/mfc/String.h"
#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission09/Mission09Values.h"

using namespace MissionScript;

namespace
{
constexpr int FIRST_FORM = 15;
constexpr int FORMS = 4;
constexpr float PROVOKE_RANGE = 1500.0f;
constexpr int ROUSED_ENGAGE_RADIUS = 3500;
} // namespace

bool CScriptMission09MountainRobbers::Run()
{
    // The army was made once and an order has deleted it since: it is not made again.
    if (m_pArmy.IsLost())
    {
        ScriptLog("Mountain robbers army lost, script aborted");
        return false;
    }
    if (!m_pArmy)
    {
        // With a first index of 15 and a count of 4, the army takes forms 15 to 18.
        m_pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), FIRST_FORM, FORMS);
        if (!m_pArmy)
        {
            ScriptLog("Army creation failed, script aborted");
            return false;
        }
    }
    if (gbMission09FatamidArmyFleeing)
    {
        if (!gpMission09FatamidArmy)
        {
            ScriptLog("Can't get fatamid army, script aborted");
            return false;
        }
        ScriptLog("AAR of mountain robbers increased and sent to the fatimid army");
        // The target is where the other army stands at this moment; the script ends in this step,
        // so it does not renew the order as that army moves on.
        ArmyMoveTo(m_pArmy, gpMission09FatamidArmy->GetPosition(), true, true);
    }
    else
    {
        if (!m_pArmy->IsAnyFormMissileAttacked() &&
            !IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pArmy, PROVOKE_RANGE, false, false))
            return true;
        ScriptLog("AAR of mountain robbers increased");
    }
    m_pArmy->SetFormsEngageRadius(ROUSED_ENGAGE_RADIUS);
    return false;
}

void CScriptMission09MountainRobbers::Serialize(CSLBuffer& buffer)
{
    // Without this field nothing is read, and an army pointer still empty makes Run build the army
    // on its next step.
    if (!HasField(buffer, VERSION_ARMY))
        return;
    // The army is the computer player's: a battle without one cannot hold it.
    if (!GetPlayer(COMPUTER_PLAYER))
    {
        CString sText;
        sText.Format("System/Scripting/Scripts/Mission09/Mission09MountainRobbers: %d", __LINE__);
        throw sText;
    }
    SerializeArmy(buffer, m_pArmy);
}
