/*
 * Keeps groups of the computer's forms waiting as armies until the human owns the tower, then
 * sends those still waiting against it. The first step builds the armies; each step hands
 * disturbed ones to the AI and only then looks at the tower's owner. An army leaves the waiting
 * list when it goes to the AI, so none is given over twice. The launch ends the script, even if
 * the list is empty by then.
 */
#include "system/scripting/scripts/scenario2/Scenario2Attackers.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/scenario2/Scenario2Win.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

bool CScriptScenario2Attackers::Run()
{
    if (!m_bInitialised && !CreateWaitingArmies())
        return false;
    ReleaseDisturbedArmies();
    const CVictoryLocationBase* pTower = GetVictoryLocation(CScriptScenario2Win::TOWER);
    if (!pTower)
    {
        ScriptLog("Can't get trigger VL, script aborted");
        return false;
    }
    if (!pTower->GetOwner() || pTower->GetOwner() != GetPlayer(HUMAN_PLAYER))
        return true;
    return LaunchAttack();
}

bool CScriptScenario2Attackers::CreateWaitingArmies()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = FIRST_ATTACKER; i <= LAST_ATTACKER; ++i)
    {
        CForm* pForm = pComputer ? pComputer->GetForm(i) : nullptr;
        if (!pForm)
        {
            ScriptLog("Illagel attacker formindex");
            return false;
        }
        aForms.Add(pForm);
    }
    AArray<CSeregTest> aGroups;
    CSeregTest::BuildList(aGroups, aForms, gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG));
    for (const CSeregTest& group : aGroups)
    {
        // Unlike the defenders of scenario 0, a group of one form becomes an army too, since the
        // waiting list holds only armies.
        CArmy* pArmy = CreateArmy(group.GetForms());
        if (!pArmy)
        {
            ScriptLog("Army creation failed, script aborted");
            return false;
        }
        const CVictoryLocationBase* pTower = GetVictoryLocation(CScriptScenario2Win::TOWER);
        if (!pTower)
        {
            ScriptLog("Can't get trigger VL, script aborted");
            return false;
        }
        ArmyRearrange(pArmy, GetLocationPosition(pTower));
        m_aWaiting.Add(pArmy);
    }
    m_bInitialised = true;
    return true;
}

void CScriptScenario2Attackers::ReleaseDisturbedArmies()
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // The index moves on only past an army that stays, as RemoveAt brings the next one to the same
    // place.
    for (int i = 0; i < m_aWaiting.GetCount();)
    {
        CArmy* pArmy = m_aWaiting[i];
        if (pArmy && !pArmy->IsAnyFormMissileAttacked() && !IsEnemyNearArmy(pHuman, pArmy, ALARM_RANGE, false, false))
        {
            ++i;
            continue;
        }
        // An army an order deleted is no longer waiting either.
        if (pArmy)
            HandArmyToAI(m_aWaiting[i]);
        m_aWaiting.RemoveAt(i);
    }
}

bool CScriptScenario2Attackers::LaunchAttack()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Can.t get AI, script aborted");
        return false;
    }
    // ReleaseDisturbedArmies has dropped the links to deleted armies earlier in the same step, so
    // it must keep running before this loop.
    for (CArmyLink& army : m_aWaiting)
    {
        const int nId = HandArmyToAI(army);
        pAI->ForceAttackVL(nId, CScriptScenario2Win::TOWER);
        pAI->ForceBeBrave(nId);
    }
    m_aWaiting.RemoveAll();
    ScriptLog("Attack commenced");
    return false;
}

void CScriptScenario2Attackers::Serialize(CSLBuffer& buffer)
{
    // Keeps a loaded script from building the armies again out of forms that may have gone to the
    // AI.
    SerializeBool(buffer, m_bInitialised);
    SerializeArmies(buffer, m_aWaiting);
    for (int i = m_aWaiting.GetCount() - 1; i >= 0; --i)
        if (!m_aWaiting[i])
            m_aWaiting.RemoveAt(i);
}
