/*
 * Runs two one-shot ambushes by the computer player, each watched for separately. Run aborts
 * without a level 0 AI, then tries the first ambush and, in the same step, the second; neither
 * waits for the other. A return of false means abort, while true means go on, whether or not an
 * ambush was sent. The two sent flags are the only state and are saved, so a loaded game does not
 * repeat an ambush.
 */
#include "system/scripting/scripts/scenario0/Scenario0Ambushers.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int LOOKOUT = 14;
constexpr int FIRST_AMBUSH = 21;
constexpr int SECOND_AMBUSH_A = 8;
constexpr int SECOND_AMBUSH_B = 9;
constexpr int AMBUSH_FORMS = 2;
constexpr int SIGN_PROPERTY = 10;
// The test is strict: a ratio of 0.49 sets off the second ambush, 0.5 does not.
constexpr float WEAK_RATIO = 0.5f;

MovementVertex* CellAt(const VECTOR& vPosition)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    return pNet ? pNet->GetCell(vPosition) : nullptr;
}

// The AI takes the army over and falls on the cell, whatever it meets.
void SendToCell(CLevel0AI& ai, CArmy* pArmy, MovementVertex* pCell)
{
    // The id returned here is how the two orders below name the army, so the hand-over has to come
    // first.
    const int nId = ai.ReceiveArmy(pArmy);
    ai.ForceAttackPoint(nId, pCell);
    ai.ForceBeBrave(nId);
}
} // namespace

bool CScriptScenario0Ambushers::Run()
{
    if (!GetLevel0AI(COMPUTER_PLAYER))
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    if (!m_bFirstSent && !RunFirstAmbush())
        return false;
    return m_bSecondSent || RunSecondAmbush();
}

bool CScriptScenario0Ambushers::RunFirstAmbush()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    CForm* pLookout = pComputer->GetForm(LOOKOUT);
    if (!pLookout)
    {
        ScriptLog("Can't get form, script aborted");
        return false;
    }
    // No sign yet is not a failure: true keeps the script alive and the flag stays unset, so the
    // next step looks again.
    if (!pLookout->HasProperty(SIGN_PROPERTY))
        return true;
    CArmy* pArmy = CreateArmyFromForms(pComputer, FIRST_AMBUSH, AMBUSH_FORMS);
    if (!pArmy)
    {
        // Tried again at the next step.
        ScriptLog("Army creatino failed");
        return true;
    }
    SendToCell(*GetLevel0AI(COMPUTER_PLAYER), pArmy, CellAt(pLookout->GetPosition()));
    m_bFirstSent = true;
    return true;
}

bool CScriptScenario0Ambushers::RunSecondAmbush()
{
    const CVictoryLocationBase* pLocation = GetVictoryLocation(0);
    if (!pLocation)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    CForm* pFirst = pComputer->GetForm(SECOND_AMBUSH_A);
    CForm* pSecond = pComputer->GetForm(SECOND_AMBUSH_B);
    if (!pFirst || !pSecond)
    {
        ScriptLog("Can't get form, script aborted");
        return false;
    }
    CLevel0AI& ai = *GetLevel0AI(COMPUTER_PLAYER);
    // The null test matters: with nobody capturing, a missing human player would be null too and
    // the two would compare equal.
    const bool bCapturing = pLocation->GetCapturingPlayer() && pLocation->GetCapturingPlayer() == GetPlayer(HUMAN_PLAYER);
    if (!bCapturing && !pFirst->HasProperty(SIGN_PROPERTY) && !pSecond->HasProperty(SIGN_PROPERTY) &&
        ai.GetStrengthRatio() >= WEAK_RATIO)
        return true;
    AArray<CForm*> aForms;
    aForms.Add(pFirst);
    aForms.Add(pSecond);
    // Capture decides where the forms go even if another trigger fired in the same step: with it
    // they become an army sent to the location, without it the AI gets them as single forms and no
    // target.
    if (bCapturing)
    {
        VECTOR vLocation;
        pLocation->GetPosition(vLocation);
        MovementVertex* pCell = CellAt(vLocation);
        if (!pCell)
        {
            ScriptLog("Can't get VL tereppont, script aborted");
            return false;
        }
        SendToCell(ai, CreateArmy(aForms), pCell);
    }
    else
        ai.ReceiveForms(aForms);
    m_bSecondSent = true;
    return true;
}

void CScriptScenario0Ambushers::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bFirstSent);
    SerializeBool(buffer, m_bSecondSent);
}
