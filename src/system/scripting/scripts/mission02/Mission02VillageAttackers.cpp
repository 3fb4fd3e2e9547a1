/*
 * Binds the attackers into an army on the first Run, waits for the shared departure counter to
 * pass its limit, then sends the army to the village once and ends. The army is held through a
 * link between runs, so it is tested again before it is used.
 */
#include "system/scripting/scripts/mission02/Mission02VillageAttackers.h"

#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
// Compared with "less than", so 60000 ms still waits and 60001 ms attacks.
constexpr DWORD ATTACK_AFTER_MS = 60001;
} // namespace

bool CScriptMission02VillageAttackers::Run()
{
    if (m_nState == STATE_FORMING)
    {
        m_pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), Mission02::VILLAGE_ATTACKERS_FIRST,
                                      Mission02::VILLAGE_ATTACKERS_COUNT);
        if (!m_pArmy)
            return false;
        m_nState = STATE_WAITING;
        return true;
    }
    // Until the departure there is no counter to query, and a failed query would end the script.
    if (giMission02DepartureCounter == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(giMission02DepartureCounter, nElapsed))
        return false;
    if (nElapsed < ATTACK_AFTER_MS)
        return true;
    const CVictoryLocationBase* pVillage = GetVictoryLocation(Mission02::VILLAGE);
    // Either may have gone during the wait; without a target or an army the script ends with no
    // order given.
    if (!pVillage || !m_pArmy)
        return false;
    ScriptLog("Village attack started");
    VECTOR vVillage;
    pVillage->GetPosition(vVillage);
    m_pArmy->SetFormsFlag4(true);
    ArmyMoveTo(m_pArmy, vVillage, true, true);
    return false;
}

void CScriptMission02VillageAttackers::Serialize(CSLBuffer& buffer)
{
    if (!GetPlayer(COMPUTER_PLAYER))
        throw __LINE__;
    DWORD nState = static_cast<DWORD>(m_nState);
    SerializeULong(buffer, nState);
    m_nState = static_cast<int>(nState);
    // The army follows the state in the save, so the two calls must keep their order.
    SerializeArmy(buffer, m_pArmy);
}
