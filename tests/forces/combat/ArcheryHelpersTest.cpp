// Archers switching to a weaker enemy, keeping the range, and the castle-wall orders.

#include "ArcheryPlainWalk.h"
#include "CombatTestSupport.h"

#include "system/core/commands/VarfalData.h"
#include "system/forces/forms/FormCrowdCount.h"
#include "system/forces/forms/FormShared.h"
#include "system/gamedata/FormationLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

// Checks how archers choose and leave targets, how crowded a target area is, and which orders a
// castle wall queues. Each test builds a small battle with the make helpers, sets living counts,
// places or states by hand, and then calls one decision method of the form. Fast paths that stop
// early or reuse counts and distances are held against slower reference walks over every form or
// soldier, and the answers must agree exactly. Random layouts come from fixed seeds, so a failing
// round can be reached again. Changes made behind a cache's back need a refresh or reset before
// the next check, except where staleness itself is tested.
class ArcheryHelpersTest : public CombatTest
{
};

TEST_F(ArcheryHelpersTest, ArchersSwitchToAFullerEnemyOnlyByAClearMargin)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 200.0f);
    CForm* pCurrent = MakeFoot(PlayerB(), 2, 500.0f, 500.0f);
    CForm* pFuller = MakeFoot(PlayerB(), 6, 300.0f, 500.0f);
    pArchers->SetEnemy(new CFormEnemy(pCurrent));
    const int nCapacity = pFuller->GetFormationRecord()->m_nCapacity;
    ASSERT_GT(nCapacity, 6);
    // 6 against 2 living of the same formation: a margin of 4 / capacity.
    const bool bClear = 4.0f / static_cast<float>(nCapacity) >= 0.2f;
    // The expected answer follows the formation's capacity: with 16 places the margin is 4 / 16 =
    // 0.25 and the archers switch, with 24 it is about 0.17 and they stay on the current enemy.
    EXPECT_EQ(pArchers->SwitchArcherTarget(), bClear);
    EXPECT_EQ(pArchers->GetEnemy()->GetForm(), bClear ? pFuller : pCurrent);

    // Own soldiers crowding a target keep the archers off it.
    CForm* pCrowded = MakeFoot(PlayerB(), 1, 700.0f, 300.0f);
    MakeFoot(PlayerA(), 3, 700.0f, 300.0f);
    // The ratio is own living soldiers over enemy ones around the target, so three against one
    // lies well above the limit.
    EXPECT_LT(0.3f, pArchers->GetArcheryCrowdRatio(pCrowded));
    // An area without living enemies has no divisor and counts as a ratio of 1.
    EXPECT_FLOAT_EQ(pArchers->GetArcheryCrowdRatio(MakeFoot(PlayerB(), 0, 900.0f, 900.0f)), 1.0f);

    // A melee form never switches this way.
    CForm* pFoot = MakeFoot(PlayerA(), 3, 500.0f, 300.0f);
    // The fuller enemy from above is still on the field, so a refusal here comes from the form's
    // kind and not from a lack of candidates.
    pFoot->SetEnemy(new CFormEnemy(pCurrent));
    EXPECT_FALSE(pFoot->SwitchArcherTarget());
}

TEST_F(ArcheryHelpersTest, ArchersTakeTheFullestEnemyAndOfEqualsTheFirstInFormOrder)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 200.0f);
    CForm* pCurrent = MakeFoot(PlayerB(), 1, 500.0f, 500.0f);
    MakeFoot(PlayerB(), 11, 300.0f, 500.0f);
    // Two forms tie at 12. This one is made first but stands about 360 away from the archers, the
    // other only about 281, so a choice by distance would pick the wrong one. The form of 11 comes
    // before both, so taking the first good candidate fails as well.
    CForm* pFullest = MakeFoot(PlayerB(), 12, 700.0f, 500.0f);
    MakeFoot(PlayerB(), 12, 520.0f, 480.0f);
    pArchers->SetEnemy(new CFormEnemy(pCurrent));
    // The gain is 12 - 1 = 11 soldiers' share. If the constant asked for more, no switch would
    // happen and the order of equals would go untested.
    ASSERT_GE(11.0f / static_cast<float>(pFullest->GetFormationRecord()->m_nCapacity),
              gpConstArray->GetFloat(FORM_IJASZCELPONTVALTAS_ARANY_KULONBSEG_MINIMUM));
    EXPECT_TRUE(pArchers->SwitchArcherTarget());
    EXPECT_EQ(pArchers->GetEnemy()->GetForm(), pFullest);
}

