/*
 * Sends one cavalry raid and ends. Run returns true until the game clock has passed the limit;
 * then it makes a form at each spawn point, sets it on a human form and returns false. Nothing is
 * saved, as the constructor refills the points.
 */
#include "system/scripting/scripts/mission14/Mission14Skirmish.h"

#include "system/forces/forms/Form.h"
#include "system/foundation/math/Motion.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission14/Mission14Names.h"

using namespace MissionScript;
using namespace Mission14;

namespace
{
constexpr int RAIDERS = 21;
constexpr int RAID_FORMATION = 1;
constexpr int TEXT_HORSEMEN_COMING = 3221;
// Two raid forms go for each human form.
constexpr int RAIDERS_PER_TARGET = 2;
} // namespace

CScriptMission14Skirmish::CScriptMission14Skirmish()
{
    for (float x : {-6300.0f, -6000.0f, -5700.0f, -5400.0f, -5100.0f, -4800.0f})
        m_aSpawnPoints.Add(VECTOR(x, -5100.0f, 0.0f));
}

bool CScriptMission14Skirmish::Run()
{
    if (GetGameTime() <= RAID_AFTER_MS)
        return true;
    ScriptLog("Skirmishers started");
    ShowMessage(TEXT_HORSEMEN_COMING);
    for (int i = 0; i < m_aSpawnPoints.GetCount(); ++i)
    {
        CForm* pForm = CreateForm(GetPlayer(COMPUTER_PLAYER));
        // A failed form cuts the raid short, but those already made still attack and the script
        // ends as usual.
        if (!pForm)
            break;
        pForm->AddUnits(Scaled(RAIDERS), *GetUnitTypeProperties(HORSEMEN), nullptr, nullptr);
        pForm->Rearrange(RAID_FORMATION, true);
        pForm->SetHold(true);
        pForm->SetEngageRadius(ENGAGE_MELEE);
        const VECTOR& vPoint = m_aSpawnPoints[i];
        pForm->SetInitialPosition(SPositionDir(vPoint.x, vPoint.y, vPoint.z, 0.0f, 1.0f, 0.0f));
        // Integer division pairs the raiders: i of 0 and 1 gives human form 0, 2 and 3 give form
        // 1, 4 and 5 give form 2.
        FormAttackForm(pForm, GetFormAt(HUMAN_PLAYER, i / RAIDERS_PER_TARGET));
    }
    RebuildFormFlags();
    return false;
}
