// The tactic's reading of the battle: who is expected to hold each victory location, the mode
// switch that follows from it, the plans and importance of the locations, and the defence point
// of the defensive mode with the safety tests it rests on.

#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BattleAITacticsBase";
// Both ratios below this make the AI doomed.
constexpr float DOOMED_RATIO = 0.5f;
// Locations this close to a ranked one drop out of the ranking with it, so one cluster takes a
// single importance.
constexpr float NEAR_VL_RADIUS = 4000.0f;
constexpr int IMPORTANCE_PASSES = 5;
// A defence position or point counts only this close (5000 units, squared).
constexpr float DEFENSE_REACH_SQ = 2.5e7f;
constexpr float DEFENSE_STEP = 1000.0f;
constexpr int DEFENSE_STEPS = 5;
const float DEFENSE_OFFSETS[][2] = {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}};

// Gives -1 without a core. The cast only satisfies Find's parameter; the location isn't changed
// here.
int IndexOf(const CVictoryLocationBase* pLocation)
{
    return gpCore ? gpCore->GetVictoryLocations().Find(const_cast<CVictoryLocationBase*>(pLocation)) : -1;
}

int LocationCount()
{
    return gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
}
} // namespace

// nLine goes into the exception, so each caller passes its own number and a failure can be told
// apart by it.
CVictoryLocationBase* CBattleAITacticBase::LocationOrThrow(int nVL, int nLine) const
{
    CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, nLine);
    return pLocation;
}

// Who holds the locations

CPlayer* CBattleAITacticBase::GetExpectedVLOwner(const CVictoryLocationBase* pLocation) const
{
    // The armies' prospects come first, then a capture past halfway, then the present owner. A
    // null result means a neutral location, which ExpectedShares relies on.
    if (!pLocation)
        throw SQBException(SOURCE, 1490);
    const int nVL = IndexOf(pLocation);
    CPlayer* pOwn = m_pAI->GetPlayer();
    for (const CAISeregBase* pSereg : m_aSeregs)
    {
        if (const auto* pGuard = AsGuardSereg(pSereg))
        {
            // A guard army counts as holding its location with no test of strength or distance.
            if (pGuard->GetVL() == nVL)
                return pOwn;
            continue;
        }
        const auto* pAttacker = AsVLAttackerSereg(pSereg);
        if (!pAttacker || pAttacker->GetTargetVL() != nVL)
            continue;
        // The second argument of CanTakeVL goes with the distance test: false for an army near its
        // target, true for one that is close to it. Either pair is enough to count the location as
        // ours.
        if ((pAttacker->IsNearTargetVL() && m_pAI->CanTakeVL(nVL, false)) ||
            (pAttacker->IsCloseToTargetVL() && m_pAI->CanTakeVL(nVL, true)))
            return pOwn;
    }
    if (pLocation->GetCapturingPlayer() && pLocation->GetCaptureProgress() > 0.5f)
        return pLocation->GetCapturingPlayer();
    return pLocation->GetOwner();
}

CBattleAITacticBase::SVLShares CBattleAITacticBase::ExpectedShares() const
{
    // Shares are sums of victory points, not counts of locations: owning one location of 3 points
    // beside two neutral ones of 1 gives fOwn 3 and fNeutral 2.
    SVLShares shares;
    for (int i = 0; i < LocationCount(); ++i)
    {
        const CVictoryLocationBase* pLocation = LocationOrThrow(i, 1434);
        const CPlayer* pOwner = GetExpectedVLOwner(pLocation);
        const auto fPoints = static_cast<float>(pLocation->GetVictoryPoints());
        if (!pOwner)
            shares.fNeutral += fPoints;
        else if (pOwner == m_pAI->GetPlayer())
            shares.fOwn += fPoints;
        else
            shares.fEnemy += fPoints;
    }
    return shares;
}

// Modes

int CBattleAITacticBase::NextMode(int nMode, float fStrengthRatio, float fVPRatio, const SVLShares& shares,
                                  float fRequired)
{
    // Doomed is final: once in it, no ratio leads back out. Both ratios must be below 0.5 to
    // enter, so 0.4 in strength with 0.6 in victory points does not.
    if (nMode == MODE_DOOMED || (fStrengthRatio < DOOMED_RATIO && fVPRatio < DOOMED_RATIO))
        return MODE_DOOMED;
    const float fTotal = shares.fOwn + shares.fNeutral + shares.fEnemy;
    // Without points the share is undefined and no share test passes.
    const bool bShare = fTotal > 0.0f;
    const float fShare = bShare ? shares.fOwn / fTotal : 0.0f;
    if (nMode == MODE_OFFENSIVE)
    {
        // The bar for leaving the offensive lies above the one for returning to it, which stops
        // the mode from flipping on small changes. With fRequired 0.5 and a points ratio of 1.0,
        // holding 7 of 10 points (0.7 > 0.6) turns defensive; going back then takes a ratio below
        // 1.0 and a share below 0.4.
        const bool bDefend = bShare && ((fVPRatio > 1.1f && fShare > fRequired) ||
                                        (fVPRatio > 0.9f && fShare > fRequired + 0.1f));
        return bDefend ? MODE_DEFENSIVE : MODE_OFFENSIVE;
    }
    // fOwn is compared in points here, not as a share, so holding practically nothing forces the
    // offensive even when the total is 0.
    const bool bAttack = shares.fOwn < 0.1f || (bShare && fVPRatio < 1.0f && fShare + 0.1f < fRequired);
    return bAttack ? MODE_OFFENSIVE : MODE_DEFENSIVE;
}

