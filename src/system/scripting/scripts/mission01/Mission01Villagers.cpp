/*
 * Works in two phases told apart by whether the second defender can be found, so nothing needs
 * saving. A step that finds it missing places it and returns; later steps test both defenders, and
 * the first sign of trouble for either one rouses the pair and ends the script.
 */
#include "system/scripting/scripts/mission01/Mission01Villagers.h"

#include "system/forces/forms/Form.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission01/Mission01Names.h"

#include <iterator>

using namespace MissionScript;

namespace
{
constexpr float ROUSE_RANGE = 1000.0f;
constexpr int ROUSED_ENGAGE_RADIUS = 4000;
const VECTOR ATTACK_POINT(4288.0f, 3671.0f, 0.0f);
const VECTOR SECOND_DEFENDER_PLACES[] = {VECTOR(4800.0f, 1415.0f, 0.0f), VECTOR(4800.0f, 5023.0f, 0.0f),
                                         VECTOR(7000.0f, 3481.0f, 0.0f)};

// Missile fire counts at any distance, so an archer standing beyond ROUSE_RANGE rouses the
// defender too.
bool IsRoused(const CForm* pDefender)
{
    return pDefender->GetFlag(CForm::FLAG_MISSILE_ATTACKED) ||
           IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pDefender, ROUSE_RANGE, true, false);
}
} // namespace

bool CScriptMission01Villagers::Run()
{
    CForm* pFirst = FindForm(COMPUTER_PLAYER, Mission01::VILLAGER_1);
    if (!pFirst)
    {
        ScriptLog("Can't get first villager form, script aborted");
        return false;
    }
    CForm* pSecond = FindForm(COMPUTER_PLAYER, Mission01::VILLAGER_2);
    if (!pSecond)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission01::UNIT_TYPE);
        // The number of places is taken from the array itself, so the table can grow without a
        // change here.
        form.vStart = SECOND_DEFENDER_PLACES[CRandomGenerator::GetInstance().RandInt(
            RANDOM_SIMULATION, static_cast<int>(std::size(SECOND_DEFENDER_PLACES)), __FILE__, __LINE__)];
        PlaceForm(GetPlayer(COMPUTER_PLAYER), form, Mission01::VILLAGER_2);
        RebuildFormFlags();
        // pSecond is still null in this step; the next one finds the new form by the name given
        // above.
        return true;
    }
    if (!IsRoused(pFirst) && !IsRoused(pSecond))
        return true;
    pFirst->SetEngageRadius(ROUSED_ENGAGE_RADIUS);
    pSecond->SetEngageRadius(ROUSED_ENGAGE_RADIUS);
    FormMoveTo(pSecond, ATTACK_POINT, true, true);
    ScriptLog("AAR of villagers increased");
    return false;
}
