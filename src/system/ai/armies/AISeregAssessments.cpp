// The AI army's assessments: its strength against the enemy that can reach it, its need of
// support, whether an enemy is near, whether it has arrived, and what its forms are doing. The
// strength figures come from the form-set helpers and the fight commander; none of these
// changes the battle.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <optional>

namespace
{
const char* const SOURCE = "System/Ai/Seregek/AISeregBase";
constexpr UINT UNIT_CLASS_RANGED = 2;
constexpr float NO_ENEMY_RATIO = 1000.0f;
// GetStrengthRatio answers 1000 when it finds no enemy worth counting; testing for more than 999
// recognises that answer without comparing floats for equality.
constexpr float NO_ENEMY_LIMIT = 999.0f;
constexpr float WEAK = 0.1f;
constexpr float NO_NEED = 0.1f;
constexpr float MOSTLY_IDLE_SHARE = 0.2f;
// Squared, so that it compares directly with DistanceSq2D: a form within 100 units of its target
// has arrived.
constexpr float ARRIVED_DISTANCE_SQ = 10000.0f;
constexpr int MAIN_SEREG_MIN_FORMS = 4;
constexpr int DIVIDE_MIN_FORMS = 3;
constexpr int MEANS_WITHOUT_FORMS = 100;
constexpr int FORMATION_NARROW = 10;
// The keyed form flags the assessments read, by their keys.
constexpr int KEY_SHOT_AT = 0;
constexpr int KEY_ATTACKED_IN_MELEE = 1;

// The mean of a value over the army's forms, MEANS_WITHOUT_FORMS without any.
template <typename F> int MeanOverForms(const CAISeregBase& sereg, F valueOf)
{
    AArray<CForm*> aForms;
    sereg.GetForms(aForms);
    if (aForms.GetCount() == 0)
        return MEANS_WITHOUT_FORMS;
    int nSum = 0;
    for (const CForm* pForm : aForms)
        nSum += valueOf(*pForm);
    // Integer division drops the fraction: values of 50, 60 and 65 give 175 / 3 = 58.
    return nSum / aForms.GetCount();
}

bool IsLiving(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

// A form is judged by its representative unit alone. Without one it counts as not ranged and so
// ends up in GetNonShooterForms.
bool IsRanged(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep && pRep->m_Properties.m_nFightKind == UNIT_CLASS_RANGED;
}

MovementVertex* CellUnder(const VECTOR& vPoint)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    return pNet ? pNet->GetCell(vPoint) : nullptr;
}
} // namespace

// Strength and need

int CAISeregBase::GetArriveTime() const
{
    // The limits are tested in rising order and strictly, so an army with exactly the small-battle
    // count already gets the medium time. The result is the time horizon handed to the fight
    // commander when it looks for enemies in reach.
    const int nUnits = GetUnitCount();
    if (nUnits < gpConstArray->GetInt(BATTLEAI_SMALLBATTLE_UNITCOUNT))
        return gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_SMALLSEREG);
    if (nUnits < gpConstArray->GetInt(BATTLEAI_MEDIUMBATTLE_UNITCOUNT))
        return gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_MEDIUMSEREG);
    return gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_LARGESEREG);
}

int CAISeregBase::GetComposition() const
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    return GetFormsComposition(aForms);
}

// Adds up the fight values without regard to an opponent; GetStrengthAgainst weighs the same forms
// against a given enemy composition instead.
float CAISeregBase::GetStrength(bool bMelee, bool bRanged) const
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    float fSum = 0.0f;
    for (const CForm* pForm : aForms)
        fSum += GetFormFightValue(pForm, bMelee, bRanged);
    return fSum;
}

float CAISeregBase::GetStrengthAgainst(bool bMelee, bool bRanged, int nEnemyComposition) const
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    float fSum = 0.0f;
    for (CForm* pForm : aForms)
        fSum += GetFormStrength(pForm, bMelee, bRanged, nEnemyComposition);
    return fSum;
}

