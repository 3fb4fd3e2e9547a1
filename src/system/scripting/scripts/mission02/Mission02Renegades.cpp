/*
 * Places one form at a fixed hideout on the first Run, then checks on each later Run whether a
 * human form has come near, and ends after the discovery. The form is held in a global link shared
 * with the mission's other scripts, so this class keeps only its state.
 */
#include "system/scripting/scripts/mission02/Mission02Renegades.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/scripting/scripts/mission02/Mission02Values.h"

using namespace MissionScript;

namespace
{
const VECTOR HIDEOUT(600.0f, -1595.0f, 0.0f);
constexpr int RENEGADE_SOLDIERS = 24;
constexpr float DISCOVERY_RANGE = 1000.0f;
constexpr int JOINED_ENGAGE_RADIUS = 800;

// Adds 1 for each form that is not dead; a null player ends the loop at once and gives 0.
int CountStandingForms(const CPlayer* pPlayer)
{
    int nCount = 0;
    for (int i = 0; pPlayer && i < pPlayer->GetFormCount(); ++i)
        nCount += !pPlayer->GetForm(i)->IsDead();
    return nCount;
}
} // namespace

bool CScriptMission02Renegades::Place()
{
    const bool bToFind = GetObjective(Mission02::OBJECTIVE_FIND_RENEGADES) != nullptr;
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(Mission02::RENEGADE_UNIT_TYPE);
    form.vStart = HIDEOUT;
    form.nSoldiers = RENEGADE_SOLDIERS;
    if (bToFind)
    {
        ScriptLog("Add renegade form to human player( no control )");
        // With a radius of 0 the form starts no fights of its own while it waits in the human's
        // army.
        form.nEngageRadius = 0;
    }
    else
        ScriptLog("Add renegade form to AI player( no control )");
    gpMission02RenegadeForm = PlaceForm(GetPlayer(bToFind ? HUMAN_PLAYER : COMPUTER_PLAYER), form, "");
    if (!gpMission02RenegadeForm)
        return false;
    gpMission02RenegadeForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
    RebuildFormFlags();
    // Set only after the form has been placed, since Run takes this state to mean that the link
    // was filled.
    m_nState = STATE_HIDDEN;
    return true;
}

void CScriptMission02Renegades::Discover()
{
    ScriptLog("Renegade form discovered");
    gpMission02RenegadeForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
    // The objective is asked for again here, not remembered from the placing. Dead forms take up
    // no room: 14 forms with 3 dead count as 11, which is under 12, so the renegades join; with 12
    // standing they don't.
    if (GetObjective(Mission02::OBJECTIVE_FIND_RENEGADES) &&
        CountStandingForms(GetPlayer(HUMAN_PLAYER)) < MAX_HUMAN_FORMS)
    {
        gpMission02RenegadeForm->SetEngageRadius(JOINED_ENGAGE_RADIUS);
        gpMission02RenegadeForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    }
}

bool CScriptMission02Renegades::Run()
{
    if (m_nState == STATE_PLACING)
        return Place();
    // An empty link after the placing means that the form is gone, so there is nothing left to
    // discover.
    if (!gpMission02RenegadeForm)
        return false;
    if (!IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), gpMission02RenegadeForm, DISCOVERY_RANGE, true, false))
        return true;
    Discover();
    return false;
}

void CScriptMission02Renegades::Serialize(CSLBuffer& buffer)
{
    DWORD nState = static_cast<DWORD>(m_nState);
    SerializeULong(buffer, nState);
    m_nState = static_cast<int>(nState);
    // The test is negated on purpose: only saves older than this version hold the form at this
    // place, and reading it from newer ones would shift all that follows.
    if (!HasField(buffer, VERSION_FORM_IN_DELEGATION))
        SerializeForm(buffer, gpMission02RenegadeForm);
}
