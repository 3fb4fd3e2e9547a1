/*
 * Joins the leader's forms into one army on the first Run, then watches for a missile attack or a
 * human force within SIGHT. Either one widens the forms' engage radius and finishes the script.
 * The army link is the only state and is saved, so a loaded game does not build the army twice.
 */
#include "system/scripting/scripts/mission05/Mission05LeaderArmy.h"

#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
constexpr float SIGHT = 1000.0f;
} // namespace

bool CScriptMission05LeaderArmy::Run()
{
    // The army was made once and an order has deleted it since: it is not made again.
    if (m_pArmy.IsLost())
    {
        ScriptLog("Leader army lost, script aborted");
        return false;
    }
    // A lost army has already returned above, so an empty link here means that none was ever made.
    if (!m_pArmy)
    {
        m_pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), Mission05::LEADER_FORM, Mission05::LEADER_ARMY_COUNT);
        if (!m_pArmy)
        {
            ScriptLog("Create leader army failed");
            return false;
        }
    }
    // One alarm is enough: after the radius is set, nothing is left to watch and Run returns
    // false.
    if (m_pArmy->IsAnyFormMissileAttacked() || IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pArmy, SIGHT, false, false))
    {
        m_pArmy->SetFormsEngageRadius(Mission05::WIDE_ENGAGE_RADIUS);
        return false;
    }
    return true;
}

void CScriptMission05LeaderArmy::Serialize(CSLBuffer& buffer)
{
    SerializeArmy(buffer, m_pArmy);
}
