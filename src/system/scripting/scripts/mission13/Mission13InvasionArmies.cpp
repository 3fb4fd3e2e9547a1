/*
 * Moves the computer's attack through the stages of m_nState, at most one per Run, each going on
 * to the next once its condition holds. The first two stages wait on game time, the later waves on
 * the strength ratio from the computer's AI, and the second and fourth waves' cut scenes on
 * counters started with those waves. Each later wave turns lists of start points into forms,
 * groups them into armies and hands these to the AI with a forced target. The wave senders also
 * set the shared mission values that the leader, refugee and win scripts wait on.
 */
#include "system/scripting/scripts/mission13/Mission13InvasionArmies.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission13/Mission13Names.h"
#include "system/scripting/scripts/mission13/Mission13Values.h"

#include <initializer_list>

using namespace MissionScript;

namespace
{
// The three times of the first attack are compared with game time. CUT_SCENE_DELAY_MS is instead
// compared with a counter that starts when its wave is sent.
constexpr DWORD FIRST_PART_1_MS = 60000;
constexpr DWORD FIRST_PART_2_MS = 120000;
constexpr DWORD FIRST_CUT_SCENE_MS = 65000;
constexpr DWORD CUT_SCENE_DELAY_MS = 5000;
// A wave is sent when the ratio is strictly below its value: at 0.1 the second wave still waits,
// at 0.09 it comes. The third value is looser, so if the ratio is still under 0.5 after the second
// cut scene, the third wave follows at the next step.
constexpr float SECOND_WAVE_RATIO = 0.1f;
constexpr float THIRD_WAVE_RATIO = 0.5f;
constexpr float FOURTH_WAVE_RATIO = 0.1f;
// Both the size of each part and the index where the second part begins: part 1 takes forms 0 to
// 3, part 2 forms 4 to 7.
constexpr int FIRST_ARMY_FORMS = 4;
constexpr int TEXT_FIRST_LINE_ARRIVED = 3097;
constexpr int TEXT_SECOND_GROUP_ARRIVED = 3106;
constexpr int TEXT_ENEMY_CROSSED_THE_MOUNTAINS = 3107;
constexpr int TEXT_LAST_PART_APPROACHES = 3108;
// The forms an invasion army is made of: horsemen against a form; against the pass archers at
// every third point and swordsmen at the others.
constexpr int RIDERS = 36;
constexpr int RIDER_TYPE = 0; // c_seljuk_light_horsemen
constexpr int FOOT = 48;
constexpr int ARCHER_TYPE = 53;    // c_fatamid_archers
constexpr int SWORDSMAN_TYPE = 38; // c_fatamid_swordsmen
constexpr int RIDER_FORMATION = 1;
constexpr int ARCHER_FORMATION = 8;
constexpr const char* BANNER = "fatamida";

AArray<VECTOR> Points(std::initializer_list<VECTOR> aPoints)
{
    AArray<VECTOR> aList;
    for (const VECTOR& vPoint : aPoints)
        aList.Add(vPoint);
    return aList;
}

// The two armies of five that come in the second and again in the fourth wave.
AArray<AArray<VECTOR>> TwoArmiesOfFive()
{
    AArray<AArray<VECTOR>> aWave;
    aWave.Add(Points({VECTOR(6007.0f, -6558.0f, 0.0f), VECTOR(6572.0f, -6445.0f, 0.0f),
                      VECTOR(6831.0f, -6138.0f, 0.0f), VECTOR(6282.0f, -6090.0f, 0.0f),
                      VECTOR(6621.0f, -5476.0f, 0.0f)}));
    aWave.Add(Points({VECTOR(-5754.0f, -6769.0f, 0.0f), VECTOR(-5704.0f, -6408.0f, 0.0f),
                      VECTOR(-5693.0f, -6524.0f, 0.0f), VECTOR(-6071.0f, -6291.0f, 0.0f),
                      VECTOR(-6204.0f, -6619.0f, 0.0f)}));
    return aWave;
}

// The order matters: SendThirdWave pairs list i with the human's form i for the first four lists
// and sends the last one against the pass.
AArray<AArray<VECTOR>> FiveArmiesOfTwo()
{
    AArray<AArray<VECTOR>> aWave;
    aWave.Add(Points({VECTOR(-6350.0f, 129.0f, 0.0f), VECTOR(-6318.0f, 484.0f, 0.0f)}));
    aWave.Add(Points({VECTOR(6524.0f, -500.0f, 0.0f), VECTOR(6685.0f, -177.0f, 0.0f)}));
    aWave.Add(Points({VECTOR(-6818.0f, 4684.0f, 0.0f), VECTOR(-6770.0f, 4717.0f, 0.0f)}));
    aWave.Add(Points({VECTOR(6039.0f, 3731.0f, 0.0f), VECTOR(6039.0f, 4103.0f, 0.0f)}));
    aWave.Add(Points({VECTOR(-7077.0f, -1502.0f, 0.0f), VECTOR(-7174.0f, -1103.0f, 0.0f)}));
    return aWave;
}

// The second and the fourth wave share cut scene 2 and differ only in the subtitle passed here.
void PlayCutScene(int nCutScene, int nSubtitle)
{
    SCameraScriptRequest request = MakeCutSceneRequest(Mission13::MISSION, nCutScene);
    AddSubtitle(request, 0, nSubtitle);
    PlayCameraScript(request);
}
} // namespace