// Own strength divided by the enemy's strength times the AI's caution, so a higher caution lowers
// the ratio. bNear chooses which of the commander's two searches supplies the enemy forms.
float CAISeregBase::GetStrengthRatio(bool bNear, bool bDoubled, bool bMelee, bool bRanged) const
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (!pCommander)
        throw SQBException(SOURCE, 1317);
    // Doubling gives the enemy forms twice the time to arrive, so that more distant ones can count
    // too.
    const int nTime = bDoubled ? 2 * GetArriveTime() : GetArriveTime();
    AArray<CForm*> aEnemies;
    if (bNear)
        pCommander->GetFormsNearArmy(this, nTime, true, aEnemies);
    else
        pCommander->GetCandidateFormsInReach(this, nTime, aEnemies);
    // The enemy is weighed against this army's own composition, while the army's strength below is
    // taken without an opponent.
    const float fEnemy = GetFormsStrength(aEnemies, bMelee, bRanged, GetComposition());
    const float fOwn = GetStrength(bMelee, bRanged);
    // Tested before the enemy's strength: an army without strength gets 0 even when there is no
    // enemy, and not the 1000 that would read as overwhelming superiority.
    if (fOwn < WEAK)
        return 0.0f;
    if (fEnemy < WEAK)
        return NO_ENEMY_RATIO;
    // With own strength 300, enemy 100 and caution 1.5 this gives 300 / 150 = 2. The test above
    // keeps a vanishing enemy strength out of the divisor.
    return fOwn / (fEnemy * m_pAI->GetCaution());
}

// The strength of the army and of every army that supports it.
static float OwnAndSupporters(const CAISeregBase& sereg)
{
    // Supporters count with their own strength; armies that in turn support a supporter are not
    // followed.
    float fOwn = sereg.GetStrength(true, true);
    for (int i = 0; i < sereg.GetSupporterCount(); ++i)
        if (const CAISeregBase* pSupporter = sereg.GetSupporter(i))
            fOwn += pSupporter->GetStrength(true, true);
    return fOwn;
}

// The strength still lacking, in strength units and not as a ratio. Caution 1.5, an enemy of 200
// and own strength 250 give a need of 50; a supporter worth 100 turns that into -50, a surplus.
// The value is returned and not stored, so callers must keep it themselves.
float CAISeregBase::ComputeNeed() const
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (!pCommander)
        throw SQBException(SOURCE, __LINE__);
    AArray<CForm*> aEnemies;
    pCommander->GetCandidateFormsInReach(this, GetArriveTime(), aEnemies);
    const float fEnemy = GetFormsStrength(aEnemies, true, true, GetComposition());
    const float fNeed = m_pAI->GetCaution() * fEnemy - OwnAndSupporters(*this);
    // Bravery hides a lack but lets a surplus through: a need of 50 becomes 0, while -50 stays
    // -50.
    if (m_bBrave && fNeed >= 0.0f)
        return 0.0f;
    return fNeed;
}

// Works like ComputeNeed, but counts the enemies that can come to the location instead of those in
// reach of the army. A negative index throws even for a brave army.
float CAISeregBase::GetVLDefenseNeed(int nVL) const
{
    if (nVL < 0)
        throw SQBException(SOURCE, 1504);
    // Comes before the location lookup, so a brave or supporting army gets 0 even where the
    // location or the commander is absent, which would throw below.
    if (m_bBrave || m_pSupported)
        return 0.0f;
    const CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (!pLocation || !pCommander)
        throw SQBException(SOURCE, 1517);
    VECTOR vLocation;
    pLocation->GetPosition(vLocation);
    AArray<CForm*> aEnemies;
    pCommander->GetCandidateFormsNearPoint(vLocation, gpConstArray->GetInt(BATTLEAI_ARRIVETIME_VLDEFENSE), true,
                                           aEnemies);
    const float fEnemy = GetFormsStrength(aEnemies, true, true, GetComposition());
    return m_pAI->GetCaution() * fEnemy - OwnAndSupporters(*this);
}

// The negative index is turned away here because GetVLDefenseNeed would throw on it. A brave army
// may leave, since its defense need is 0.
bool CAISeregBase::CanLeaveVL(int nVL) const
{
    if (nVL < 0)
        return false;
    if (m_pSupported)
        return true;
    return GetVLDefenseNeed(nVL) < NO_NEED;
}

// The ratios come in the order CheckFightUnderFire fills them: enemies in reach, those in reach
// within doubled time, and those near. With three forms, 3.0, 2.1 and 2.6 allow the division; 3.0,
// 1.9 and 2.6 do not.
bool CAISeregBase::IsDivide4FightAppropriate(float fRatio1, float fRatio2, float fRatio3, int nFormCount) const
{
    if (nFormCount < DIVIDE_MIN_FORMS)
        return false;
    // All three at the no-enemy value means there is nobody to divide against, though the
    // thresholds below would pass. One or two such values are accepted.
    if (fRatio1 > NO_ENEMY_LIMIT && fRatio2 > NO_ENEMY_LIMIT && fRatio3 > NO_ENEMY_LIMIT)
    {
        if (m_pAI)
            m_pAI->Log("CAISeregBase::IsDivide4FightAppropriate - somewhere, something went terrible wrong");
        return false;
    }
    return fRatio1 >= 2.5f && fRatio2 >= 2.0f && fRatio3 >= 2.5f;
}

