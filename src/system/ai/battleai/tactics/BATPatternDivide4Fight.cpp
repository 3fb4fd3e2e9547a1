/*
 * Decides how an army that asked to be divided meets the enemies within its reach. Handle gathers
 * those enemies, then checks in turn whether one blocks the way, whether the army is already
 * keeping out of their fight, and how many forms are needed to answer them. The outcome is a
 * refusal, a fight of the whole army, or a new attacker army that fights while the rest marches
 * on. The request flag on the army drives all this, and IsApplicable turns the army away once it
 * is cleared.
 */
#include "system/ai/battleai/tactics/BATPatternDivide4Fight.h"

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/EnemyFormThreat.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternDivide4Fight";
constexpr int UNIT_CLASS_SHOOTER = 2;
// An enemy form within 3000 units of the target can block the way there.
constexpr float BLOCKING_DISTANCE_SQ = 9000000.0f;
// Chosen forms holding more of the army's strength than this share make it fight whole.
constexpr float WHOLE_ARMY_SHARE = 0.95f;
constexpr float ATTACKER_THRESHOLD = 0.0f;
constexpr float ATTACKER_WEIGHT = 2.0f;

int UnitClassOf(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep ? static_cast<int>(pRep->m_Properties.m_nFightKind) : -1;
}

VECTOR Minus(const VECTOR& a, const VECTOR& b)
{
    return VECTOR(a.x - b.x, a.y - b.y, a.z - b.z);
}
} // namespace

// An army that is in a fight or supports another army is refused, whatever it asked for. A fight
// identifier of -1 means it is in none.
bool CBATPatternDivide4Fight::IsApplicable(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 17);
    return !pSereg->IsMarkedForDeletion() && pSereg->WantsDivide4Fight() && !pSereg->GetSupportedSereg() &&
           pSereg->GetFightID() == -1;
}

// The army must have both of its target cells; if either is missing this throws, so it may be
// called only for an army on its way somewhere.
bool CBATPatternDivide4Fight::IsEnemyBlockingTheWay(CAISeregBase* pSereg, const AArray<CForm*>& aEnemies) const
{
    const MovementVertex* pGoal = pSereg->GetTargetCell(true);
    if (!pGoal || !pSereg->GetTargetCell(false))
        throw SQBException(SOURCE, 232);
    const float fMaxAngle = gpConstArray->GetFloat(FORM_KEEPATRANGE_MINIMALIS_SZOGKULONBSEG_MENEKULESHEZ);
    const VECTOR vGoal = pGoal->GetPosition();
    const VECTOR vDirection = Minus(vGoal, pSereg->GetPosition());
    for (const CForm* pEnemy : aEnemies)
    {
        if (DistanceSq2D(pEnemy->GetPosition(), vGoal) > BLOCKING_DISTANCE_SQ)
            continue;
        // Both directions start at the army, and the angle is in radians. With the army at the
        // origin and its goal at (10000, 0), an enemy at (8000, 1000) is about 2236 units from the
        // goal and some 7 degrees off the path, so it blocks if the limit is at least that wide.
        if (GetHeadingDifference(vDirection, Minus(pEnemy->GetPosition(), pSereg->GetPosition())) <= fMaxAngle)
            return true;
    }
    return false;
}

// Picks one or two attackers for each enemy form, plus one shooter. Chosen forms leave the free
// list at once, so no form is picked or summed twice.
float CBATPatternDivide4Fight::CalcFightingForms(CAISeregBase* pSereg, const AArray<CForm*>& aEnemies,
                                                 AArray<CForm*>& aFighting) const
{
    const int nComposition = GetFormsComposition(aEnemies);
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    AArray<CForm*> aFree;
    float fSum = 0.0f;
    bool bShooterTaken = false;
    for (CForm* pForm : aForms)
    {
        // The first shooter goes along in any case and is not set against a particular enemy.
        // Further shooters stay in the free list and compete like the other forms.
        if (!bShooterTaken && UnitClassOf(pForm) == UNIT_CLASS_SHOOTER)
        {
            bShooterTaken = true;
            aFighting.Add(pForm);
            fSum += GetFormStrength(pForm, true, true, nComposition);
        }
        else
            aFree.Add(pForm);
    }
    const CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    for (CForm* pEnemy : aEnemies)
    {
        SEnemyFormThreat threat;
        threat.pEnemyForm = pEnemy;
        threat.fThreat = GetFormFightValue(pEnemy, true, true);
        pCommander->AssignBestAttacker(true, threat, ATTACKER_THRESHOLD, ATTACKER_WEIGHT, aFree);
        CForm* pFirst = threat.pBestAttacker;
        if (!pFirst)
        {
            GetAI()->Log("Indicates problem in CBATPatternDivide4Fight::CalcFightingForms");
            return 0.0f;
        }
        aFighting.Add(pFirst);
        aFree.Remove(pFirst);
        const float fFirst = GetFormStrength(pFirst, true, true, nComposition);
        fSum += fFirst;
        // One attacker is enough if it is at least as strong as the enemy's fight value. Against a
        // value of 10, a form of strength 12 stands alone, while one of 6 gets a second form
        // beside it. The pair's sum is not compared again.
        if (fFirst >= GetFormFightValue(pEnemy, true, true))
            continue;
        threat.aAttackers.Add(pFirst);
        // The first result is cleared so that the form read below comes from the second search and
        // not from the first.
        threat.pBestAttacker = nullptr;
        threat.fBestEffectiveness = 0.0f;
        pCommander->AssignBestAttacker(true, threat, ATTACKER_THRESHOLD, ATTACKER_WEIGHT, aFree);
        CForm* pSecond = threat.pBestAttacker;
        if (!pSecond)
        {
            GetAI()->Log("Indicates problem in CBATPatternDivide4Fight::CalcFightingForms(2)");
            return 0.0f;
        }
        aFighting.Add(pSecond);
        aFree.Remove(pSecond);
        fSum += GetFormStrength(pSecond, true, true, nComposition);
    }
    return fSum;
}

