/*
 * Marches three armies of human forms towards the map's edge and gives forms to the human as he
 * takes victory locations. The first step builds the armies; each step then runs CleanUp before
 * HandOver, so that forms already fighting or lost are gone before any are given away. Armies are
 * held as links that can turn null when an order deletes the army, which the loops allow for. Once
 * no army is left, the AI's kept locations are cleared and the script ends.
 */
#include "system/scripting/scripts/scenario1/Scenario1Reinforcement.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
// The column's three armies: first form and count in the human's list.
const int COLUMN[][2] = {{7, 4}, {11, 4}, {15, 2}};
// Lies beyond MAP_EDGE_X (-7787 against -7500), so a marching form crosses the edge before it
// arrives.
const VECTOR MAP_EXIT(-7787.0f, 4123.0f, 0.0f);
constexpr float MAP_EDGE_X = -7500.0f;
constexpr int EDGE_DAMAGE = 5000;

int CountHumanLocations()
{
    int nHeld = 0;
    if (gpCore)
        for (const CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
            nHeld += pLocation->GetOwner() && pLocation->GetOwner() == GetPlayer(HUMAN_PLAYER);
    return nHeld;
}

// The form is lost beyond the map's edge.
void LoseAtTheEdge(CForm* pForm)
{
    pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        pForm->GetUnit(i)->Sebez(EDGE_DAMAGE, SEBZES_MELEE, nullptr, false);
}
} // namespace

bool CScriptScenario1Reinforcement::CreateArmies()
{
    for (const int* pColumn : COLUMN)
    {
        CArmy* pArmy = CreateArmyFromForms(GetPlayer(HUMAN_PLAYER), pColumn[0], pColumn[1]);
        if (!pArmy)
        {
            ScriptLog("Reinforcement init failed, script aborted");
            return false;
        }
        ArmyMoveTo(pArmy, MAP_EXIT, false, false);
        m_aArmies.Add(pArmy);
    }
    m_bSetUp = true;
    return true;
}

bool CScriptScenario1Reinforcement::CleanUp()
{
    // Both loops run backwards because removing an entry shifts those after it.
    for (int a = m_aArmies.GetCount() - 1; a >= 0; --a)
    {
        CArmy* pArmy = m_aArmies[a];
        // An army an order deleted has left the column.
        if (!pArmy)
        {
            m_aArmies.RemoveAt(a);
            continue;
        }
        for (int f = pArmy->GetFormCount() - 1; f >= 0; --f)
        {
            CForm* pForm = pArmy->GetForm(f);
            if (!pForm)
            {
                ScriptLog("Can't get form, script aborted");
                return false;
            }
            // A fighting form leaves without counting as handed over, so it uses up none of what
            // the human has earned.
            bool bLeaves = pForm->GetState() == CForm::STATE_FIGHTING;
            if (pForm->GetPosition().x < MAP_EDGE_X)
            {
                LoseAtTheEdge(pForm);
                bLeaves = true;
            }
            if (bLeaves)
                pArmy->RemoveFormAt(f);
        }
        if (pArmy->GetFormCount() == 0)
            m_aArmies.RemoveAt(a);
    }
    return true;
}

bool CScriptScenario1Reinforcement::HandOver()
{
    // Measured against all forms handed over so far: with one location 4 are due, two from the
    // last army and two from the one before if the column is whole. Losing that location and
    // retaking it earns nothing more; holding two raises the total to 8.
    const int nEarned = CountHumanLocations() * FORMS_PER_LOCATION;
    for (int a = m_aArmies.GetCount() - 1; a >= 0 && m_nHandedOver < nEarned; --a)
    {
        CArmy* pArmy = m_aArmies[a];
        if (!pArmy)
            continue;
        for (int f = pArmy->GetFormCount() - 1; f >= 0 && m_nHandedOver < nEarned; --f)
        {
            CForm* pForm = pArmy->GetForm(f);
            if (!pForm)
            {
                ScriptLog("Can't get reinforcement form, script aborted");
                return false;
            }
            pArmy->RemoveFormAt(f);
            FormHold(pForm);
            pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
            ScriptLog("Form %d given to human", pForm->GetIndex());
            ++m_nHandedOver;
        }
    }
    return true;
}

bool CScriptScenario1Reinforcement::Run()
{
    if (!m_bSetUp && !CreateArmies())
        return false;
    if (!CleanUp() || !HandOver())
        return false;
    // An army emptied by HandOver can still be listed here; the next step's CleanUp drops it, so
    // the end may come a step after the last form is given.
    if (m_aArmies.GetCount() > 0)
        return true;
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Can't get AI, script aborted");
        return false;
    }
    // Lifts what the scenario's loader set with KeepAllVLs.
    pAI->ClearKeptVLs();
    ScriptLog("No more reinforcement army, from now on AI is allowed to leave VLs");
    return false;
}

void CScriptScenario1Reinforcement::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bSetUp);
    // Without the saved total a loaded game would hand out more forms for locations already
    // rewarded.
    SerializeInt(buffer, m_nHandedOver);
    SerializeArmies(buffer, m_aArmies);
    // An army the battle no longer has is no part of the column.
    for (int a = m_aArmies.GetCount() - 1; a >= 0; --a)
        if (!m_aArmies[a])
            m_aArmies.RemoveAt(a);
}
