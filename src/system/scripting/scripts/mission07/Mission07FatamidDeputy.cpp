/*
 * Places the envoy's army on the first step and then watches it until it is dead or fully
 * revealed. The kill objective decides the form of the mission: with it there are two strong forms
 * at war with the human, without it one small form that is placed and then left alone, as the
 * script ends at once. A late march order is given at most once, and the army and the march flag
 * are kept in the save.
 */
#include "system/scripting/scripts/mission07/Mission07FatamidDeputy.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

using namespace MissionScript;

namespace
{
// 840000 ms is 14 minutes of game time.
constexpr DWORD MOVE_MS = 840000;
constexpr int FULLY_REVEALED = 3;
constexpr int DISCOVERED_ENGAGE_RADIUS = 3500;
constexpr int ESCORT_SOLDIERS = 48;
constexpr int LONE_ENVOY_SOLDIERS = 12;
constexpr int TEXT_DISCOVERED = 2716;
const VECTOR STARTS[] = {VECTOR(-6000.0f, 2700.0f, 0.0f), VECTOR(-5700.0f, 2300.0f, 0.0f)};
const VECTOR MOVE_TARGET(-3800.0f, 3600.0f, 0.0f);
} // namespace

bool CScriptMission07FatamidDeputy::Run()
{
    // Comes before the objective test, so that the envoy stands on the field even when there is no
    // order to kill him.
    if (!m_pArmy)
        m_pArmy = CreateEnvoyArmy();
    if (!m_pArmy)
    {
        ScriptLog("Can't create army, script aborted");
        return false;
    }
    if (!GetObjective(Mission07::OBJECTIVE_KILL_ENVOY))
        return false;
    if (m_pArmy->AreAllFormsDead())
    {
        ScriptLog("Fatamid deputy is dead");
        return false;
    }
    if (IsDiscovered())
    {
        ShowMessage(TEXT_DISCOVERED);
        if (GetObjective(Mission07::OBJECTIVE_KILL_ENVOY))
            m_pArmy->SetFormsEngageRadius(DISCOVERED_ENGAGE_RADIUS);
        return false;
    }
    // The flag keeps the order from being repeated on later steps.
    if (GetGameTime() > MOVE_MS && !m_bMoving)
    {
        ArmyMoveTo(m_pArmy, MOVE_TARGET, false, false);
        m_bMoving = true;
    }
    return true;
}

bool CScriptMission07FatamidDeputy::IsDiscovered() const
{
    for (const CForm* pForm : m_pArmy->GetForms())
        if (pForm && pForm->GetVisibilityLevel() == FULLY_REVEALED)
            return true;
    return false;
}

CArmy* CScriptMission07FatamidDeputy::CreateEnvoyArmy()
{
    CPlayer* pEnvoy = GetPlayer(Mission07::ENVOY_PLAYER);
    CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    const bool bHostile = GetObjective(Mission07::OBJECTIVE_KILL_ENVOY) != nullptr;
    AArray<CForm*> aForms;
    // Two forms of 48 soldiers when hostile, otherwise one of 12. The count must not exceed the
    // entries in STARTS.
    for (int i = 0; i < (bHostile ? 2 : 1); ++i)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(Mission07::UNIT_ENVOY));
        form.vStart = STARTS[i];
        form.nSoldiers = bHostile ? ESCORT_SOLDIERS : LONE_ENVOY_SOLDIERS;
        form.bHold = false;
        form.pszBanner = Mission07::ENVOY_BANNER;
        CForm* pForm = PlaceForm(pEnvoy, form, "");
        if (!pForm)
            continue;
        aForms.Add(pForm);
        // Enmity is set in both directions, and not before a form has been placed.
        if (bHostile && pHuman)
        {
            pHuman->AddEnemy(pEnvoy);
            pEnvoy->AddEnemy(pHuman);
        }
    }
    CArmy* pArmy = CreateArmy(aForms);
    RebuildFormFlags();
    return pArmy;
}

void CScriptMission07FatamidDeputy::Serialize(CSLBuffer& buffer)
{
    // The fields read depend on the save's version. Without VERSION_ARMY a leading flag is read
    // and thrown away to keep the later fields aligned; the march flag follows if VERSION_MOVING
    // is there, and the army comes last.
    if (!HasField(buffer, VERSION_ARMY))
    {
        bool bDropped = false;
        SerializeBool(buffer, bDropped);
    }
    if (HasField(buffer, VERSION_MOVING))
        SerializeBool(buffer, m_bMoving);
    if (HasField(buffer, VERSION_ARMY))
        SerializeArmy(buffer, m_pArmy);
}
