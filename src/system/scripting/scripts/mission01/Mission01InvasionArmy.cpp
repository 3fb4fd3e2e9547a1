/*
 * Runs the invasion as four states in sequence: waiting, appeared, hand-over and marching. The
 * waiting state places the army, raises the shared invasion flag and starts the script's counter;
 * the appeared state reads that counter and changes the objective; the hand-over gives the army
 * and its way points to the computer's AI. At most one state is worked through per run, so the
 * hand-over comes a run after the cut scene is requested. From then on the script holds no link to
 * the army.
 */
#include "system/scripting/scripts/mission01/Mission01InvasionArmy.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/gamedata/MissionObjective.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission01/Mission01Names.h"
#include "system/scripting/scripts/mission01/Mission01Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstdio>

using namespace MissionScript;

namespace
{
constexpr float APPROACH_RANGE = 2000.0f;
constexpr int INVASION_ENGAGE_RADIUS = 800;
constexpr DWORD OBJECTIVE_CHANGE_MS = 10000;
constexpr int TEXT_DEFEND_THE_WATCHTOWER = 2935;
constexpr int TEXT_RAIDERS_APPROACH = 3019;
constexpr int TEXT_SCOUTS_REPORT = 3022;
constexpr int RESERVED_BEFORE_STORED = 1;
const VECTOR INVASION_PLACES[] = {VECTOR(-6000.0f, -5500.0f, 0.0f), VECTOR(-6400.0f, -5500.0f, 0.0f),
                                  VECTOR(-6800.0f, -5500.0f, 0.0f), VECTOR(-6000.0f, -5900.0f, 0.0f),
                                  VECTOR(-6400.0f, -5900.0f, 0.0f)};
// The constructor adds the position of victory location 0 as the fourth and last way point.
const D3DXVECTOR2 ROUTE[] = {D3DXVECTOR2(-800.0f, 400.0f), D3DXVECTOR2(-2400.0f, 4250.0f),
                             D3DXVECTOR2(-5000.0f, 4500.0f)};
} // namespace

CScriptMission01InvasionArmy::CScriptMission01InvasionArmy() : m_nCounter(NO_COUNTER)
{
    for (const D3DXVECTOR2& vPoint : ROUTE)
        m_aWayPoints.Add(vPoint);
    // If the location is missing, the route keeps just its three fixed points.
    if (const CVictoryLocationBase* pTower = GetVictoryLocation(0))
    {
        VECTOR vTower;
        pTower->GetPosition(vTower);
        m_aWayPoints.Add(D3DXVECTOR2(vTower.x, vTower.y));
    }
    else
        ScriptLog("Can't get VL");
}

CScriptMission01InvasionArmy::~CScriptMission01InvasionArmy()
{
    RemoveCounter(m_nCounter);
}

bool CScriptMission01InvasionArmy::Run()
{
    // Checked in every state, even while marching, so the script ends on the first run that finds
    // no AI.
    if (!GetLevel0AI(COMPUTER_PLAYER))
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    switch (m_nState)
    {
    case STATE_WAITING:
        return RunWaiting();
    case STATE_APPEARED:
        return RunAppeared();
    case STATE_HAND_OVER:
        return RunHandOver();
    // STATE_MARCHING ends up here: nothing is left to do, but the script stays alive and keeps its
    // counter until it is destroyed.
    default:
        return true;
    }
}

bool CScriptMission01InvasionArmy::IsHumanNearTheVillageOrTheAlly() const
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // The ally is searched among the human's forms and the two villagers among the computer's. A
    // form that is not found is skipped below, so the remaining ones can still set off the
    // invasion; with none of the three found it does not start.
    const CForm* aWatched[] = {FindForm(HUMAN_PLAYER, Mission01::ALLY), FindForm(COMPUTER_PLAYER, Mission01::VILLAGER_1),
                               FindForm(COMPUTER_PLAYER, Mission01::VILLAGER_2)};
    for (const CForm* pForm : aWatched)
        if (pForm && IsEnemyNearForm(pHuman, pForm, APPROACH_RANGE, true, false))
            return true;
    return false;
}

