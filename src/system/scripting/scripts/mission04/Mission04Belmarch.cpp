/*
 * Steps Belmarch through phases: wait for the clock, create his forces, attack, fight and, on his
 * own side, leave. His form and army, and the enemy army, are globals shared with the script of
 * his enemy, and each script waits in its attack phase until the other's side exists. Which player
 * owns his form decides the ending: the human's hero finishes in the fighting phase, while his own
 * army goes on to an escape point and is taken off form by form.
 */
#include "system/scripting/scripts/mission04/Mission04Belmarch.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"

using namespace MissionScript;

namespace
{
// Serialize writes the phase as a number, so changing these values would make existing saves
// resume in the wrong phase.
enum : DWORD
{
    PHASE_WAITING = 0,
    PHASE_ATTACK = 1,
    PHASE_FIGHTING = 2,
    PHASE_LEAVING = 3,
    PHASE_DONE = 4,
};
constexpr DWORD APPEARS_MS = 600000;
constexpr int HERO_SOLDIERS = 24;
constexpr int ESCORT_SOLDIERS = 36;
constexpr int COMMAND_LIMIT = 12;
constexpr unsigned ARMY_FIGHTING = 3;
constexpr unsigned ARMY_IDLE = 0;
constexpr const char* BANNER = "ordovan";
const VECTOR HERO_START(-3832.0f, -6513.0f, 0.0f);
const VECTOR ESCORT_STARTS[] = {{-4517.0f, -6317.0f, 0.0f}, {-4028.0f, -7297.0f, 0.0f}};

// Asks the form for its owner at each call instead of remembering the choice made at creation.
// Without a form it is false, which sends RunFighting to RunOwnArmy.
bool IsHumansHero()
{
    return gpMission04BelmarchForm && gpMission04BelmarchForm->GetPlayer() == GetPlayer(HUMAN_PLAYER);
}
} // namespace

bool CScriptMission04Belmarch::Run()
{
    switch (m_nPhase)
    {
    case PHASE_WAITING:
        return RunWaiting();
    case PHASE_ATTACK:
        RunAttack();
        return true;
    case PHASE_FIGHTING:
        return RunFighting();
    case PHASE_LEAVING:
        return RunLeaving();
    default:
        return true;
    }
}

bool CScriptMission04Belmarch::RunWaiting()
{
    // The comparison is inclusive, so at exactly 600000 ms he still waits.
    if (GetGameTime() <= APPEARS_MS)
        return true;
    if (!CreateForces())
        return false;
    ScriptLog("Belmarch appeared");
    m_nPhase = PHASE_ATTACK;
    return true;
}

void CScriptMission04Belmarch::RunAttack()
{
    // The enemy army is made by another script in its own step. Until it exists the phase stays
    // put and the next Run asks again.
    if (!gpMission04BelmarchEnemyArmy)
        return;
    ScriptLog("Belmarch attacks it's enemy");
    // Only his own side has an army. The human's lone form is sent against the first form of the
    // enemy army instead.
    if (gpMission04BelmarchArmy)
        ArmyAttackArmy(gpMission04BelmarchArmy, gpMission04BelmarchEnemyArmy);
    else if (gpMission04BelmarchForm)
        FormAttackForm(gpMission04BelmarchForm, gpMission04BelmarchEnemyArmy->GetForm(0));
    m_nPhase = PHASE_FIGHTING;
}

bool CScriptMission04Belmarch::RunFighting()
{
    return IsHumansHero() ? RunHumansHero() : RunOwnArmy();
}

bool CScriptMission04Belmarch::RunHumansHero()
{
    // The pointer needs no check here, since RunFighting comes this way only after IsHumansHero
    // has found a form.
    if (gpMission04BelmarchForm->IsDead())
    {
        ScriptLog("Belmarch is dead");
        m_nPhase = PHASE_DONE;
        return false;
    }
    // A null enemy army counts as beaten here, whereas RunOwnArmy keeps waiting in that case.
    if (gpMission04BelmarchEnemyArmy && !gpMission04BelmarchEnemyArmy->AreAllFormsDead())
        return true;
    // With 11 living forms the human gets him, with 12 he doesn't. Either way the script ends, so
    // the offer is not repeated later.
    if (GetPlayer(HUMAN_PLAYER)->GetLivingFormCount() < COMMAND_LIMIT)
    {
        ScriptLog("Belmarch is victorious and is given to human");
        gpMission04BelmarchForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    }
    m_nPhase = PHASE_DONE;
    return false;
}

