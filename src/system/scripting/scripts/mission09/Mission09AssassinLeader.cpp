/*
 * Watches one named computer form and finishes when it dies or is found fighting. Run looks the
 * form up on each step and makes the watching test itself, but leaves a form in the escape phase
 * to RunEscaping.
 */
#include "system/scripting/scripts/mission09/Mission09AssassinLeader.h"

#include "platform/mfc/String.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission09/Mission09Names.h"

using namespace MissionScript;

namespace
{
constexpr float ESCAPE_RANGE = 500.0f;
constexpr int ESCAPE_MORALE = -5000;
} // namespace

bool CScriptMission09AssassinLeader::Run()
{
    CForm* pLeader = FindForm(COMPUTER_PLAYER, Mission09::ASSASSIN_LEADER);
    if (!pLeader)
    {
        ScriptLog("Can't get assassin leader form, script aborted");
        return false;
    }
    if (m_nPhase == PHASE_ESCAPING)
        return RunEscaping(pLeader);
    // A leader who merely stands or moves keeps the watch going; death or a fight closes it for
    // good.
    if (!pLeader->IsDead() && pLeader->GetState() != CForm::STATE_FIGHTING)
        return true;
    m_nPhase = PHASE_DONE;
    return false;
}

bool CScriptMission09AssassinLeader::RunEscaping(CForm* pLeader)
{
    // A leader still fighting is not let go, even when he is already within range of the point.
    if (pLeader->GetState() != CForm::STATE_FIGHTING &&
        IsFormNearPoint(pLeader, m_vEscapePoint, ESCAPE_RANGE))
    {
        pLeader->AddMorale(ESCAPE_MORALE, true);
        pLeader->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
        ScriptLog("AssassinLeader has escaped");
        m_nPhase = PHASE_DONE;
        return false;
    }
    if (pLeader->GetState() == CForm::STATE_STANDING)
        FormMoveTo(pLeader, m_vEscapePoint, true, false);
    return true;
}

void CScriptMission09AssassinLeader::Serialize(CSLBuffer& buffer)
{
    // The leader belongs to the computer player, so a battle without one is refused before the
    // buffer is touched.
    if (!GetPlayer(COMPUTER_PLAYER))
    {
        CString sText;
        sText.Format("System/Scripting/Scripts/Mission09/Mission09AssassinLeader: %d", __LINE__);
        throw sText;
    }
    SerializeULong(buffer, m_nPhase);
}
