// The tactic's record in the AI's save: the plans, the armies each with its kind code, the
// defence point, the mode and whether the point was found. Fields that older saves lack keep
// the constructor's values; the pattern set and the retreat table are rebuilt, not saved.

#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/GyorsIjaszSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/players/Player.h"

#include <cstdint>

namespace
{
constexpr int PLANS_MARKER_LINE = 1661;
constexpr int SEREGS_MARKER_LINE = 1675;
constexpr int CLOSING_MARKER_LINE = 1709;
// Save versions at which the record grew.
constexpr int VERSION_DEFENSE_POINT = 54;
constexpr int VERSION_MODE = 67;
constexpr int VERSION_DEFENSE_FOUND = 129;
// Bits each record needs at least in a packed stream: two small values a plan; a kind code and
// the army's opening marker an army.
constexpr std::uint64_t PACKED_VALUE_MIN_BITS = 4;
constexpr std::uint64_t PLAN_MIN_BITS = 2 * PACKED_VALUE_MIN_BITS;
constexpr std::uint64_t SEREG_MIN_BITS = PACKED_VALUE_MIN_BITS + 32;

using ai_save::LoadedVersion;
using ai_save::Require;

// A count read from the stream is believed only as far as the bits left could hold its records.
bool CountFits(const CSLBuffer& buffer, int nCount, std::uint64_t nMinBits)
{
    return nCount >= 0 && static_cast<std::uint64_t>(nCount) <= buffer.GetRemainingBits() / nMinBits;
}
} // namespace

void CBattleAITacticBase::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("BattleAITacticBase", "CBattleAITacticBase::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                           Store(buffer);
                       else
                           Load(buffer);
                   });
}

void CBattleAITacticBase::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_aVLPlans.GetCount());
    for (const SVLPlan& plan : m_aVLPlans)
    {
        buffer.PutUInt(plan.nKind);
        buffer.PutUInt(plan.nImportance);
    }
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_aSeregs.GetCount());
    for (CAISeregBase* pSereg : m_aSeregs)
        StoreSereg(buffer, *pSereg);
    buffer.PutBlock(&m_vDefensePoint, sizeof(VECTOR));
    buffer.PutUInt(static_cast<UINT>(m_nMode));
    buffer.PutBool(m_bHasDefensePoint);
    WriteSerializeMarker(buffer);
}

void CBattleAITacticBase::Load(CSLBuffer& buffer)
{
    const int nVersion = LoadedVersion();
    Require(CheckSerializeMarker(buffer), PLANS_MARKER_LINE);
    int nPlans = 0;
    Require(buffer.GetInt(nPlans), __LINE__);
    Require(CountFits(buffer, nPlans, PLAN_MIN_BITS), __LINE__);
    m_aVLPlans.RemoveAll();
    for (int i = 0; i < nPlans; ++i)
    {
        SVLPlan plan;
        Require(buffer.GetUInt(plan.nKind), __LINE__);
        Require(buffer.GetUInt(plan.nImportance), __LINE__);
        m_aVLPlans.Add(plan);
    }
    Require(CheckSerializeMarker(buffer), SEREGS_MARKER_LINE);
    int nSeregs = 0;
    Require(buffer.GetInt(nSeregs), __LINE__);
    Require(CountFits(buffer, nSeregs, SEREG_MIN_BITS), __LINE__);
    DeleteAllSeregs();
    for (int i = 0; i < nSeregs; ++i)
        m_aSeregs.Add(LoadSereg(buffer, m_pAI));
    if (nVersion >= VERSION_DEFENSE_POINT)
        Require(buffer.GetBlock(&m_vDefensePoint, sizeof(VECTOR)), __LINE__);
    if (nVersion >= VERSION_MODE)
    {
        UINT nMode = 0;
        Require(buffer.GetUInt(nMode), __LINE__);
        m_nMode = static_cast<int>(nMode);
    }
    if (nVersion >= VERSION_DEFENSE_FOUND)
        Require(buffer.GetBool(m_bHasDefensePoint), __LINE__);
    Require(CheckSerializeMarker(buffer), CLOSING_MARKER_LINE);
}

void CBattleAITacticBase::RelinkTargets(CGyorsIjaszSereg& archer) const
{
    const CPlayer* pPlayer = m_pAI->GetPlayer();
    CGyorsIjaszSereg::Targets aTargets;
    for (const auto& [nForm, pair] : archer.GetTargets())
        if (pPlayer && nForm >= 0 && nForm < pPlayer->GetFormCount())
            aTargets.emplace_back(pPlayer->GetForm(nForm), pair);
    archer.SetTargets(aTargets);
}

void CBattleAITacticBase::RelinkSeregs()
{
    for (CAISeregBase* pSereg : m_aSeregs)
    {
        pSereg->SetForms(gpCore->GetFormsByIndex(pSereg->GetLoadedFormIndices()));
        pSereg->SetArmy(gpCore->GetArmyByIndex(pSereg->GetLoadedArmyIndex()));
        if (auto* pArcher = AsFastArcherSereg(pSereg))
            RelinkTargets(*pArcher);
    }
    for (CAISeregBase* pSereg : m_aSeregs)
    {
        CAISeregBase* pSupported = m_aSeregs.GetAtOrNull(pSereg->GetLoadedSupportedIndex());
        if (pSupported && pSupported != pSereg)
            pSereg->RelinkSupportedSereg(pSupported);
    }
}