bool CScriptMission04Belmarch::RunOwnArmy()
{
    CArmy* pArmy = gpMission04BelmarchArmy;
    if (!pArmy)
        return true;
    if (pArmy->AreAllFormsDead())
    {
        ScriptLog("Belmarch' army is dead");
        m_nPhase = PHASE_DONE;
        return false;
    }
    // The army leaves only when the whole detachment is dead and its own state is no longer
    // fighting.
    if (!gpMission04BelmarchEnemyArmy || !gpMission04BelmarchEnemyArmy->AreAllFormsDead() ||
        pArmy->GetState() == ARMY_FIGHTING)
        return true;
    ScriptLog("Belmarch is victorious, so he escapes");
    m_vEscape = FindEscapePoint(pArmy->GetFormsCentre(), HUMAN_PLAYER);
    ArmyMoveTo(pArmy, m_vEscape, true, false);
    m_nPhase = PHASE_LEAVING;
    return true;
}

bool CScriptMission04Belmarch::RunLeaving()
{
    CArmy* pArmy = gpMission04BelmarchArmy;
    if (!pArmy)
        return true;
    // The index moves on only past a form that stays. The loop counts on RemoveForm closing the
    // gap: when form 0 of three leaves, the former form 1 is at 0 and is looked at next.
    for (int i = 0; i < pArmy->GetFormCount();)
    {
        CForm* pForm = pArmy->GetForm(i);
        if (!IsFormNearPoint(pForm, m_vEscape, Mission04::ESCAPED_RANGE))
        {
            ++i;
            continue;
        }
        pArmy->RemoveForm(pForm);
        MakeFormEscape(pForm);
        ScriptLog(pForm == gpMission04BelmarchForm ? "Belmarch has escaped" : "A form of Belmarch' army has escaped");
    }
    if (pArmy->GetFormCount() == 0)
    {
        m_nPhase = PHASE_DONE;
        return false;
    }
    // An idle army with forms left has stopped short of the point, so a new one is found from the
    // centre of those remaining and the march is ordered again.
    if (pArmy->GetState() != ARMY_IDLE)
        return true;
    m_vEscape = FindEscapePoint(pArmy->GetFormsCentre(), HUMAN_PLAYER);
    ArmyMoveTo(pArmy, m_vEscape, true, false);
    return true;
}

bool CScriptMission04Belmarch::CreateForces()
{
    if (!CreateHeroForm())
        return false;
    // The escort follows from the owner CreateHeroForm chose, so the hero must be placed first.
    if (gpMission04BelmarchForm->GetPlayer() == GetPlayer(Mission04::HERO_PLAYER) && !CreateEscort())
        return false;
    RebuildFormFlags();
    return true;
}

bool CScriptMission04Belmarch::CreateHeroForm()
{
    // The objective's presence alone picks the side: with it he joins the human, without it the
    // hero player.
    const bool bHumans = GetObjective(Mission04::OBJECTIVE_BELMARCH_SURVIVES) != nullptr;
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(Mission04::FOOT_KNIGHTS);
    form.pLeader = GetUnitTypeProperties(Mission04::BELMARCH);
    form.nSoldiers = HERO_SOLDIERS;
    form.vStart = HERO_START;
    form.pszBanner = BANNER;
    gpMission04BelmarchForm = PlaceForm(GetPlayer(bHumans ? HUMAN_PLAYER : Mission04::HERO_PLAYER), form, nullptr);
    if (!gpMission04BelmarchForm)
        return false;
    ScriptLog(bHumans ? "Add Belmarch form to human player( no control )"
                      : "Add belmarch form to Belmarch player( no control )");
    RebuildFormFlags();
    return true;
}

// The hero goes into the list ahead of his escorts. An escort that can't be placed is left out and
// the army is made from the rest, but failing to make the army fails CreateForces too.
bool CScriptMission04Belmarch::CreateEscort()
{
    AArray<CForm*> aForms;
    aForms.Add(gpMission04BelmarchForm);
    for (const VECTOR& vStart : ESCORT_STARTS)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission04::FOOT_KNIGHTS);
        form.nSoldiers = ESCORT_SOLDIERS;
        form.vStart = vStart;
        form.pszBanner = BANNER;
        if (CForm* pForm = PlaceForm(GetPlayer(Mission04::HERO_PLAYER), form, nullptr))
            aForms.Add(pForm);
    }
    gpMission04BelmarchArmy = CreateArmy(aForms);
    RebuildFormFlags();
    return gpMission04BelmarchArmy != nullptr;
}

// Field order is the save format. The escape point is stored because RunLeaving still measures
// against it after a load.
void CScriptMission04Belmarch::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    if (HasField(buffer, VERSION_ESCAPE_POINT))
        SerializeVector(buffer, m_vEscape);
}
