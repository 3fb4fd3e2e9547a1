// The fight's range phase: the shooter lists and their targets, when the range fight is over,
// and the repositioning of forms that stand badly (in a narrow passage or over other forms).

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/battleai/AIShuffle.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/BattleAIFightPhaseShared.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/ModifierChains.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/gamedata/WeaponDesc.h"

#include <algorithm>
#include <cmath>

using fight_phase::IsShooterUnit;
using fight_phase::RepresentativeOrThrow;
using fight_phase::SOURCE;
using fight_phase::UNIT_CLASS_RANGED;

namespace
{
// Form properties: the form is shot at; it is kept busy (for the shooters: it must not pick
// its own targets).
constexpr int PROPERTY_SHOT_AT = 0;
constexpr int PROPERTY_BUSY = 10;
// Upper limit of GetPositionValue for shooters on the strict list; the limit itself still passes.
// For a form of the ranged fight kind, an overlap gives 5 * 2 = 10 and passes, but once it is shot
// at 5 * 1.5 * 2 = 15 does not.
constexpr float STRICT_POSITION_LIMIT = 10.0f;
constexpr float GOOD_TARGET = 50.0f;
constexpr int WEATHER_KIND_RANGE = 4;
// With a range below this after the weather, a shooter is given no targets at all; exactly 200 is
// still enough.
constexpr int MIN_SHOOTING_RANGE = 200;
constexpr float WIDE_MARGIN = 500.0f;
constexpr float TARGET_THRESHOLD = 5.0f;
// A target in reach must be worth this share of the best one in the wider circle: if that one
// rates 40, the near one has to meet a threshold of 30.
constexpr float NEAR_THRESHOLD_SHARE = 0.75f;
constexpr float FAR_FROM_AI_CENTRE = 0.5f;
constexpr float HOLD_NEAR_AI_CENTRE = 0.33333334f;
constexpr float FAR_FROM_ENEMY_CENTRE = 1000.0f;
constexpr float RANGE_FIGHT_ARCHERY = 500.0f;
constexpr float LOW_VP_RATIO = 0.9f;
constexpr float NARROW_PASSAGE_BADNESS = 10.0f;
constexpr float OVERLAP_BADNESS = 5.0f;
constexpr float SHOT_AT_FACTOR = 1.5f;
constexpr float SHOOTER_CLASS_FACTOR = 2.0f;
constexpr float NARROW_PASSAGE_SEARCH_FACTOR = 3.0f;
constexpr int MOVES_PER_UPDATE = 2;
constexpr int FORMATION_NARROW_PASSAGE = 10;

// Asks for the shooter category and a ranged weapon. HoldShooters and IsRangeFightOver test the
// category alone and so also cover forms without the weapon.
bool IsShooterForm(const CForm* pForm)
{
    const CUnit& rep = RepresentativeOrThrow(pForm, __LINE__);
    return IsShooterUnit(rep) && rep.GetRangedWeapon();
}

bool InNarrowPassage(const MovementVertex& cell)
{
    return (cell.flags & MovementVertex::FLAG_BYPASS_ROAD) != 0;
}

float GroundDistance(const VECTOR& a, const VECTOR& b)
{
    return std::sqrt(DistanceSq2D(a, b));
}
} // namespace

// The plain list holds all living shooter forms. The strict one is for giving orders: it leaves
// out forms that are busy, have enemies on their keep-range list or stand too badly.
void CBattleAIFight::CollectShooters(bool bStrict, AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
    for (CForm* pForm : m_aAIForms)
    {
        if (!IsShooterForm(pForm) || pForm->IsDead())
            continue;
        // The position value is asked for last, because it searches for overlapping forms and
        // throws for a form without a cell; the cheaper tests spare most of that work.
        if (bStrict && (pForm->GetFlag(PROPERTY_BUSY) || pForm->GetKeepRangeList().GetCount() > 0 ||
                        GetPositionValue(pForm) > STRICT_POSITION_LIMIT))
            continue;
        aForms.Add(pForm);
    }
}

void CBattleAIFight::CollectShootersWithGoodTargets(AArray<CForm*>& aForms) const
{
    AArray<CForm*> aShooters;
    CollectShooters(true, aShooters);
    aForms.RemoveAll();
    const CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    for (CForm* pShooter : aShooters)
        if (CForm* pTarget = fight_phase::CurrentEnemyForm(pShooter);
            pTarget && commander.GetShootingEffectiveness(pShooter, pTarget) > GOOD_TARGET)
            aForms.Add(pShooter);
}