TEST_F(ArcheryHelpersTest, TheCrowdCheckStoppingEarlyAgreesWithTheFullRatio)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 200.0f);
    CForm* pTarget = MakeFoot(PlayerB(), 5, 600.0f, 600.0f);
    MakeFoot(PlayerA(), 2, 600.0f, 610.0f);
    MakeFoot(PlayerA(), 3, 610.0f, 600.0f);
    MakeFoot(PlayerA(), 4, 900.0f, 900.0f);
    CForm* pAlone = MakeFoot(PlayerB(), 2, 100.0f, 800.0f);
    // Four own soldiers stand at the same place as this empty form, yet its ratio must be 1
    // because no enemy is there to divide by.
    CForm* pEmpty = MakeFoot(PlayerB(), 0, 900.0f, 900.0f);
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const float fRatio = pArchers->GetArcheryCrowdRatio(pTarget);
    // The ratio must lie strictly between 0 and 2, so that the fixed limits fall on both sides of
    // it.
    ASSERT_GT(fRatio, 0.0f);
    ASSERT_LT(fRatio, 2.0f);
    ASSERT_EQ(pArchers->GetArcheryCrowdRatio(pAlone), 0.0f);
    ASSERT_EQ(pArchers->GetArcheryCrowdRatio(pEmpty), 1.0f);
    // The neighbours of the exact ratio catch an early stop that is off by one rounding step or
    // uses > for >=. A NaN limit makes every comparison false, so the early check must say "not
    // crowded" there too.
    const float aLimits[] = {-1.0f, 0.0f, 0.2f, 0.4f, std::nextafter(fRatio, 0.0f), fRatio,
                             std::nextafter(fRatio, 9.0f), 1.0f, 2.0f, std::nanf("")};
    for (const float fLimit : aLimits)
        for (CForm* pForm : {pTarget, pAlone, pEmpty})
            EXPECT_EQ(pArchers->IsTargetAreaCrowded(pForm, fRange, fLimit),
                      pArchers->GetArcheryCrowdRatio(pForm) >= fLimit)
                << fLimit;
}

