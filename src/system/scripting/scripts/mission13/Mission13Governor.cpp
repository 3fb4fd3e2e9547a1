/*
 * Stages the governor's arrival, pursuit and flight, taking its place in the story from what
 * exists. Run goes through it in order: without a governor it waits to create him, without chasers
 * it waits to create them, and only then does the saved state choose between walking, fleeing and
 * returning. The waits compare against the game time itself, so no counter is needed. The governor
 * is found by name in each step, while the chasers are kept as pointers and saved with the state.
 */
#include "system/scripting/scripts/mission13/Mission13Governor.h"

#include "system/forces/forms/Form.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission13/Mission13Names.h"

using namespace MissionScript;

namespace
{
constexpr DWORD GOVERNOR_MS = 300000;
constexpr DWORD CHASERS_MS = 420000;
// All three times count from the start of the battle, not from the event before: the chasers come
// 120000 ms after the governor is due, and the flight at the latest 300000 ms after that.
constexpr DWORD FLIGHT_MS = 720000;
constexpr float CHASE_RANGE = 3000.0f;
constexpr int TEXT_GOVERNOR_ASKS_FOR_PROTECTION = 3142;
constexpr int TEXT_CHASERS_APPEAR = 3141;
constexpr int GOVERNOR_SOLDIERS = 12;
constexpr int GOVERNOR_TYPE = 10;   // c_vassals
constexpr int GOVERNOR_LEADER = 40; // c_x_seljuk_archers_hero
constexpr int CHASER_SOLDIERS = 21;
constexpr int CHASER_TYPE = 20; // c_cavalry
constexpr int CHASER_FORMATION = 1;
constexpr int CHASER_ENGAGE_RADIUS = 1500;
constexpr const char* CHASER_BANNER = "govchaser14";
const VECTOR GOVERNOR_START(-1229.0f, 7654.0f, 0.0f);
const VECTOR GOVERNOR_GOAL(757.0f, 3731.0f, 0.0f);
const VECTOR GOVERNOR_ESCAPE(7639.0f, 6768.0f, 0.0f);
const VECTOR CHASER_STARTS[] = {VECTOR(-1200.0f, 7400.0f, 0.0f), VECTOR(-1500.0f, 7500.0f, 0.0f)};
const VECTOR SOUTH(0.0f, -1.0f, 0.0f);

// A null form counts as not standing, so callers need not test for it.
bool IsStanding(const CForm* pForm)
{
    return pForm && pForm->GetState() == CForm::STATE_STANDING;
}
} // namespace

bool CScriptMission13Governor::Run()
{
    if (!GetObjective(Mission13::GOVERNOR_KIND))
        return false;
    CForm* pGovernor = FindForm(HUMAN_PLAYER, Mission13::GOVERNOR);
    // The missing form is itself the sign that he has not come yet, so he must stay findable by
    // this name for the later stages to run.
    if (!pGovernor)
    {
        if (GetGameTime() <= GOVERNOR_MS)
            return true;
        ScriptLog("Governor appeared");
        ShowMessage(TEXT_GOVERNOR_ASKS_FOR_PROTECTION);
        pGovernor = CreateGovernor();
        FormMoveTo(pGovernor, GOVERNOR_GOAL, true, false);
        return true;
    }
    // An empty array means that the chasers are still to come; m_nState is not looked at until
    // there is at least one.
    if (m_aChasers.GetCount() == 0)
    {
        if (GetGameTime() <= CHASERS_MS)
            return true;
        ScriptLog("Chaser army appeared");
        ShowMessage(TEXT_CHASERS_APPEAR);
        CreateChasers(pGovernor);
        return true;
    }
    switch (m_nState)
    {
    case STATE_WALKING:
        return RunWalking(pGovernor);
    case STATE_FLEEING:
        return RunFleeing(pGovernor);
    case STATE_CHASERS_RETURNING:
        return RunChasersReturning();
    // A save can hold STATE_DONE, which ends the script again here.
    default:
        return false;
    }
}

CForm* CScriptMission13Governor::CreateGovernor()
{
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(GOVERNOR_TYPE);
    form.nSoldiers = GOVERNOR_SOLDIERS;
    form.pLeader = GetUnitTypeProperties(GOVERNOR_LEADER);
    form.bHold = false;
    form.vStart = GOVERNOR_START;
    form.vFacing = SOUTH;
    form.nEngageRadius = 0;
    // The name given here is the one Run searches for, so both have to use the same constant.
    CForm* pGovernor = PlaceForm(GetPlayer(HUMAN_PLAYER), form, Mission13::GOVERNOR);
    // The engage radius is set to 0 twice, in the placement and as the form's base value.
    if (pGovernor)
        pGovernor->SetBaseEngageRadius(0);
    RebuildFormFlags();
    return pGovernor;
}