void CBattleAITacticBase::UpdateMode()
{
    const float fStrength = m_pAI->GetStrengthRatio();
    const float fVP = m_pAI->GetVPRatio();
    // Doom is tested before the constant and the shares are read, since neither can alter that
    // outcome. The two returns also keep NextMode's doomed result from reaching the choice below,
    // which knows only two modes.
    if (m_nMode != MODE_DOOMED && fStrength < DOOMED_RATIO && fVP < DOOMED_RATIO)
    {
        EnterDoomedMode();
        return;
    }
    if (m_nMode == MODE_DOOMED)
        return;
    const float fRequired =
        static_cast<float>(gpConstArray->GetInt(BATTLEAI_DEFENSEMODE_REQUIREMENT_VL_PERCENT)) * 0.01f;
    const int nNext = NextMode(m_nMode, fStrength, fVP, ExpectedShares(), fRequired);
    if (nNext == m_nMode)
        return;
    if (nNext == MODE_DEFENSIVE)
        EnterDefensiveMode();
    else
        EnterOffensiveMode();
}

void CBattleAITacticBase::EnterDoomedMode()
{
    m_pAI->Log("Entering doomed mode!");
    m_nMode = MODE_DOOMED;
}

void CBattleAITacticBase::EnterDefensiveMode()
{
    // The importance and the defence point are worked out before the attackers are reset, so the
    // expected owners are still judged by the targets these armies have now.
    m_pAI->Log("Entering defensive mode!");
    m_nMode = MODE_DEFENSIVE;
    m_pAI->SetFrontCentreOnVLs();
    UpdateVLImportance();
    CalcDefensePoint();
    for (CAISeregBase* pSereg : m_aSeregs)
    {
        auto* pAttacker = AsVLAttackerSereg(pSereg);
        if (!pAttacker || pAttacker->IsInFightState())
            continue;
        // An army about to take its location carries on. The others outside a fight are reset,
        // since their attack belongs to the offensive mode.
        if (pAttacker->IsCloseToTargetVL() && m_pAI->CanTakeVL(pAttacker->GetTargetVL(), true))
            continue;
        pAttacker->Reset();
    }
}

void CBattleAITacticBase::EnterOffensiveMode()
{
    m_pAI->Log("Entering offensive mode!");
    m_nMode = MODE_OFFENSIVE;
    m_pAI->SetFrontCentreOnVLs();
    UpdateVLImportance();
    // Only standby armies are reset; guards and attackers keep their tasks through the switch.
    for (CAISeregBase* pSereg : m_aSeregs)
        if (AsStandbySereg(pSereg))
            pSereg->Reset();
}

// Plans and importance

void CBattleAITacticBase::UpdateVLPlans()
{
    // The kinds are rebuilt from the armies on each call, so a location whose army has gone falls
    // back to no plan. The importance is left untouched.
    for (SVLPlan& plan : m_aVLPlans)
        plan.nKind = VLPLAN_NOPLAN;
    auto set = [&](int nVL, UINT nKind)
    {
        // An army whose location index lies outside the plans is passed over.
        if (nVL >= 0 && nVL < m_aVLPlans.GetCount())
            m_aVLPlans[nVL].nKind = nKind;
    };
    // Where two armies name the same location, the later one in the list overwrites the earlier
    // one's kind.
    for (const CAISeregBase* pSereg : m_aSeregs)
    {
        if (pSereg->IsRetreating())
            continue;
        if (const auto* pAttacker = AsVLAttackerSereg(pSereg))
        {
            // The order of the tests decides for an army in more than one state: waiting outranks
            // supporting, which outranks reinforcing.
            UINT nKind = VLPLAN_ATTACK;
            if (pAttacker->IsWaiting())
                nKind = VLPLAN_WAIT;
            else if (pAttacker->IsSupportingVL())
                nKind = VLPLAN_SUPPORT;
            else if (pAttacker->IsReinforcingVL())
                nKind = VLPLAN_REINFORCE;
            set(pAttacker->GetTargetVL(), nKind);
        }
        else if (const auto* pGuard = AsGuardSereg(pSereg))
            set(pGuard->GetVL(), VLPLAN_GUARD);
    }
}

