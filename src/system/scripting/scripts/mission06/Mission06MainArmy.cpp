/*
 * Waits for the shared camp counter to pass four minutes, then builds one army, hands it to the AI
 * and points it at the first target. From then on it sends idle AI armies to the second target on
 * each run. The saved flag chooses between the two halves, so a loaded game does not create the
 * army again. Both halves fetch the AI and the map cell afresh and give up with false when either
 * is missing.
 */
#include "system/scripting/scripts/mission06/Mission06MainArmy.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"
#include "system/scripting/scripts/mission06/Mission06Values.h"

#include <iterator>

using namespace MissionScript;

namespace
{
constexpr DWORD ARRIVAL_AFTER_JOIN_MS = 240000;
constexpr int TEXT_MAIN_ARMY = 2659;
constexpr int SOUND_MAIN_ARMY = 82;
constexpr int SWORDSMEN_ENGAGE_RADIUS = 800;
constexpr int ARCHERS_ENGAGE_RADIUS = 2500;
constexpr int FORMATION_BLOCK = 0;  // zart_tomb
constexpr int FORMATION_LOOSE = 8;  // laza_tomb
const VECTOR FIRST_TARGET(3700.0f, 3900.0f, 0.0f);
const VECTOR LATER_TARGET(4550.0f, -7403.0f, 0.0f);
// Order matters here: the index decides the unit type in CreateMainArmy, and the length of the
// array sets how many forms are placed.
const VECTOR STARTS[] = {VECTOR(-2900.0f, 6500.0f, 0.0f), VECTOR(-2900.0f, 6800.0f, 0.0f),
                         VECTOR(-3300.0f, 6500.0f, 0.0f), VECTOR(-3300.0f, 6800.0f, 0.0f),
                         VECTOR(-3700.0f, 6800.0f, 0.0f), VECTOR(-4100.0f, 6800.0f, 0.0f),
                         VECTOR(-4100.0f, 6500.0f, 0.0f), VECTOR(-4500.0f, 6800.0f, 0.0f)};

// Returns null when there is no core or no net, so callers have to test the cell before they order
// an attack.
MovementVertex* CellAt(const VECTOR& vPoint)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    return pNet ? pNet->GetCell(vPoint) : nullptr;
}
} // namespace

bool CScriptMission06MainArmy::Run()
{
    return m_bAppeared ? RunAppeared() : RunWaiting();
}

bool CScriptMission06MainArmy::RunAppeared()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    for (int nId : pAI->GetIdleSeregIds())
    {
        // The cell is looked up only when some army is idle, so a run without idle armies succeeds
        // whatever the target's cell is.
        MovementVertex* pCell = CellAt(LATER_TARGET);
        if (!pCell)
        {
            ScriptLog("Can't get tereppont, script aborted");
            return false;
        }
        pAI->ForceAttackPoint(nId, pCell);
    }
    return true;
}

bool CScriptMission06MainArmy::RunWaiting()
{
    // Until the hero joins there is no counter to ask for. Returning true keeps the script
    // waiting, whereas a failed query below ends it.
    if (giMission06CampTimer == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(giMission06CampTimer, nElapsed))
        return false;
    // At exactly 240000 ms the script still waits; 240001 is the first value that brings the army.
    if (nElapsed <= ARRIVAL_AFTER_JOIN_MS)
        return true;
    if (!CreateMainArmy())
    {
        ScriptLog("Main army creation failed, script aborted");
        return false;
    }
    ShowMessage(TEXT_MAIN_ARMY, SOUND_MAIN_ARMY);
    ScriptLog("Main army has appeared");
    m_bAppeared = true;
    return true;
}

bool CScriptMission06MainArmy::CreateMainArmy()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    AArray<CForm*> aForms;
    for (int i = 0; i < static_cast<int>(std::size(STARTS)); ++i)
    {
        // Even indexes are swordsmen in block formation with radius 800, odd ones archers in loose
        // formation with radius 2500. For i = 3 that gives archers starting at (-3300, 6800).
        const bool bSwordsmen = i % 2 == 0;
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(
            static_cast<EGYSEGTIPUS>(bSwordsmen ? Mission06::UNIT_FATAMID_SWORDSMEN : Mission06::UNIT_FATAMID_ARCHERS));
        form.vStart = STARTS[i];
        form.nEngageRadius = bSwordsmen ? SWORDSMEN_ENGAGE_RADIUS : ARCHERS_ENGAGE_RADIUS;
        form.nFormation = bSwordsmen ? FORMATION_BLOCK : FORMATION_LOOSE;
        form.pszBanner = Mission06::MAIN_ARMY_BANNER;
        if (CForm* pForm = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, ""))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    CArmy* pArmy = CreateArmy(aForms);
    if (!pArmy)
        return false;
    const int nId = GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), pArmy);
    pAI->ForceBeBrave(nId);
    MovementVertex* pCell = CellAt(FIRST_TARGET);
    if (!pCell)
    {
        ScriptLog("Can't get tereppont, script aborted");
        return false;
    }
    pAI->ForceAttackPoint(nId, pCell);
    return nId != -1;
}

// The flag is all this script has to save; the counter it waits on is saved by the win script.
void CScriptMission06MainArmy::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bAppeared);
}
