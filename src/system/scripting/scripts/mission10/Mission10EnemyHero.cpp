/*
 * Keeps the road as a queue: the constructor fills it, each step that finds the hero standing
 * sends him to the front point and takes it off, and saving stores what is left.
 */
#include "system/scripting/scripts/mission10/Mission10EnemyHero.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission10/Mission10Names.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"

using namespace MissionScript;

namespace
{
const VECTOR ROAD[] = {VECTOR(2371.0f, 2347.0f, 0.0f), VECTOR(2804.0f, 431.0f, 0.0f),
                       VECTOR(3540.0f, -1223.0f, 0.0f), VECTOR(5670.0f, -3261.0f, 0.0f),
                       VECTOR(6081.0f, -4774.0f, 0.0f)};
} // namespace

CScriptMission10EnemyHero::CScriptMission10EnemyHero()
{
    for (const VECTOR& vPoint : ROAD)
        m_aRoad.Add(vPoint);
}

bool CScriptMission10EnemyHero::Run()
{
    CForm* pHero = FindForm(COMPUTER_PLAYER, Mission10::ENEMY_HERO);
    if (!pHero || !pHero->GetHero())
    {
        ScriptLog("Can't get enemy hero, script aborted");
        return false;
    }
    // Once the storm is gone the script stays but gives no more orders, leaving the hero to the
    // ambush.
    if (gbMission10SandStormGone || pHero->GetState() != CForm::STATE_STANDING)
        return true;
    // Reached only when he stands, so the script ends after his last walk, not when the last order
    // is given.
    if (m_aRoad.GetCount() == 0)
        return false;
    FormMoveTo(pHero, m_aRoad[0], true, false);
    // Removed when ordered, not on arrival: after the first order four points are left, beginning
    // with (2804, 431).
    m_aRoad.RemoveAt(0);
    return true;
}

void CScriptMission10EnemyHero::Serialize(CSLBuffer& buffer)
{
    SerializeVectors(buffer, m_aRoad);
}