// Lists the forms of all enemy players within the shooter's weapon range plus the margin. A
// shooter without a current weapon starts from range 0.
void CBattleAIFight::CollectEnemiesInShootingRange(CForm* pShooter, float fMargin, AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
    CUnit& rep = RepresentativeOrThrow(pShooter, __LINE__);
    const SWeaponDesc* pWeapon = rep.GetCurrentWeapon();
    const int nRange = ApplyWeatherModifiers(WEATHER_KIND_RANGE, pWeapon ? pWeapon->m_nRange : 0, &rep, pShooter);
    const CPlayer* pOwner = pShooter->GetPlayer();
    // The minimum is tested without the margin: a range of 150 gives an empty list even with a
    // margin of 500. The list was cleared before, so an early return leaves no old targets in it.
    if (nRange < MIN_SHOOTING_RANGE || !pOwner || !gpCore)
        return;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        if (!pPlayer || pPlayer == pOwner || !pOwner->IsEnemy(pPlayer))
            continue;
        for (CForm* pForm : pShooter->CollectFormsInRange(pPlayer, static_cast<float>(nRange) + fMargin))
            aForms.Add(pForm);
    }
}

void CBattleAIFight::GiveShooterOrders()
{
    AArray<CForm*> aShooters;
    CollectShooters(true, aShooters);
    // One store of shooting values is passed through the whole round and dropped at its end, so
    // nothing in it is carried over to a later round, when the forms have moved.
    CBattleAIFightCommander::ShootingValues known;
    for (CForm* pShooter : aShooters)
        GiveShooterOrder(pShooter, aShooters.GetCount(), known);
}

// Looks for a target in steps: a good one in reach, then a move towards the AI's own centre or the
// enemy's, and last any acceptable one in reach. The first step that gives an order ends the
// search.
void CBattleAIFight::GiveShooterOrder(CForm* pShooter, int nShooters, CBattleAIFightCommander::ShootingValues& known)
{
    const CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    AArray<CForm*> aCandidates;
    // The wide look orders nothing. It finds out how good a target lies up to 500 beyond the
    // range, so that the shooter does not settle for a much poorer one that is already in reach.
    CollectEnemiesInShootingRange(pShooter, WIDE_MARGIN, aCandidates);
    float fThreshold = TARGET_THRESHOLD;
    const SEnemyFormThreat wide = commander.ChooseBestTarget(pShooter, aCandidates, TARGET_THRESHOLD, known);
    if (wide.pEnemyForm)
        fThreshold = NEAR_THRESHOLD_SHARE * wide.fBestEffectiveness;
    CollectEnemiesInShootingRange(pShooter, 0.0f, aCandidates);
    const SEnemyFormThreat near = commander.ChooseBestTarget(pShooter, aCandidates, fThreshold, known);
    if (near.pEnemyForm)
    {
        OrderBestAttacker(near);
        return;
    }
    // Shooters are kept near the AI centre while they are fewer than the other forms: with 10
    // forms, 4 shooters (4 < 6) are kept back, 5 (5 < 5) are not.
    if (nShooters < m_aAIForms.GetCount() - nShooters && KeepShooterNearAICentre(pShooter))
        return;
    CString sLine;
    if (GroundDistance(pShooter->GetPosition(), m_vEnemyCentre) > FAR_FROM_ENEMY_CENTRE)
    {
        MoveForm(pShooter, m_vEnemyCentre, true);
        sLine.Format("%d moves toward enemy sulypont", pShooter->GetIndex());
        Log(sLine);
        return;
    }
    // The candidates are still those in reach from the second collection, now measured against the
    // basic threshold. With a best wide target of 40, a near one rated 20 failed at 30 but can be
    // taken here at 5.
    const SEnemyFormThreat last = commander.ChooseBestTarget(pShooter, aCandidates, TARGET_THRESHOLD, known);
    if (last.pEnemyForm)
        OrderBestAttacker(last);
}

// Returns true when it gave an order, which ends the caller's search. At a fight range of 3000, a
// shooter more than 1500 from the AI centre is called back and one between 1000 and 1500 is halted
// if it is moving.
bool CBattleAIFight::KeepShooterNearAICentre(CForm* pShooter)
{
    const float fRange = GetFightRange();
    const float d = GroundDistance(pShooter->GetPosition(), m_vAICentre);
    CString sLine;
    if (d > fRange * FAR_FROM_AI_CENTRE)
    {
        sLine.Format("%d moves to AI sulypont", pShooter->GetIndex());
        Log(sLine);
        MoveForm(pShooter, m_vAICentre, false);
        return true;
    }
    // The state test matters: a shooter that already stands is not held again and goes on to the
    // caller's later steps.
    if (d > fRange * HOLD_NEAR_AI_CENTRE && pShooter->GetState() == CForm::STATE_MOVING)
    {
        sLine.Format("%d is holded", pShooter->GetIndex());
        Log(sLine);
        HoldForm(pShooter);
        return true;
    }
    return false;
}