bool CScriptMission01InvasionArmy::RunWaiting()
{
    if (!IsHumanNearTheVillageOrTheAlly())
        return true;
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = 0; i < static_cast<int>(std::size(INVASION_PLACES)); ++i)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission01::UNIT_TYPE);
        form.vStart = INVASION_PLACES[i];
        form.nEngageRadius = INVASION_ENGAGE_RADIUS;
        char szName[32];
        // The index of the place goes into the name, so the numbers 0 to 4 stay tied to their
        // places even if one form fails. snprintf cuts a name that would not fit the 32 bytes.
        std::snprintf(szName, sizeof(szName), Mission01::INVASION_FORMAT, i);
        // Forms that could not be placed are left out, and the army is made from the rest.
        if (CForm* pForm = PlaceForm(pComputer, form, szName))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    m_pArmy = CreateArmy(aForms);
    if (!m_pArmy)
    {
        ScriptLog("Invasion army creation failed, script aborted");
        return false;
    }
    ScriptLog("Invasion army has appeared");
    // The flag is raised only once the army exists, so a failed creation leaves it as it was.
    gbMission01Invasion = true;
    m_nCounter = StartCounter();
    m_nState = STATE_APPEARED;
    return true;
}

bool CScriptMission01InvasionArmy::RunAppeared()
{
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nCounter, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    // At 10000 ms the script still waits, at 10001 it goes on.
    if (nElapsed <= OBJECTIVE_CHANGE_MS)
        return true;
    ScriptLog("Changing mission objective");
    if (CMissionObjective* pObjective = GetMainObjective())
    {
        pObjective->SetTitleId(TEXT_DEFEND_THE_WATCHTOWER);
        pObjective->SetDescriptionId(TEXT_RAIDERS_APPROACH);
        pObjective->SetState(0);
    }
    SCameraScriptRequest request = MakeCutSceneRequest(Mission01::MISSION, 2);
    AddSubtitle(request, 0, TEXT_SCOUTS_REPORT);
    PlayCameraScript(request);
    // Moved on even if there was no main objective to change, so the cut scene is requested only
    // once.
    m_nState = STATE_HAND_OVER;
    return true;
}

bool CScriptMission01InvasionArmy::RunHandOver()
{
    ScriptLog("Add army 2 AI");
    // The returned id stands for the army in both orders below. The 0 in the attack order is the
    // location whose position closes the route.
    const int nId = GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), m_pArmy);
    if (CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER))
    {
        pAI->ForceAttackVLByRoute(nId, 0, m_aWayPoints);
        pAI->ForceBeBrave(nId);
    }
    // The army is the AI's from here on, so the link is dropped and later saves hold no army for
    // this script.
    m_pArmy = nullptr;
    m_nState = STATE_MARCHING;
    return true;
}

void CScriptMission01InvasionArmy::Serialize(CSLBuffer& buffer)
{
    if (!HasField(buffer, VERSION_FLAG_IN_WIN))
        SerializeBool(buffer, gbMission01Invasion);
    // The state passes through an unsigned copy that serves both directions: storing writes it,
    // loading fills it, and the line after takes it back.
    DWORD nState = static_cast<DWORD>(m_nState);
    SerializeULong(buffer, nState);
    m_nState = static_cast<int>(nState);
    SerializeArmy(buffer, m_pArmy);
    SerializePoints(buffer, m_aWayPoints);
    if (!HasField(buffer, VERSION_COUNTER))
    {
        // Saves from before the counter hold two flags at this point. They are read only to keep
        // the fields behind them in step.
        bool bDropped = false;
        SerializeBool(buffer, bDropped);
        SerializeBool(buffer, bDropped);
    }
    if (HasField(buffer, VERSION_RESERVED))
        SerializeInt(buffer, m_nReserved);
    else
        m_nReserved = RESERVED_BEFORE_STORED;
    // Without this field the counter stays at the NO_COUNTER set by the constructor.
    if (HasField(buffer, VERSION_COUNTER))
        SerializeULong(buffer, m_nCounter);
}
