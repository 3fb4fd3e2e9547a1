/*
 * Sends the computer's forms into battle in stages, by clock and by the human's position. Run
 * fetches the AI and switches on m_nPhase; each stage turns a range of forms into an army, hands
 * it to the AI and gives it a target and the order to be brave. The first attack starts the
 * counter that times the second. If the human nears an approach point before that, the second wave
 * and the rest go at him together.
 */
#include "system/scripting/scripts/mission05/Mission05MainArmy.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
// Saved as numbers through m_nPhase, so existing values must not be renumbered.
enum : DWORD
{
    PHASE_FIRST_ATTACK = 0,
    PHASE_SECOND_ATTACK = 1,
    PHASE_REST = 2,
    PHASE_DONE = 3,
};
// 19 minutes on the game clock, whereas the 12 minutes below count from the first attack. If that
// comes at minute 10, the second is due after minute 22.
constexpr DWORD FIRST_ATTACK_MS = 1140000;
constexpr DWORD SECOND_ATTACK_AFTER_MS = 720000;
constexpr float NEAR_RANGE = 1500.0f;
constexpr int WAVE_COUNT = 4;
// With four forms to a wave, the second wave is forms 17 to 20 and the rest are 21 to 24. The
// ranges must stay adjacent, because the joint attack takes eight forms from 17 on.
constexpr int SECOND_WAVE_FIRST = 17;
constexpr int REST_FIRST = 21;
constexpr int TEXT_FIRST_ATTACK = 2631;
constexpr int TEXT_SECOND_ATTACK = 2632;
constexpr int SOUND_FIRST_ATTACK = 79;
constexpr int SOUND_SECOND_ATTACK = 80;
// Only the trigger for the first attack; the waves themselves are sent to CAMP_TARGET.
const VECTOR CAMP_WEST(-6261.0f, 1975.0f, 0.0f);
const int CAMP_TARGET[] = {-1898, 2080};

AArray<VECTOR> ApproachPoints()
{
    AArray<VECTOR> aPoints;
    aPoints.Add(VECTOR(229.0f, -2816.0f, 0.0f));
    aPoints.Add(VECTOR(316.0f, -1805.0f, 0.0f));
    aPoints.Add(VECTOR(-1080.0f, -7261.0f, 0.0f));
    return aPoints;
}

void ShowMessageWithSound(int nText, int nSound)
{
    if (gpCore)
        gpCore->ShowMessage(nText, gpConstArray->GetInt(BATTLE_COMMON_MESSAGE_SHOW_TIME_IN_MILLISEC), nSound);
}
} // namespace

bool CScriptMission05MainArmy::Run()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI");
        return false;
    }
    switch (m_nPhase)
    {
    case PHASE_FIRST_ATTACK:
        return RunFirstAttack(*pAI);
    case PHASE_SECOND_ATTACK:
        return RunSecondAttack(*pAI);
    case PHASE_REST:
        return RunRest(*pAI);
    default:
        return true;
    }
}

bool CScriptMission05MainArmy::RunFirstAttack(CLevel0AI& ai)
{
    // Waits only while both hold: the time is not past and the human is not near. Whichever
    // changes first starts the attack.
    if (GetGameTime() <= FIRST_ATTACK_MS && !IsPlayerNearPoint(GetPlayer(HUMAN_PLAYER), CAMP_WEST, NEAR_RANGE, false))
        return true;
    ScriptLog("Commance first attack on camp");
    ShowMessageWithSound(TEXT_FIRST_ATTACK, SOUND_FIRST_ATTACK);
    // RunSecondAttack reads this counter, so it has to be started before the phase moves on.
    giMission05FirstAttackTimer = StartCounter();
    if (!AttackTheCamp(ai, Mission05::MAIN_ARMY_FIRST, "Cannot create first army"))
        return false;
    m_nPhase = PHASE_SECOND_ATTACK;
    return true;
}

bool CScriptMission05MainArmy::RunSecondAttack(CLevel0AI& ai)
{
    DWORD nElapsed = 0;
    // Without the counter the second attack cannot be timed, so the script ends.
    if (!QueryCounter(giMission05FirstAttackTimer, nElapsed))
        return false;
    // Time is tested before nearness: once it is due, the second wave goes to the camp even if the
    // human is at an approach point, and he meets the rest on a later run.
    if (nElapsed > SECOND_ATTACK_AFTER_MS)
    {
        ScriptLog("Commance second attack on camp");
        ShowMessageWithSound(TEXT_SECOND_ATTACK, SOUND_SECOND_ATTACK);
        if (!AttackTheCamp(ai, SECOND_WAVE_FIRST, "Cannot create second army"))
            return false;
        m_nPhase = PHASE_REST;
        return true;
    }
    if (!IsPlayerNearAnyPoint(GetPlayer(HUMAN_PLAYER), ApproachPoints(), NEAR_RANGE, false))
        return true;
    // The second wave has not left yet, so it joins the rest: 2 * 4 forms, 17 to 24.
    if (AttackTheHuman(ai, SECOND_WAVE_FIRST, 2 * WAVE_COUNT, "Attack human player by rest army( enlarged )"))
        m_nPhase = PHASE_DONE;
    // Success or not, this was the last order; the phase alone tells which it was.
    return false;
}

bool CScriptMission05MainArmy::RunRest(CLevel0AI& ai)
{
    if (!IsPlayerNearAnyPoint(GetPlayer(HUMAN_PLAYER), ApproachPoints(), NEAR_RANGE, false))
        return true;
    if (AttackTheHuman(ai, REST_FIRST, WAVE_COUNT, "Attack human player by rest army"))
        m_nPhase = PHASE_DONE;
    return false;
}

bool CScriptMission05MainArmy::AttackTheCamp(CLevel0AI& ai, int nFirst, const char* pszNoArmy)
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    CArmy* pArmy = CreateArmyFromForms(pComputer, nFirst, WAVE_COUNT);
    if (!pArmy)
    {
        ScriptLog("%s", pszNoArmy);
        return false;
    }
    // The AI knows the army by this id, so it must be handed over before any order is given.
    const int nId = GiveArmyToAI(pComputer, pArmy);
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    MovementVertex* pCell = pNet ? pNet->GetCellAtInt(CAMP_TARGET[0], CAMP_TARGET[1]) : nullptr;
    if (!pCell)
    {
        ScriptLog("Could not get tereppont to attack");
        return false;
    }
    ai.ForceAttackPoint(nId, pCell);
    ai.ForceBeBrave(nId);
    return true;
}

// Logs pszLine before trying, so the line appears even if no army can be made; AttackTheCamp logs
// its text only on failure.
bool CScriptMission05MainArmy::AttackTheHuman(CLevel0AI& ai, int nFirst, int nCount, const char* pszLine)
{
    ScriptLog("%s", pszLine);
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    CArmy* pArmy = CreateArmyFromForms(pComputer, nFirst, nCount);
    if (!pArmy)
    {
        ScriptLog("Cannot create rest army");
        return false;
    }
    const int nId = GiveArmyToAI(pComputer, pArmy);
    ai.ForceAttackSereg1(nId);
    ai.ForceBeBrave(nId);
    return true;
}

void CScriptMission05MainArmy::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
}
