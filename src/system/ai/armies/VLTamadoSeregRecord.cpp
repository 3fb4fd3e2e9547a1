// The victory-location attacker's state text and its record.

#include "system/ai/armies/VLTamadoSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/battleai/BattleAIFightCommander.h"

#include <cstdint>
#include <iterator>

namespace
{
// StateName indexes this table with the army's m_nState, so the order has to follow the state
// numbers: state 1 reads "Attacking", state 4 "Keeping".
const char* const STATE_NAMES[] = {"Init",     "Attacking",    "Fighting",      "Waiting", "Keeping",
                                   "Rotating", "SupportingVL", "ReinforcingVL", "Resting"};

// Records below this version hold one more float between the opening marker and the location
// index.
constexpr int VERSION_NO_EXTRA_FLOAT = 69;
constexpr int VERSION_SUPPORTING_FLAG = 55;
constexpr int VERSION_REINFORCING_FLAG = 64;
// The two marker checks report these fixed numbers, while the other reads in Load report their own
// source line.
constexpr int LINE_FIRST_MARKER = 804;
constexpr int LINE_CLOSING_MARKER = 833;
// Counted in bits because Load compares it with the bits left in the stream, and 64 bits wide so
// that a huge point count cannot overflow the product.
constexpr std::uint64_t WAYPOINT_BITS = 8 * sizeof(D3DXVECTOR2);

// A state outside the table gives an empty text instead of a read past its end.
const char* StateName(int nState)
{
    return nState >= 0 && nState < static_cast<int>(std::size(STATE_NAMES)) ? STATE_NAMES[nState] : "";
}

using ai_save::LoadedVersion;
using ai_save::Require;
} // namespace

// State text

CString CVLTamadoSereg::GetTargetText() const
{
    CString sTarget;
    // A target cell comes before an attack mode, and both come before the location. With location
    // 3, way points left and army 12 supported, the text is "VL3wp(sup12)".
    if (m_pTargetCell)
        sTarget = "tpont";
    else if (m_nAttackMode == ATTACK_STRONGEST)
        sTarget = "strongest";
    else if (m_nAttackMode == ATTACK_NEAREST)
        sTarget = "nearest";
    else
        sTarget.Format("VL%d%s", m_nTargetVL, m_aWaypoints.GetCount() > 0 ? "wp" : "");
    if (const CAISeregBase* pSupported = GetSupportedSereg())
    {
        CString sSupport;
        sSupport.Format("(sup%d)", pSupported->GetID());
        sTarget += sSupport;
    }
    return sTarget;
}

CString CVLTamadoSereg::GetStatusText() const
{
    CString sStatus;
    // The first condition that holds decides: a retreating army shows its retreat even if it still
    // has a fight number.
    if (IsRetreating())
        sStatus.Format("Retreating to %s", GetRetreatTargetCopy().sName.GetString());
    else if (m_nFightID >= 0)
        sStatus.Format("%s in %d( %s )", StateName(m_nState), m_nFightID,
                       GetFightCommander()->GetFightStatusText(m_nFightID).GetString());
    else if (IsIdle())
        sStatus = "Idle";
    else
        sStatus.Format("%s %s", StateName(m_nState), GetTargetText().GetString());
    return sStatus;
}

CString CVLTamadoSereg::GetStateText() const
{
    CString sText;
    sText.Format("%s[ %s ]", "VLTamado", GetStatusText().GetString());
    return sText;
}

// Persistence

void CVLTamadoSereg::Serialize(CSLBuffer& buffer)
{
    // The base part comes first in both directions, since the stream is read strictly in the order
    // it was written.
    CTamadoSereg::Serialize(buffer);
    if (buffer.IsStoring())
        Store(buffer);
    else
        Load(buffer);
}

void CVLTamadoSereg::Store(CSLBuffer& buffer) const
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_nTargetVL);
    buffer.PutInt(m_aWaypoints.GetCount());
    for (const D3DXVECTOR2& vPoint : m_aWaypoints)
        buffer.PutBlock(&vPoint, sizeof(D3DXVECTOR2));
    buffer.PutBool(m_bSupportingVL);
    buffer.PutBool(m_bReinforcingVL);
    WriteSerializeMarker(buffer);
}

void CVLTamadoSereg::Load(CSLBuffer& buffer)
{
    const int nVersion = LoadedVersion();
    Require(CheckSerializeMarker(buffer), LINE_FIRST_MARKER);
    if (nVersion < VERSION_NO_EXTRA_FLOAT)
    {
        // Read only to move the stream on to the location index.
        float fDropped = 0.0f;
        Require(buffer.GetFloat(fDropped), __LINE__);
    }
    Require(buffer.GetInt(m_nTargetVL), __LINE__);
    int nPoints = 0;
    Require(buffer.GetInt(nPoints) && nPoints >= 0, __LINE__);
    // A count the stream cannot hold is a broken record.
    Require(static_cast<std::uint64_t>(nPoints) * WAYPOINT_BITS <= buffer.GetRemainingBits(), __LINE__);
    for (int i = 0; i < nPoints; ++i)
    {
        D3DXVECTOR2 vPoint;
        Require(buffer.GetBlock(&vPoint, sizeof(D3DXVECTOR2)), __LINE__);
        m_aWaypoints.Add(vPoint);
    }
    // Flags a record is too old to hold become false. A version 60 record has the supporting flag
    // (55) but not the reinforcing one (64).
    m_bSupportingVL = false;
    if (nVersion >= VERSION_SUPPORTING_FLAG)
        Require(buffer.GetBool(m_bSupportingVL), __LINE__);
    m_bReinforcingVL = false;
    if (nVersion >= VERSION_REINFORCING_FLAG)
        Require(buffer.GetBool(m_bReinforcingVL), __LINE__);
    Require(CheckSerializeMarker(buffer), LINE_CLOSING_MARKER);
}
