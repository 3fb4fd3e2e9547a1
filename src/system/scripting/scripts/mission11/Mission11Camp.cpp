/*
 * Builds the camp's army on the first Run, then watches it until it is provoked, raises the shared
 * camp flag and gives the army to the AI. A failed creation ends the script, as does the loss of
 * the army.
 */
#include "system/scripting/scripts/mission11/Mission11Camp.h"

#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Values.h"

using namespace MissionScript;

namespace
{
constexpr int FIRST_FORM = 5;
constexpr int FORMS = 4;
constexpr float PROVOKE_RANGE = 1000.0f;
} // namespace

bool CScriptMission11Camp::Run()
{
    // The army was made once and an order has deleted it since: it is not made again.
    if (m_pArmy.IsLost())
    {
        ScriptLog("Camp army lost, script aborted");
        return false;
    }
    // An empty link that is not lost means the army has yet to be made, so this step runs once.
    if (!m_pArmy)
    {
        m_pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), FIRST_FORM, FORMS);
        if (!m_pArmy)
        {
            ScriptLog("Camp Init failed");
            return false;
        }
    }
    if (!m_pArmy->IsAnyFormMissileAttacked() &&
        !IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pArmy, PROVOKE_RANGE, true, false))
        return true;
    ScriptLog("Camp attacked");
    gbMission11CampAttacked = true;
    GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), m_pArmy);
    return false;
}

void CScriptMission11Camp::Serialize(CSLBuffer& buffer)
{
    // In older saves the flag stands before the army, so it has to be read first to keep the
    // buffer in step.
    if (!HasField(buffer, VERSION_FLAG_IN_WIN))
        SerializeBool(buffer, gbMission11CampAttacked);
    SerializeArmy(buffer, m_pArmy);
}