// Enemy nearness

bool CAISeregBase::CanEnemyReachForm(CForm* pForm, int nTime, bool bWithRange) const
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    // A null form throws here, which is why IsEnemyNear screens the forms of the CArmy before
    // asking.
    if (!pCommander || !pForm)
        throw SQBException(SOURCE, 1416);
    return pCommander->AnyEnemyFormCanReach(pForm->GetPosition(), nTime, bWithRange);
}

// One reachable form is enough, and the search stops there. An army without forms answers false
// without needing a commander.
bool CAISeregBase::IsEnemyNear(int nTime, bool bWithRange) const
{
    if (m_pArmy)
        for (CForm* pForm : m_pArmy->GetForms())
            if (pForm && CanEnemyReachForm(pForm, nTime, bWithRange))
                return true;
    for (CForm* pForm : m_aForms)
        if (CanEnemyReachForm(pForm, nTime, bWithRange))
            return true;
    return false;
}

// Judges by the army's own mean speed and endurance from its stored position, where IsEnemyNear
// asks for the place of each form. The position is as old as the last UpdatePosition.
bool CAISeregBase::IsEnemyWithinMarch(int nTime) const
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (!pCommander)
        throw SQBException(SOURCE, __LINE__);
    return pCommander->AnyEnemyFormCanArrive(m_vPosition, GetMeanSpeed(), GetMeanMaxEndurance(), GetMeanEndurance(),
                                             nTime);
}

void CAISeregBase::GetEnemyFormsInReach(bool bDoubled, AArray<CForm*>& aForms) const
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (!pCommander)
        throw SQBException(SOURCE, __LINE__);
    const int nTime = bDoubled ? 2 * GetArriveTime() : GetArriveTime();
    pCommander->GetCandidateFormsInReach(this, nTime, aForms);
}

MovementVertex* CAISeregBase::GetNearestEnemySeregTestCell() const
{
    const CSeregTest* pNearest = m_pAI ? m_pAI->GetNearestEnemySeregTest(m_vPosition) : nullptr;
    return pNearest ? CellUnder(pNearest->GetCentre()) : nullptr;
}

MovementVertex* CAISeregBase::GetNearestEnemyFormCell() const
{
    if (!m_pAI)
        return nullptr;
    const CForm* pNearest = nullptr;
    float fBest = 0.0f;
    for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
    {
        const CForm* pForm = m_pAI->GetEnemyForm(i);
        if (!pForm)
            continue;
        const float fDistanceSq = DistanceSq2D(m_vPosition, pForm->GetPosition());
        // The null test admits the first form whatever its distance. The strict comparison keeps
        // the earlier form when two are equally far.
        if (!pNearest || fDistanceSq < fBest)
        {
            pNearest = pForm;
            fBest = fDistanceSq;
        }
    }
    return pNearest ? CellUnder(pNearest->GetPosition()) : nullptr;
}

// Movement and activity of the forms

bool CAISeregBase::HasReachedTarget()
{
    const MovementVertex* pCell = GetTargetCell(false);
    // Without a target cell there is nowhere left to go, so the army counts as arrived and a
    // retreat can end.
    if (!pCell)
        return true;
    VECTOR vReference;
    // A lone loose form or a pure CArmy has one position to measure from. Other mixtures have
    // none, and are judged by whether most forms have stopped; an army without forms passes that
    // test.
    if (m_aForms.GetCount() == 1 && !m_pArmy)
        vReference = m_aForms[0]->GetPosition();
    else if (m_aForms.GetCount() == 0 && m_pArmy)
        vReference = m_pArmy->GetPosition();
    else
        return IsMostlyIdle();
    // 60 units off along one axis and 80 along the other give 3600 + 6400 = 10000, which still
    // counts as arrived.
    return DistanceSq2D(vReference, pCell->GetPosition()) <= ARRIVED_DISTANCE_SQ;
}

bool CAISeregBase::IsMostlyIdle() const
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    if (aForms.GetCount() == 0)
        return true;
    int nBusy = 0;
    for (const CForm* pForm : aForms)
        if (IsLiving(pForm) && !pForm->IsIdleState())
            ++nBusy;
    // Dead and routed forms are not busy but stay in the divisor. One busy form of five is 0.2 and
    // passes; two of five are 0.4 and do not. The empty army was answered above, which avoids
    // dividing by zero.
    return static_cast<float>(nBusy) / static_cast<float>(aForms.GetCount()) <= MOSTLY_IDLE_SHARE;
}

