/*
 * Holds a ready-placed army back until something rouses it, then hands it to the AI and ends. The
 * army is made on the first run that finds none, and the triggers are tested in that same run.
 * After the hand-over this script gives no more orders, so the AI has the army to itself.
 */
#include "system/scripting/scripts/mission08/Mission08MainArmy.h"

#include "platform/mfc/String.h"
#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"

using namespace MissionScript;

namespace
{
constexpr int ARMY_FIRST = 13;
constexpr int ARMY_COUNT = 8;
constexpr float CONTACT_RANGE = 1500.0f;
} // namespace

bool CScriptMission08MainArmy::Run()
{
    // The army was made once and an order has deleted it since: it is not made again.
    if (m_pArmy.IsLost())
    {
        ScriptLog("Main army lost, script aborted");
        return false;
    }
    if (!m_pArmy)
    {
        m_pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), ARMY_FIRST, ARMY_COUNT);
        if (!m_pArmy)
        {
            ScriptLog("Army creation failed, script aborted");
            return false;
        }
    }
    // The army waits only while all three triggers are absent; any one of them is enough. The
    // alarm flag comes first, which spares the search for enemies once it is set.
    if (!gbMission08GlobalAlarm && !m_pArmy->IsAnyFormMissileAttacked() &&
        !IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pArmy, CONTACT_RANGE, false, false))
        return true;
    ScriptLog("Add main army to AI");
    GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), m_pArmy);
    // Set only after the hand-over, so whoever reads the flag can count on it having been made.
    gbMission08MainArmyGivenToAI = true;
    return false;
}

void CScriptMission08MainArmy::Serialize(CSLBuffer& buffer)
{
    // Its army is the computer's: a battle without that player cannot hold it.
    if (!GetPlayer(COMPUTER_PLAYER))
    {
        CString sError;
        sError.Format("System/Scripting/Scripts/Mission08/Mission08MainArmy.cpp(%d): no computer player", __LINE__);
        throw sError;
    }
    SerializeArmy(buffer, m_pArmy);
}
