/*
 * Runs a small state machine, one step per Run: random attacks and the attacking state alternate
 * until the delegation departs, then the ambush state leads to attacking or done. The crossing and
 * departure counters are shared globals that are only read here, while the attack counter belongs
 * to this script and times both the gap between random attacks and the delay of the warning text.
 * Run looks up the delegation before anything else, so the state methods use it without a check of
 * their own. The result is false when the delegation is missing, the work is done or a step fails.
 */
#include "system/scripting/scripts/mission02/Mission02PapalDelegationAttackers.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"

#include <iterator>

using namespace MissionScript;

namespace
{
// The two start places of each random attack.
const VECTOR ATTACK_PLACES[][2] = {
    {VECTOR(-4330.0f, -2786.0f, 0.0f), VECTOR(-4784.0f, -2661.0f, 0.0f)},
    {VECTOR(-7482.0f, 3832.0f, 0.0f), VECTOR(-7577.0f, 4218.0f, 0.0f)},
    {VECTOR(-7498.0f, 1260.0f, 0.0f), VECTOR(-7499.0f, 941.0f, 0.0f)},
    {VECTOR(-6619.0f, -1308.0f, 0.0f), VECTOR(-6383.0f, -1469.0f, 0.0f)},
    {VECTOR(-5104.0f, -2747.0f, 0.0f), VECTOR(-4837.0f, -2896.0f, 0.0f)}};
const VECTOR AMBUSH_POINT(4500.0f, -6100.0f, 0.0f);
constexpr float ROUSE_RANGE = 800.0f;
constexpr int ROUSED_ENGAGE_RADIUS = 3500;
constexpr float AMBUSH_RANGE = 1000.0f;
constexpr DWORD FIRST_ATTACK_MS = 90000;
constexpr DWORD NEXT_ATTACK_MS = 420000;
constexpr DWORD ATTACK_WARNING_MS = 20000;
constexpr int FEWEST_ATTACKERS = 24;
constexpr int MOST_ATTACKERS = 48;
constexpr int TEXT_THE_RETINUE_IS_ATTACKED = 3037;

// Looks the form up anew on each call and keeps no pointer, so a missing player or form shows as
// null at once.
CForm* GetDelegation()
{
    CPlayer* pPlayer = GetPlayer(Mission02::DELEGATION_PLAYER);
    return pPlayer ? pPlayer->GetForm(0) : nullptr;
}

// Draws from the simulation's random stream; each draw reports this helper's file and line, not
// the caller's.
int Draw(int a, int b)
{
    return CRandomGenerator::GetInstance().RandRange(RANDOM_SIMULATION, a, b, __FILE__, __LINE__);
}
} // namespace

CScriptMission02PapalDelegationAttackers::CScriptMission02PapalDelegationAttackers() : m_nAttackCounter(NO_COUNTER)
{
}

CScriptMission02PapalDelegationAttackers::~CScriptMission02PapalDelegationAttackers()
{
    // The counter is kept outside this object under its id, so it has to be given up here. The id
    // is still NO_COUNTER if no random attack ever came.
    RemoveCounter(m_nAttackCounter);
}

// Makes two passes over the group: the first stops at the first form with a human near it, the
// second widens the engage radius of every form still found, so that one sighting wakes the whole
// group. The flag is set here and never cleared.
void CScriptMission02PapalDelegationAttackers::RouseTheAmbush()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    if (!pComputer)
        return;
    bool bNear = false;
    for (int i = Mission02::AMBUSH_FIRST; i < Mission02::AMBUSH_FIRST + Mission02::AMBUSH_COUNT && !bNear; ++i)
        if (const CForm* pForm = pComputer->GetForm(i))
            bNear = IsEnemyNearForm(pHuman, pForm, ROUSE_RANGE, false, false);
    if (!bNear)
        return;
    for (int i = Mission02::AMBUSH_FIRST; i < Mission02::AMBUSH_FIRST + Mission02::AMBUSH_COUNT; ++i)
        if (CForm* pForm = pComputer->GetForm(i))
            pForm->SetEngageRadius(ROUSED_ENGAGE_RADIUS);
    m_bRoused = true;
}

bool CScriptMission02PapalDelegationAttackers::Run()
{
    if (!GetDelegation())
        return false;
    // Comes before the switch so that RunAmbush already knows of a group roused in this same run.
    RouseTheAmbush();
    switch (m_nState)
    {
    case STATE_RANDOM_ATTACKS:
        return RunRandomAttacks();
    case STATE_AMBUSH:
        return RunAmbush();
    case STATE_ATTACKING:
        return RunAttacking();
    default:
        return false;
    }
}