void CBattleAIFight::HoldShooters()
{
    Log("Holding range fighters");
    for (CForm* pForm : m_aAIForms)
        if (IsShooterUnit(RepresentativeOrThrow(pForm, __LINE__)))
            HoldForm(pForm);
}

void CBattleAIFight::HoldAllForms()
{
    Log("Holding all forms");
    AArray<CArmy*> aStopped;
    for (CForm* pForm : m_aAIForms)
    {
        if (!pForm)
            throw SQBException(SOURCE, __LINE__);
        // The racer for the victory location goes on; holding it would end its run.
        if (pForm == m_pVLRacer)
            continue;
        HoldForm(pForm);
        CArmy* pArmy = pForm->GetArmy();
        // Several forms may belong to one army, so those already stopped are remembered and each
        // army gets a single stop order.
        if (pArmy && !aStopped.Contains(pArmy))
        {
            aStopped.Add(pArmy);
            StopArmy(pArmy);
        }
    }
}

// Once the phase flag is off the answer is true. Otherwise the fight ends through weak archery, a
// melee advantage with a low VP ratio, or an enemy who can soon reach one of the AI's forms.
bool CBattleAIFight::IsRangeFightOver()
{
    if (!m_bRangePhase)
        return true;
    // Without enemy forms there is nothing to decide, and the average below would divide by zero.
    if (m_aEnemyForms.GetCount() == 0)
        return false;
    VECTOR vEnemies;
    for (const CForm* pEnemy : m_aEnemyForms)
        vEnemies += pEnemy->GetPosition();
    const auto fCount = static_cast<float>(m_aEnemyForms.GetCount());
    vEnemies = VECTOR(vEnemies.x / fCount, vEnemies.y / fCount, vEnemies.z / fCount);
    const bool bNarrowRoute =
        GetRouteBottlenecks(m_vAICentre, vEnemies, GetLargestFormExtent(false), GetLargestFormExtent(true)).GetCount() >
        0;
    // A bottleneck on the way to the enemy's average position switches off both tests of strength,
    // so the AI does not give up the range fight only to push its forms through a narrow place.
    // The enemy coming too close still ends it.
    if (!bNarrowRoute)
    {
        if (GetAIValue(true, false, true) <= RANGE_FIGHT_ARCHERY || EnemyHasArcherySuperiority())
        {
            Log("Range fight is over( AI has no longer archery power or enemy has archery superiority( and no "
                "strictures ) )");
            return true;
        }
        if (HasMeleeSuperiority() && m_pAI->GetVPRatio() < LOW_VP_RATIO)
        {
            Log("Range fight is over( AI has melee superiority and VP ratio is low ( and no strictures ) )");
            return true;
        }
    }
    const CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    for (CForm* pForm : m_aAIForms)
    {
        // Shooters and other forms have separate arrival times, so an enemy can count as too close
        // for the one and not yet for the other.
        const int nTime = gpConstArray->GetInt(IsShooterUnit(RepresentativeOrThrow(pForm, __LINE__))
                                                   ? BATTLEAI_ARRIVETIME_SHORT
                                                   : BATTLEAI_ARRIVETIME_CLOSE);
        if (commander.AnyEnemyFormCanReach(pForm->GetPosition(), nTime, false))
        {
            Log("Range fight is over( enemy is too close )");
            return true;
        }
    }
    return false;
}

// Takes the largest form, since the route has to let all of them through. The flag chooses between
// the present size and the radius in the formation for narrow passages; without forms the result
// is 0.
float CBattleAIFight::GetLargestFormExtent(bool bNarrowFormation) const
{
    int nLargest = 0;
    for (CForm* pForm : m_aAIForms)
        nLargest = std::max(nLargest, bNarrowFormation ? pForm->GetFormationRadius(FORMATION_NARROW_PASSAGE)
                                                       : pForm->GetSize());
    return static_cast<float>(nLargest);
}