void CBattleAITacticBase::UpdateVLImportance()
{
    AArray<SVLRankEntry> aEntries;
    const int nCount = LocationCount();
    // The loop runs only for two or more locations. A lone one is entered below without weight or
    // neighbours, because its importance doesn't depend on them.
    for (int i = 0; i < nCount && nCount > 1; ++i)
    {
        const CVictoryLocationBase* pLocation = LocationOrThrow(i, 1175);
        SVLRankEntry entry;
        entry.nVL = i;
        entry.nWeight = 2 * pLocation->GetVictoryPoints() + pLocation->GetDistanceClassA() +
                        pLocation->GetDistanceClassB();
        entry.aNear = m_pAI->GetVLsNear(PositionOf(*pLocation), NEAR_VL_RADIUS);
        aEntries.Add(entry);
    }
    if (nCount == 1)
    {
        SVLRankEntry entry;
        entry.nVL = 0;
        aEntries.Add(entry);
    }
    RankVLImportance(aEntries, m_aVLPlans);
}

// Takes the entries by value, as it sorts and empties them. Locations dropped as neighbours, or
// still left after the last pass, are given nothing here and keep the importance their plan had.
void CBattleAITacticBase::RankVLImportance(AArray<SVLRankEntry> aEntries, AArray<SVLPlan>& aPlans)
{
    auto give = [&](int nVL, UINT nImportance)
    {
        if (nVL >= 0 && nVL < aPlans.GetCount())
            aPlans[nVL].nImportance = nImportance;
    };
    if (aEntries.GetCount() == 1)
    {
        give(aEntries[0].nVL, VL_IMPORTANCE_VIT);
        return;
    }
    // A stable sort keeps locations of equal weight in list order, so the ranking is repeatable.
    std::stable_sort(aEntries.begin(), aEntries.end(),
                     [](const SVLRankEntry& a, const SVLRankEntry& b) { return a.nWeight > b.nWeight; });
    int nLast = 0;
    for (int r = 0; r < IMPORTANCE_PASSES && aEntries.GetCount() > 0; ++r)
    {
        // Copied, because the removal below takes this entry out of the array while its neighbours
        // are still needed.
        const SVLRankEntry e = aEntries[0];
        UINT nImportance = VL_IMPORTANCE_VIT;
        // With weights 10, 7, 6, 3, 2 and no neighbours, 10 leads by 3 and becomes CRU; 7 and 6
        // become VIT; 3 lies more than 2 below 6 and becomes IMP, as does 2 in the last pass. Had
        // the second weight been 9, the lead of 1 would make the first VIT.
        if (r == 0)
            nImportance = aEntries.GetCount() > 1 && e.nWeight - aEntries[1].nWeight < 2 ? VL_IMPORTANCE_VIT
                                                                                         : VL_IMPORTANCE_CRU;
        else if (r == IMPORTANCE_PASSES - 1 || nLast - e.nWeight > 2)
            nImportance = VL_IMPORTANCE_IMP;
        else
            nLast = e.nWeight;
        give(e.nVL, nImportance);
        // Going from the back keeps the remaining indices valid. Index 0 goes even if the location
        // isn't in its own neighbour list, so each pass shrinks the array.
        for (int i = aEntries.GetCount() - 1; i >= 0; --i)
            if (i == 0 || e.aNear.Contains(aEntries[i].nVL))
                aEntries.RemoveAt(i);
    }
}

// The defence point

