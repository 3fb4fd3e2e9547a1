/*
 * Leads the captives out in phases: held, walking to the camp's edge, fleeing, rescued. Beside the
 * phases runs a separate one-time event, the guard turning on them, which may happen while they
 * are still held and does not change the phase. Both forms are looked up at each step, and the
 * script ends if either is missing or the captives are dead.
 */
#include "system/scripting/scripts/mission03/Mission03Prisoner.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

using namespace MissionScript;

namespace
{
enum : DWORD
{
    PHASE_PASSIVE = 0,
    PHASE_GUARDED = 1,
    PHASE_WALKING_OUT = 2,
    PHASE_FLEEING = 3,
    PHASE_RESCUED = 4,
};
constexpr float RESCUED_RANGE = 500.0f;
const VECTOR CAMP_EDGE(-5700.0f, 1700.0f, 0.0f);
} // namespace

bool CScriptMission03Prisoner::Run()
{
    const CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    const CPlayer* pCaptives = GetPlayer(Mission03::PRISONER_PLAYER);
    CForm* pGuard = pCamp ? pCamp->GetForm(Mission03::PRISONER_GUARD_FORM) : nullptr;
    CForm* pPrisoners = pCaptives ? pCaptives->GetForm(Mission03::PRISONERS_FORM) : nullptr;
    if (!pGuard || !pPrisoners)
        return false;
    if (pPrisoners->IsDead())
    {
        ScriptLog("Prisoners are killed");
        return false;
    }
    // m_bGuardAttacks makes this happen once, and it is saved so that a loaded game does not
    // repeat the order. A guard already dead is never turned.
    if (!m_bGuardAttacks && !pGuard->IsDead() &&
        (gbMission03GlobalAlarm || pGuard->HasProperty(CForm::FLAG_MISSILE_ATTACKED)))
        TurnTheGuard(pGuard, pPrisoners);
    return RunPhase(pGuard, pPrisoners);
}

void CScriptMission03Prisoner::TurnTheGuard(CForm* pGuard, CForm* pPrisoners)
{
    ScriptLog("Prisoner is attacked cause of global alarm or guardform is under fire");
    // Neither player is tested for null: Run gets here only after finding a form through each of
    // them.
    CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    CPlayer* pCaptives = GetPlayer(Mission03::PRISONER_PLAYER);
    // Enmity is declared from both sides, so that each player counts the other as an enemy.
    pCamp->AddEnemy(pCaptives);
    pCaptives->AddEnemy(pCamp);
    FormAttackForm(pGuard, pPrisoners);
    m_bGuardAttacks = true;
}

bool CScriptMission03Prisoner::RunPhase(CForm* pGuard, CForm* pPrisoners)
{
    switch (m_nPhase)
    {
    case PHASE_PASSIVE:
        pPrisoners->SetEngageRadius(0);
        m_nPhase = PHASE_GUARDED;
        break;
    case PHASE_GUARDED:
        // Only the guard's death frees the captives. Whether he had turned on them makes no
        // difference.
        if (pGuard->IsDead())
        {
            ScriptLog("Prisoner is escaping");
            FormMoveTo(pPrisoners, CAMP_EDGE, true, false);
            m_nPhase = PHASE_WALKING_OUT;
        }
        break;
    case PHASE_WALKING_OUT:
        // Standing still is what ends the walk. The distance to CAMP_EDGE is not measured, so a
        // party halted early also starts to flee from where it is.
        if (pPrisoners->GetState() == CForm::STATE_STANDING)
        {
            Flee(pPrisoners);
            m_nPhase = PHASE_FLEEING;
        }
        break;
    case PHASE_FLEEING:
        // Tested before the standing check, so a party that has stopped within 500 of the point is
        // rescued and not sent off again.
        if (IsFormNearPoint(pPrisoners, m_vEscape, RESCUED_RANGE))
        {
            MakeFormEscape(pPrisoners);
            ScriptLog("Prisoner has escaped");
            m_nPhase = PHASE_RESCUED;
            return false;
        }
        if (pPrisoners->GetState() == CForm::STATE_STANDING)
            Flee(pPrisoners);
        break;
    default:
        break;
    }
    return true;
}

void CScriptMission03Prisoner::Flee(CForm* pPrisoners)
{
    // The point is worked out anew from the present position at each call, so a party that stopped
    // on the way may get a different goal. It is stored because the fleeing phase measures against
    // it.
    m_vEscape = FindEscapePoint(pPrisoners->GetPosition(), Mission03::CAMP_PLAYER);
    FormMoveTo(pPrisoners, m_vEscape, true, false);
}

void CScriptMission03Prisoner::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    SerializeBool(buffer, m_bGuardAttacks);
    if (HasField(buffer, VERSION_ESCAPE_POINT))
        SerializeVector(buffer, m_vEscape);
}