// Rates how badly a form stands, with 0 for a good place. In a narrow passage and over another
// form, shot at and of the ranged fight kind, it gets (10 + 5) * 1.5 * 2 = 45. The factors
// multiply, so a form that stands well stays at 0 even under fire.
float CBattleAIFight::GetPositionValue(CForm* pForm) const
{
    MovementVertex* pCell = pForm ? pForm->GetCell() : nullptr;
    if (!pCell)
        throw SQBException(SOURCE, __LINE__);
    float fValue = InNarrowPassage(*pCell) ? NARROW_PASSAGE_BADNESS : 0.0f;
    if (pForm->FindOverlappingForm(pCell))
        fValue += OVERLAP_BADNESS;
    if (pForm->GetFlag(PROPERTY_SHOT_AT))
        fValue *= SHOT_AT_FACTOR;
    if (RepresentativeOrThrow(pForm, __LINE__).m_Properties.m_nFightKind == UNIT_CLASS_RANGED)
        fValue *= SHOOTER_CLASS_FACTOR;
    return fValue;
}

// Puts the worse place first, so that RepositionForms spends its few moves where they are needed
// most.
bool CBattleAIFight::ComparePositionValue(CForm* pFirst, CForm* pSecond) const
{
    if (!pFirst || !pSecond)
        throw SQBException(SOURCE, __LINE__);
    return GetPositionValue(pFirst) > GetPositionValue(pSecond);
}

// Returns true when a move was ordered. False means that the form already stands well or that no
// free place was found.
bool CBattleAIFight::MoveToGoodPosition(CForm* pForm)
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    // The value is either 0 or at least 5, so any limit between them separates good places from
    // bad ones.
    if (GetPositionValue(pForm) < 1.0f)
        return false;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
        throw SQBException(SOURCE, __LINE__);
    const int nDivisions = gpConstArray->GetInt(FORM_HELYKERESES_FELKOR_OSZTAS);
    float fLength = gpConstArray->GetFloat(FORM_HELYKERESES_TAVOLSAG) + static_cast<float>(pForm->GetSize());
    // From inside a passage the search reaches three times as far, to get past its end.
    if (InNarrowPassage(*pForm->GetCell()))
        fLength *= NARROW_PASSAGE_SEARCH_FACTOR;
    AArray<int> aSteps;
    for (int k = 0; k < nDivisions; ++k)
        aSteps.Add(k);
    // The steps are shuffled, so the search does not always settle on the smallest turn first.
    ShuffleOnSimulationChannel(aSteps, SOURCE, __LINE__);
    for (int k : aSteps)
        for (int nSign = -1; nSign <= 1; nSign += 2)
        {
            VECTOR vWay = pForm->GetDirection();
            vWay.z = 0.0f;
            // The places lie on both sides of the form's facing, less than a quarter turn away.
            // With 4 divisions the steps are 0, 22.5, 45 and 67.5 degrees, so a form does not look
            // for a place behind it.
            RotateAroundZ(vWay, static_cast<float>(k * nSign) * (PI / static_cast<float>(nDivisions)) * 0.5f);
            const float fWay = std::sqrt(vWay.x * vWay.x + vWay.y * vWay.y);
            // A form without a level direction has no way to scale, and the division below would
            // be by zero.
            if (fWay <= 0.0f)
                continue;
            vWay *= fLength / fWay;
            const VECTOR vPlace = pForm->GetPosition() + vWay;
            MovementVertex* pCell = pNet->GetCellAt(vPlace.x, vPlace.y);
            if (!pCell || InNarrowPassage(*pCell) || pForm->FindOverlappingForm(pCell))
                continue;
            CString sLine;
            sLine.Format("Moving form %d to good position", pForm->GetIndex());
            Log(sLine);
            MoveForm(pForm, pCell->GetPosition(), true);
            return true;
        }
    return false;
}

void CBattleAIFight::RepositionForms()
{
    AArray<CForm*> aForms;
    // Melee forms are moved for a better place during the range phase alone; after it they have
    // enemies to attack, and such a move would replace that order.
    if (m_bRangePhase)
        CollectMeleeForms(false, aForms);
    AArray<CForm*> aShooters;
    CollectShooters(false, aShooters);
    for (CForm* pShooter : aShooters)
        aForms.Add(pShooter);
    if (m_pProtector)
        aForms.Add(m_pProtector);
    std::stable_sort(aForms.begin(), aForms.end(),
                     [this](CForm* pFirst, CForm* pSecond) { return ComparePositionValue(pFirst, pSecond); });
    int nMoved = 0;
    for (CForm* pForm : aForms)
    {
        if (nMoved >= MOVES_PER_UPDATE)
            break;
        // Forms already on the move are passed over, and a failed search costs nothing, so the
        // limit counts moves really ordered.
        if (pForm->GetState() != CForm::STATE_MOVING && MoveToGoodPosition(pForm))
            ++nMoved;
    }
}
