/*
 * Aims the computer's idle catapults at human forms. The first Run collects the catapults into a
 * list of links; every Run then walks that list, gathers the human forms in range of each idle
 * catapult and draws one as its target. Only the list is saved.
 */
#include "system/scripting/scripts/mission14/Mission14Catapults.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission14/Mission14Names.h"

using namespace MissionScript;

namespace
{
constexpr int AIM_DRAW_LINE = 42;
} // namespace

void CScriptMission14Catapults::CollectCatapults()
{
    // A load restores the list before the first run collects: each catapult stands in it once.
    m_aCatapults.RemoveAll();
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    for (int i = 0; pComputer && i < pComputer->GetFormCount(); ++i)
    {
        if (CForm* pForm = pComputer->GetForm(i); Mission14::IsCatapult(pForm))
            m_aCatapults.Add(CFormLink(pForm));
    }
    // Set even when nothing was found, so the search happens once and forms the computer gains
    // afterwards are not picked up.
    m_bInitialised = true;
}

bool CScriptMission14Catapults::Run()
{
    if (!m_bInitialised)
        CollectCatapults();
    for (int i = 0; i < m_aCatapults.GetCount(); ++i)
    {
        CForm* pCatapult = m_aCatapults[i].Get();
        // A link can outlive its form, so null is tested first; a catapult still shooting gets no
        // new target.
        if (!pCatapult || pCatapult->IsDead() || pCatapult->GetFlag(CForm::FLAG_SHOOTING))
            continue;
        AArray<CForm*> aTargets;
        CollectEnemiesInRange(pCatapult, GetPlayer(HUMAN_PLAYER), aTargets);
        if (aTargets.GetCount() == 0)
            continue;
        CForm* pTarget = aTargets[Mission14::Draw(aTargets.GetCount(), "ScriptMission14Catapults", AIM_DRAW_LINE)];
        FormAttackForm(pCatapult, pTarget);
        ScriptLog("Catapult %d is shooting at form %d", i, pTarget->GetIndex());
    }
    return true;
}

void CScriptMission14Catapults::Serialize(CSLBuffer& buffer)
{
    Mission14::SerializeFormLinks(buffer, m_aCatapults);
}
