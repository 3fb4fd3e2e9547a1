// The commander's shooting evaluation and formation choice: what a volley at a form's place is
// worth (enemy soldiers hit count for it, the AI's own against it), which target a shooter
// takes, and which formation a form of a fight takes by what it is doing and how threatened it
// is.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <array>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/BattleAIFightCommander";
// Compared with the fight kind of a form's representative unit, which is a different field from
// the category that the melee ratings test.
constexpr UINT UNIT_CLASS_SHOOTER = 2;
// Applied after the sign is set, so it raises the gain from hitting enemy shooters and the cost of
// hitting the AI's own by the same factor.
constexpr float SHOOTER_TARGET_FACTOR = 1.5f;

enum EFormationScoring
{
    SCORE_SPEED = 0,
    SCORE_MELEE = 1,
    SCORE_RANGE = 2,
};

// The fixed liking of each formation type, on top of what its record gives.
constexpr std::array<int, FORMATION_TYPE_COUNT> FORMATION_BONUS = {0,   50, -350, -350, 200,  0, -200,
                                                                    -600, 150, 100, -800, 0,  0};
// What a shooter form takes, best first.
constexpr std::array<FORMTYPE, 3> SHOOTER_FORMATIONS = {4, 8, 0};

// Turns a missing record into an exception, so the scoring code can read the reference without a
// null check.
const SFormationLayout& Record(FORMTYPE nFormation)
{
    const SFormationLayout* pRecord = CForm::GetFormationRecord(static_cast<int>(nFormation));
    if (!pRecord)
        throw SQBException(SOURCE, __LINE__);
    return *pRecord;
}

// A form without a representative unit counts as no shooter, rather than as an error.
bool IsUnitClassShooter(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep && pRep->m_Properties.m_nFightKind == UNIT_CLASS_SHOOTER;
}

// The weight of one soldier of the form hit by a volley: the tougher, the less.
float SoldierWeight(const CForm& form)
{
    const CUnit* pRep = form.GetRepresentativeUnit();
    const SFormationLayout* pRecord = form.GetTemplate();
    if (!pRep || !pRecord)
        throw SQBException(SOURCE, __LINE__);
    // The constant keeps the divisor well above zero for units with few hit points. With defence
    // 40, a missile bonus of 10 and 4500 hit points the sum is 500 + 4500 + 5000 = 10000, a weight
    // of 1.0; with all three at 0 the weight is 2.0.
    const auto fToughness =
        static_cast<float>(10 * (pRep->m_Properties.m_nDefence + pRecord->m_nMissileDefenceBonus) +
                           pRep->m_Properties.m_nHitPoints + 5000);
    return 10000.0f / fToughness;
}

// Returns the weight of one soldier times the number of living soldiers within the hit radius of
// the point, negative for the AI's own form.
float VolleyValueOn(CForm& form, const VECTOR& vPoint, float fHitRadius, bool bOwn)
{
    // A cheap rejection of the whole form before its soldiers are walked. It relies on the
    // soldiers standing within the form's size of its position; one that strays further may be
    // missed.
    const float fReach = fHitRadius + static_cast<float>(form.GetSize());
    if (DistanceSq2D(form.GetPosition(), vPoint) > fReach * fReach)
        return 0.0f;
    float w = SoldierWeight(form);
    if (bOwn)
        w = -w;
    if (IsUnitClassShooter(&form))
        w *= SHOOTER_TARGET_FACTOR;
    float fSum = 0.0f;
    for (int i = 0; i < form.GetUnitCount(); ++i)
    {
        const CUnit* pUnit = form.GetUnit(i);
        // Soldiers are tested one by one because a volley may catch just part of a form. The edge
        // of the radius counts as hit, and empty slots and the dead add nothing.
        if (pUnit && pUnit->IsAlive() && DistanceSq2D(pUnit->GetPosition(), vPoint) <= fHitRadius * fHitRadius)
            fSum += w;
    }
    return fSum;
}
} // namespace

// Adds up every living form near the target's position, whether or not it takes part in the fight.
// Ten enemy soldiers of weight 1.0 and four of the AI's own shooters of weight 1.0 in the radius
// give 10 - 4 * 1.5 = 4. The result is negative when the volley would cost more than it gains.
float CBattleAIFightCommander::GetShootingEffectiveness(CForm* pShooter, CForm* pTarget) const
{
    if (!pShooter || !pTarget || !gpCore)
        throw SQBException(SOURCE, __LINE__);
    const auto fHitRadius = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const VECTOR vPoint = pTarget->GetPosition();
    CPlayer* pOwn = m_pAI->GetPlayer();
    float fSum = 0.0f;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(p);
        // Players who are neither the AI's own nor its enemy are left out, so hitting their
        // soldiers neither helps nor hurts the value.
        if (!pPlayer || (pPlayer != pOwn && !pOwn->IsEnemy(pPlayer)))
            continue;
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            if (pForm && !pForm->IsDead())
                fSum += VolleyValueOn(*pForm, vPoint, fHitRadius, pPlayer == pOwn);
        }
    }
    return fSum;
}