// The start points are filled in here, but loading replaces them with the saved lists, so changing
// them in code does not alter a battle loaded from a save.
CScriptMission13InvasionArmies::CScriptMission13InvasionArmies()
    : m_nSecondCounter(NO_COUNTER), m_nFourthCounter(NO_COUNTER), m_aSecondWave(TwoArmiesOfFive()),
      m_aThirdWave(FiveArmiesOfTwo()), m_aFourthWave(TwoArmiesOfFive())
{
}

CScriptMission13InvasionArmies::~CScriptMission13InvasionArmies()
{
    RemoveCounter(m_nSecondCounter);
    RemoveCounter(m_nFourthCounter);
    RemoveCounter(giMission13ThirdAttackTimer);
}

bool CScriptMission13InvasionArmies::Run()
{
    // Checked at each step before any stage runs, because RunWave, SendFirstArmy and
    // CreateInvasionArmy use the AI pointer without testing it.
    if (!GetLevel0AI(COMPUTER_PLAYER))
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    switch (m_nState)
    {
    case STATE_FIRST_PART_1:
        return RunFirstPart(FIRST_PART_1_MS, "Commence first attack( part 1 )", 0);
    case STATE_FIRST_PART_2:
        return RunFirstPart(FIRST_PART_2_MS, "Commence first attack( part 2 )", FIRST_ARMY_FORMS);
    case STATE_FIRST_CUT_SCENE:
        if (GetGameTime() > FIRST_CUT_SCENE_MS)
        {
            PlayCutScene(1, TEXT_FIRST_LINE_ARRIVED);
            m_nState = STATE_SECOND_WAVE;
        }
        return true;
    case STATE_SECOND_WAVE:
        return RunWave(SECOND_WAVE_RATIO);
    case STATE_SECOND_CUT_SCENE:
        return RunCutScene(m_nSecondCounter, 2, TEXT_SECOND_GROUP_ARRIVED);
    case STATE_THIRD_WAVE:
        return RunWave(THIRD_WAVE_RATIO);
    case STATE_FOURTH_WAVE:
        return RunWave(FOURTH_WAVE_RATIO);
    case STATE_FOURTH_CUT_SCENE:
        return RunCutScene(m_nFourthCounter, 2, TEXT_LAST_PART_APPROACHES);
    // STATE_DONE lands here: the script has nothing more to send but stays in place, so its
    // counters are not removed until it is destroyed.
    default:
        return true;
    }
}

// Shared by both parts of the first attack. The state advances even if SendFirstArmy could not
// build its army, so a failed part is logged once and not tried again.
bool CScriptMission13InvasionArmies::RunFirstPart(DWORD nAfterMs, const char* pszLog, int nFirstForm)
{
    if (GetGameTime() <= nAfterMs)
        return true;
    ScriptLog("%s", pszLog);
    SendFirstArmy(nFirstForm);
    ++m_nState;
    return true;
}

// Serves three states and picks the sender by m_nState, so a new wave state needs its own branch
// here, or it would send the fourth wave.
bool CScriptMission13InvasionArmies::RunWave(float fBelowRatio)
{
    if (GetLevel0AI(COMPUTER_PLAYER)->GetStrengthRatio() >= fBelowRatio)
        return true;
    if (m_nState == STATE_SECOND_WAVE)
        SendSecondWave();
    else if (m_nState == STATE_THIRD_WAVE)
        SendThirdWave();
    else
        SendFourthWave();
    // Relies on the order of EState: 3 goes to the second cut scene, 5 straight to the fourth wave
    // as the third has no cut scene state, and 6 to the fourth cut scene.
    ++m_nState;
    return true;
}

