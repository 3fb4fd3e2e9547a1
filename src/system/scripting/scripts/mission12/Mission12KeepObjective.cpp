/*
 * Runs one step of an objective that is lost when the computer owns either of two settlements. The
 * two scripts that share it each pass a constant record and their own marker flag, so nothing is
 * kept here between steps. The sunset counter decides the phase: while it is NO_COUNTER, ownership
 * is ignored and only the markers are set.
 */
#include "system/scripting/scripts/mission12/Mission12KeepObjective.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission12/Mission12Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr float MARKER_OFFSET_X = -1200.0f;
constexpr float MARKER_OFFSET_Y = 500.0f;

// The owner is tested for null first, so an unowned settlement cannot match a computer player that
// does not exist.
bool IsComputers(const CVictoryLocationBase* pLocation)
{
    return pLocation->GetOwner() && pLocation->GetOwner() == GetPlayer(COMPUTER_PLAYER);
}
} // namespace

namespace Mission12
{
bool RunKeepObjective(const SKeepObjective& keep, bool& bMarkersSet)
{
    CObjective* pObjective = GetObjective(keep.nKind);
    if (!pObjective)
        return false;
    const CVictoryLocationBase* pFirst = GetVictoryLocation(keep.nFirstLocation);
    const CVictoryLocationBase* pSecond = GetVictoryLocation(keep.nSecondLocation);
    if (!pFirst || !pSecond)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    if (giMission12SunsetTimer != NO_COUNTER)
    {
        // State 0 is set before the ownership test, so that a loss found in the same step has the
        // last word.
        pObjective->SetState(0);
        if (IsComputers(pFirst) || IsComputers(pSecond))
        {
            ShowMessage(keep.nFailedText);
            ScriptLog("%s", keep.pszFailedLog);
            pObjective->SetState(CObjective::STATE_FAILED);
            return false;
        }
    }
    if (!bMarkersSet)
    {
        AArray<D3DXVECTOR2> aMarkers;
        for (const CVictoryLocationBase* pLocation : {pFirst, pSecond})
        {
            const VECTOR vPosition = GetLocationPosition(pLocation);
            // A settlement at (3000, 1000) gets its marker at (1800, 1500).
            aMarkers.Add(D3DXVECTOR2(vPosition.x + MARKER_OFFSET_X, vPosition.y + MARKER_OFFSET_Y));
        }
        pObjective->SetMarkers(aMarkers);
        bMarkersSet = true;
    }
    return true;
}
} // namespace Mission12
