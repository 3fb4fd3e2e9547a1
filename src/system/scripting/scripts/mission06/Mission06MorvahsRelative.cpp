/*
 * Moves the relative through four phases: waiting, leading the attack, falling back along a route
 * and staying with his guard. Each run finds him again by name, requires his hero to be alive,
 * makes sure the guard army exists and alerts it if needed, and only then hands over to the method
 * of the current phase. Phase, remaining route and guard army are saved together, so a loaded game
 * goes on from the same route point.
 */
#include "system/scripting/scripts/mission06/Mission06MorvahsRelative.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"

using namespace MissionScript;

namespace
{
constexpr DWORD ATTACK_MS = 300000;
constexpr int GUARD_FIRST = 20;
constexpr int GUARD_COUNT = 2;
constexpr float GUARD_ALERT_RANGE = 1500.0f;
constexpr float RETREAT_RANGE = 1500.0f;
constexpr float ATTACKERS_RETREAT_RANGE = 2000.0f;
constexpr int TEXT_RETREATS = 3338;
const VECTOR ATTACK_POINT(5344.0f, 2295.0f, 0.0f);
const VECTOR GUARD_FACING(5171.0f, 4111.0f, 0.0f);
const VECTOR ROUTE[] = {VECTOR(4673.0f, -2331.0f, 0.0f), VECTOR(1879.0f, -4990.0f, 0.0f)};

bool IsStanding(const CForm* pForm)
{
    return pForm->GetState() == CForm::STATE_STANDING;
}
} // namespace

CScriptMission06MorvahsRelative::CScriptMission06MorvahsRelative()
{
    // The route is copied into a member because points are removed as they are used; what remains
    // is the part still to walk.
    for (const VECTOR& vPoint : ROUTE)
        m_aRoute.Add(vPoint);
}

bool CScriptMission06MorvahsRelative::Run()
{
    CForm* pRelative = FindForm(COMPUTER_PLAYER, Mission06::RELATIVE);
    if (!pRelative)
    {
        ScriptLog("Morvahs relative not found, script aborted");
        return false;
    }
    const CHero* pHero = pRelative->GetHero();
    if (!pHero || !pHero->IsAlive())
        return false;
    // Forms 20 and 21 are made into an army only while the link is empty, normally on the first
    // run.
    if (!m_pGuardArmy)
    {
        m_pGuardArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), GUARD_FIRST, GUARD_COUNT);
        if (!m_pGuardArmy)
        {
            ScriptLog("Morvahs relative army creation failed");
            return false;
        }
    }
    // Has to come after the creation above, since AlertGuard uses the army without a test. It runs
    // in every phase, so the guard can wake before, during or after the retreat.
    AlertGuard(pRelative);
    switch (m_nPhase)
    {
    case PHASE_WAITING:
        return RunWaiting(pRelative);
    case PHASE_LEADING_THE_ATTACK:
        return RunLeading(pRelative);
    case PHASE_RETREATING:
        return RunRetreating(pRelative);
    // Once he is with the guard he gets no more orders, but returning true keeps AlertGuard
    // working.
    default:
        return true;
    }
}

// One of the three signs is enough to raise the engage radius to 3500. Nothing here lowers it
// again, and repeated calls set the same value.
void CScriptMission06MorvahsRelative::AlertGuard(const CForm* pRelative)
{
    if (pRelative->GetEnemy() || m_pGuardArmy->IsAnyFormMissileAttacked() ||
        IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pGuardArmy, GUARD_ALERT_RANGE, true, false))
        m_pGuardArmy->SetFormsEngageRadius(Mission06::WOKEN_ENGAGE_RADIUS);
}

bool CScriptMission06MorvahsRelative::RunWaiting(CForm* pRelative)
{
    if (GetGameTime() > ATTACK_MS)
    {
        FormMoveTo(pRelative, ATTACK_POINT, false, false);
        ScriptLog("Halvard leads the attack");
        m_nPhase = PHASE_LEADING_THE_ATTACK;
    }
    // Both tests can pass in one run: he then gets the attack move and changes straight to
    // retreating. No route order is given here; RunRetreating gives it once he stands.
    if (IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pRelative, RETREAT_RANGE, false, false))
    {
        ScriptLog("Halvard retreats");
        m_nPhase = PHASE_RETREATING;
    }
    return true;
}

bool CScriptMission06MorvahsRelative::RunLeading(CForm* pRelative)
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    bool bThreatened = IsEnemyNearForm(pHuman, pRelative, ATTACKERS_RETREAT_RANGE, false, false);
    for (const char* pszAttacker : Mission06::CAMP_ATTACKERS)
    {
        // Each attacker is looked up even when a threat is already known, because a missing one
        // ends the script. The short circuit below saves only the range test.
        const CForm* pAttacker = FindForm(COMPUTER_PLAYER, pszAttacker);
        if (!pAttacker)
        {
            ScriptLog("Camp attacker form not found, script aborted");
            return false;
        }
        bThreatened = bThreatened || IsEnemyNearForm(pHuman, pAttacker, ATTACKERS_RETREAT_RANGE, true, false);
    }
    if (!bThreatened)
        return true;
    m_nPhase = PHASE_RETREATING;
    ShowMessage(TEXT_RETREATS);
    ScriptLog("Halvard retreats");
    // The first point, (4673, -2331), is ordered at once without waiting for him to stand, and is
    // dropped from the route. That leaves (1879, -4990) for RunRetreating.
    if (m_aRoute.GetCount() > 0)
    {
        FormMoveTo(pRelative, m_aRoute[0], true, false);
        m_aRoute.RemoveAt(0);
    }
    return true;
}

bool CScriptMission06MorvahsRelative::RunRetreating(CForm* pRelative)
{
    // Without this wait each run would use up another point and he would turn off before reaching
    // the last one.
    if (!IsStanding(pRelative))
        return true;
    if (m_aRoute.GetCount() > 0)
    {
        FormMoveTo(pRelative, m_aRoute[0], true, false);
        m_aRoute.RemoveAt(0);
        return true;
    }
    // He is added before the rearranging so that the new order takes him in as well.
    m_pGuardArmy->AddForm(pRelative);
    ArmyRearrange(m_pGuardArmy, GUARD_FACING);
    ScriptLog("Halvard joined to his army");
    m_nPhase = PHASE_WITH_THE_GUARD;
    return true;
}

void CScriptMission06MorvahsRelative::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    SerializeVectors(buffer, m_aRoute);
    SerializeArmy(buffer, m_pGuardArmy);
}