// Draws one pair of places and puts a form at each, with a separately drawn strength. A form that
// can't be placed is left out, and the army is made from what remains.
CArmy* CScriptMission02PapalDelegationAttackers::CreateAttackArmy()
{
    const int nPlaces = static_cast<int>(std::size(ATTACK_PLACES));
    const VECTOR* pPair = ATTACK_PLACES[Draw(0, nPlaces)];
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = 0; i < 2; ++i)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission02::ATTACKER_UNIT_TYPE);
        form.vStart = pPair[i];
        form.nSoldiers = Draw(FEWEST_ATTACKERS, MOST_ATTACKERS);
        if (CForm* pForm = PlaceForm(pComputer, form, ""))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    return CreateArmy(aForms);
}

bool CScriptMission02PapalDelegationAttackers::RunRandomAttacks()
{
    // Tested first, so a departure ends the random attacks even when the next one is already due.
    if (giMission02DepartureCounter != NO_COUNTER)
    {
        m_nState = STATE_AMBUSH;
        return true;
    }
    if (giMission02CrossingCounter == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    // NO_COUNTER means that no random attack has come yet, so the first is timed from the arrival
    // at the crossing: at 90000 ms it still waits, at 90001 ms it starts. Later ones are timed
    // from the attack before.
    if (m_nAttackCounter == NO_COUNTER)
    {
        if (!QueryCounter(giMission02CrossingCounter, nElapsed))
            return false;
        if (nElapsed <= FIRST_ATTACK_MS)
            return true;
        m_nAttackCounter = StartCounter();
    }
    else
    {
        if (!QueryCounter(m_nAttackCounter, nElapsed))
            return false;
        if (nElapsed <= NEXT_ATTACK_MS)
            return true;
        // Uses the same counter again, so the script has one id to save and to remove.
        gpCore->GetTimeLog()->Reset(m_nAttackCounter);
    }
    ScriptLog("Random attack on papal delegation");
    CArmy* pArmy = CreateAttackArmy();
    if (!pArmy)
        return false;
    pArmy->SetFormsFlag4(true);
    ArmyAttackForm(pArmy, GetDelegation());
    m_nState = STATE_ATTACKING;
    return true;
}

bool CScriptMission02PapalDelegationAttackers::RunAmbush()
{
    // Roused forms already fight with the wider engage radius, so no army is made of them and the
    // script ends.
    if (m_bRoused)
    {
        m_nState = STATE_DONE;
        return false;
    }
    CForm* pDelegation = GetDelegation();
    if (!IsFormNearPoint(pDelegation, AMBUSH_POINT, AMBUSH_RANGE))
        return true;
    CArmy* pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), Mission02::AMBUSH_FIRST, Mission02::AMBUSH_COUNT);
    ScriptLog("Second attack on papal delegation");
    ArmyAttackForm(pArmy, pDelegation);
    m_nState = STATE_ATTACKING;
    return true;
}

// Waits after an attack before showing the message, on the same counter that times the next
// attack. With an attack at 0 ms, the text comes in the first run past 20000 ms, and the next
// attack is due past 420000 ms, not 440000.
bool CScriptMission02PapalDelegationAttackers::RunAttacking()
{
    if (m_nAttackCounter == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nAttackCounter, nElapsed))
        return false;
    if (nElapsed <= ATTACK_WARNING_MS)
        return true;
    ShowMessage(TEXT_THE_RETINUE_IS_ATTACKED);
    // The departure decides what follows: without it there are more random attacks, after it the
    // script is done.
    if (giMission02DepartureCounter == NO_COUNTER)
    {
        m_nState = STATE_RANDOM_ATTACKS;
        return true;
    }
    m_nState = STATE_DONE;
    return false;
}

void CScriptMission02PapalDelegationAttackers::Serialize(CSLBuffer& buffer)
{
    if (!GetPlayer(COMPUTER_PLAYER))
        throw __LINE__;
    // The state goes through a DWORD and back because SerializeULong works on a DWORD variable;
    // copying it back lets the same code load and save. The order of the fields is the save
    // format.
    DWORD nState = static_cast<DWORD>(m_nState);
    SerializeULong(buffer, nState);
    m_nState = static_cast<int>(nState);
    SerializeULong(buffer, m_nAttackCounter);
    // Saves from before this field leave the flag at its initial false.
    if (HasField(buffer, VERSION_ROUSED))
        SerializeBool(buffer, m_bRoused);
}