// Stricter than IsMostlyIdle: a single busy living form makes it false. IsLiving also screens null
// entries, which GetFormsCopy does not filter.
bool CAISeregBase::AreAllFormsIdle() const
{
    for (const CForm* pForm : GetFormsCopy())
        if (IsLiving(pForm) && !pForm->IsIdleState())
            return false;
    return true;
}

bool CAISeregBase::IsMoving() const
{
    // An army in a fight does not count as moving, even while its forms change place.
    if (m_nFightID >= 0)
        return false;
    if (m_pArmy && m_pArmy->GetState() == CArmy::STATE_MOVING)
        return true;
    for (const CForm* pForm : m_aForms)
        if (pForm && pForm->GetState() == CForm::STATE_MOVING)
            return true;
    return false;
}

// Whether some form of the army carries the keyed flag.
static bool AnyFormFlag(const CAISeregBase& sereg, int nKey)
{
    AArray<CForm*> aForms;
    sereg.GetForms(aForms);
    for (const CForm* pForm : aForms)
        if (pForm->GetFlag(nKey))
            return true;
    return false;
}

bool CAISeregBase::IsAnyFormShooting() const
{
    return AnyFormFlag(*this, CForm::FLAG_SHOOTING);
}

bool CAISeregBase::IsAnyFormInMelee() const
{
    return AnyFormFlag(*this, CForm::FLAG_MELEE_FIGHTING);
}

// Looks at one kind of attack per call: shots with bByArchers, melee without it.
bool CAISeregBase::IsAnyFormUnderAttack(bool bByArchers) const
{
    return AnyFormFlag(*this, bByArchers ? KEY_SHOT_AT : KEY_ATTACKED_IN_MELEE);
}

// Composition of the army

bool CAISeregBase::IsMainSereg() const
{
    if (!m_pAI || m_pAI->GetFormCount() <= MAIN_SEREG_MIN_FORMS)
        return false;
    // Doubling the count instead of halving the total avoids rounding: of nine forms, four give 8
    // and fail, five give 10 and pass.
    return 2 * GetFormCount() >= m_pAI->GetFormCount();
}

// The loose forms first, then those of the CArmy.
static AArray<CForm*> LooseThenArmy(const CAISeregBase& sereg)
{
    // The order is the reverse of GetForms, which lists the CArmy first. Nulls are dropped, so
    // callers use the entries unchecked.
    AArray<CForm*> aForms;
    for (CForm* pForm : sereg.GetLooseForms())
        if (pForm)
            aForms.Add(pForm);
    if (const CArmy* pArmy = sereg.GetArmy())
        for (CForm* pForm : pArmy->GetForms())
            if (pForm)
                aForms.Add(pForm);
    return aForms;
}

AArray<CForm*> CAISeregBase::GetShooterForms() const
{
    AArray<CForm*> aShooters;
    for (CForm* pForm : LooseThenArmy(*this))
        if (IsRanged(pForm))
            aShooters.Add(pForm);
    return aShooters;
}

AArray<CForm*> CAISeregBase::GetNonShooterForms() const
{
    AArray<CForm*> aOthers;
    for (CForm* pForm : LooseThenArmy(*this))
        if (!IsRanged(pForm))
            aOthers.Add(pForm);
    return aOthers;
}

int CAISeregBase::GetMaxFormRadius(bool bNarrowFormation) const
{
    int nMax = 0;
    for (CForm* pForm : LooseThenArmy(*this))
    {
        // The narrow case asks for the radius the form would have in that formation, the other for
        // its size as it stands.
        const int nRadius = bNarrowFormation ? pForm->GetFormationRadius(FORMATION_NARROW) : pForm->GetSize();
        if (nRadius > nMax)
            nMax = nRadius;
    }
    return nMax;
}

int CAISeregBase::GetCurrentRadius() const
{
    if (m_aForms.GetCount() == 1 && !m_pArmy)
        return m_aForms[0]->GetSize();
    // The CArmy's size stands for the whole, without loose forms beside it. Several loose forms
    // without a CArmy are represented by the first.
    if (m_pArmy)
        return m_pArmy->GetSize();
    if (m_aForms.GetCount() > 0)
        return m_aForms[0]->GetSize();
    return 0;
}

// An army without forms has speed 0, whereas the endurance means answer 100 for it. One form
// without a representative unit fails the whole mean with an exception.
float CAISeregBase::GetMeanSpeed() const
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    if (aForms.GetCount() == 0)
        return 0.0f;
    float fSum = 0.0f;
    for (const CForm* pForm : aForms)
    {
        if (!pForm->GetRepresentativeUnit())
            throw SQBException(SOURCE, 804);
        fSum += pForm->GetUnitSpeed();
    }
    return fSum / static_cast<float>(aForms.GetCount());
}

