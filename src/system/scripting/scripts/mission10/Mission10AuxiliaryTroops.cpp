/*
 * Makes the archers on its first step and then runs in two phases parted by m_bSpotted. Before it
 * is set, a step only tests whether the troops are seen or the storm is gone; afterwards
 * RunSpotted keeps a marker on their centre until a human form is near enough to find them.
 * Finding them dissolves the army, clears the marker and ends the script. The army link and the
 * flag are saved, so a load goes on in the same phase.
 */
#include "system/scripting/scripts/mission10/Mission10AuxiliaryTroops.h"

#include "system/campaign/MissionManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"

#include <iterator>

using namespace MissionScript;

namespace
{
constexpr float SPOT_RANGE = 3000.0f;
constexpr float FIND_RANGE = 1000.0f;
constexpr int ARCHERS = 48;
constexpr int ARCHER_TYPE = 73; // c_normann_archers
constexpr int TEXT_TROOPS_FOUND = 2885;
constexpr UINT TEXT_TROOPS_WANDERING = 2886;
const VECTOR PLACES[] = {VECTOR(-6655.0f, -1060.0f, 0.0f), VECTOR(-6767.0f, -3870.0f, 0.0f),
                         VECTOR(-6980.0f, -7000.0f, 0.0f), VECTOR(-4624.0f, -6868.0f, 0.0f),
                         VECTOR(-1867.0f, -6647.0f, 0.0f)};
// Each form's place beside the drawn one and its facing.
const VECTOR OFFSETS[] = {VECTOR(0.0f, 0.0f, 0.0f), VECTOR(400.0f, 0.0f, 0.0f), VECTOR(-400.0f, 0.0f, 0.0f)};
// Indexed by the loop over OFFSETS, so this table needs at least as many entries as that one.
const VECTOR FACINGS[] = {VECTOR(1.0f, 1.0f, 0.0f), VECTOR(1.0f, 1.0f, 0.0f), VECTOR(1.0f, 0.0f, 0.0f)};

CMissionDesc* MissionDesc()
{
    return gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
}
} // namespace

bool CScriptMission10AuxiliaryTroops::Run()
{
    // RunSpotted uses the description without a test and relies on this one.
    if (!MissionDesc())
        return false;
    // The army was made once and an order has deleted it since: it is not made again.
    if (m_pArmy.IsLost())
    {
        ScriptLog("Auxiliary troops lost, script aborted");
        return false;
    }
    // The lost army has returned above, so an empty link here means that the troops were never
    // made. A link restored from a save skips this.
    if (!m_pArmy)
    {
        m_pArmy = CreateTroops();
        if (!m_pArmy)
        {
            ScriptLog("Auxiliary Troops Init failed, script aborted");
            return false;
        }
    }
    if (m_bSpotted)
        return RunSpotted();
    // Spotting and finding take separate steps: with a human form 900 away, this step sets the
    // flag and the next one finds the troops.
    if (gbMission10SandStormGone ||
        IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pArmy, SPOT_RANGE, true, false))
    {
        ScriptLog("Auxiliary troops spotted");
        m_pArmy->SetFormsFlag4(true);
        m_bSpotted = true;
    }
    return true;
}

CArmy* CScriptMission10AuxiliaryTroops::CreateTroops()
{
    // The bound passed is the table's size, 5, while its indexes run from 0 to 4, so this relies
    // on RandRange leaving the upper bound out.
    const VECTOR vPlace = PLACES[CRandomGenerator::GetInstance().RandRange(
        RANDOM_SIMULATION, 0, static_cast<int>(std::size(PLACES)), __FILE__, __LINE__)];
    AArray<CForm*> aForms;
    for (size_t i = 0; i < std::size(OFFSETS); ++i)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(ARCHER_TYPE);
        form.nSoldiers = ARCHERS;
        // With the third place drawn, the forms stand at x -6980, -6580 and -7380, all at y -7000.
        form.vStart = vPlace + OFFSETS[i];
        form.vFacing = FACINGS[i];
        // A form that cannot be placed is left out, and the army is made from the rest.
        if (CForm* pForm = PlaceForm(GetPlayer(HUMAN_PLAYER), form, ""))
        {
            // The ambush script sets this flag to reveal its forms; here it is cleared, so the
            // archers start out hidden.
            pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
            aForms.Add(pForm);
        }
    }
    RebuildFormFlags();
    return CreateArmy(aForms);
}

bool CScriptMission10AuxiliaryTroops::RunSpotted()
{
    if (IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pArmy, FIND_RANGE, true, false))
    {
        ScriptLog("Auxiliary troops found");
        ShowMessage(TEXT_TROOPS_FOUND);
        // Must come before RemoveAllForms, as the forms are reached through the army.
        for (int i = 0; i < m_pArmy->GetFormCount(); ++i)
            m_pArmy->GetForm(i)->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
        m_pArmy->RemoveAllForms();
        m_pArmy = nullptr;
        // An empty list takes the marker off the map; it would otherwise stay, since no later step
        // of this script updates it.
        MissionDesc()->SetMapInfos(AArray<SMapInfo>());
        return false;
    }
    const VECTOR vPosition = m_pArmy->GetFormsCentre();
    // Built anew at each step with a single marker, so the marker follows the troops as they move.
    AArray<SMapInfo> aMarkers;
    aMarkers.Add(SMapInfo(0, 0, TEXT_TROOPS_WANDERING, true, vPosition.x, vPosition.y));
    MissionDesc()->SetMapInfos(aMarkers);
    return true;
}

void CScriptMission10AuxiliaryTroops::Serialize(CSLBuffer& buffer)
{
    SerializeArmy(buffer, m_pArmy);
    // A save from before this version has the army but no flag; m_bSpotted then stays as it was,
    // false in a new script.
    if (HasField(buffer, VERSION_SPOTTED))
        SerializeBool(buffer, m_bSpotted);
}