// Many forms of two enemies in random places, shares, states, sights and grounds, some exactly
// at the archers' range, which changes from round to round: the archers pick what the plain
// walk over every form picks, whether their distances come from a refresh, are stale after
// moves, are stored on the way or a spell is about.
TEST_F(ArcheryHelpersTest, ArchersAmongManyFormsPickWhatThePlainWalkPicks)
{
    constexpr float RANGE = 400.0f;
    CForm* pArchers = MakeArmed(
        PlayerA(), 4, 500.0f, 500.0f,
        [](CUnit& unit) { unit.SetWeapon(0, Bow(20, 60, static_cast<int>(RANGE))); },
        static_cast<int>(RANGE));
    CPlayer* pThird = new CPlayer();
    m_pCore->AddPlayer(pThird);
    PlayerA()->AddEnemy(pThird);
    std::vector<CForm*> aEnemies;
    // Every third form goes to the third player: 23 of the 70, with 47 left to PlayerB. Their
    // places here do not matter, since each round sets them anew.
    for (int i = 0; i < 70; ++i)
        aEnemies.push_back(MakeFoot(i % 3 == 2 ? pThird : PlayerB(), 6, 0.0f, 0.0f));
    std::vector<CForm*> aOwn;
    for (int i = 0; i < 12; ++i)
        aOwn.push_back(MakeFoot(PlayerA(), 3, 0.0f, 0.0f));
    CForm* pCurrent = aEnemies[0];
    const int nCapacity = pCurrent->GetFormationRecord()->m_nCapacity;
    std::mt19937 rng(11);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Gives 0.5 to 999.5 in whole steps.
    const auto coord = [&pick]() { return static_cast<float>(pick(1000)) + 0.5f; };
    enum EDistances
    {
        REFRESHED,
        STALE,
        STORED_ON_THE_WAY,
        WITH_A_SPELL,
        KINDS
    };
    int nSightOut = 0;
    int nSwitched = 0;
    // The range repeats every 3 rounds and the kind of distances every 4, so 12 rounds run through
    // each pairing once and 120 rounds do so ten times.
    for (int round = 0; round < 120; ++round)
    {
        // The archers' range by their shooting distance, below the bow's and up to it.
        pArchers->m_nShootParam = 250 + 75 * (round % 3);
        const float fRange = static_cast<float>(pArchers->m_nShootParam);
        // Ground codes set for the last round's forms would otherwise stay in the net and hide
        // forms in this one.
        for (int i = 0; i < m_net.GetCellCount(); ++i)
            m_net.GetCellByIndex(i)->SetGroundCode(TEREPTIPUS_MEZO);
        for (CForm* pForm : aEnemies)
        {
            PlaceForm(*pForm, coord(), coord());
            // Exactly at the range and just beyond it, across and along.
            if (pick(8) == 0)
                PlaceForm(*pForm, 500.0f + (pick(2) ? fRange : std::nextafter(fRange, 1e9f)), 500.0f);
            else if (pick(8) == 0)
                PlaceForm(*pForm, 500.0f, 500.0f - (pick(2) ? fRange : std::nextafter(fRange, 1e9f)));
            // Shares in a few steps of the capacity, so that many are equal.
            pForm->m_nLivingUnits = pick(5) * nCapacity / 4;
            // The draws are independent, so one form can be ruled out for several reasons at once:
            // dead in 1 of 12, routed in 1 of 10, unseen in 1 of 6, and on the other ground in 1
            // of 4.
            pForm->SetDead(pick(12) == 0);
            pForm->SetState(pick(10) == 0 ? CForm::STATE_ROUTED : CForm::STATE_STANDING);
            pForm->m_nVisibility = pick(6) == 0 ? 0 : FULLY_SEEN;
            if (pick(4) == 0)
                if (MovementVertex* pCell = m_net.GetCell(pForm->GetPosition()))
                    pCell->SetGroundCode(TEREPTIPUS_SURU_ERDO);
        }
        // The current enemy took part in the random draws above, so it is made a valid target
        // again. Its place and its share stay random. The ground is reset only after all forms are
        // placed, because a later form may have changed the same cell.
        pCurrent->SetDead(false);
        pCurrent->SetState(CForm::STATE_FIGHTING);
        pCurrent->m_nVisibility = FULLY_SEEN;
        if (MovementVertex* pCell = m_net.GetCell(pCurrent->GetPosition()))
            pCell->SetGroundCode(TEREPTIPUS_MEZO);
        for (CForm* pForm : aOwn)
            PlaceForm(*pForm, coord(), coord());
        // A switch in the last round may have left the archers on another form, so the enemy is
        // set anew.
        pArchers->SetEnemy(new CFormEnemy(pCurrent));
        // The forms placed exactly at the range test the boundary only if the archers' range is
        // exactly this number.
        ASSERT_EQ(pArchers->GetMissileRange(), fRange) << "round " << round;
        const int nKind = round % KINDS;
        // Distances from the last round's places must not leak into this one. One kind keeps the
        // cache empty, so that distances have to be found when they are asked for.
        pArchers->m_DistanceCache.RemoveAll();
        if (nKind != STORED_ON_THE_WAY)
            pArchers->RefreshAllDistances();
        // About half of the forms move after the refresh, which leaves the stored distances behind
        // the real places.
        if (nKind == STALE)
            for (CForm* pForm : aEnemies)
                if (pick(2) == 0)
                    PlaceForm(*pForm, coord(), coord());
        // The handler does nothing: the spell is there to be noticed, without changing any result
        // itself.
        if (nKind == WITH_A_SPELL)
            Hook(*aOwn[0], MAGIC_EVENT_ROUNDS_PER_SHOT, [](void*, void*) {});
        // The expected choice must be taken before the switch, which changes the archers' enemy.
        CForm* pExpected = PlainChoice(*pArchers);
        const bool bExpectSwitch =
            pExpected && PlainShare(pExpected) - PlainShare(pCurrent) >=
                             gpConstArray->GetFloat(FORM_IJASZCELPONTVALTAS_ARANY_KULONBSEG_MINIMUM);
        // Counts the active forms near enough by distance but still left out of the collected
        // list, to show that the layouts reach the sight rule.
        for (CForm* pForm : aEnemies)
        {
            const AArray<CForm*> aInRange =
                pArchers->CollectFormsInRange(pForm->GetPlayer(), pArchers->GetMissileRange());
            if (IsActive(pForm) && pArchers->GetDistanceToForm(pForm) <= pArchers->GetMissileRange() &&
                std::find(aInRange.begin(), aInRange.end(), pForm) == aInRange.end())
                ++nSightOut;
        }
        // The reference walk and the count above also ask for distances, so the cache is emptied
        // again to let the switch itself start with none.
        if (nKind == STORED_ON_THE_WAY)
            pArchers->m_DistanceCache.RemoveAll();
        // True does not always mean a new target: with no candidate at all the call also returns
        // true, while the enemy stays the current one. False is expected only when a candidate
        // exists but its share is too little above the current one's.
        EXPECT_EQ(pArchers->SwitchArcherTarget(), !pExpected || bExpectSwitch) << "round " << round;
        EXPECT_EQ(pArchers->GetEnemy()->GetForm(), bExpectSwitch ? pExpected : pCurrent) << "round " << round;
        nSwitched += bExpectSwitch ? 1 : 0;
        if (nKind == WITH_A_SPELL)
            aOwn[0]->ClearMagic();
        // Any of the 70 can be next, of either enemy player, so the current share varies from
        // empty to full.
        pCurrent = aEnemies[static_cast<size_t>(pick(static_cast<int>(aEnemies.size())))];
    }
    // The layouts took forms that the sight alone keeps out, and switches both ways.
    EXPECT_GT(nSightOut, 0);
    // Both bounds matter: with no switch, or a switch in all 120 rounds, one side of the margin
    // would never have been tried.
    EXPECT_GT(nSwitched, 0);
    EXPECT_LT(nSwitched, 120);
}

