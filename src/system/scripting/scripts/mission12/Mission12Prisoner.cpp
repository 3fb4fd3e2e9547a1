/*
 * Takes the prisoners through four states that only move forward: guarded, attacked by their
 * guard, walking, safe. Run finds the forms by name in each step and hands them to the method of
 * the current state. The script's own counter times the guard's turn, while the late attack is
 * timed by the sunset counter that the win script starts. State, counter and the rest of the route
 * are saved, so a loaded script goes on from where it was.
 */
#include "system/scripting/scripts/mission12/Mission12Prisoner.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission12/Mission12Names.h"
#include "system/scripting/scripts/mission12/Mission12Values.h"

using namespace MissionScript;

namespace
{
constexpr int FIRST_POST = 12;
constexpr int POSTS = 3;
constexpr DWORD GUARD_TURNS_MS = 60000;
constexpr DWORD LATE_ATTACK_MS = 1200000;
constexpr int ATTACKERS = 36;
constexpr int ATTACKER_TYPE = 54; // c_fatamid_warriors
const VECTOR ATTACKER_START(-7700.0f, 4500.0f, 0.0f);
const VECTOR ROUTE[] = {VECTOR(2509.0f, -733.0f, 0.0f), VECTOR(-525.0f, 5079.0f, 0.0f),
                        VECTOR(-2169.0f, 5575.0f, 0.0f), VECTOR(-4600.0f, 2000.0f, 0.0f)};

// The posts are the computer's forms at indexes 12 to 14, so their place in the form order
// matters. A missing post counts as dead.
bool ArePostsDead()
{
    for (int i = 0; i < POSTS; ++i)
        if (!IsFormDeadOrMissing(GetFormAt(COMPUTER_PLAYER, FIRST_POST + i)))
            return false;
    return true;
}

// A missing post counts as not fighting, and one fighting post is enough.
bool IsAPostFighting()
{
    for (int i = 0; i < POSTS; ++i)
    {
        const CForm* pPost = GetFormAt(COMPUTER_PLAYER, FIRST_POST + i);
        if (pPost && pPost->GetState() == CForm::STATE_FIGHTING)
            return true;
    }
    return false;
}

// Enmity is entered on both sides or, when either player is missing, on neither.
void MakeGuardAndPrisonersEnemies()
{
    CPlayer* pGuards = GetPlayer(COMPUTER_PLAYER);
    CPlayer* pPrisoners = GetPlayer(Mission12::PRISONER_PLAYER);
    if (!pGuards || !pPrisoners)
        return;
    pGuards->AddEnemy(pPrisoners);
    pPrisoners->AddEnemy(pGuards);
}
} // namespace

// The route is copied into an array because RunWalking uses it up from the front and Serialize
// saves what is left.
CScriptMission12Prisoner::CScriptMission12Prisoner() : m_nCounter(NO_COUNTER)
{
    for (const VECTOR& vPoint : ROUTE)
        m_aRoute.Add(vPoint);
}

CScriptMission12Prisoner::~CScriptMission12Prisoner()
{
    RemoveCounter(m_nCounter);
}

bool CScriptMission12Prisoner::Run()
{
    CForm* pPrisoners = FindForm(Mission12::PRISONER_PLAYER, Mission12::PRISONERS);
    CForm* pGuard = FindForm(COMPUTER_PLAYER, Mission12::PRISONER_GUARD);
    // Both forms must be found in every state, including the later ones that no longer use the
    // guard.
    if (!pPrisoners || !pGuard)
    {
        ScriptLog("Can't get a form, script aborted");
        return false;
    }
    if (pPrisoners->IsDead())
        return false;
    switch (m_nState)
    {
    case STATE_GUARDED:
        RunGuarded(pPrisoners, pGuard);
        return true;
    case STATE_GUARD_ATTACKS:
        RunGuardAttacks(pGuard);
        return true;
    case STATE_WALKING:
        RunWalking(pPrisoners);
        return true;
    default:
        return RunSafe(pPrisoners);
    }
}

// Until the counter runs there are two ways on: guard and posts all dead leads straight to
// walking, and a fighting post starts the counter. Once it runs only the clock is looked at, so
// deaths within that minute are first noticed by RunGuardAttacks. A failed counter query just
// waits for the next step.
void CScriptMission12Prisoner::RunGuarded(CForm* pPrisoners, CForm* pGuard)
{
    if (m_nCounter == NO_COUNTER)
    {
        if (pGuard->IsDead() && ArePostsDead())
            m_nState = STATE_WALKING;
        else if (IsAPostFighting())
            m_nCounter = StartCounter();
        return;
    }
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nCounter, nElapsed) || nElapsed <= GUARD_TURNS_MS)
        return;
    MakeGuardAndPrisonersEnemies();
    FormAttackForm(pGuard, pPrisoners);
    m_nState = STATE_GUARD_ATTACKS;
}

void CScriptMission12Prisoner::RunGuardAttacks(const CForm* pGuard)
{
    if (!pGuard->IsDead() || !ArePostsDead())
        return;
    m_nState = STATE_WALKING;
    MakeGuardAndPrisonersEnemies();
}

// Gives one leg at a time, and only to a form that is standing. A point is removed as soon as it
// is ordered, so the array holds the legs still to come: four points give four orders, and the
// next time the form stands the empty route makes it safe.
void CScriptMission12Prisoner::RunWalking(CForm* pPrisoners)
{
    if (pPrisoners->GetState() != CForm::STATE_STANDING)
        return;
    if (m_aRoute.GetCount() == 0)
    {
        m_nState = STATE_SAFE;
        return;
    }
    FormMoveTo(pPrisoners, m_aRoute[0], true, false);
    m_aRoute.RemoveAt(0);
}

// Waits without limit while there is no defence phase. If the prisoners become safe when more than
// 1200000 ms of it have passed, the attack comes in the next step. Returning false after placing
// the form keeps it to a single attack.
bool CScriptMission12Prisoner::RunSafe(CForm* pPrisoners)
{
    if (giMission12SunsetTimer == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(giMission12SunsetTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    if (nElapsed <= LATE_ATTACK_MS)
        return true;
    ScriptLog("Prisoner will be attacked");
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(ATTACKER_TYPE);
    form.nSoldiers = ATTACKERS;
    form.vStart = ATTACKER_START;
    form.vFacing = VECTOR(1.0f, 0.0f, 0.0f);
    form.pszBanner = "fatamida";
    CForm* pAttacker = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, "");
    RebuildFormFlags();
    if (pAttacker)
        FormAttackForm(pAttacker, pPrisoners);
    return false;
}

void CScriptMission12Prisoner::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nState);
    // The state is checked before the counter and route are read, so a value above 3 is refused at
    // once.
    if (m_nState > STATE_SAFE)
        throw __LINE__;
    SerializeULong(buffer, m_nCounter);
    SerializeVectors(buffer, m_aRoute);
}
