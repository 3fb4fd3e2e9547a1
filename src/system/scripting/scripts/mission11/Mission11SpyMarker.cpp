/*
 * The two spy objectives call these functions each step, so both are written to be repeated
 * without harm.
 */
#include "system/scripting/scripts/mission11/Mission11SpyMarker.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"

using namespace MissionScript;

namespace
{
constexpr float MARK_RANGE = 2000.0f;
} // namespace

namespace Mission11
{
void GiveSpiesAnEnemy(int nEnemyPlayer)
{
    CPlayer* pSpies = GetPlayer(SPY_PLAYER);
    CPlayer* pEnemy = GetPlayer(nEnemyPlayer);
    // Only the first call that finds both players has an effect: once the spies have an enemy, a
    // later call naming another player changes nothing.
    if (!pSpies || !pEnemy || pSpies->GetEnemyCount() > 0)
        return;
    pSpies->AddEnemy(pEnemy);
    pEnemy->AddEnemy(pSpies);
}

void MarkSpy(CObjective* pObjective, const CForm* pSpy)
{
    // Out of range or dead, the spy loses his marker.
    if (IsFormAlive(pSpy) && IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pSpy, MARK_RANGE, true, false))
        SetObjectivePoint(pObjective, pSpy->GetPosition());
    else
        ClearObjectivePoints(pObjective);
}
} // namespace Mission11
