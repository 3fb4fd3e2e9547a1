/*
 * Decides the raid's outcome on each Run and otherwise keeps the main objective's marker by the
 * banner. The checks go in order: objectives, the main hero's death, then the camp's forms, so a
 * dead hero rules out victory in the same step. False from Run means the script has finished or
 * given up.
 */
#include "system/scripting/scripts/mission03/Mission03Win.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
const D3DXVECTOR2 MARKER_OFFSET(100.0f, 500.0f);
} // namespace

CScriptMission03Win::CScriptMission03Win()
{
    OpenMainObjective();
}

CScriptMission03Win::~CScriptMission03Win()
{
    gbMission03GlobalAlarm = false;
}

bool CScriptMission03Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    if (!HasMainHero() || CheckMainHeroDeath())
        return false;
    if (AreCampFormsBeaten())
    {
        DeclareVictory("Enough enemy killed or fled, human has won");
        return false;
    }
    const CVictoryLocationBase* pBanner = GetVictoryLocation(0);
    if (!pBanner)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    VECTOR vBanner;
    pBanner->GetPosition(vBanner);
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(vBanner.x + MARKER_OFFSET.x, vBanner.y + MARKER_OFFSET.y));
    GetMainObjective()->SetWorldPoints(aPoints);
    return true;
}

// A missing camp player counts as not beaten, while a camp without forms counts as beaten. Form 13
// is skipped, so prisoners' guards still standing don't hold up the victory.
bool CScriptMission03Win::AreCampFormsBeaten()
{
    const CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    if (!pCamp)
        return false;
    for (int i = 0; i < pCamp->GetFormCount(); ++i)
        if (i != Mission03::PRISONER_GUARD_FORM && IsFormActive(pCamp->GetForm(i)))
            return false;
    return true;
}

void CScriptMission03Win::Serialize(CSLBuffer& buffer)
{
    // A save without this field leaves the alarm as it is.
    if (HasField(buffer, VERSION_ALARM))
        SerializeBool(buffer, gbMission03GlobalAlarm);
}
