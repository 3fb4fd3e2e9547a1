/*
 * Leads the besiegers through three stages. The first Run builds the armies and sends them
 * marching; later runs hand provoked armies to the AI and drop them from m_aArmies. When the
 * catapult script raises its shared flag, the armies still listed are handed over in one go and
 * the script ends.
 */
#include "system/scripting/scripts/mission11/Mission11Besiegers.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"
#include "system/scripting/scripts/mission11/Mission11Values.h"

using namespace MissionScript;

namespace
{
constexpr float PROVOKE_RANGE = 1500.0f;
// Each army's first form and form count.
constexpr int ARMY_FORMS[][2] = {{9, 3}, {12, 2}, {14, 2}};
// Matched to the armies by index: forms 9 to 11 take the first target, 12 and 13 the second, 14
// and 15 the third.
const VECTOR TARGETS[] = {VECTOR(-2108.0f, 3083.0f, 0.0f), VECTOR(-411.0f, 3017.0f, 0.0f),
                          VECTOR(738.0f, 4021.0f, 0.0f)};
} // namespace

CScriptMission11Besiegers::CScriptMission11Besiegers()
{
    for (const VECTOR& vTarget : TARGETS)
        m_aTargets.Add(vTarget);
}

bool CScriptMission11Besiegers::Run()
{
    if (!m_bReady)
        return SetUp();
    HandOverProvokedArmies();
    if (!gbMission11CatapultDone)
        return true;
    return SendAllAgainstTheCatapult();
}

// The armies are collected in a local list first, so a failure half-way leaves m_aArmies untouched
// and m_bReady false.
bool CScriptMission11Besiegers::SetUp()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CArmy*> aArmies;
    for (const auto& army : ARMY_FORMS)
    {
        CArmy* pArmy = CreateArmyFromForms(pComputer, army[0], army[1]);
        if (!pArmy)
        {
            ScriptLog("Besiegers Init failed, ");
            return false;
        }
        aArmies.Add(pArmy);
    }
    m_aArmies.RemoveAll();
    for (CArmy* pArmy : aArmies)
        m_aArmies.Add(CArmyLink(pArmy));
    m_bReady = true;
    // Army i marches to target i, so the counts must agree. They are compared because the targets
    // can also come from a save. The pairing holds only here: later removals shift the armies but
    // not the targets.
    if (m_aArmies.GetCount() != m_aTargets.GetCount())
    {
        ScriptLog("Not enough targets for the armies, script aborted");
        return false;
    }
    for (int i = 0; i < m_aArmies.GetCount(); ++i)
        ArmyMoveTo(m_aArmies[i], m_aTargets[i], false, true);
    return true;
}

void CScriptMission11Besiegers::HandOverProvokedArmies()
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // The index advances only when nothing was removed. If army 0 goes, the former army 1 moves to
    // index 0 and is examined next with i still 0. A link whose army no longer exists is stepped
    // over and stays listed.
    for (int i = 0; i < m_aArmies.GetCount();)
    {
        CArmy* pArmy = m_aArmies[i];
        if (pArmy &&
            (pArmy->IsAnyFormMissileAttacked() || IsEnemyNearArmy(pHuman, pArmy, PROVOKE_RANGE, true, false)))
        {
            GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), pArmy);
            m_aArmies.RemoveAt(i);
        }
        else
            ++i;
    }
}

// Returns false on every path, so this is the script's last act.
bool CScriptMission11Besiegers::SendAllAgainstTheCatapult()
{
    ScriptLog("Add all besieger armies to the AI");
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    // The shared flag is also raised when the catapult is destroyed. If no form bears the captured
    // name, the script ends here and the remaining armies are not handed over.
    const CForm* pCatapult = FindForm(HUMAN_PLAYER, Mission11::CAPTURED_CATAPULT);
    if (!pCatapult)
    {
        ScriptLog("Cannot get captured catapult, script aborted");
        return false;
    }
    MovementVertex* pCell =
        gpCore->GetBattleNet() ? gpCore->GetBattleNet()->GetCell(pCatapult->GetPosition()) : nullptr;
    for (int i = 0; i < m_aArmies.GetCount(); ++i)
    {
        if (!m_aArmies[i])
            continue;
        // The handover comes first because it yields the id by which the AI is told to attack the
        // catapult's cell and to be brave.
        const int nId = GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), m_aArmies[i]);
        pAI->ForceAttackPoint(nId, pCell);
        pAI->ForceBeBrave(nId);
    }
    m_aArmies.RemoveAll();
    return false;
}

void CScriptMission11Besiegers::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bReady);
    SerializeArmies(buffer, m_aArmies);
    if (HasField(buffer, VERSION_TARGETS))
        SerializeVectors(buffer, m_aTargets);
}
