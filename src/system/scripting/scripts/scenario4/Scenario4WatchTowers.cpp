/*
 * Looks through the victory locations on each pass until one belongs to the computer, then plays
 * the beacon, raises gbWatchTowerAlarm and ends. The shared flag is how the envoy's script and the
 * win script learn of it. The script has no state to save, as ownership is looked up afresh each
 * time.
 */
#include "system/scripting/scripts/scenario4/Scenario4WatchTowers.h"

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/core/ScriptPresentation.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int BEACON_EFFECT = 5;
constexpr int BEACON_SOUND = 73;

// Gives the lowest matching index, or -1 if there is none. A missing computer player or core fails
// the loop condition at once and also gives -1.
int FindComputersTower()
{
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    for (int i = 0; pComputer && gpCore && i < gpCore->GetVictoryLocations().GetCount(); ++i)
        if (GetVictoryLocation(i)->GetOwner() == pComputer)
            return i;
    return -1;
}

void LightBeacon(int nTower)
{
    SEffectRequest beacon;
    beacon.nTemplate = BEACON_EFFECT;
    beacon.sPlaceObject = nTower == 0 ? CScriptScenario4WatchTowers::FIRST_BEACON
                                      : CScriptScenario4WatchTowers::SECOND_BEACON;
    VECTOR vAt;
    // The sound is played at the position received through vAt, so without the effect there is no
    // sound and no log line either.
    if (!gpScriptPresentation || !gpScriptPresentation->PlayEffect(beacon, &vAt))
        return;
    if (CQBSoundManager* pSounds = gpGameShell ? gpGameShell->GetSoundManager() : nullptr)
        pSounds->PlaySoundAt(BEACON_SOUND, vAt.x, vAt.y, vAt.z,
                             gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MINIMALIS_TAVOLSAG),
                             gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MAXIMALIS_TAVOLSAG), false);
    ScriptLog("Beacon effect played succesfully");
}
} // namespace

bool CScriptScenario4WatchTowers::Run()
{
    const int nTower = FindComputersTower();
    if (nTower < 0)
        return true;
    LightBeacon(nTower);
    gbWatchTowerAlarm = true;
    return false;
}
