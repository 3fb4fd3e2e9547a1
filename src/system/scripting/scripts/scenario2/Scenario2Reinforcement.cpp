/*
 * Waits in two stages told apart by one saved field: while m_nArrivalTimer is NO_COUNTER each pass
 * looks for the human on the tower, and after that each pass compares the counter with ARRIVAL_MS.
 * The spawn pairs positions and templates by index, and the script ends with it.
 */
#include "system/scripting/scripts/scenario2/Scenario2Reinforcement.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/scenario2/Scenario2Win.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_ARRIVED = 3444;
constexpr EGYSEGTIPUS SWORDSMEN = 38;
constexpr EGYSEGTIPUS HORSEMEN = 17;
constexpr EGYSEGTIPUS ARCHERS = 53;
// Two rows of four, 400 apart. Entry i is the place of TEMPLATES[i], so the fourth, at 6326,
// -7690, gets the first horsemen.
const VECTOR POSITIONS[] = {{7526.0f, -7690.0f, 0.0f}, {7126.0f, -7690.0f, 0.0f}, {6726.0f, -7690.0f, 0.0f},
                            {6326.0f, -7690.0f, 0.0f}, {7526.0f, -7290.0f, 0.0f}, {7126.0f, -7290.0f, 0.0f},
                            {6726.0f, -7290.0f, 0.0f}, {6326.0f, -7290.0f, 0.0f}};
const EGYSEGTIPUS TEMPLATES[] = {SWORDSMEN, SWORDSMEN, SWORDSMEN, HORSEMEN, HORSEMEN, HORSEMEN, ARCHERS, ARCHERS};
const VECTOR FACING(-1.0f, 1.0f, 0.0f);
constexpr int FORMATION = 0;
constexpr const char* BANNER = "fatamida";
} // namespace

CScriptScenario2Reinforcement::CScriptScenario2Reinforcement() : m_nArrivalTimer(NO_COUNTER)
{
    for (const VECTOR& vPosition : POSITIONS)
        m_aPositions.Add(vPosition);
    for (EGYSEGTIPUS eType : TEMPLATES)
        m_aTemplates.Add(GetUnitTypeProperties(eType));
}

bool CScriptScenario2Reinforcement::Run()
{
    if (m_nArrivalTimer == NO_COUNTER)
        return StartTimer();
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nArrivalTimer, nElapsed))
    {
        ScriptLog("Can't query timer, script aborted");
        return false;
    }
    // Exactly 120000 ms still waits; 120001 is enough.
    if (nElapsed <= ARRIVAL_MS)
        return true;
    ShowMessage(TEXT_ARRIVED);
    Spawn();
    ScriptLog("Reinforcement has arrived!");
    // Ending here is what keeps the forms from being spawned a second time; no flag records the
    // arrival.
    return false;
}

// The count starts when the human first holds the tower and goes on whoever holds it then.
bool CScriptScenario2Reinforcement::StartTimer()
{
    const CVictoryLocationBase* pTower = GetVictoryLocation(CScriptScenario2Win::TOWER);
    if (!pTower)
    {
        ScriptLog("Can't get trigger VL, script aborted");
        return false;
    }
    // The owner is tested for null first, or an unowned tower would match a human player that
    // could not be found.
    if (!pTower->GetOwner() || pTower->GetOwner() != GetPlayer(HUMAN_PLAYER))
        return true;
    m_nArrivalTimer = StartCounter();
    return true;
}

void CScriptScenario2Reinforcement::Spawn()
{
    // Checked before the first form is made, so a short list gives no forms instead of part of
    // them. Spare positions do no harm.
    if (m_aPositions.GetCount() < m_aTemplates.GetCount())
    {
        ScriptLog("Not enough positions for reinforcement ");
        return;
    }
    CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    for (int i = 0; pHuman && i < m_aTemplates.GetCount(); ++i)
    {
        // The soldiers' own copy carries the value: the shared template stays as it was.
        CEgysegtulajdonsag soldier = *m_aTemplates[i];
        // Has to be set before AddUnits below is given the template.
        soldier.m_nRank = SOLDIER_RANK;
        CForm* pForm = pHuman->CreateForm();
        pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
        pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
        pForm->AddUnits(soldier.m_nSoldiers, soldier, nullptr, nullptr);
        pForm->Rearrange(FORMATION, true);
        const VECTOR& vAt = m_aPositions[i];
        pForm->SetInitialPosition(SPositionDir(vAt.x, vAt.y, vAt.z, FACING.x, FACING.y, FACING.z));
        pForm->SetName(BANNER);
    }
    RebuildFormFlags();
}

void CScriptScenario2Reinforcement::Serialize(CSLBuffer& buffer)
{
    // The timer alone tells which stage is reached; the constructor fills the two lists anew.
    SerializeULong(buffer, m_nArrivalTimer);
}
