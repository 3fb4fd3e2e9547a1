/*
 * Handles two independent events around the assassins' camp. The first controllable human form
 * near the camp triggers Detect, once; the shared trap flag starts WalkAssassin, which then runs
 * on each call and gives one leg of the route at a time. The script ends only if the assassin's
 * form cannot be found.
 */
#include "system/scripting/scripts/mission06/Mission06HiddenCamp.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"
#include "system/scripting/scripts/mission06/Mission06Values.h"

using namespace MissionScript;

namespace
{
constexpr float DETECT_RANGE = 1500.0f;
constexpr int ROUTE_END_ENGAGE_RADIUS = 1500;
constexpr int TEXT_CAMP_FOUND = 2661;
const VECTOR CAMP(-1553.0f, -1623.0f, 0.0f);
const VECTOR ROUTE[] = {VECTOR(781.0f, 1312.0f, 0.0f), VECTOR(-1411.0f, -2124.0f, 0.0f)};
} // namespace

CScriptMission06HiddenCamp::CScriptMission06HiddenCamp()
{
    for (const VECTOR& vPoint : ROUTE)
        m_aRoute.Add(vPoint);
}

bool CScriptMission06HiddenCamp::Run()
{
    CForm* pAssassin = FindForm(COMPUTER_PLAYER, Mission06::ASSASSIN);
    if (!pAssassin)
    {
        ScriptLog("Trap assasin not found, script aborted");
        return false;
    }
    if (!m_bDetected && IsPlayerNearPoint(GetPlayer(HUMAN_PLAYER), CAMP, DETECT_RANGE, true))
        Detect(pAssassin);
    // Runs after Detect on purpose of order: when both apply in one call and the route is used up,
    // the radius of 1500 set here replaces the one Detect has just given him.
    if (gbMission06TrapFired)
        WalkAssassin(pAssassin);
    return true;
}

void CScriptMission06HiddenCamp::Detect(CForm* pAssassin)
{
    ScriptLog("Hidden camp detected");
    m_bDetected = true;
    ShowMessage(TEXT_CAMP_FOUND);
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    // A camp form that is missing is skipped and the others are still woken.
    for (int nIndex : Mission06::HIDDEN_CAMP_FORMS)
        if (CForm* pForm = pComputer ? pComputer->GetForm(nIndex) : nullptr)
        {
            pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
            pForm->SetEngageRadius(Mission06::WOKEN_ENGAGE_RADIUS);
        }
    pAssassin->SetEngageRadius(Mission06::WOKEN_ENGAGE_RADIUS);
}

void CScriptMission06HiddenCamp::WalkAssassin(CForm* pAssassin)
{
    pAssassin->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
    // The list empties when the last leg is ordered, not when it is walked. With two points, the
    // third call that gets this far can already set the radius while he is still on his way.
    if (m_aRoute.GetCount() == 0)
        pAssassin->SetEngageRadius(ROUTE_END_ENGAGE_RADIUS);
    else if (pAssassin->GetState() == CForm::STATE_STANDING)
    {
        FormMoveTo(pAssassin, m_aRoute[0], true, false);
        m_aRoute.RemoveAt(0);
    }
}

void CScriptMission06HiddenCamp::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bDetected);
    // Saves only the points still to be ordered, so a loaded game continues the walk instead of
    // starting it again.
    SerializeVectors(buffer, m_aRoute);
}
