// The AI's record in its player's save: the base, the switches, the step counter, the status,
// the controlled forms as index records, the tactic with its kind, the fight commander and the
// settings. Fields that older saves lack keep their start values.

#include "system/ai/battleai/Level0AI.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/ai/AISaveShared.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"

namespace
{
constexpr int OPENING_MARKER_LINE = 1515;
constexpr int CLOSING_MARKER_LINE = 1581;
// Save versions at which the record changed.
constexpr int VERSION_SPELL_SWITCH = 32;
constexpr int VERSION_DROPPED_BOOL_BEFORE = 70;
constexpr int VERSION_FRAME_COUNTER = 102;
constexpr int VERSION_SETTINGS = 150;
constexpr int VERSION_STAY_PUT = 153;

// The step counter and the next army id grow by one a step or an army: no battle comes near
// this, and a save beyond it would overflow them as the battle goes on.
constexpr int MAX_SAVED_COUNTER = 1 << 30;

bool IsSavedCounter(int n)
{
    return n >= 0 && n <= MAX_SAVED_COUNTER;
}

using ai_save::LoadedVersion;
using ai_save::Require;

void DropBool(CSLBuffer& buffer, int nLine)
{
    bool bDropped = false;
    Require(buffer.GetBool(bDropped), nLine);
}
} // namespace

void CLevel0AI::Serialize(CSLBuffer& buffer)
{
    SerializeMissionAI(buffer);
    GuardSerialize("Level0AI", "CLevel0AI::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

void CLevel0AI::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutBool(m_bEnabled);
    buffer.PutBool(m_bTrapsEnabled);
    buffer.PutBool(m_bSpellsEnabled);
    buffer.PutInt(m_nFrame);
    buffer.PutString(m_sStatus);
    buffer.PutInt(m_nNextSeregId);
    m_aControlledFormIndices = MakeFormPlayerIndexArray(m_aControlledForms);
    m_aControlledFormIndices.Serialize(buffer);
    buffer.PutBool(m_pTactic != nullptr);
    if (m_pTactic)
    {
        buffer.PutUInt(static_cast<UINT>(m_pTactic->GetKindOf()));
        m_pTactic->Serialize(buffer);
    }
    m_pFightCommander->Serialize(buffer);
    buffer.PutBool(m_bDeployed);
    buffer.PutBool(m_bFightOptionB);
    buffer.PutBool(m_bFightOptionA);
    m_aKeptVLs.Serialize(buffer);
    buffer.PutFloat(m_fGuardRatioOffense);
    buffer.PutFloat(m_fGuardRatioDefense);
    buffer.PutFloat(m_fCautionBase);
    buffer.PutBool(m_bRangeFight);
    buffer.PutBool(m_bStayPut);
    WriteSerializeMarker(buffer);
}

void CLevel0AI::Load(CSLBuffer& buffer)
{
    const int nVersion = LoadedVersion();
    Require(CheckSerializeMarker(buffer), OPENING_MARKER_LINE);
    Require(buffer.GetBool(m_bEnabled), __LINE__);
    Require(buffer.GetBool(m_bTrapsEnabled), __LINE__);
    if (nVersion >= VERSION_SPELL_SWITCH)
        Require(buffer.GetBool(m_bSpellsEnabled), __LINE__);
    if (nVersion >= VERSION_FRAME_COUNTER)
        Require(buffer.GetInt(m_nFrame) && IsSavedCounter(m_nFrame), __LINE__);
    else
        DropBool(buffer, __LINE__);
    Require(buffer.GetString(m_sStatus), __LINE__);
    Require(buffer.GetInt(m_nNextSeregId) && IsSavedCounter(m_nNextSeregId), __LINE__);
    Require(m_aControlledFormIndices.Load(buffer), __LINE__);
    if (nVersion < VERSION_DROPPED_BOOL_BEFORE)
        DropBool(buffer, __LINE__);
    bool bTactic = false;
    Require(buffer.GetBool(bTactic), __LINE__);
    delete m_pTactic;
    m_pTactic = nullptr;
    if (bTactic)
    {
        UINT nKind = 0;
        Require(buffer.GetUInt(nKind), __LINE__);
        // A tactic whose kind has no class cannot be skipped: its length is not stored.
        Require(nKind == CBattleAITacticBase::KIND_GENERAL || nKind == CBattleAITacticBase::KIND_DIVIDING, __LINE__);
        m_pTactic = CreateTactic(this, static_cast<int>(nKind));
        // Each army is made with a fresh identifier that its record then replaces: the counter
        // goes back to the stored one, so that the loaded AI stores and hashes as it was saved.
        const int nNextSeregId = m_nNextSeregId;
        m_pTactic->Serialize(buffer);
        m_nNextSeregId = nNextSeregId;
    }
    m_pFightCommander->Serialize(buffer);
    Require(buffer.GetBool(m_bDeployed), __LINE__);
    Require(buffer.GetBool(m_bFightOptionB), __LINE__);
    Require(buffer.GetBool(m_bFightOptionA), __LINE__);
    Require(m_aKeptVLs.Load(buffer), __LINE__);
    if (nVersion >= VERSION_SETTINGS)
    {
        Require(buffer.GetFloat(m_fGuardRatioOffense), __LINE__);
        Require(buffer.GetFloat(m_fGuardRatioDefense), __LINE__);
        Require(buffer.GetFloat(m_fCautionBase), __LINE__);
        Require(buffer.GetBool(m_bRangeFight), __LINE__);
    }
    if (nVersion >= VERSION_STAY_PUT)
        Require(buffer.GetBool(m_bStayPut), __LINE__);
    Require(CheckSerializeMarker(buffer), CLOSING_MARKER_LINE);
}
