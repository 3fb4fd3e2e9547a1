/*
 * The first step places the spy at a random start, and without the kill-spies objective the script
 * ends there. Otherwise it watches him until he dies or crosses the line at x = -7700, sending him
 * off once the time is up.
 */
#include "system/scripting/scripts/mission11/Mission11Spy.h"

#include "system/forces/forms/Form.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"

#include <iterator>

using namespace MissionScript;

namespace
{
constexpr int SPIES = 12;
constexpr int UNIT_TYPE = 11; // c_seljuk_warriors
constexpr float FLED_X = -7700.0f;
constexpr int FLED_MORALE = -6666;
const VECTOR STARTS[] = {VECTOR(-6227.0f, 5566.0f, 0.0f), VECTOR(-4033.0f, 5545.0f, 0.0f),
                         VECTOR(-6493.0f, 2513.0f, 0.0f)};
const VECTOR ESCAPE_POINT(-7800.0f, 5000.0f, 0.0f);

CForm* CreateSpy()
{
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(UNIT_TYPE);
    form.nSoldiers = SPIES;
    form.vStart = STARTS[CRandomGenerator::GetInstance().RandInt(
        RANDOM_SIMULATION, static_cast<int>(std::size(STARTS)), __FILE__, __LINE__)];
    CForm* pSpy = PlaceForm(GetPlayer(Mission11::SPY_PLAYER), form, Mission11::SPY);
    RebuildFormFlags();
    return pSpy;
}
} // namespace

bool CScriptMission11Spy::Run()
{
    // A link restored from a save keeps a second spy from being placed.
    if (!m_pSpy)
        m_pSpy = CreateSpy();
    if (!m_pSpy || !GetObjective(Mission11::KILL_SPIES_KIND) || m_pSpy->IsDead())
        return false;
    // The escape point lies at x = -7800, 100 beyond this line, so he crosses it before he
    // arrives.
    if (m_pSpy->GetPosition().x < FLED_X)
    {
        ScriptLog("Spy has fled");
        m_pSpy->AddMorale(FLED_MORALE, true);
        m_pSpy->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
        return false;
    }
    // Only a standing spy gets the order, so it isn't repeated while he moves but is given again
    // if he stops.
    if (m_pSpy->GetState() != CForm::STATE_STANDING || GetGameTime() <= Mission11::SPY_TIME_MS)
        return true;
    ScriptLog("Spy begins to flee");
    FormMoveTo(m_pSpy, ESCAPE_POINT, true, false);
    return true;
}

void CScriptMission11Spy::Serialize(CSLBuffer& buffer)
{
    if (HasField(buffer, VERSION_SPY))
        SerializeForm(buffer, m_pSpy);
}
