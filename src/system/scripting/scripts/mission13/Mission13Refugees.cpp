/*
 * Waits for the shared counter of the third wave, then creates the refugee army once, draws the
 * relic's carrier from it and sends it all to DESTINATION. From then on m_pArmy is set, and each
 * step only lets the forms that have arrived leave. The carrier is passed to the relic objective
 * through gpMission13RelicCarrier.
 */
#include "system/scripting/scripts/mission13/Mission13Refugees.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission13/Mission13Values.h"

using namespace MissionScript;

namespace
{
constexpr DWORD AFTER_THE_THIRD_WAVE_MS = 240000;
constexpr float ARRIVAL_RANGE = 300.0f;
constexpr int REFUGEES = 36;
constexpr int REFUGEE_TYPE = 54; // c_fatamid_warriors
constexpr int REFUGEE_FORMATION = 8;
const VECTOR DESTINATION(-7325.0f, -6555.0f, 0.0f);
// The first two are also the start points of the third wave's first army.
const VECTOR STARTS[] = {VECTOR(-6350.0f, 129.0f, 0.0f), VECTOR(-6318.0f, 484.0f, 0.0f),
                         VECTOR(-6100.0f, 300.0f, 0.0f)};
const VECTOR EAST(1.0f, 0.0f, 0.0f);
} // namespace

bool CScriptMission13Refugees::Run()
{
    if (m_pArmy)
    {
        LetArrivedFormsLeave();
        return true;
    }
    // Tested before the query, so that a counter not yet started means waiting and is not taken
    // for a failed one, which would end the script.
    if (giMission13ThirdAttackTimer == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(giMission13ThirdAttackTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    // At exactly 240000 ms the refugees still wait; they come at the first step after it.
    if (nElapsed <= AFTER_THE_THIRD_WAVE_MS)
        return true;
    if (!CreateRefugees())
    {
        ScriptLog("Refugee army creation failed, script aborted");
        return false;
    }
    // Drawn from the army's real form count, not from the three starts, because CreateRefugees
    // leaves out forms that could not be placed.
    gpMission13RelicCarrier = m_pArmy->GetForm(CRandomGenerator::GetInstance().RandInt(
        RANDOM_SIMULATION, m_pArmy->GetFormCount(), __FILE__, __LINE__));
    ArmyMoveTo(m_pArmy, DESTINATION, true, false);
    ScriptLog("Refugees appeared");
    return true;
}

bool CScriptMission13Refugees::CreateRefugees()
{
    AArray<CForm*> aForms;
    for (const VECTOR& vStart : STARTS)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(REFUGEE_TYPE);
        form.nSoldiers = REFUGEES;
        form.nFormation = REFUGEE_FORMATION;
        form.bHold = false;
        form.vStart = vStart;
        form.vFacing = EAST;
        form.nEngageRadius = 0;
        if (CForm* pForm = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, ""))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    m_pArmy = CreateArmy(aForms);
    return m_pArmy != nullptr;
}

// Forms leave one by one, so an early one does not wait for the rest. Dead forms are passed over
// even if they lie within 300 of the destination.
void CScriptMission13Refugees::LetArrivedFormsLeave() const
{
    for (int i = 0; i < m_pArmy->GetFormCount(); ++i)
    {
        CForm* pForm = m_pArmy->GetForm(i);
        if (IsFormAlive(pForm) && IsFormNearPoint(pForm, DESTINATION, ARRIVAL_RANGE))
        {
            MakeFormEscape(pForm);
            ScriptLog("A refugee has escaped");
        }
    }
}

void CScriptMission13Refugees::Serialize(CSLBuffer& buffer)
{
    // No army is stored as index -1 of the computer player.
    SArmyPlayerIndex index = m_pArmy ? MakeArmyPlayerIndex(m_pArmy.Get()) : SArmyPlayerIndex(-1, COMPUTER_PLAYER);
    // The same call writes the index or overwrites it with the saved one, so the army is looked up
    // only afterwards, and only when loading.
    index.Serialize(buffer);
    if (!buffer.IsStoring())
        m_pArmy = gpCore->GetArmyByIndex(index);
}