TEST_F(ArcheryHelpersTest, OneCrowdCountServesManyTargetsAsFreshChecksDo)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 200.0f);
    CForm* pRouted = MakeFoot(PlayerA(), 6, 400.0f, 400.0f);
    pRouted->SetState(CForm::STATE_ROUTED);
    CForm* pThinned = MakeFoot(PlayerA(), 5, 410.0f, 420.0f);
    // Two of the five fall, so a count that goes by list length instead of living soldiers gives 5
    // where 3 is right.
    pThinned->GetUnit(1)->SetDeadFlag();
    pThinned->GetUnit(3)->SetDeadFlag();
    MakeFoot(PlayerA(), 3, 700.0f, 700.0f);
    MakeFoot(PlayerA(), 0, 700.0f, 700.0f);
    std::vector<CForm*> aTargets = {MakeFoot(PlayerB(), 4, 400.0f, 410.0f), MakeFoot(PlayerB(), 2, 420.0f, 400.0f),
                                    MakeFoot(PlayerB(), 3, 700.0f, 690.0f), MakeFoot(PlayerB(), 2, 100.0f, 900.0f),
                                    MakeFoot(PlayerB(), 0, 900.0f, 100.0f)};
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const float aLimits[] = {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 1.5f, 3.0f, std::nanf("")};
    // One object serves all the checks of a stage, 8 limits by 5 targets. What an early check left
    // half counted must not spoil a later one.
    CFormCrowdCount counts;
    const auto expectAgreement = [&](const char* pStage)
    {
        counts.Reset();
        // Targets and limits interleaved, so that later checks read what earlier ones took in.
        for (const float fLimit : aLimits)
            for (CForm* pTarget : aTargets)
                EXPECT_EQ(counts.IsTargetAreaCrowded(*pArchers, pTarget, fRange, fLimit),
                          pArchers->GetArcheryCrowdRatio(pTarget) >= fLimit)
                    << pStage << ", limit " << fLimit << ", target at " << pTarget->GetPosition().x;
    };
    expectAgreement("as made");
    // After a reset the count sees soldiers that fell, moved away or came near.
    aTargets[0]->GetUnit(0)->SetDeadFlag();
    // Each change shifts the counts another way: a fallen enemy, an own soldier gone far off, a
    // routed form standing again, and a soldier of a distant enemy form brought next to the first
    // targets.
    pThinned->GetUnit(0)->SetPosition(VECTOR(2000.0f, 2000.0f, 0.0f));
    pRouted->SetState(CForm::STATE_STANDING);
    aTargets[3]->GetUnit(0)->SetPosition(VECTOR(410.0f, 410.0f, 0.0f));
    expectAgreement("after moves");
}

