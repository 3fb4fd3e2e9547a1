/*
 * Looks up the hero's form, the camp's other form and the attackers by name on each run, and ends
 * if one is missing. While waiting it compares the game time with five minutes and gives the
 * attack orders; after that RunUnderAttack waits for the attackers to fall and settles the
 * outcome. The counter started there is shared, and the main army measures its arrival from it.
 */
#include "system/scripting/scripts/mission06/Mission06VarandelCamp.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"
#include "system/scripting/scripts/mission06/Mission06Values.h"

using namespace MissionScript;

namespace
{
constexpr DWORD ATTACK_MS = 300000;
constexpr int PERISH_DAMAGE = 5000;
constexpr DWORD PERISH_DAMAGE_FLAGS = 1;
constexpr int TEXT_CAMP_ATTACKED = 2655;
constexpr int SOUND_CAMP_ATTACKED = 81;
constexpr int TEXT_HERO_JOINED = 2654;
// Used to index CAMP_ATTACKERS, so it must not exceed the number of names there, which is also
// three.
constexpr int ATTACKERS = 3;
} // namespace

bool CScriptMission06VarandelCamp::Run()
{
    CForm* pHero = FindForm(HUMAN_PLAYER, Mission06::ESCORTED_HERO);
    if (!pHero)
    {
        ScriptLog("Escorted hero form not found, script aborted");
        return false;
    }
    CForm* pOther = FindForm(HUMAN_PLAYER, Mission06::CAMP_FORM);
    if (!pOther)
    {
        ScriptLog("Other varandel form not found, script aborted");
        return false;
    }
    CForm* apAttackers[ATTACKERS] = {};
    for (int i = 0; i < ATTACKERS; ++i)
    {
        apAttackers[i] = FindForm(COMPUTER_PLAYER, Mission06::CAMP_ATTACKERS[i]);
        if (!apAttackers[i])
        {
            ScriptLog("Camp attacker form not found, script aborted");
            return false;
        }
    }
    if (m_nPhase == PHASE_WAITING)
    {
        if (GetGameTime() > ATTACK_MS)
        {
            FormAttackForm(apAttackers[0], pHero);
            FormAttackForm(apAttackers[1], pOther);
            FormAttackForm(apAttackers[2], pOther);
            ShowMessage(TEXT_CAMP_ATTACKED, SOUND_CAMP_ATTACKED);
            ScriptLog("Varandel camp is under attacked");
            m_nPhase = PHASE_UNDER_ATTACK;
        }
        // Also taken on the run that gives the orders, so the attackers are first checked on the
        // following run.
        return true;
    }
    // Only PHASE_UNDER_ATTACK reaches the call; in PHASE_JOINED the left side is already true and
    // nothing more is done.
    return m_nPhase != PHASE_UNDER_ATTACK || RunUnderAttack(pHero, pOther, apAttackers);
}

bool CScriptMission06VarandelCamp::RunUnderAttack(CForm* pHero, CForm* pOther, CForm* const* apAttackers)
{
    for (int i = 0; i < ATTACKERS; ++i)
        if (IsFormActive(apAttackers[i]))
            return true;
    pHero->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    if (!pOther->IsDead())
        for (int i = 0; i < pOther->GetUnitCount(); ++i)
            if (CUnit* pUnit = pOther->GetUnit(i); pUnit && pUnit->IsAlive())
                pUnit->Sebez(PERISH_DAMAGE, PERISH_DAMAGE_FLAGS, nullptr, false);
    // The old counter is removed before its number is overwritten, since afterwards nothing here
    // could name it. The new one starts the main army's four minutes at zero.
    RemoveCounter(giMission06CampTimer);
    giMission06CampTimer = StartCounter();
    m_nPhase = PHASE_JOINED;
    ShowMessage(TEXT_HERO_JOINED);
    ScriptLog("Hero to escort has joined human");
    return false;
}

void CScriptMission06VarandelCamp::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
}
