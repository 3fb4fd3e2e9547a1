/*
 * Sends computer forms off one at a time on a countdown and then hands those sent to the AI. The
 * count m_nFormsSent steers it all: it gives the next place in the table and, added to FIRST_FORM,
 * the next form. Run looks first for a human form near those already sent, which ends the
 * gathering early. The countdown is created and removed with the script, and its handle is saved
 * beside the count.
 */
#include "system/scripting/scripts/mission09/Mission09GatheringArmy.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"

#include <iterator>

using namespace MissionScript;

namespace
{
constexpr float JOIN_RANGE = 1000.0f;
// The order matters, as place i belongs to form FIRST_FORM + i: the fourth place, (6362, -5405),
// goes to form 5.
const VECTOR ASSEMBLY_PLACES[] = {VECTOR(5692.0f, -5657.0f, 0.0f), VECTOR(5518.0f, -5083.0f, 0.0f),
                                  VECTOR(5500.0f, -4073.0f, 0.0f), VECTOR(6362.0f, -5405.0f, 0.0f),
                                  VECTOR(6214.0f, -4769.0f, 0.0f), VECTOR(6136.0f, -3977.0f, 0.0f)};
static_assert(std::size(ASSEMBLY_PLACES) == CScriptMission09GatheringArmy::FORMS_TO_SEND);
} // namespace

CScriptMission09GatheringArmy::CScriptMission09GatheringArmy()
    : m_nCountdown(StartCountdownCounter(SEND_INTERVAL_MS))
{
}

CScriptMission09GatheringArmy::~CScriptMission09GatheringArmy()
{
    RemoveCounter(m_nCountdown);
}

bool CScriptMission09GatheringArmy::Run()
{
    if (IsHumanNearASentForm())
    {
        Join();
        return false;
    }
    if (!IsCountdownExpired(m_nCountdown))
        return true;
    SendNextForm();
    // The sixth sending brings the count to 6, and the forms join in that same step instead of
    // waiting for another countdown.
    if (m_nFormsSent >= FORMS_TO_SEND)
    {
        Join();
        return false;
    }
    RestartCountdown(m_nCountdown, SEND_INTERVAL_MS);
    return true;
}

bool CScriptMission09GatheringArmy::IsHumanNearASentForm() const
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    if (!pHuman)
        return false;
    // Only forms already sent are tested, so the answer is false before the first sending. A human
    // form at exactly 1000 is still too far away to count.
    for (int i = 0; i < m_nFormsSent; ++i)
    {
        CForm* pSent = GetFormAt(COMPUTER_PLAYER, FIRST_FORM + i);
        if (!pSent)
            continue;
        for (int j = 0; j < pHuman->GetFormCount(); ++j)
        {
            CForm* pForm = pHuman->GetForm(j);
            if (IsFormAlive(pForm) && pForm->GetDistanceToForm(pSent) < JOIN_RANGE)
                return true;
        }
    }
    return false;
}

void CScriptMission09GatheringArmy::SendNextForm()
{
    if (CForm* pForm = GetFormAt(COMPUTER_PLAYER, FIRST_FORM + m_nFormsSent))
    {
        pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
        pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
        FormMoveTo(pForm, ASSEMBLY_PLACES[m_nFormsSent], false, false);
    }
    // The count rises even when the form is missing, so a gap uses up its turn and its place and
    // the sequence goes on.
    ++m_nFormsSent;
    ConsolePrintf("Sending %d. form to place.", m_nFormsSent);
}

void CScriptMission09GatheringArmy::Join() const
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
        return;
    AArray<CForm*> aForms;
    // Covers the same index range as the sending and leaves out forms that no longer exist.
    for (int i = 0; i < m_nFormsSent; ++i)
        if (CForm* pForm = GetFormAt(COMPUTER_PLAYER, FIRST_FORM + i))
            aForms.Add(pForm);
    pAI->ReceiveForms(aForms);
    ConsolePrintf("Gathered forms (%d) joining to AI.", m_nFormsSent);
}

void CScriptMission09GatheringArmy::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nCountdown);
    SerializeInt(buffer, m_nFormsSent);
    // The count is used to index forms and places, so a value below 0 or above 6 raises an error.
    if (m_nFormsSent < 0 || m_nFormsSent > FORMS_TO_SEND)
        throw __LINE__;
}
