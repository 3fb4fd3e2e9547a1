// The race for a victory location near a fight: it starts when a fight begins as a range fight
// next to a location the AI does not hold, sends the melee form best placed to take it, and
// ends when that form has arrived or the range phase is over.

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightPhaseShared.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/players/Player.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cmath>

using fight_phase::RepresentativeOrThrow;
using fight_phase::SOURCE;

namespace
{
// The square of 1000, set against a squared distance so that no root is needed. A location exactly
// 1000 away still qualifies.
constexpr float RACE_DISTANCE_SQ = 1000000.0f;
// The racer counts as arrived this far inside the location's radius.
constexpr float ARRIVAL_INSET = 100.0f;
// Four points of defence outweigh one unit of travel time: 40 points are worth 10 units on the
// road.
constexpr float TOUGHNESS_WEIGHT = 0.25f;

CVictoryLocationBase& LocationOrThrow(int nIndex, int nLine)
{
    CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nIndex) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, nLine);
    return *pLocation;
}

VECTOR CentreOf(const CVictoryLocationBase& location)
{
    VECTOR vCentre;
    location.GetPosition(vCentre);
    return vCentre;
}
} // namespace

// Only records the location's index; ChooseVLRacer picks the form afterwards and depends on that
// index. With locations present a nearest one must exist, so null is an error here and not a plain
// "no".
bool CBattleAIFight::DetectVLRace()
{
    if (!gpCore || gpCore->GetVictoryLocations().GetCount() == 0)
        return false;
    CVictoryLocationBase* pLocation = m_pAI->GetNearestVL(m_vCentre);
    if (!pLocation)
        throw SQBException(SOURCE, __LINE__);
    const CPlayer* pOwn = m_pAI->GetPlayer();
    const VECTOR vCentre = CentreOf(*pLocation);
    if (pLocation->GetOwner() == pOwn || pLocation->GetCapturingPlayer() == pOwn ||
        DistanceSq2D(vCentre, m_vCentre) > RACE_DISTANCE_SQ)
        return false;
    // An enemy's location is left alone while enemy forms stand inside its radius. One without an
    // owner skips this test and can be raced for even with enemies on it.
    const CPlayer* pOwner = pLocation->GetOwner();
    if (pOwner && pOwn->IsEnemy(pOwner) &&
        m_pAI->GetFightCommander()->AnyEnemyFormWithin(vCentre, pLocation->GetRadius()))
        return false;
    const int nIndex = gpCore->GetVictoryLocations().Find(pLocation);
    CString sLine;
    sLine.Format(" Race detected for VL %d ", nIndex);
    Log(sLine);
    m_nVLIndex = nIndex;
    return true;
}

// Scores each melee form as weighted defence minus travel time. Defence 40 with time 6 gives 10 -
// 6 = 4 and beats defence 20 with time 3, which gives 5 - 3 = 2.
void CBattleAIFight::ChooseVLRacer()
{
    const CVictoryLocationBase& location = LocationOrThrow(m_nVLIndex, __LINE__);
    const VECTOR vCentre = CentreOf(location);
    const float fInside = location.GetRadius() - ARRIVAL_INSET;
    AArray<CForm*> aMelee;
    CollectMeleeForms(false, aMelee);
    CForm* pBest = nullptr;
    float fBest = 0.0f;
    for (CForm* pForm : aMelee)
    {
        // The way is measured to the arrival ring, not the centre: with radius 300, a form 500
        // away has 500 - 200 = 300 to go. A form already inside gets a negative distance.
        const float fDistance = std::sqrt(DistanceSq2D(pForm->GetPosition(), vCentre)) - fInside;
        const float fTime = CalcFightTime(pForm->GetUnitSpeed(), pForm->GetMaxVigour(), pForm->GetVigour(), fDistance);
        const float fScore =
            TOUGHNESS_WEIGHT * static_cast<float>(RepresentativeOrThrow(pForm, __LINE__).m_Properties.m_nDefence) -
            fTime;
        // Scores may be below 0, so the first form is taken whatever its score. On a tie the
        // earlier form stays.
        if (!pBest || fScore > fBest)
        {
            pBest = pForm;
            fBest = fScore;
        }
    }
    if (!pBest)
        return;
    m_pVLRacer = pBest;
    CString sLine;
    sLine.Format(" form %d enters VL race( %f ) ", pBest->GetIndex(), static_cast<double>(fBest));
    Log(sLine);
    // The racer must be stored before this call, which reads it from the member.
    SendRacerToVL();
}

void CBattleAIFight::SendRacerToVL()
{
    MoveForm(m_pVLRacer, CentreOf(LocationOrThrow(m_nVLIndex, __LINE__)), true);
}

void CBattleAIFight::CheckVLRaceEnd()
{
    if (!m_pVLRacer || m_nVLIndex < 0)
        return;
    const CVictoryLocationBase& location = LocationOrThrow(m_nVLIndex, __LINE__);
    const float fInside = location.GetRadius() - ARRIVAL_INSET;
    if (std::sqrt(DistanceSq2D(m_pVLRacer->GetPosition(), CentreOf(location))) < fInside)
    {
        Log("VL race ended");
        EndVLRace();
    }
}

// The hold order needs the racer, so it is queued before the pointer is cleared. With both members
// reset, a second call queues nothing and CheckVLRaceEnd returns at once.
void CBattleAIFight::EndVLRace()
{
    if (m_pVLRacer)
    {
        CCommandItem item = CCommandItem::Make(CT_FORMHOLD, m_pAI->GetPlayer(), m_pVLRacer);
        Queue(item, __LINE__);
    }
    m_pVLRacer = nullptr;
    m_nVLIndex = -1;
}
