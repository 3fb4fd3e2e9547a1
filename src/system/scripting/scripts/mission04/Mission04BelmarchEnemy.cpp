/*
 * Brings on the detachment that fights Belmarch, at the same clock time as he appears. It
 * publishes its army in a global that his script waits for, and waits in turn for his form before
 * attacking, so it doesn't matter which of the two runs first. The fight ends with the detachment
 * dead or handed to the computer's AI.
 */
#include "system/scripting/scripts/mission04/Mission04BelmarchEnemy.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"

using namespace MissionScript;

namespace
{
// These numbers go into saves. They are separate from the phases of Belmarch's script, where 3
// means leaving and not done.
enum : DWORD
{
    PHASE_WAITING = 0,
    PHASE_ATTACK = 1,
    PHASE_FIGHTING = 2,
    PHASE_DONE = 3,
};
constexpr DWORD APPEARS_MS = 600000;
constexpr int SOLDIERS = 36;
constexpr unsigned ARMY_FIGHTING = 3;
const VECTOR STARTS[] = {{2794.0f, -6742.0f, 0.0f}, {2206.0f, -7019.0f, 0.0f}};
} // namespace

bool CScriptMission04BelmarchEnemy::Run()
{
    switch (m_nPhase)
    {
    case PHASE_WAITING:
        return RunWaiting();
    case PHASE_ATTACK:
        RunAttack();
        return true;
    case PHASE_FIGHTING:
        return RunFighting();
    default:
        return true;
    }
}

bool CScriptMission04BelmarchEnemy::RunWaiting()
{
    if (GetGameTime() <= APPEARS_MS)
        return true;
    if (!CreateEnemyArmy())
        return false;
    ScriptLog("Belmarch' enemy appeared");
    m_nPhase = PHASE_ATTACK;
    return true;
}

void CScriptMission04BelmarchEnemy::RunAttack()
{
    // His script creates his form and any escort army within one Run, so once the form is seen the
    // choice between army and lone form below is settled.
    if (!gpMission04BelmarchForm)
        return;
    ScriptLog("Belmarch' enemy attacks Belmarch");
    if (gpMission04BelmarchArmy)
        ArmyAttackArmy(gpMission04BelmarchEnemyArmy, gpMission04BelmarchArmy);
    else
        ArmyAttackForm(gpMission04BelmarchEnemyArmy, gpMission04BelmarchForm);
    m_nPhase = PHASE_FIGHTING;
}

bool CScriptMission04BelmarchEnemy::RunFighting()
{
    CArmy* pArmy = gpMission04BelmarchEnemyArmy;
    // A null army is treated as a dead one, so the code below can use the pointer.
    if (!pArmy || pArmy->AreAllFormsDead())
    {
        ScriptLog("Belmarch' enemy is dead");
        m_nPhase = PHASE_DONE;
        return false;
    }
    // Only Belmarch's own death is asked for. Escorts of his that live on delay the handover just
    // as long as the army's state is fighting.
    if ((gpMission04BelmarchForm && !gpMission04BelmarchForm->IsDead()) || pArmy->GetState() == ARMY_FIGHTING)
        return true;
    ScriptLog("Belmarch' enemy is victorious and is given to AI");
    GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), pArmy);
    m_nPhase = PHASE_DONE;
    return false;
}

bool CScriptMission04BelmarchEnemy::CreateEnemyArmy()
{
    AArray<CForm*> aForms;
    for (const VECTOR& vStart : STARTS)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission04::SELJUK_SWORDSMEN);
        form.nSoldiers = SOLDIERS;
        form.vStart = vStart;
        // A form that can't be placed is skipped, so the army may consist of one form.
        if (CForm* pForm = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, nullptr))
            aForms.Add(pForm);
    }
    gpMission04BelmarchEnemyArmy = CreateArmy(aForms);
    RebuildFormFlags();
    return gpMission04BelmarchEnemyArmy != nullptr;
}

void CScriptMission04BelmarchEnemy::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
}