int CAISeregBase::GetEndurancePercent() const
{
    // A form without a maximum counts as 0 but still in the mean.
    return MeanOverForms(*this, [](const CForm& form) {
        // The division is done in floats, since 45 / 60 in integers would be 0 instead of 75
        // percent. The test for a positive maximum prevents a division by zero.
        return form.GetMaxVigour() > 0 ? static_cast<int>(static_cast<float>(form.GetVigour()) /
                                                          static_cast<float>(form.GetMaxVigour()) * 100.0f)
                                       : 0;
    });
}

int CAISeregBase::GetMeanEndurance() const
{
    return MeanOverForms(*this, [](const CForm& form) { return form.GetVigour(); });
}

int CAISeregBase::GetMeanMaxEndurance() const
{
    return MeanOverForms(*this, [](const CForm& form) { return form.GetMaxVigour(); });
}

CString CAISeregBase::GetFormIdsText() const
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    return FormatFormIds(aForms);
}

// A negative id means that no fight was started; it is stored as it is and leaves the army outside
// a fight.
bool CAISeregBase::JoinNewFight()
{
    m_nFightID = GetFightCommander()->StartFight(this);
    return m_nFightID >= 0;
}

// False after asking for a division means that no fight is joined in this step; the wish is left
// in the flag for others to act on.
bool CAISeregBase::DivideOrJoin(float r0, float r1, float r2)
{
    if (IsDivide4FightAppropriate(r0, r1, r2, GetFormCount()))
    {
        SetWantsDivide4Fight(true);
        return false;
    }
    return JoinNewFight();
}

// A value is a final decision, while nullopt tells CheckFightBy to go on with its own rules. The
// ratios are filled before nullopt can be returned, but stay untouched on the two early returns.
std::optional<bool> CAISeregBase::CheckFightUnderFire(SFightRatios& ratios)
{
    if (m_nFightID >= 0)
        return true;
    // Forms that already shoot are in combat, so the army joins without weighing strengths.
    if (IsAnyFormShooting())
        return JoinNewFight();
    ratios.r0 = GetStrengthRatio(false, false, true, true);
    ratios.r1 = GetStrengthRatio(false, true, true, true);
    ratios.r2 = GetStrengthRatio(true, false, true, true);
    ratios.fCaution = GetAI()->GetCaution();
    if (!IsAnyFormUnderAttack(true))
        return std::nullopt;
    // The ratio has already been divided by caution and must now reach it as well: with caution
    // 1.5 and an enemy of 100, own strength must be at least 225.
    if (ratios.fCaution <= ratios.r0)
        return DivideOrJoin(ratios.r0, ratios.r1, ratios.r2);
    StoreNeed(ComputeNeed());
    // StartFight has effects, so it must stay behind the test: the short circuit keeps a needy
    // army that is not brave from starting a fight.
    return (GetNeed() < NO_NEED || IsBrave()) && JoinNewFight();
}

bool CAISeregBase::CheckFightBy(const SFightCheckRules& rules)
{
    SFightRatios ratios;
    // Tests whether a decision exists, not what it is; a decided false ends the check just as true
    // does.
    if (const std::optional<bool> bDecided = CheckFightUnderFire(ratios))
        return *bDecided;
    const auto [r0, r1, r2, fCaution] = ratios;
    const int nShort = gpConstArray->GetInt(BATTLEAI_ARRIVETIME_SHORT);
    if (IsEnemyNear(nShort, false))
    {
        if (fCaution <= r0)
            return DivideOrJoin(r0, r1, r2);
        // Stored before the rule is consulted, so the need is known even when the army declines
        // the fight.
        StoreNeed(ComputeNeed());
        if (!rules.bJoinStrongNearEnemy)
            return false;
        // An army that still has a need and is not brave falls through to the stricter tests
        // below.
        if (GetNeed() < NO_NEED || IsBrave())
            return JoinNewFight();
    }
    if (rules.bHoldWhileSupporting && GetSupportedSereg())
        return false;
    const float fNeeded = fCaution + rules.fCautionMargin;
    // With caution 1.5 and a margin of 0.5, both ratios must exceed 2.0; exactly 2.0 is not
    // enough. Bravery skips the comparison.
    if (!IsBrave() && !(fNeeded < r1 && fNeeded < r2))
        return false;
    // Strength alone is no reason to fight: an enemy must be within a short march, or a form
    // already in melee.
    if (!IsEnemyWithinMarch(nShort) && !IsAnyFormInMelee())
        return false;
    return DivideOrJoin(r0, r1, r2);
}
