/*
 * Brings a computer army onto the field after a delay and walks it along a list of waypoints. Run
 * switches on m_nPhase: the waiting phase creates the army and moves on, the marching phase orders
 * the next waypoint whenever the army is idle and lets forms in the far west corner escape. The
 * phase, the remaining route and the army link are saved, so a loaded game goes on from the same
 * waypoint.
 */
#include "system/scripting/scripts/mission05/Mission05FatamidArmy.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
// Stored in saves as plain numbers through m_nPhase, so existing values must keep their meaning.
enum : DWORD
{
    PHASE_WAITING = 0,
    PHASE_MARCHING = 1,
};
// 720000 ms is 12 minutes; RunWaiting acts only when the clock is past it.
constexpr DWORD APPEARS_MS = 720000;
constexpr int HORSEMEN_SOLDIERS = 21;
constexpr unsigned ARMY_IDLE = 0;
constexpr unsigned ARMY_FIGHTING = 3;
// Both limits must be passed. The last waypoint (-7884, -766) is inside the corner, while the one
// before it, (-6700, 500), is not.
constexpr float ESCAPE_X = -7400.0f;
constexpr float ESCAPE_Y = -400.0f;
constexpr const char* BANNER = "fatamida";
const VECTOR ROUTE[] = {{0.0f, 6200.0f, 0.0f}, {-5700.0f, 4000.0f, 0.0f}, {-6700.0f, 500.0f, 0.0f},
                        {-7884.0f, -766.0f, 0.0f}};
const VECTOR STARTS[] = {{7300.0f, 6700.0f, 0.0f}, {7300.0f, 7000.0f, 0.0f}, {7300.0f, 7300.0f, 0.0f}};
} // namespace

// The route is copied into a member because marching uses it up.
CScriptMission05FatamidArmy::CScriptMission05FatamidArmy()
{
    for (const VECTOR& v : ROUTE)
        m_aRoute.Add(v);
}

bool CScriptMission05FatamidArmy::Run()
{
    switch (m_nPhase)
    {
    case PHASE_WAITING:
        return RunWaiting();
    case PHASE_MARCHING:
        // The link no longer yields an army, so there is nothing left to lead and the script ends.
        if (!m_pArmy)
            return false;
        RunMarching();
        return true;
    default:
        return true;
    }
}

bool CScriptMission05FatamidArmy::RunWaiting()
{
    if (GetGameTime() <= APPEARS_MS)
        return true;
    if (!CreateFatamidArmy())
    {
        ScriptLog("Fatamid army init failed, script aborted");
        return false;
    }
    ScriptLog("Fatimid army has appeared");
    m_nPhase = PHASE_MARCHING;
    return true;
}

void CScriptMission05FatamidArmy::RunMarching()
{
    // Happens once, guarded by the saved flag, and takes up the whole run: marching orders and
    // escapes wait for the next one.
    if (!m_bWideEngage && (m_pArmy->IsAnyFormMissileAttacked() || m_pArmy->GetState() == ARMY_FIGHTING))
    {
        ScriptLog("Fatamid army's AAR has been increased");
        m_pArmy->SetFormsEngageRadius(Mission05::WIDE_ENGAGE_RADIUS);
        m_bWideEngage = true;
        return;
    }
    if (m_pArmy->GetState() == ARMY_IDLE)
    {
        if (m_aRoute.GetCount() == 0)
        {
            ScriptLog("Fatimid army reached last waypoint");
            return;
        }
        // The front of the list is the next target and is dropped once ordered. The first idle run
        // sends the army to (0, 6200) and leaves three points.
        ArmyMoveTo(m_pArmy, m_aRoute[0], true, true);
        m_aRoute.RemoveAt(0);
    }
    for (int i = 0; i < m_pArmy->GetFormCount(); ++i)
    {
        CForm* pForm = m_pArmy->GetForm(i);
        if (IsFormActive(pForm) && pForm->GetPosition().x < ESCAPE_X && pForm->GetPosition().y < ESCAPE_Y)
        {
            MakeFormEscape(pForm);
            ScriptLog("A fatimid form has escaped");
        }
    }
}

bool CScriptMission05FatamidArmy::CreateFatamidArmy()
{
    AArray<CForm*> aForms;
    for (int i = 0; i < static_cast<int>(std::size(STARTS)); ++i)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission05::FATAMID_HORSEMEN);
        // Only the first of the three forms gets a leader and the name FATAMID_LEADER, by which
        // the kill objective finds it.
        form.pLeader = i == 0 ? GetUnitTypeProperties(Mission05::SELJUK_INFANTRY_HERO) : nullptr;
        form.nSoldiers = HORSEMEN_SOLDIERS;
        form.vStart = STARTS[i];
        form.vFacing = VECTOR(-1.0f, 0.0f, 0.0f);
        form.pszBanner = BANNER;
        // A form that cannot be placed is left out and the others still make the army; only a null
        // army counts as failure.
        if (CForm* pForm = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, i == 0 ? Mission05::FATAMID_LEADER : nullptr))
            aForms.Add(pForm);
    }
    m_pArmy = CreateArmy(aForms);
    if (m_pArmy)
        RebuildFormFlags();
    return m_pArmy != nullptr;
}

void CScriptMission05FatamidArmy::Serialize(CSLBuffer& buffer)
{
    // Without stored data the fields keep their initial values: waiting phase, full route, no
    // army.
    if (!HasField(buffer, VERSION_STORED))
        return;
    SerializeBool(buffer, m_bWideEngage);
    SerializeULong(buffer, m_nPhase);
    SerializeVectors(buffer, m_aRoute);
    SerializeArmy(buffer, m_pArmy);
}
