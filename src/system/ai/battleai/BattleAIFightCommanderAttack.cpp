// The commander's attack ratings of the melee phase: how well one form would fare against an
// enemy form (the role table, how soon it gets there, how crowded that enemy already is), and
// the choice of attackers for an enemy and of an enemy for a form. Patterns share them, so they
// live here rather than in the fight.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/BattleAIFightCommander";
constexpr UINT CATEGORY_SHOOTERS = 16;
// Each form already ordered against an enemy makes one more attacker worth this much less.
constexpr float CROWDING_PENALTY = 3.0f;
// A form that keeps its current target needs this much of a better rating to change it.
constexpr float KEEP_TARGET_MARGIN = 1.0f;
constexpr float NOT_ATTACKING = -5.0f;

bool IsShooter(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep && pRep->m_Properties.m_eCategory == CATEGORY_SHOOTERS;
}

CForm* CurrentEnemyForm(const CForm* pForm)
{
    const CFormEnemy* pEnemy = pForm->GetEnemy();
    return pEnemy ? pEnemy->GetForm() : nullptr;
}
} // namespace

float CBattleAIFightCommander::GetArrivalFactor(bool bShort, CForm* pForm, CForm* pOther) const
{
    if (!pForm || !pOther)
        throw SQBException(SOURCE, __LINE__);
    const float fDistance = std::sqrt(DistanceSq2D(pForm->GetPosition(), pOther->GetPosition()));
    const float t = CalcFightTime(pForm->GetUnitSpeed(), pForm->GetMaxVigour(), pForm->GetVigour(), fDistance);
    const auto T = static_cast<float>(
        gpConstArray->GetInt(bShort ? BATTLEAI_ARRIVETIME_SHORT : BATTLEAI_ARRIVETIME_CLOSE));
    return std::clamp(2.0f - t / T, -1.0f, 1.0f);
}

float CBattleAIFightCommander::GetAttackEffectiveness(bool bShort, CForm* pAttacker, const SEnemyFormThreat& threat,
                                                      float fWeight) const
{
    if (!pAttacker || !threat.pEnemyForm)
        throw SQBException(SOURCE, __LINE__);
    const int nRow = GetFormFightRole(m_pAI, pAttacker, threat.pEnemyForm);
    if (nRow == FIGHT_ROLE_COVERED_SHOOTERS || nRow == FIGHT_ROLE_LONE_SHOOTERS)
        return -1.0f;
    const int nColumn = GetFormFightRole(m_pAI, threat.pEnemyForm, pAttacker);
    int nOthers = threat.aAttackers.GetCount();
    if (threat.aAttackers.Contains(pAttacker))
        --nOthers;
    return GetTableValue(nRow, nColumn) + fWeight * GetArrivalFactor(bShort, pAttacker, threat.pEnemyForm) -
           CROWDING_PENALTY * static_cast<float>(nOthers);
}

void CBattleAIFightCommander::AssignBestAttacker(bool bShort, SEnemyFormThreat& threat, float fThreshold,
                                                 float fWeight, AArray<CForm*>& aCandidates) const
{
    CForm* pChosen = nullptr;
    for (CForm* pCandidate : aCandidates)
    {
        if (!pCandidate)
            throw SQBException(SOURCE, __LINE__);
        if (IsShooter(pCandidate))
            continue;
        const float e = GetAttackEffectiveness(bShort, pCandidate, threat, fWeight);
        if (e >= fThreshold && (!threat.pBestAttacker || e > threat.fBestEffectiveness))
        {
            threat.pBestAttacker = pCandidate;
            threat.fBestEffectiveness = e;
            pChosen = pCandidate;
        }
    }
    if (pChosen)
        aCandidates.Remove(pChosen);
}

SEnemyFormThreat CBattleAIFightCommander::ChooseThreatForForm(CForm* pForm, bool bShort, float fThreshold,
                                                              float fWeight,
                                                              const AArray<SEnemyFormThreat>& aThreats) const
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    CForm* pCurrent = CurrentEnemyForm(pForm);
    float fCurrent = NOT_ATTACKING;
    const SEnemyFormThreat* pBest = nullptr;
    float fBest = -1.0f;
    for (const SEnemyFormThreat& threat : aThreats)
    {
        const float x = GetAttackEffectiveness(bShort, pForm, threat, fWeight);
        if (threat.pEnemyForm == pCurrent)
            fCurrent = x;
        if (x >= fThreshold && (!pBest || x > fBest))
        {
            pBest = &threat;
            fBest = x;
        }
    }
    SEnemyFormThreat result;
    if (pCurrent && fCurrent + KEEP_TARGET_MARGIN > fBest)
    {
        result.pEnemyForm = pCurrent;
        return result;
    }
    result.pEnemyForm = pBest ? pBest->pEnemyForm : nullptr;
    result.pBestAttacker = pForm;
    result.fBestEffectiveness = fBest;
    return result;
}
