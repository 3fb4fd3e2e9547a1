/*
 * Places three ambushes on its first run and then watches them, each as an army of two forms. An
 * army that is shot at or approached gets a wider engage radius, is dissolved and leaves the list,
 * so the list holds just the ambushes still in cover. The initialised flag and the list are saved
 * together, which keeps a loaded battle from placing the ambushes again.
 */
#include "system/scripting/scripts/mission01/Mission01Ambushers.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission01/Mission01Names.h"

using namespace MissionScript;

namespace
{
constexpr float BREAK_COVER_RANGE = 2000.0f;
constexpr int FIGHT_ENGAGE_RADIUS = 3500;
constexpr float SECOND_FORM_OFFSET = 350.0f;
const VECTOR AMBUSH_PLACES[] = {VECTOR(1310.0f, -6600.0f, 0.0f),  VECTOR(-2272.0f, -6120.0f, 0.0f),
                                VECTOR(-1142.0f, -1785.0f, 0.0f), VECTOR(-3000.0f, -3600.0f, 0.0f),
                                VECTOR(1700.0f, -3400.0f, 0.0f),  VECTOR(-258.0f, 2697.0f, 0.0f)};
} // namespace

bool CScriptMission01Ambushers::Initialise()
{
    AArray<VECTOR> aPlaces;
    for (const VECTOR& vPlace : AMBUSH_PLACES)
        aPlaces.Add(vPlace);
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    for (int i = 0; i < AMBUSH_COUNT; ++i)
    {
        // The pick is made from the places still free: six at first, then five, then four.
        // Removing the picked one keeps two ambushes from sharing a place, so AMBUSH_COUNT must
        // not exceed the number of places.
        const int nPick = CRandomGenerator::GetInstance().RandInt(RANDOM_SIMULATION, aPlaces.GetCount(), __FILE__, __LINE__);
        const VECTOR vPlace = aPlaces[nPick];
        aPlaces.RemoveAt(nPick);
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission01::UNIT_TYPE);
        form.vStart = vPlace;
        AArray<CForm*> aForms;
        aForms.Add(PlaceForm(pComputer, form, ""));
        // The second form stands 350 further along x: for the place (1310, -6600) it starts at
        // (1660, -6600).
        form.vStart.x += SECOND_FORM_OFFSET;
        aForms.Add(PlaceForm(pComputer, form, ""));
        // An ambush needs both forms. One failure ends the set-up, and Run then ends the script.
        CArmy* pArmy = aForms[0] && aForms[1] ? CreateArmy(aForms) : nullptr;
        if (!pArmy)
            return false;
        m_aArmies.Add(pArmy);
    }
    RebuildFormFlags();
    // Set only after all three ambushes stand.
    m_bInitialised = true;
    return true;
}

bool CScriptMission01Ambushers::Run()
{
    if (!m_bInitialised && !Initialise())
    {
        ScriptLog("Ambushers Init failed, script aborted");
        return false;
    }
    for (int i = 0; i < m_aArmies.GetCount();)
    {
        CArmy* pArmy = m_aArmies[i];
        // A link that has become null is passed over and stays in the list.
        if (pArmy && (pArmy->IsAnyFormMissileAttacked() ||
                      IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), pArmy, BREAK_COVER_RANGE, true, false)))
        {
            // The radius must be set before the forms are removed, because it reaches them through
            // the army.
            pArmy->SetFormsEngageRadius(FIGHT_ENGAGE_RADIUS);
            pArmy->RemoveAllForms();
            // The index stays where it is, since the next army moves into the freed slot: with
            // armies at 0, 1 and 2, removing 1 brings the last one to 1, and it is looked at next.
            m_aArmies.RemoveAt(i);
        }
        else
            ++i;
    }
    // The script keeps running even when no ambush is left.
    return true;
}

void CScriptMission01Ambushers::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bInitialised);
    SerializeArmies(buffer, m_aArmies);
}