void CBattleAITacticBase::CalcDefensePoint()
{
    // Averages the locations expected to be ours, weighted by points, then moves from there
    // towards the forms' centre. A cell from the net's defensible positions is preferred, then the
    // point itself, then the rings around it.
    const VECTOR vOwn = m_pAI->GetOwnFormCentre();
    VECTOR vSum;
    float fWeight = 0.0f;
    for (int i = 0; i < LocationCount(); ++i)
    {
        const CVictoryLocationBase* pLocation = LocationOrThrow(i, 1012);
        if (!m_pAI->GetPlayer() || GetExpectedVLOwner(pLocation) != m_pAI->GetPlayer())
            continue;
        const auto fPoints = static_cast<float>(pLocation->GetVictoryPoints());
        const VECTOR vPosition = PositionOf(*pLocation);
        vSum += VECTOR(vPosition.x * fPoints, vPosition.y * fPoints, vPosition.z * fPoints);
        fWeight += fPoints;
    }
    // Without an own location's weight the forms' centre stands in for it.
    const VECTOR vHeld = fWeight > 0.0f ? VECTOR(vSum.x / fWeight, vSum.y / fWeight, vSum.z / fWeight) : vOwn;
    // Halfway when the two centres are far apart, two thirds towards the locations when they are
    // close. With the forms at x 0, locations centred at 8000 give 4000, while locations centred
    // at 3000 give 2000.
    VECTOR vPoint((vHeld.x + vOwn.x) * 0.5f, (vHeld.y + vOwn.y) * 0.5f, (vHeld.z + vOwn.z) * 0.5f);
    if (DistanceSq2D(vHeld, vOwn) < DEFENSE_REACH_SQ)
        vPoint = VECTOR((2.0f * vHeld.x + vOwn.x) / 3.0f, (2.0f * vHeld.y + vOwn.y) / 3.0f,
                        (2.0f * vHeld.z + vOwn.z) / 3.0f);
    if (const MovementVertex* pCell = FindSafeCellNear(vPoint))
    {
        m_vDefensePoint = pCell->GetPosition();
        m_bHasDefensePoint = true;
        return;
    }
    const int nUnits = GetStandbyUnitCount();
    if (IsSafePoint(vPoint, nUnits))
    {
        m_vDefensePoint = vPoint;
        m_bHasDefensePoint = true;
        return;
    }
    // On failure m_vDefensePoint keeps its former value, so m_bHasDefensePoint must be checked
    // before it is used.
    m_bHasDefensePoint = FindDefensePointAround(vPoint, nUnits);
}

bool CBattleAITacticBase::FindDefensePointAround(const VECTOR& vPoint, int nUnitCount)
{
    // Tries square rings from 1000 out to 5000 units and takes the first hit, so nearer rings win.
    // Diagonal offsets aren't normalised: at step 1 they lie about 1414 away.
    for (int nStep = 1; nStep <= DEFENSE_STEPS; ++nStep)
    {
        const float d = DEFENSE_STEP * static_cast<float>(nStep);
        for (const auto& offset : DEFENSE_OFFSETS)
        {
            const VECTOR vTry(vPoint.x + offset[0] * d, vPoint.y + offset[1] * d, vPoint.z);
            if (const MovementVertex* pCell = FindSafeCellNear(vTry))
            {
                m_vDefensePoint = pCell->GetPosition();
                return true;
            }
            if (IsSafePoint(vTry, nUnitCount))
            {
                m_vDefensePoint = vTry;
                return true;
            }
        }
    }
    return false;
}

MovementVertex* CBattleAITacticBase::FindSafeCellNear(const VECTOR& vPoint) const
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
        return nullptr;
    const CBattleAIFightCommander* pCommander = m_pAI->GetFightCommander();
    bool bFound = false;
    VECTOR vBest;
    float fBest = 0.0f;
    for (const SDefensiblePoint& point : pNet->GetDefensiblePoints())
        for (const SDefensePosition& position : point.m_aPositions)
        {
            if (!position.m_pCell)
                continue;
            const VECTOR vPosition(static_cast<float>(position.m_pCell->x),
                                   static_cast<float>(position.m_pCell->y), 0.0f);
            // A fight in range of one scanned position ends the whole search with null, not just
            // that candidate, and the caller falls back to testing the bare point.
            if (pCommander->FindFightInRange(vPosition) >= 0)
                return nullptr;
            const float d = DistanceSq2D(vPosition, vPoint);
            if (!bFound || d < fBest)
            {
                bFound = true;
                vBest = vPosition;
                fBest = d;
            }
        }
    // The nearest position counts only within 5000 units of the wanted point.
    return bFound && fBest <= DEFENSE_REACH_SQ ? pNet->GetCell(vBest) : nullptr;
}

bool CBattleAITacticBase::IsSafePoint(const VECTOR& vPoint, int nUnitCount) const
{
    // The clearance grows with the army: 20 units need 560, and an empty standby force still needs
    // 500.
    const int nRadius = 3 * nUnitCount + 500;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    // A standby army goes to the net's cell at the point: off the net it could go nowhere.
    if (pNet && (!pNet->GetCell(vPoint) || pNet->IsFormObstacleNear(vPoint, nRadius)))
        return false;
    const auto fRadius = static_cast<float>(nRadius);
    // The point must also keep that clearance from the victory locations, whoever owns them.
    for (int i = 0; i < LocationCount(); ++i)
        if (DistanceSq2D(PositionOf(*LocationOrThrow(i, 1134)), vPoint) < fRadius * fRadius)
            return false;
    // A negative index means no fight was found in range.
    return m_pAI->GetFightCommander()->FindFightInRange(vPoint) < 0;
}