namespace
{
// The mean of the form's living soldiers' places over its whole list; its own place without any.
VECTOR PlainCentre(const CForm& form)
{
    VECTOR vSum;
    int nCount = 0;
    for (const CUnit* pUnit : form.m_Units)
        if (pUnit && pUnit->IsAlive())
        {
            vSum += pUnit->GetPosition();
            ++nCount;
        }
    if (nCount == 0)
        return form.GetPosition();
    // The result is later compared byte for byte, so the order of the sum and the scaling by a
    // reciprocal are part of the contract. Dividing each part instead could round the last bit
    // differently.
    vSum *= 1.0f / static_cast<float>(nCount);
    return vSum;
}
} // namespace

TEST_F(ArcheryHelpersTest, CrowdCountsAndCentresFollowDeathsReturnsAndNewSoldiersAsTheWholeListsDo)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 200.0f);
    CForm* pNear = MakeFoot(PlayerA(), 12, 520.0f, 500.0f);
    CForm* pTarget = MakeFoot(PlayerB(), 20, 500.0f, 500.0f);
    CForm* pOther = MakeFoot(PlayerB(), 8, 540.0f, 480.0f);
    CHero* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
    // Inserting straight into the list shifts every soldier by one place, so all of them are given
    // their form and index again below.
    pTarget->m_Units.InsertAt(0, pHero);
    for (int i = 0; i < pTarget->GetUnitCount(); ++i)
        pTarget->GetUnit(i)->SetForm(pTarget, i);
    pTarget->SetHasHero(true);
    pTarget->m_bOwnsHero = true;
    // The direct insert bypasses the form's own bookkeeping, so the hero flags and the living
    // count, now 21, are brought in line by hand.
    ++pTarget->m_nLivingUnits;
    std::mt19937 rng(5);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // The places drawn below reach at most this far from the middle along each axis: a draw of 500
    // gives (500 - 1000) * 0.001 = -0.5 of the range.
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    // Places within the count's radius of the middle, so that counts take some and leave some.
    auto coord = [&rng, fRange](float c)
    { return c + static_cast<float>(static_cast<int>(rng() % 2001) - 1000) * 0.001f * fRange; };
    const float aLimits[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f};
    CFormCrowdCount counts;
    int nCounted = 0;
    for (int round = 0; round < 300; ++round)
    {
        CForm* apForms[] = {pNear, pTarget, pOther};
        CForm* pChanged = apForms[pick(3)];
        // A form can be without soldiers, so the pick may be null and the cases that use it check
        // first.
        CUnit* pSome = pChanged->GetUnitCount() > 0 ? pChanged->GetUnit(pick(pChanged->GetUnitCount())) : nullptr;
        // Values 6 to 13 change no soldier, so in 8 of 14 rounds only the places move and kept
        // counts must still hold.
        switch (pick(14))
        {
        case 0:
        case 1:
            if (pSome)
                pSome->Kill();
            break;
        case 2:
            if (pSome)
                pSome->SetDeadFlag();
            break;
        case 3:
            // The hero may be missing, and only a fallen one is revived, so that the living count
            // is tested going up as well as down.
            if (CHero* pLeader = pTarget->GetHero(); pLeader && !pLeader->IsAlive())
                pLeader->Revive();
            break;
        case 4:
            // The bound is on the whole list, the fallen included, and keeps the forms from
            // growing over 300 rounds.
            if (pChanged->GetUnitCount() < 30)
                pChanged->AddUnits(1, *GetUnitTypeProperties(FOOT_TYPE), nullptr, nullptr);
            break;
        case 5:
            // Uniting is kept rare, 1 in 20 of these draws, since it takes a form out of the mix
            // for good. The near form belongs to the other player and is left out.
            if (pick(20) == 0 && pChanged != pNear)
                pTarget->UniteWith(pTarget == pChanged ? pOther : pChanged);
            break;
        default:
            break;
        }
        // The fallen are moved too, so they lie inside the radius and a count that takes them in
        // by mistake is noticed.
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                pForm->GetUnit(i)->SetPosition(VECTOR(coord(500.0f), coord(500.0f), 0.0f));
        const VECTOR vPoint(coord(500.0f), coord(500.0f), 0.0f);
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (const CForm* pForm : apForms)
        {
            const VECTOR vCentre = pForm->GetCentre();
            const VECTOR vPlain = PlainCentre(*pForm);
            // Compares bytes, with no tolerance: the form's centre must be the very value the
            // whole list gives.
            ASSERT_EQ(std::memcmp(&vCentre, &vPlain, sizeof(VECTOR)), 0) << pForm->GetLivingUnitCount();
        }
        const int nOwn = PlainCount(PlayerA(), vPoint, fRange);
        const int nTheirs = PlainCount(PlayerB(), vPoint, fRange);
        ASSERT_EQ(CFormCrowdCount::CountAll(PlayerA(), vPoint, fRange), nOwn);
        ASSERT_EQ(CFormCrowdCount::CountAll(PlayerB(), vPoint, fRange), nTheirs);
        nCounted += nOwn + nTheirs;
        // A choice's counts stop part way: the next count still sees every living soldier.
        counts.Reset();
        const VECTOR vArea = pTarget->GetPosition();
        const int nAreaOwn = PlainCount(PlayerA(), vArea, fRange);
        const int nAreaTheirs = PlainCount(PlayerB(), vArea, fRange);
        // The limits rise without a reset between them, so a count that stopped early for a low
        // limit has to go on correctly for a higher one. With 3 own and 6 enemy soldiers the ratio
        // 0.5 is crowded up to the limit 0.5 and not at 1 or 2.
        for (const float fLimit : aLimits)
        {
            // Without enemies in the area the ratio is taken as 1, so it is crowded for limits up
            // to 1 but not for 2.
            const bool bPlain = nAreaTheirs == 0 ? 1.0f >= fLimit
                                                 : static_cast<float>(nAreaOwn) / static_cast<float>(nAreaTheirs) >= fLimit;
            EXPECT_EQ(counts.IsTargetAreaCrowded(*pArchers, pTarget, fRange, fLimit), bPlain) << fLimit;
        }
    }
    // Guards against a run in which the points had hardly anyone around them and zero was compared
    // with zero.
    EXPECT_GT(nCounted, 500);
}

