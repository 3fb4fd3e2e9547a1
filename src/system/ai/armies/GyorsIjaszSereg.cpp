/*
 * Keeps a small state machine for an army that notes attacks without giving orders, and saves and
 * loads its record. StepState drives it: the first state only clears the idle flag and stays put,
 * while watching turns to attacked once a form is under attack. JoinFight leads to the attacked
 * state from anywhere, and only a load can bring in the watching state. Serialize handles the
 * base's fields first, then this class's block between two markers.
 */
#include "system/ai/armies/GyorsIjaszSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/forces/forms/Form.h"

namespace
{
using ai_save::Require;

// Fixed numbers handed to Require for the two marker checks, where the other checks pass __LINE__.
constexpr int LINE_FIRST_MARKER = 328;
constexpr int LINE_CLOSING_MARKER = 348;
} // namespace

CGyorsIjaszSereg::CGyorsIjaszSereg(int nId, CLevel0AI* pAI) : CAISeregBase(nId, pAI) {}

CString CGyorsIjaszSereg::GetStateText() const
{
    CString sText;
    // Retreating is tested first, so an army both retreating and idle is shown as retreating.
    if (IsRetreating())
        sText.Format("GyorsIjasz[ Retreating to %s ]", GetRetreatTargetCopy().sName.GetString());
    else if (IsIdle())
        sText = "GyorsIjasz[ Idle ]";
    else
        sText = "GyorsIjasz";
    return sText;
}

void CGyorsIjaszSereg::JoinFight(int nFightId)
{
    m_nFightID = nFightId;
    m_nState = STATE_ATTACKED;
}

void CGyorsIjaszSereg::StepInit()
{
    m_bIdle = false;
}

void CGyorsIjaszSereg::StepWatching()
{
    if (IsAnyFormUnderAttack(true) || IsAnyFormUnderAttack(false))
        m_nState = STATE_ATTACKED;
}

void CGyorsIjaszSereg::StepState()
{
    switch (m_nState)
    {
    case STATE_INIT:
        StepInit();
        break;
    case STATE_WATCHING:
        StepWatching();
        break;
    // The attacked state and any other number a save held end here: the army waits.
    default:
        break;
    }
}

void CGyorsIjaszSereg::Serialize(CSLBuffer& buffer)
{
    CAISeregBase::Serialize(buffer);
    GuardSerialize("GyorsIjaszSereg", "CGyorsIjaszSereg::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                           Store(buffer);
                       else
                           Load(buffer);
                   });
}

void CGyorsIjaszSereg::Store(CSLBuffer& buffer) const
{
    WriteSerializeMarker(buffer);
    buffer.PutUInt(m_nState);
    // Relinked targets win. Before the relink the loaded map is written back instead, so saving
    // then loses no pairs.
    if (!m_aTargets.empty())
    {
        buffer.PutInt(static_cast<int>(m_aTargets.size()));
        for (const auto& [pForm, pair] : m_aTargets)
        {
            buffer.PutInt(pForm ? pForm->GetIndex() : -1);
            buffer.PutInt(pair.first);
            buffer.PutInt(pair.second);
        }
    }
    else
    {
        buffer.PutInt(static_cast<int>(m_mapLoadedTargets.size()));
        for (const auto& [nForm, pair] : m_mapLoadedTargets)
        {
            buffer.PutInt(nForm);
            buffer.PutInt(pair.first);
            buffer.PutInt(pair.second);
        }
    }
    WriteSerializeMarker(buffer);
}

void CGyorsIjaszSereg::Load(CSLBuffer& buffer)
{
    Require(CheckSerializeMarker(buffer), LINE_FIRST_MARKER);
    Require(buffer.GetUInt(m_nState), __LINE__);
    int nCount = 0;
    // Zero is valid and leaves both containers empty; a negative count fails the load.
    Require(buffer.GetInt(nCount) && nCount >= 0, __LINE__);
    m_mapLoadedTargets.clear();
    // Store prefers this list, so old entries left here would be saved in place of the pairs just
    // loaded.
    m_aTargets.clear();
    for (int i = 0; i < nCount; ++i)
    {
        int nForm = -1;
        STargetPair pair;
        Require(buffer.GetInt(nForm) && buffer.GetInt(pair.first) && buffer.GetInt(pair.second), __LINE__);
        // A repeated form index overwrites the earlier pair.
        m_mapLoadedTargets[nForm] = pair;
    }
    Require(CheckSerializeMarker(buffer), LINE_CLOSING_MARKER);
}
