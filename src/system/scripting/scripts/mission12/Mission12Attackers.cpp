/*
 * The constructor turns the tables below into start points, routes and waves. Once the sunset
 * timer exists, Run starts a countdown, and each expiry places the next wave, with a separate army
 * for each group, and hands the armies to the computer's AI with a target. While the countdown
 * exists, each step also sends the guard of a retaken settlement onward. The countdown and the
 * wave number are the only state that changes as the script runs.
 */
#include "system/scripting/scripts/mission12/Mission12Attackers.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission12/Mission12Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_THE_FATIMIDS_ATTACK = 3080;
constexpr int ROUTE_TARGET = 3;
constexpr UINT FATIMID_NATION = 3;
constexpr const char* FATIMID_BANNER = "fatamida";
// Fills the unused places of a group, since 0 is a real unit type.
constexpr int NO_TYPE = -1;
constexpr int STARTS_PER_GROUP = 6;
constexpr int MAX_FORMS_PER_GROUP = 3;
constexpr int WAVES = 4;

// Six start points a group, group g attacking victory location g + 1.
const float GROUP_STARTS[CScriptMission12Attackers::GROUPS][STARTS_PER_GROUP][2] = {
    {{-6000, -6000}, {-6000, -5600}, {-5600, -6000}, {-5600, -5600}, {-5200, -6000}, {-5200, -5600}},
    {{1000, -7300}, {1400, -7300}, {1000, -6900}, {1400, -6900}, {1000, -6500}, {1400, -6500}},
    {{7300, 4000}, {7300, 4400}, {6900, 4000}, {6900, 4400}, {6500, 4000}, {6500, 4400}},
    {{6500, -7300}, {6900, -7300}, {6500, -6900}, {6900, -6900}, {6500, -6500}, {6900, -6500}}};

// The two routes to the third settlement, before its own position.
const float ROUTES[2][2][2] = {{{7150, 3440}, {6812, -1224}}, {{4507, 6363}, {1090, 1555}}};

// The unit types of each wave's groups: 0 light horsemen, 1 archers, 11 warriors and 19
// swordsmen of the Seljuks, 38 Fatimid swordsmen; an empty group sends nothing.
const int WAVE_TYPES[WAVES][CScriptMission12Attackers::GROUPS][MAX_FORMS_PER_GROUP] = {
    {{0, 0, NO_TYPE}, {NO_TYPE, NO_TYPE, NO_TYPE}, {0, 0, NO_TYPE}, {NO_TYPE, NO_TYPE, NO_TYPE}},
    {{NO_TYPE, NO_TYPE, NO_TYPE}, {11, 11, NO_TYPE}, {0, 0, NO_TYPE}, {11, 11, NO_TYPE}},
    {{0, 0, NO_TYPE}, {19, 19, NO_TYPE}, {0, 0, NO_TYPE}, {19, 19, NO_TYPE}},
    {{0, 0, NO_TYPE}, {19, 38, 1}, {0, 0, NO_TYPE}, {19, 38, 1}}};
} // namespace

CScriptMission12Attackers::CScriptMission12Attackers() : m_nCountdown(NO_COUNTER)
{
    for (const auto& group : GROUP_STARTS)
    {
        AArray<VECTOR> aStarts;
        for (const auto& start : group)
            aStarts.Add(VECTOR(start[0], start[1], 0.0f));
        m_aGroupStarts.Add(aStarts);
    }
    // Without location 3 the routes and waves both stay empty, so the first expiry finds no wave
    // and ends the script.
    const CVictoryLocationBase* pTarget = GetVictoryLocation(ROUTE_TARGET);
    if (!pTarget)
    {
        ScriptLog("Can't get VL3");
        return;
    }
    const VECTOR vTarget = GetLocationPosition(pTarget);
    for (const auto& route : ROUTES)
    {
        AArray<D3DXVECTOR2> aRoute;
        for (const auto& point : route)
            aRoute.Add(D3DXVECTOR2(point[0], point[1]));
        // The location's own position closes each route, which makes three points of the two in
        // the table.
        aRoute.Add(D3DXVECTOR2(vTarget.x, vTarget.y));
        m_aRoutes.Add(aRoute);
    }
    for (const auto& wave : WAVE_TYPES)
    {
        AArray<AArray<const CEgysegtulajdonsag*>> aWave;
        for (const auto& group : wave)
        {
            AArray<const CEgysegtulajdonsag*> aTypes;
            // Unused places are dropped, so {0, 0, NO_TYPE} becomes two types and a group of
            // nothing else an empty array. That array is still added, as the group's index must go
            // on matching its start points and its target.
            for (int nType : group)
                if (nType != NO_TYPE)
                    aTypes.Add(GetUnitTypeProperties(nType));
            aWave.Add(aTypes);
        }
        m_aWaves.Add(aWave);
    }
}

CScriptMission12Attackers::~CScriptMission12Attackers()
{
    RemoveCounter(m_nCountdown);
}

