/*
 * Answers the human's captures with waves of computer forms, one per victory location. The
 * constructor prepares a done flag for each location and a table of spawn points in which a wave's
 * place is its location's number. Run looks for unanswered locations the human owns, has SendWave
 * create the forms and send them there, and then sets the flag.
 */
#include "system/scripting/scripts/mission14/Mission14CounterAttack.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission14/Mission14Names.h"
#include "system/scripting/scripts/mission14/Mission14Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <initializer_list>

using namespace MissionScript;
using namespace Mission14;

namespace
{
// Sizes before Scaled: at scale 0.5 an archer form has 24 soldiers and a swordsman form 18.
constexpr int ARCHER_SOLDIERS = 48;
constexpr int SWORDSMAN_SOLDIERS = 36;
// Every third form of a wave shoots.
constexpr int ARCHER_EVERY = 3;

AArray<VECTOR> Points(std::initializer_list<VECTOR> aPoints)
{
    AArray<VECTOR> aList;
    for (const VECTOR& vPoint : aPoints)
        aList.Add(vPoint);
    return aList;
}
} // namespace

CScriptMission14CounterAttack::CScriptMission14CounterAttack()
{
    for (int i = 0; gpCore && i < gpCore->GetVictoryLocations().GetCount(); ++i)
        m_aDone.Add(0);
    m_aWaves.Add(Points({VECTOR(6900.0f, 1000.0f, 0.0f), VECTOR(7300.0f, 1000.0f, 0.0f), VECTOR(7700.0f, 1000.0f, 0.0f),
                         VECTOR(7200.0f, 3800.0f, 0.0f), VECTOR(7400.0f, 4000.0f, 0.0f),
                         VECTOR(7700.0f, 4250.0f, 0.0f)}));
    m_aWaves.Add(Points({VECTOR(6800.0f, 3800.0f, 0.0f), VECTOR(7300.0f, 3800.0f, 0.0f), VECTOR(7700.0f, 4250.0f, 0.0f)}));
    m_aWaves.Add(Points({VECTOR(6900.0f, -6500.0f, 0.0f), VECTOR(7300.0f, -6570.0f, 0.0f),
                         VECTOR(7700.0f, -6700.0f, 0.0f)}));
    m_aWaves.Add(Points({VECTOR(7700.0f, -5000.0f, 0.0f), VECTOR(3400.0f, -7700.0f, 0.0f),
                         VECTOR(7700.0f, -6700.0f, 0.0f)}));
    m_aWaves.Add(Points({VECTOR(100.0f, 7600.0f, 0.0f), VECTOR(2050.0f, 7300.0f, 0.0f), VECTOR(2450.0f, 7700.0f, 0.0f)}));
}

bool CScriptMission14CounterAttack::Run()
{
    // A location beyond the waves' table has no wave and is never answered.
    for (int i = 0; i < m_aDone.GetCount() && i < m_aWaves.GetCount(); ++i)
    {
        const CVictoryLocationBase* pLocation = GetVictoryLocation(i);
        // The owner is tested for null on its own: with no human player, an unowned location would
        // otherwise compare equal and set off a wave.
        if (m_aDone[i] != 0 || !pLocation || !pLocation->GetOwner() || pLocation->GetOwner() != GetPlayer(HUMAN_PLAYER))
            continue;
        ScriptLog("CounterAttack on VL%d", i);
        if (i == 0)
        {
            // Read before SendWave adds its forms, so the old count marks where the new ones
            // begin: with 20 forms present the two values become 20 and 6.
            gnCounterAttackFirstForm = GetPlayer(COMPUTER_PLAYER) ? GetPlayer(COMPUTER_PLAYER)->GetFormCount() : 0;
            gnCounterAttackFormCount = m_aWaves[0].GetCount();
        }
        SendWave(i);
        RebuildFormFlags();
        // Not cleared again by Run, so a location lost and retaken brings no second wave.
        m_aDone[i] = 1;
    }
    return true;
}

void CScriptMission14CounterAttack::SendWave(int nLocation)
{
    VECTOR vTarget;
    // Needs a location that exists and has a wave; Run checks both before the call.
    GetVictoryLocation(nLocation)->GetPosition(vTarget);
    const AArray<VECTOR>& aPoints = m_aWaves[nLocation];
    for (int j = 0; j < aPoints.GetCount(); ++j)
    {
        CForm* pForm = CreateForm(GetPlayer(COMPUTER_PLAYER));
        if (!pForm)
            return;
        // Indices 2 and 5 are archers: the six points of location 0 give four swordsman forms and
        // two archer forms, three points give two and one.
        const bool bArchers = j % ARCHER_EVERY == ARCHER_EVERY - 1;
        pForm->AddUnits(Scaled(bArchers ? ARCHER_SOLDIERS : SWORDSMAN_SOLDIERS),
                        *GetUnitTypeProperties(bArchers ? ARCHERS : SWORDSMEN), nullptr, nullptr);
        pForm->SetEngageRadius(bArchers ? ENGAGE_RANGED : ENGAGE_MELEE);
        pForm->Rearrange(0, true);
        pForm->SetHold(true);
        pForm->SetInitialPosition(SPositionDir(aPoints[j].x, aPoints[j].y, aPoints[j].z, 0.0f, 1.0f, 0.0f));
        FormMoveTo(pForm, vTarget, true, false);
    }
}

void CScriptMission14CounterAttack::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
        m_aDone.Serialize(buffer);
    else if (!m_aDone.Load(buffer))
        throw __LINE__;
}