bool CScriptMission13InvasionArmies::RunCutScene(DWORD nCounter, int nCutScene, int nSubtitle)
{
    DWORD nElapsed = 0;
    // The counter was started by the wave just sent. If it cannot be read the delay can never be
    // measured, so the script ends instead of waiting forever.
    if (!QueryCounter(nCounter, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    if (nElapsed > CUT_SCENE_DELAY_MS)
    {
        PlayCutScene(nCutScene, nSubtitle);
        ++m_nState;
    }
    return true;
}

void CScriptMission13InvasionArmies::SendSecondWave()
{
    ScriptLog("Commence second attack");
    for (int i = 0; i < m_aSecondWave.GetCount(); ++i)
        CreateInvasionArmy(m_aSecondWave[i], nullptr);
    RebuildFormFlags();
    RemoveCounter(m_nSecondCounter);
    m_nSecondCounter = StartCounter();
    // Lets the leader script bring its leader onto the field.
    gbMission13SecondAttackStarted = true;
}

void CScriptMission13InvasionArmies::SendThirdWave()
{
    ScriptLog("Commence third attack");
    const int nArmies = m_aThirdWave.GetCount();
    // Only the first four armies get a target. With five lists, i = 0 to 3 take the human's forms
    // 0 to 3, and i = 4 gets null and marches on the pass. If GetFormAt gives null for one of the
    // four, that army likewise comes on foot against the pass.
    for (int i = 0; i < nArmies; ++i)
        CreateInvasionArmy(m_aThirdWave[i], i < nArmies - 1 ? GetFormAt(HUMAN_PLAYER, i) : nullptr);
    RebuildFormFlags();
    RemoveCounter(giMission13ThirdAttackTimer);
    // The refugee script measures its own delay from this shared counter.
    giMission13ThirdAttackTimer = StartCounter();
    ShowMessage(TEXT_ENEMY_CROSSED_THE_MOUNTAINS);
}

void CScriptMission13InvasionArmies::SendFourthWave()
{
    ScriptLog("Commence fourth attack");
    for (int i = 0; i < m_aFourthWave.GetCount(); ++i)
        CreateInvasionArmy(m_aFourthWave[i], nullptr);
    // From here on the win script accepts the death of all the computer's forms as a victory.
    gbMission13FourthAttackStarted = true;
    RebuildFormFlags();
    RemoveCounter(m_nFourthCounter);
    m_nFourthCounter = StartCounter();
}

void CScriptMission13InvasionArmies::SendFirstArmy(int nFirstForm)
{
    CArmy* pArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), nFirstForm, FIRST_ARMY_FORMS);
    if (!pArmy)
    {
        ScriptLog("Can't create first army");
        return;
    }
    pArmy->SetFormsFlag4(true);
    const int nId = HandArmyToAI(pArmy);
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    pAI->ForceAttackVL(nId, 0);
    pAI->ForceBeBrave(nId);
}

// Places one form per point and joins them into one army. pTarget decides both the troops and the
// order: horsemen sent to the cell where the target stands now, not following it later, or foot
// sent against victory location 0.
void CScriptMission13InvasionArmies::CreateInvasionArmy(const AArray<VECTOR>& aPoints, CForm* pTarget)
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = 0; i < aPoints.GetCount(); ++i)
    {
        SPlacedForm form;
        form.vStart = aPoints[i];
        form.bHold = false;
        if (pTarget)
        {
            form.pTemplate = GetUnitTypeProperties(RIDER_TYPE);
            form.nSoldiers = RIDERS;
            form.nFormation = RIDER_FORMATION;
        }
        else
        {
            // For five points, i = 0 and 3 are archers and i = 1, 2 and 4 swordsmen, which makes
            // 96 archers and 144 swordsmen.
            const bool bArchers = i % 3 == 0;
            form.pTemplate = GetUnitTypeProperties(bArchers ? ARCHER_TYPE : SWORDSMAN_TYPE);
            form.nSoldiers = FOOT;
            form.nFormation = bArchers ? ARCHER_FORMATION : 0;
            form.pszBanner = BANNER;
        }
        // A form that could not be placed is left out, and the army is made from the others.
        if (CForm* pForm = PlaceForm(pComputer, form, ""))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    CArmy* pArmy = CreateArmy(aForms);
    if (!pArmy)
    {
        ScriptLog("Army creation failed");
        return;
    }
    const int nId = HandArmyToAI(pArmy);
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (pTarget)
    {
        MovementVertex* pCell =
            gpCore->GetBattleNet() ? gpCore->GetBattleNet()->GetCell(pTarget->GetPosition()) : nullptr;
        // The army already belongs to the AI at this point; without a cell it just gets no forced
        // target and no order to be brave.
        if (!pCell)
        {
            ScriptLog("Can't get tereppont");
            return;
        }
        pAI->ForceAttackPoint(nId, pCell);
    }
    else
        pAI->ForceAttackVL(nId, 0);
    pAI->ForceBeBrave(nId);
}

// Stores the number of lists and then each list; loading reads them back in the same order.
void CScriptMission13InvasionArmies::SerializeWave(CSLBuffer& buffer, AArray<AArray<VECTOR>>& aWave)
{
    int nCount = aWave.GetCount();
    SerializeInt(buffer, nCount);
    if (buffer.IsStoring())
    {
        for (int i = 0; i < nCount; ++i)
            SerializeVectors(buffer, aWave[i]);
        return;
    }
    // Every list holds at least its count: a count beyond the bytes left is forged.
    if (nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits() / 32)
        throw __LINE__;
    aWave.RemoveAll();
    for (int i = 0; i < nCount; ++i)
    {
        AArray<VECTOR> aPoints;
        SerializeVectors(buffer, aPoints);
        aWave.Add(aPoints);
    }
}

void CScriptMission13InvasionArmies::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nState);
    // The state is unsigned, so one upper bound is enough: 8 is accepted, 9 throws.
    if (m_nState > STATE_DONE)
        throw __LINE__;
    SerializeULong(buffer, m_nSecondCounter);
    SerializeULong(buffer, m_nFourthCounter);
    SerializeWave(buffer, m_aSecondWave);
    SerializeWave(buffer, m_aThirdWave);
    SerializeWave(buffer, m_aFourthWave);
}