TEST_F(ArcheryHelpersTest, AWallClimbAndAWallStormQueueTheirFixedOrders)
{
    SVarfalData wall;
    wall.avPoints[0] = VECTOR(100.0f, 100.0f, 0.0f);
    wall.avPoints[1] = VECTOR(200.0f, 100.0f, 0.0f);
    wall.avPoints[2] = VECTOR(300.0f, 100.0f, 0.0f);
    m_pCore->GetVarfalMap()[4] = wall;
    CForm* pHolder = MakeFoot(PlayerB(), 3, 150.0f, 150.0f);
    // The holder is set on the map's copy only. The local wall stays without one and is used that
    // way further down.
    m_pCore->GetVarfalMap()[4].pForm = pHolder;

    CForm* pClimber = MakeFoot(PlayerA(), 3, 50.0f, 50.0f);
    pClimber->StartWallClimb(4);
    EXPECT_EQ(m_pCore->GetVarfalMap()[4].pForm, pClimber); // taken over from its holder
    EXPECT_EQ(pClimber->m_nWallId, 4);
    ASSERT_EQ(pClimber->m_CmdStack.size(), 4u);
    const ULONG aClimb[] = {CT_FORMMOVE, CT_FORMREARRANGE, CT_FORMMOVE, CT_FORMREARRANGE};
    // Read only for the rearrange orders, so just entries 1 and 3 count: formation 2 after the
    // first move and 0 after the second. The zeros at the moves are fillers.
    const UINT aFormations[] = {0, 2, 0, 0};
    for (size_t i = 0; i < 4; ++i)
    {
        const CCommandItem& item = pClimber->m_CmdStack[i];
        EXPECT_EQ(item.cmdType, aClimb[i]);
        EXPECT_EQ(item.pSourceForm, pClimber);
        EXPECT_EQ(item.pPlayer, PlayerA());
        if (item.cmdType == CT_FORMREARRANGE)
        {
            EXPECT_EQ(item.nFormType, aFormations[i]);
        }
    }
    EXPECT_EQ(pClimber->m_CmdStack[0].aTargetPlaces[0], m_net.GetCell(wall.avPoints[0]));
    EXPECT_EQ(pClimber->m_CmdStack[2].aTargetPlaces[0], m_net.GetCell(wall.avPoints[1]));

    CForm* pStormer = MakeFoot(PlayerB(), 3, 400.0f, 400.0f);
    pStormer->StartWallStorm(4);
    ASSERT_EQ(pStormer->m_CmdStack.size(), 3u);
    EXPECT_EQ(pStormer->m_CmdStack[0].cmdType, static_cast<ULONG>(CT_FORMATTACKFORM));
    // The storm goes against whoever holds the wall now, which is the climber and no longer the
    // first holder.
    EXPECT_EQ(pStormer->m_CmdStack[0].aTargetForms[0], pClimber);
    EXPECT_EQ(pStormer->m_CmdStack[1].cmdType, static_cast<ULONG>(CT_FORMREARRANGE));
    EXPECT_EQ(pStormer->m_CmdStack[2].aTargetPlaces[0], m_net.GetCell(wall.avPoints[2]));

    // Unknown walls and walls nobody holds queue nothing.
    CForm* pIdle = MakeFoot(PlayerA(), 3, 600.0f, 600.0f);
    pIdle->StartWallClimb(9);
    pIdle->StartWallStorm(9);
    // This wall is known but has no holder, so a storm finds nobody to attack. Wall 9 is not in
    // the map at all.
    m_pCore->GetVarfalMap()[5] = wall;
    pIdle->StartWallStorm(5);
    EXPECT_TRUE(pIdle->m_CmdStack.empty());
}