// Both forms are placed and the flags rebuilt before the first order is given. A form that could
// not be placed is left out, so no null is added to the array.
void CScriptMission13Governor::CreateChasers(CForm* pGovernor)
{
    for (const VECTOR& vStart : CHASER_STARTS)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(CHASER_TYPE);
        form.nSoldiers = CHASER_SOLDIERS;
        form.nFormation = CHASER_FORMATION;
        form.vStart = vStart;
        form.vFacing = SOUTH;
        form.nEngageRadius = CHASER_ENGAGE_RADIUS;
        form.pszBanner = CHASER_BANNER;
        if (CForm* pChaser = PlaceForm(GetPlayer(COMPUTER_PLAYER), form, ""))
            m_aChasers.Add(pChaser);
    }
    RebuildFormFlags();
    for (int i = 0; i < m_aChasers.GetCount(); ++i)
        FormAttackForm(m_aChasers[i], pGovernor);
}

// One chaser within 3000 is enough, and after 720000 ms none is needed. At 500000 ms with the
// chasers 4000 and 2900 away he flees; with both 4000 away he walks on. When the time is up the
// loop is skipped, as bChased is already true.
bool CScriptMission13Governor::RunWalking(CForm* pGovernor)
{
    bool bChased = GetGameTime() > FLIGHT_MS;
    for (int i = 0; i < m_aChasers.GetCount() && !bChased; ++i)
        bChased = IsFormNearPoint(m_aChasers[i], pGovernor->GetPosition(), CHASE_RANGE);
    if (!bChased)
        return true;
    ScriptLog("Governor is fleeing");
    FormMoveTo(pGovernor, GOVERNOR_ESCAPE, true, false);
    m_nState = STATE_FLEEING;
    return true;
}

bool CScriptMission13Governor::RunFleeing(CForm* pGovernor)
{
    // Standing is taken as having reached the escape point, because the move there was ordered
    // when this state began.
    if (IsStanding(pGovernor))
    {
        MakeFormEscape(pGovernor);
        ScriptLog("Governor has escaped");
    }
    // His state is read again here, so whatever the escape above did to it counts in the same
    // step. His death or rout on the way ends the hunt just as well.
    if (!pGovernor->IsDead() && pGovernor->GetState() != CForm::STATE_ROUTED)
        return true;
    ScriptLog("Chaser forms are returning home");
    for (int i = 0; i < m_aChasers.GetCount(); ++i)
    {
        const float fIndex = static_cast<float>(i);
        // The index spreads the goals: chaser 0 rides to (-1200, 7500) and chaser 1 to (-800,
        // 7700).
        FormMoveTo(m_aChasers[i], VECTOR(fIndex * 400.0f - 1200.0f, fIndex * 200.0f + 7500.0f, 0.0f), true,
                   false);
    }
    m_nState = STATE_CHASERS_RETURNING;
    return true;
}

bool CScriptMission13Governor::RunChasersReturning()
{
    // Worked out afresh in each step: with one chaser standing and the other still riding, the
    // first is told to leave and the script waits.
    bool bAllStood = true;
    for (int i = 0; i < m_aChasers.GetCount(); ++i)
    {
        if (IsStanding(m_aChasers[i]))
            MakeFormEscape(m_aChasers[i]);
        else
            bAllStood = false;
    }
    if (!bAllStood)
        return true;
    m_nState = STATE_DONE;
    return false;
}

void CScriptMission13Governor::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nState);
    if (m_nState > STATE_DONE)
        throw __LINE__;
    if (HasField(buffer, VERSION_CHASER_FORMS))
        SerializeForms(buffer, m_aChasers);
    else
    {
        // Saves from before VERSION_CHASER_FORMS hold this record instead of the forms. It has to
        // be read to keep the buffer in step, and is then dropped. The array is left empty, so Run
        // treats the chasers as still to come whatever the saved state.
        SArmyPlayerIndex dropped;
        dropped.Serialize(buffer);
        m_aChasers.RemoveAll();
    }
}