// The list lives for this one call, so values are shared among these candidates but not with the
// next shooter.
SEnemyFormThreat CBattleAIFightCommander::ChooseBestTarget(CForm* pShooter, const AArray<CForm*>& aCandidates,
                                                           float fThreshold) const
{
    ShootingValues known;
    return ChooseBestTarget(pShooter, aCandidates, fThreshold, known);
}

// When no candidate reaches the threshold, the result still names the shooter, with no enemy form
// and a rating of -1; callers must test the enemy form.
SEnemyFormThreat CBattleAIFightCommander::ChooseBestTarget(CForm* pShooter, const AArray<CForm*>& aCandidates,
                                                           float fThreshold, ShootingValues& known) const
{
    if (!pShooter)
        throw SQBException(SOURCE, __LINE__);
    SEnemyFormThreat result;
    result.pBestAttacker = pShooter;
    result.fBestEffectiveness = -1.0f;
    for (CForm* pCandidate : aCandidates)
    {
        const auto isCandidate = [pCandidate](const std::pair<const CForm*, float>& k)
        { return k.first == pCandidate; };
        const auto it = std::find_if(known.begin(), known.end(), isCandidate);
        const float e = it != known.end() ? it->second : GetShootingEffectiveness(pShooter, pCandidate);
        // Stored even when the value misses the threshold, because a later call with the same list
        // may use a lower one.
        if (it == known.end())
            known.emplace_back(pCandidate, e);
        // The test for no enemy yet lets the first qualifying candidate in even at -1 or less,
        // which a negative threshold allows. On a tie the earlier candidate stays.
        if (e >= fThreshold && (!result.pEnemyForm || e > result.fBestEffectiveness))
        {
            result.pEnemyForm = pCandidate;
            result.fBestEffectiveness = e;
        }
    }
    return result;
}

FORMTYPE CBattleAIFightCommander::ChooseFormation(CForm* pForm, int nMode, bool bDefensive, bool bThreatened,
                                                  bool bProperty0) const
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    const AArray<FORMTYPE> aAllowed = pForm->GetAllowedFormations();
    // A shooter takes its first allowed preference whatever the mode and flags are. With none of
    // them allowed it falls through to the scoring below.
    if (IsUnitClassShooter(pForm))
    {
        for (FORMTYPE nFormation : SHOOTER_FORMATIONS)
            if (aAllowed.Contains(nFormation))
                return nFormation;
    }
    if (nMode != SCORE_SPEED && nMode != SCORE_MELEE && nMode != SCORE_RANGE)
        throw SQBException(SOURCE, __LINE__);
    // Stays the answer when the form has no allowed formations.
    FORMTYPE nBest = CForm::FORMATION_NONE;
    int nBestScore = 0;
    for (FORMTYPE nFormation : aAllowed)
    {
        const SFormationLayout& record = Record(nFormation);
        int nScore = 0;
        if (nMode == SCORE_SPEED)
            nScore = record.m_nPacePercent;
        else if (nMode == SCORE_MELEE)
            nScore = GetFormationScore(nFormation, bDefensive, bThreatened, bProperty0);
        else
            nScore = record.m_nMissileDefenceBonus + GetFormationBonus(nFormation);
        // The first formation is taken whatever its score, since scores can be negative and would
        // otherwise lose to the starting 0. Ties keep the earlier one in the allowed list.
        if (nBest == CForm::FORMATION_NONE || nScore > nBestScore)
        {
            nBest = nFormation;
            nBestScore = nScore;
        }
    }
    return nBest;
}

// Take D = 10, A = 20, S = 100, M = 5 and B = 50. Unthreatened gives 55, and the other two flags
// have no effect. Threatened gives 50 + 40 = 90 when defensive and 50 + 80 + 100 = 230 otherwise;
// bProperty0 adds 25 + 5 to either.
int CBattleAIFightCommander::GetFormationScore(FORMTYPE nFormation, bool bDefensive, bool bThreatened,
                                               bool bProperty0) const
{
    const SFormationLayout& record = Record(nFormation);
    const int A = record.m_nMeleeAttackPercent;
    const int D = record.m_nDefenceBonus;
    const int S = record.m_nPacePercent;
    const int M = record.m_nMissileDefenceBonus;
    const int B = GetFormationBonus(nFormation);
    if (!bThreatened)
        return B + M;
    const int nBase = bDefensive ? 5 * D + 2 * A : 5 * D + 4 * A + S;
    return bProperty0 ? nBase + B / 2 + M : nBase;
}

int CBattleAIFightCommander::GetFormationBonus(FORMTYPE nFormation) const
{
    // The array access below is unchecked, so a type outside the table, such as one meaning no
    // formation, has to be stopped here.
    if (nFormation < 0 || nFormation >= FORMATION_TYPE_COUNT)
        throw SQBException(SOURCE, __LINE__);
    return FORMATION_BONUS[static_cast<size_t>(nFormation)];
}