TEST_F(ArcheryHelpersTest, ShootersKeepTheirRangeFromNearThreats)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 500.0f);
    pArchers->SetFlag(CForm::FLAG_KEEP_RANGE, true);
    // The threat stands 300 away, well inside this radius.
    pArchers->SetEngageRadius(1000);
    CForm* pThreat = MakeFoot(PlayerB(), 3, 500.0f, 800.0f);
    // The distances are refreshed after every move and before KeepTheRange, so that it decides on
    // the new places.
    pArchers->RefreshDistances(pThreat);
    pArchers->KeepTheRange();
    ASSERT_EQ(pArchers->GetKeepRangeList().GetCount(), 1);
    EXPECT_EQ(pArchers->GetKeepRangeList()[0], pThreat);

    // Once beyond the drop distance the threat is forgotten.
    pThreat->SetPosition(VECTOR(500.0f, 50.0f, 0.0f));
    // The two are now 850 apart, past the 600 checked below.
    pArchers->SetPosition(VECTOR(500.0f, 900.0f, 0.0f));
    pArchers->RefreshDistances(pThreat);
    ASSERT_GE(pArchers->GetDistanceToForm(pThreat), 600.0f);
    pArchers->KeepTheRange();
    EXPECT_EQ(pArchers->GetKeepRangeList().GetCount(), 0);

    // Without the flag nothing is watched.
    pArchers->SetFlag(CForm::FLAG_KEEP_RANGE, false);
    // At 50 the threat is much nearer than when it was first watched, so only the missing flag can
    // keep the list empty.
    pThreat->SetPosition(VECTOR(500.0f, 850.0f, 0.0f));
    pArchers->RefreshDistances(pThreat);
    pArchers->KeepTheRange();
    EXPECT_EQ(pArchers->GetKeepRangeList().GetCount(), 0);
}
