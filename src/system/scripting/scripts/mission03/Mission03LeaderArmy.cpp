/*
 * Gathers the leader's guard forms into one army on the first step, then watches for raiders on
 * each later one. The shared alarm flag is tested ahead of the phase and sends the army to the
 * camp's AI at once. Raiders who shoot or come near without an alarm only change the army's engage
 * radius, and the script ends there.
 */
#include "system/scripting/scripts/mission03/Mission03LeaderArmy.h"

#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

using namespace MissionScript;

namespace
{
enum : DWORD
{
    PHASE_FORMING = 0,
    PHASE_GUARDING = 1,
    PHASE_HANDED_OVER = 2,
};
constexpr float GUARD_SIGHT = 1200.0f;
} // namespace

bool CScriptMission03LeaderArmy::Run()
{
    if (gbMission03GlobalAlarm)
    {
        HandOverToAI();
        return false;
    }
    switch (m_nPhase)
    {
    case PHASE_FORMING:
        m_pArmy = CreateArmyFromForms(GetPlayer(Mission03::CAMP_PLAYER), Mission03::LEADER_GUARD_FIRST,
                                      Mission03::LEADER_GUARD_COUNT);
        if (!m_pArmy)
            return false;
        m_nPhase = PHASE_GUARDING;
        return true;
    case PHASE_GUARDING:
        // The army is not owned here and may be gone since the last step, so the link is tested
        // before each use.
        if (!m_pArmy)
        {
            ScriptLog("Leader army lost, script aborted");
            return false;
        }
        if (m_pArmy->IsAnyFormMissileAttacked() ||
            IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pArmy, GUARD_SIGHT, true, false))
        {
            ScriptLog("Leader army attacks( AAR )");
            m_pArmy->SetFormsEngageRadius(Mission03::ALARM_ENGAGE_RADIUS);
            return false;
        }
        return true;
    default:
        return true;
    }
}

void CScriptMission03LeaderArmy::HandOverToAI()
{
    CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    // The alarm can come before the forming phase has run, so the army may have to be built here
    // first.
    if (!m_pArmy)
        m_pArmy = CreateArmyFromForms(pCamp, Mission03::LEADER_GUARD_FIRST, Mission03::LEADER_GUARD_COUNT);
    ScriptLog("Leader army added to AI");
    GiveArmyToAI(pCamp, m_pArmy);
    m_nPhase = PHASE_HANDED_OVER;
}

void CScriptMission03LeaderArmy::Serialize(CSLBuffer& buffer)
{
    try
    {
        if (!GetPlayer(Mission03::CAMP_PLAYER))
            throw ERROR_NO_CAMP;
        // The phase and the army must both be read before the check below can compare them.
        SerializeULong(buffer, m_nPhase);
        SerializeArmy(buffer, m_pArmy);
        // Guarding is watching the army: a save that has it guard without one is broken.
        if (!buffer.IsStoring() && (m_nPhase > PHASE_HANDED_OVER || (m_nPhase == PHASE_GUARDING && !m_pArmy)))
            throw __LINE__;
        // Written as 0, and read only to be dropped: it keeps the stream position right for saves
        // that have the field.
        DWORD nReserved = 0;
        if (HasField(buffer, VERSION_RESERVED))
            SerializeULong(buffer, nReserved);
    }
    catch (int nCode)
    {
        Mission03::ThrowAsText("CScriptMission03LeaderArmy", nCode);
    }
}
