/*
 * Places 24 assassins once the spy time has passed and sends them at the spy player's first form.
 * An existing kill-spies objective ends the script at once. Run returns false after placing them,
 * which makes it a single event.
 */
#include "system/scripting/scripts/mission11/Mission11Assassins.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"

using namespace MissionScript;

namespace
{
constexpr int ASSASSINS = 24;
constexpr int UNIT_TYPE = 16; // c_assassins
const VECTOR START(-7000.0f, 5400.0f, 0.0f);
} // namespace

bool CScriptMission11Assassins::Run()
{
    if (GetObjective(Mission11::KILL_SPIES_KIND))
        return false;
    if (GetGameTime() <= Mission11::SPY_TIME_MS)
        return true;
    ScriptLog("Assassins attacking the spies");
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(UNIT_TYPE);
    form.nSoldiers = ASSASSINS;
    form.bHold = false;
    form.vStart = START;
    CForm* pAssassins = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, "");
    RebuildFormFlags();
    CForm* pSpy = GetFormAt(Mission11::SPY_PLAYER, 0);
    // The assassins are on the map by now in either case; if the spies' form is missing or dead,
    // they simply get no attack order.
    if (pAssassins && pSpy && !pSpy->IsDead())
        FormAttackForm(pAssassins, pSpy);
    return false;
}
