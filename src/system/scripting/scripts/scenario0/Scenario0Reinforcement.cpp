/*
 * Releases waiting human forms in steps taken from the front of a list as the computer's losses
 * mount. The constructor fills the list from STEPS, Run spends at most one entry a call, and the
 * script ends on the call that finds the list empty. The next form's index and the steps left are
 * the whole state, and both are saved.
 */
#include "system/scripting/scripts/scenario0/Scenario0Reinforcement.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"

#include <iterator>

using namespace MissionScript;

namespace
{
// The dead are counted in total, not anew for each step: two dead release forms 6 and 7, five
// release 8 and 9, eight release 10 and 11.
const CScriptScenario0Reinforcement::SReinforceInfo STEPS[] = {{2, 2}, {5, 2}, {8, 2}};
// Where the released forms of a step walk to, the first form to the first point.
const VECTOR RELEASE_POINTS[] = {VECTOR(3171.0f, -5618.0f, 0.0f), VECTOR(3306.0f, -6644.0f, 0.0f),
                                 VECTOR(3783.0f, -6314.0f, 0.0f), VECTOR(4025.0f, -6907.0f, 0.0f)};
// Eight bytes make 64 bits, so 130 bits left in a stream allow 130 / 64 = 2 steps.
constexpr std::uint64_t STEP_BITS = 8 * sizeof(CScriptScenario0Reinforcement::SReinforceInfo);
} // namespace

CScriptScenario0Reinforcement::CScriptScenario0Reinforcement()
{
    for (const SReinforceInfo& step : STEPS)
        m_aSteps.Add(step);
}

bool CScriptScenario0Reinforcement::Run()
{
    if (m_aSteps.GetCount() == 0)
        return false;
    const SReinforceInfo step = m_aSteps[0];
    if (CountDeadForms(GetPlayer(COMPUTER_PLAYER)) < step.nDeadForms)
        return true;
    ScriptLog("Reinforcements have arrived for human");
    CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    for (int i = 0; i < step.nForms; ++i)
    {
        CForm* pForm = pHuman ? pHuman->GetForm(m_nNextForm) : nullptr;
        // One step can release four forms at most, one a point; the points start over with each
        // step.
        if (!pForm || i >= static_cast<int>(std::size(RELEASE_POINTS)))
        {
            ScriptLog("Can't get form( or it's position ), script aborted");
            return false;
        }
        pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
        pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
        FormMoveTo(pForm, RELEASE_POINTS[i], false, false);
        ++m_nNextForm;
    }
    m_aSteps.RemoveAt(0);
    return true;
}

void CScriptScenario0Reinforcement::Serialize(CSLBuffer& buffer)
{
    SerializeInt(buffer, m_nNextForm);
    UINT nCount = static_cast<UINT>(m_aSteps.GetCount());
    if (!(buffer.IsStoring() ? buffer.PutUInt(nCount) : buffer.GetUInt(nCount)))
        throw __LINE__;
    if (!buffer.IsStoring())
    {
        // No more steps than the stream still holds.
        if (nCount > buffer.GetRemainingBits() / STEP_BITS)
            throw __LINE__;
        // The constructor has already filled the list, so without this the saved steps would
        // follow the default ones.
        m_aSteps.RemoveAll();
        for (UINT i = 0; i < nCount; ++i)
            m_aSteps.Add(SReinforceInfo{});
    }
    for (int i = 0; i < m_aSteps.GetCount(); ++i)
        if (!(buffer.IsStoring() ? buffer.PutBlock(&m_aSteps[i], sizeof(SReinforceInfo))
                                 : buffer.GetBlock(&m_aSteps[i], sizeof(SReinforceInfo))))
            throw __LINE__;
}