// Joins two searches made for the same arrival time. AddUnique matters because an enemy listed
// twice would draw attackers twice in CalcFightingForms.
AArray<CForm*> CBATPatternDivide4Fight::EnemiesInReach(const CAISeregBase* pSereg) const
{
    const CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    const int nTime = pSereg->GetArriveTime();
    AArray<CForm*> aEnemies;
    pCommander->GetCandidateFormsInReach(pSereg, nTime, aEnemies);
    AArray<CForm*> aNear;
    pCommander->GetEnemyFormsInReachOfArmy(pSereg, nTime, aNear);
    for (CForm* pForm : aNear)
        aEnemies.AddUnique(pForm);
    return aEnemies;
}

// One enemy form in an ignored fight is enough. Divide makes the remaining army ignore the fight
// it has just split off, so a later request over the same enemies ends here instead of dividing it
// again.
bool CBATPatternDivide4Fight::IsAvoidingFight(const CAISeregBase* pSereg, const AArray<CForm*>& aEnemies) const
{
    const CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    for (const CForm* pEnemy : aEnemies)
    {
        const int nFight = pCommander->FindFightOfForm(pEnemy);
        if (nFight != -1 && pSereg->IsFightIgnored(nFight))
            return true;
    }
    return false;
}

// Always returns false, so Handle can return its result directly. Clearing the request keeps the
// pattern from taking up the army again until it asks anew.
bool CBATPatternDivide4Fight::Decline(CAISeregBase* pSereg, const char* pszWhy) const
{
    GetAI()->LogSereg(pSereg->GetID(), pszWhy);
    pSereg->SetWantsDivide4Fight(false);
    return false;
}

void CBATPatternDivide4Fight::FightWhole(CAISeregBase* pSereg) const
{
    // No enemy list is handed over here, unlike in Divide. If no fight starts, the request is left
    // standing for the caller to deal with.
    const int nFight = GetAI()->GetFightCommander()->StartFight(pSereg, nullptr);
    if (nFight < 0)
        return;
    pSereg->JoinFight(nFight);
    pSereg->SetWantsDivide4Fight(false);
}

void CBATPatternDivide4Fight::Divide(CAISeregBase* pSereg, const AArray<CForm*>& aFighting,
                                     const AArray<CForm*>& aEnemies)
{
    // The fighters must leave the old army before they are given to the new one.
    pSereg->RemoveForms(aFighting);
    CVLTamadoSereg* pFighters = CreateVLTamadoSereg(aFighting);
    if (!pFighters)
        throw SQBException(SOURCE, 132);
    pFighters->UpdatePosition();
    const int nFight = GetAI()->GetFightCommander()->StartFight(pFighters, &aEnemies);
    if (nFight >= 0)
    {
        pFighters->JoinFight(nFight);
        // The rest of the army marches on past the fight, and this mark is what IsAvoidingFight
        // finds later.
        pSereg->IgnoreFight(nFight);
        pSereg->SetFormsFlag14(false, true);
    }
    else
        GetAI()->LogSereg(pSereg->GetID(), "ERROR! Sereg divided, but no fight found!");
    pSereg->SetWantsDivide4Fight(false);
}

bool CBATPatternDivide4Fight::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
    {
        // A request that cannot be served now is dropped, not kept for a later step.
        if (pSereg)
            pSereg->SetWantsDivide4Fight(false);
        return false;
    }
    GetAI()->LogSereg(pSereg->GetID(), "is handled by divide 4 fight pattern");
    const AArray<CForm*> aEnemies = EnemiesInReach(pSereg);
    if (aEnemies.GetCount() == 0)
        return Decline(pSereg, "is is not devided( enemy not found )");
    // This comes before the avoidance check, so an army whose way is blocked fights whole even if
    // it was ignoring a fight of these enemies.
    if (IsEnemyBlockingTheWay(pSereg, aEnemies))
    {
        GetAI()->LogSereg(pSereg->GetID(), "is is not devided( enemy is blocking the way )");
        FightWhole(pSereg);
        // False lets the army be offered to the patterns that follow, although a fight may have
        // been started.
        return false;
    }
    if (IsAvoidingFight(pSereg, aEnemies))
        return Decline(pSereg, "is avoiding the fight )");
    AArray<CForm*> aFighting;
    const float fStrength = CalcFightingForms(pSereg, aEnemies, aFighting);
    if (aFighting.GetCount() == 0)
        return Decline(pSereg, "is is not devided( should not happen )");
    // Of an army of strength 100, chosen forms worth 96 make it fight whole, because the few left
    // over would be too weak to go on alone; forms worth 90 are split off.
    if (fStrength > WHOLE_ARMY_SHARE * pSereg->GetStrength(true, true))
    {
        GetAI()->LogSereg(pSereg->GetID(), "is not devided( whole sereg is needed )");
        FightWhole(pSereg);
        // FightWhole clears the request only when a fight was started, so it is cleared here for
        // the other case too.
        pSereg->SetWantsDivide4Fight(false);
        return true;
    }
    Divide(pSereg, aFighting, aEnemies);
    return true;
}
