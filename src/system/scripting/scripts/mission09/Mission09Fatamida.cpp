/*
 * Keeps an army in a shared pointer and turns it from waiting to flight when it is provoked. Run
 * makes the army on its first step and, when the flight begins, sets a shared flag; the mountain
 * robbers' script reads both to go after the army. From then on each step calls LetOneFormLeave.
 */
#include "system/scripting/scripts/mission09/Mission09Fatamida.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission09/Mission09Names.h"
#include "system/scripting/scripts/mission09/Mission09Values.h"

using namespace MissionScript;

namespace
{
constexpr float PROVOKE_RANGE = 1500.0f;
constexpr float LEAVE_RANGE = 400.0f;
constexpr int LEAVING_MORALE = -6666;
} // namespace

bool CScriptMission09Fatamida::Run()
{
    // The army was made once and an order has deleted it since: it is not made again.
    if (gpMission09FatamidArmy.IsLost())
    {
        ScriptLog("Fatamid army lost, script aborted");
        return false;
    }
    if (!gpMission09FatamidArmy)
    {
        // The arguments are the first index and the count, so the army takes forms 0 and 1.
        gpMission09FatamidArmy = CreateArmyFromForms(GetPlayer(Mission09::FATAMID_PLAYER), 0, 2);
        if (!gpMission09FatamidArmy)
        {
            ScriptLog("Couldn't create army, script aborted");
            return false;
        }
    }
    CArmy* pArmy = gpMission09FatamidArmy;
    if (m_nPhase == PHASE_WAITING)
    {
        if (!pArmy->IsAnyFormMissileAttacked() &&
            !IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), pArmy, PROVOKE_RANGE, true, false))
            return true;
        ScriptLog("Fatimid army begins to flee");
        ArmyMoveTo(pArmy, Mission09::FATAMID_ESCAPE_POINT, true, false);
        gbMission09FatamidArmyFleeing = true;
        m_nPhase = PHASE_FLEEING;
    }
    // Also reached in the step that starts the flight, so a form already near the point leaves
    // without waiting for another step.
    LetOneFormLeave();
    return true;
}

void CScriptMission09Fatamida::LetOneFormLeave() const
{
    CArmy* pArmy = gpMission09FatamidArmy;
    // The loop stops at the first form removed, because the removal changes the list it is
    // walking. Two forms both within 400 of the point therefore leave on two successive steps.
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
    {
        CForm* pForm = pArmy->GetForm(i);
        if (!IsFormNearPoint(pForm, Mission09::FATAMID_ESCAPE_POINT, LEAVE_RANGE))
            continue;
        ScriptLog("Fatamid form has fled");
        pForm->AddMorale(LEAVING_MORALE, true);
        pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
        pArmy->RemoveForm(pForm);
        return;
    }
}

void CScriptMission09Fatamida::Serialize(CSLBuffer& buffer)
{
    DWORD nPhase = m_nPhase;
    SerializeULong(buffer, nPhase);
    // Any value other than PHASE_FLEEING becomes PHASE_WAITING, so a loaded 7 would turn into 0.
    m_nPhase = nPhase == PHASE_FLEEING ? PHASE_FLEEING : PHASE_WAITING;
}