bool CScriptMission12Attackers::Run()
{
    // Nothing is sent before the sunset timer exists, and the step that starts the countdown does
    // no more than that.
    if (m_nCountdown == NO_COUNTER)
    {
        if (giMission12SunsetTimer != NO_COUNTER)
        {
            ScriptLog("Start attack timer");
            m_nCountdown = StartCountdownCounter(FIRST_WAVE_MS);
        }
        return true;
    }
    if (IsCountdownExpired(m_nCountdown) && !SendWave())
        return false;
    return SendTheGuardOfARetakenSettlementOn();
}

bool CScriptMission12Attackers::SendWave()
{
    ScriptLog("Commence the attack");
    ShowMessage(TEXT_THE_FATIMIDS_ATTACK);
    for (int g = 0; g < GROUPS; ++g)
    {
        // Waves 0 to 3 exist, so after the fourth m_nNextWave is 4 and the next expiry ends the
        // script, and with it the sending on of the guards.
        if (m_nNextWave < 0 || m_nNextWave >= m_aWaves.GetCount())
        {
            ScriptLog("No egysegek defined for attacking, script aborted");
            return false;
        }
        // Group g attacks location g + 1. In wave 1, for example, group 1 places two forms of type
        // 11 at (1000, -7300) and (1400, -7300) and sends them against location 2.
        CreateAttackGroup(m_aGroupStarts[g], m_aWaves[m_nNextWave][g], g + 1);
    }
    // The flags are rebuilt once, after all the groups' forms are placed.
    RebuildFormFlags();
    RestartCountdown(m_nCountdown, WAVE_INTERVAL_MS);
    ++m_nNextWave;
    return true;
}

// Places one form for each type, joins them in an army and gives the AI its target. Every failure
// leaves only this group out, and the wave goes on with the others.
void CScriptMission12Attackers::CreateAttackGroup(const AArray<VECTOR>& aStarts,
                                                  const AArray<const CEgysegtulajdonsag*>& aTypes,
                                                  int nTarget) const
{
    // An empty group is a normal part of a wave, so it isn't logged.
    if (aTypes.GetCount() == 0)
        return;
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI");
        return;
    }
    // Form i stands at start point i, so there must be at least as many points as types; the
    // tables give six points for at most three types.
    if (aStarts.GetCount() < aTypes.GetCount())
    {
        ScriptLog("Not enough positions for attack");
        return;
    }
    AArray<CForm*> aForms;
    for (int i = 0; i < aTypes.GetCount(); ++i)
    {
        SPlacedForm form;
        form.pTemplate = aTypes[i];
        form.nSoldiers = aTypes[i]->m_nSoldiers;
        form.bScaled = false;
        form.bHold = false;
        form.vStart = aStarts[i];
        if (aTypes[i]->m_nNationCode == FATIMID_NATION)
            form.pszBanner = FATIMID_BANNER;
        // A form that can't be placed is left out, and the army is made of the rest.
        if (CForm* pForm = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, ""))
            aForms.Add(pForm);
    }
    CArmy* pArmy = CreateArmy(aForms);
    if (!pArmy)
    {
        ScriptLog("Army creation failed");
        return;
    }
    // The AI's orders below name the army by this id, so it has to be handed over first.
    const int nId = HandArmyToAI(pArmy);
    // Only group 2 has location 3 as its target; it takes one of the two routes at random. The
    // other groups are given just their target.
    if (nTarget == ROUTE_TARGET && m_aRoutes.GetCount() > 0)
    {
        const int nRoute = CRandomGenerator::GetInstance().RandInt(RANDOM_SIMULATION, m_aRoutes.GetCount(),
                                                                   __FILE__, __LINE__);
        pAI->ForceAttackVLByRoute(nId, ROUTE_TARGET, m_aRoutes[nRoute]);
    }
    else
        pAI->ForceAttackVL(nId, nTarget);
    pAI->ForceBeBrave(nId);
}

bool CScriptMission12Attackers::SendTheGuardOfARetakenSettlementOn() const
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    const CVictoryLocationBase* pSettlement = GetVictoryLocation(1);
    if (!pSettlement)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // An id of -1 means that location 1 has no guard.
    const int nGuard = pAI->GetGuardSeregIdOfVL(1);
    // As in the win script of mission 11, the owner is tested for null before it is compared. The
    // order to attack location 0 is given at each step in which the computer owns the settlement
    // and has a guard there.
    if (pSettlement->GetOwner() && pSettlement->GetOwner() == GetPlayer(COMPUTER_PLAYER) && nGuard != -1)
    {
        pAI->ForceAttackVL(nGuard, 0);
        pAI->ForceBeBrave(nGuard);
    }
    return true;
}

void CScriptMission12Attackers::Serialize(CSLBuffer& buffer)
{
    // Only the countdown and the wave number are saved. Start points, routes and waves come from
    // the constructor, so a change to the tables also reaches games saved earlier.
    SerializeULong(buffer, m_nCountdown);
    SerializeInt(buffer, m_nNextWave);
}
