// The unit move step: exact arrival, routed soldiers walking through, the chain of soldiers
// pushed aside, the trample window, the heading filter and giving way.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/Ring.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
class UnitMoveStepTest : public FormBattleTest
{
protected:
    // A form of one soldier of radius 5 at (x, y), in the given state, walking at the speed.
    CUnit* Soldier(CPlayer* pPlayer, float x, float y, int nState, float flSpeed = 50.0f)
    {
        CForm* pForm = MakeTroop(pPlayer, 1, x, y);
        pForm->SetState(nState);
        pForm->m_nState = nState;
        pForm->SetSpeed(flSpeed);
        pForm->SetBaseSpeed(flSpeed);
        // A moving form has not arrived yet.
        pForm->SetArrived(nState != CForm::STATE_MOVING && nState != CForm::STATE_REFORMING);
        CUnit* pUnit = pForm->GetUnit(0);
        pUnit->m_Properties.m_fRadius = 5.0f;
        pUnit->m_Properties.m_fRadiusSquared = 25.0f;
        pUnit->m_Properties.m_nHitPoints = 100000;
        pUnit->SetInitialPlacement(SPositionDir(x, y, 0.0f, 1.0f, 0.0f, 0.0f));
        return pUnit;
    }

    // Steps of 0.1 s until the unit stands on its target or the steps run out.
    int WalkUntilInPlace(CUnit* pUnit, int nMostSteps)
    {
        for (int i = 0; i < nMostSteps; ++i)
        {
            m_pCore->UpdatePlacementGrid();
            pUnit->UnitMoveStep(0.1f);
            if (pUnit->IsInPlace() && !pUnit->IsCatchingUp())
                return i + 1;
        }
        return -1;
    }
};

TEST_F(UnitMoveStepTest, WalksUntilItLandsExactlyOnItsPlace)
{
    CUnit* pUnit = Soldier(PlayerA(), 100.0f, 100.0f, CForm::STATE_MOVING);
    const VECTOR vPlace(137.3f, 121.7f, 0.0f);
    pUnit->SetTargetPosition(vPlace);
    // The first step goes at the form's speed of 50; from then on the soldier catches up at the
    // walking lag factor times that speed, scaled by the foot soldiers' starting acceleration.
    const CConstArray& c = *gpConstArray;
    const float fSecondStep = 50.0f * c.GetFloat(UNIT_GYALOGOS_GYORSULAS_SEBESSEGSZORZO_KEZDOERTEK) *
                              c.GetFloat(UNIT_LEMARADT_SEBESSEGNOVELES_GYALOGLAS_ESETEN) * 0.1f;
    for (const float fExpected : {50.0f * 0.1f, fSecondStep})
    {
        const VECTOR vBefore = pUnit->GetPosition();
        m_pCore->UpdatePlacementGrid();
        pUnit->UnitMoveStep(0.1f);
        EXPECT_FLOAT_EQ((pUnit->GetPosition() - vBefore).Length(), fExpected);
    }
    // The acceleration grows every other step: the remaining 35.15 take ten more.
    EXPECT_EQ(WalkUntilInPlace(pUnit, 100), 10);
    EXPECT_EQ(pUnit->GetPosition().x, vPlace.x);
    EXPECT_EQ(pUnit->GetPosition().y, vPlace.y);
    EXPECT_FALSE(pUnit->IsMoving());
    // Standing on it, the next step does nothing.
    const VECTOR vBefore = pUnit->GetPosition();
    pUnit->UnitMoveStep(0.1f);
    EXPECT_EQ(pUnit->GetPosition(), vBefore);
}

TEST_F(UnitMoveStepTest, AboveItsPlaceItStillLandsExactlyOnIt)
{
    // The ground stands 1 above the place the form gives: the last step must not carry the
    // soldier past its place by the height between them.
    m_pCore->SetBattleNet(nullptr);
    MakeRegularNet(m_net, 100, 100, 10.0f, [](int, int) { return static_cast<short>(1); });
    m_pCore->SetBattleNet(&m_net);
    CUnit* pUnit = Soldier(PlayerA(), 100.0f, 100.0f, CForm::STATE_MOVING);
    pUnit->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    const VECTOR vPlace(137.3f, 121.7f, 0.0f);
    pUnit->SetTargetPosition(vPlace);
    // Its height differs from the place's, so it is found standing there by the next step.
    for (int i = 0; i < 100 && !pUnit->IsInPlace(); ++i)
    {
        m_pCore->UpdatePlacementGrid();
        pUnit->UnitMoveStep(0.1f);
    }
    EXPECT_TRUE(pUnit->IsInPlace());
    EXPECT_EQ(pUnit->GetPosition().x, vPlace.x);
    EXPECT_EQ(pUnit->GetPosition().y, vPlace.y);
}

TEST_F(UnitMoveStepTest, OnASteepSlopeItLandsOnItsPlaceInsteadOfSwingingAcrossIt)
{
    // Up a steep slope the distance counted with the height stays longer than a step while the
    // place itself is nearer than one: each step would carry the soldier past it, and the next
    // one back.
    const short aRises[] = {30, 100};
    for (int i = 0; i < 2; ++i)
    {
        const short nRise = aRises[i];
        m_pCore->SetBattleNet(nullptr);
        MakeRegularNet(m_net, 100, 100, 10.0f, [nRise](int c, int) { return static_cast<short>(c * nRise); });
        m_pCore->SetBattleNet(&m_net);
        // Each soldier walks a row of its own, clear of the ones before.
        const float y = 100.0f + 200.0f * static_cast<float>(i);
        CUnit* pUnit = Soldier(PlayerA(), 100.0f, y, CForm::STATE_MOVING);
        const VECTOR vPlace(137.3f, y + 21.7f, 0.0f);
        pUnit->SetTargetPosition(vPlace);
        for (int nStep = 0; nStep < 100 && !pUnit->IsInPlace(); ++nStep)
        {
            m_pCore->UpdatePlacementGrid();
            pUnit->UnitMoveStep(0.1f);
        }
        EXPECT_TRUE(pUnit->IsInPlace()) << "rise " << nRise;
        EXPECT_EQ(pUnit->GetPosition().x, vPlace.x) << "rise " << nRise;
        EXPECT_EQ(pUnit->GetPosition().y, vPlace.y) << "rise " << nRise;
        // Standing on it, the next step leaves it there.
        const VECTOR vOn = pUnit->GetPosition();
        m_pCore->UpdatePlacementGrid();
        pUnit->UnitMoveStep(0.1f);
        EXPECT_EQ(pUnit->GetPosition(), vOn) << "rise " << nRise;
    }
}

TEST_F(UnitMoveStepTest, BlockedAfterASideStepItSearchesADetourInsteadOfStandingStill)
{
    // A side-step that ended leaves its detour distance behind, with no fixed direction of a
    // route step to keep: the blocked soldier must still find its way round the one in front.
    CUnit* pBlocker = Soldier(PlayerB(), 310.0f, 300.0f, CForm::STATE_STANDING);
    CUnit* pUnit = Soldier(PlayerA(), 300.0f, 300.0f, CForm::STATE_MOVING);
    const VECTOR vPlace(360.0f, 300.0f, 0.0f);
    pUnit->SetTargetPosition(vPlace);
    pUnit->SetCatchingUp(true);
    pUnit->SetSideStep(true, VECTOR(0.0f, 10.0f, 0.0f));
    pUnit->SetSideStep(false, VECTOR());
    ASSERT_GT(pUnit->GetDetourLeft(), 0.0f);
    const VECTOR vStart = pUnit->GetPosition();
    for (int i = 0; i < 5; ++i)
    {
        m_pCore->UpdatePlacementGrid();
        pUnit->UnitMoveStep(0.1f);
    }
    const VECTOR vMoved = pUnit->GetPosition() - vStart;
    EXPECT_GT(std::hypot(vMoved.x, vMoved.y), 1.0f);
    EXPECT_NE(pUnit->GetPosition().y, 300.0f); // round the blocker, not through it
    EXPECT_EQ(pBlocker->GetPosition().x, 310.0f);
    // And on to its place.
    EXPECT_GT(WalkUntilInPlace(pUnit, 200), 0);
    EXPECT_EQ(pUnit->GetPosition().x, vPlace.x);
    EXPECT_EQ(pUnit->GetPosition().y, vPlace.y);
}

TEST_F(UnitMoveStepTest, RoutedSoldierRunsStraightThroughOthers)
{
    // An enemy soldier standing on the straight way, and a form obstacle of ground code 6.
    Soldier(PlayerB(), 150.0f, 100.0f, CForm::STATE_STANDING);
    CUnit* pRunner = Soldier(PlayerA(), 100.0f, 100.0f, CForm::STATE_ROUTED);
    pRunner->SetTargetPosition(VECTOR(200.0f, 100.0f, 0.0f));
    for (int i = 0; i < 100 && pRunner->GetPosition().x != 200.0f; ++i)
    {
        m_pCore->UpdatePlacementGrid();
        pRunner->UnitMoveStep(0.1f);
        EXPECT_EQ(pRunner->GetPosition().y, 100.0f) << "step " << i;
    }
    EXPECT_EQ(pRunner->GetPosition().x, 200.0f);

    // The same way taken by a moving soldier does not lead through the enemy.
    CUnit* pWalker = Soldier(PlayerA(), 100.0f, 100.0f, CForm::STATE_MOVING);
    pWalker->SetTargetPosition(VECTOR(200.0f, 100.0f, 0.0f));
    bool bStraight = true;
    for (int i = 0; i < 30; ++i)
    {
        m_pCore->UpdatePlacementGrid();
        pWalker->UnitMoveStep(0.1f);
        bStraight = bStraight && pWalker->GetPosition().y == 100.0f;
        const VECTOR vToEnemy = pWalker->GetPosition() - VECTOR(150.0f, 100.0f, 0.0f);
        EXPECT_GT(std::sqrt(vToEnemy.x * vToEnemy.x + vToEnemy.y * vToEnemy.y), 5.0f) << "step " << i;
    }
    EXPECT_FALSE(bStraight);
}

TEST_F(UnitMoveStepTest, LeftBehindLongEnoughItWalksThroughOthersAtNormalSpeedOnly)
{
    for (const float flSpeed : {1.0f, 2.0f})
    {
        m_pCore->SetTimeMultiplier(flSpeed);
        const float y = flSpeed == 1.0f ? 100.0f : 300.0f;
        CUnit* pBlocker = Soldier(PlayerB(), 104.0f, y, CForm::STATE_STANDING);
        CUnit* pUnit = Soldier(PlayerA(), 100.0f, y, CForm::STATE_MOVING);
        pUnit->SetTargetPosition(VECTOR(160.0f, y, 0.0f));
        m_pCore->UpdatePlacementGrid();
        pUnit->UnitMoveStep(0.1f); // blocked at once: now under way
        ASSERT_TRUE(pUnit->IsCatchingUp());
        pUnit->SetWaitAccumulator(301.0f);
        float flNearest = 1e9f;
        for (int i = 0; i < 60 && !pUnit->IsInPlace(); ++i)
        {
            m_pCore->UpdatePlacementGrid();
            pUnit->UnitMoveStep(0.1f);
            const VECTOR v = pUnit->GetPosition() - pBlocker->GetPosition();
            flNearest = std::min(flNearest, std::sqrt(v.x * v.x + v.y * v.y));
        }
        if (flSpeed == 1.0f)
        {
            EXPECT_EQ(pUnit->GetPosition().x, 160.0f);
            EXPECT_LT(flNearest, 5.0f); // straight through the blocker's place
        }
        else
            EXPECT_GE(flNearest, 5.0f);
    }
    m_pCore->SetTimeMultiplier(1.0f);
}

TEST_F(UnitMoveStepTest, PushChainStopsAtTheThirdSoldier)
{
    // Each pushed soldier's side place is taken by the next one of the row, so every push has
    // to push the next soldier on; the chain may move three soldiers, not four.
    for (const int nChain : {3, 4})
    {
        const float y = 200.0f * static_cast<float>(nChain); // the two rows stand apart
        CUnit* pPusher = Soldier(PlayerA(), 300.0f, y, CForm::STATE_MOVING);
        pPusher->SetTargetPosition(pPusher->GetPosition());
        AArray<CUnit*> aRow;
        VECTOR vFrom = pPusher->GetPosition();
        VECTOR vAt(320.0f, y, 0.0f);
        for (int i = 0; i < nChain; ++i)
        {
            CUnit* pUnit = Soldier(PlayerA(), vAt.x, vAt.y, CForm::STATE_REFORMING);
            pUnit->SetTargetPosition(pUnit->GetPosition());
            aRow.Add(pUnit);
            // Where this soldier would be pushed to, as the push computes it.
            VECTOR w(vAt.x - vFrom.x, vAt.y - vFrom.y, 0.0f);
            RotateAroundZ(w, 0.10472f);
            w.Normalize();
            w *= 20.0f; // (5 + 5) x 2
            vFrom = vAt;
            vAt = VECTOR(vAt.x + w.x, vAt.y + w.y, 0.0f);
        }
        m_pCore->UpdatePlacementGrid();
        const bool bPushed = pPusher->PushAside(0.1f, 50.0f, aRow[0], 0);
        EXPECT_EQ(bPushed, nChain == 3) << nChain;
        for (CUnit* pUnit : aRow)
            EXPECT_EQ(pUnit->GetGivingWayTo() != nullptr, nChain == 3) << nChain;
        if (nChain == 3)
        {
            EXPECT_EQ(aRow[0]->GetGivingWayTo(), pPusher);
            EXPECT_EQ(aRow[2]->GetGivingWayTo(), aRow[1]);
        }
    }
}

TEST_F(UnitMoveStepTest, TrampleHurtsOncePerWindowButAlwaysLetsTheRiderThrough)
{
    CUnit* pRider = Soldier(PlayerA(), 300.0f, 300.0f, CForm::STATE_MOVING);
    pRider->GetForm()->AddAbility(12, true, 1);
    pRider->m_Properties.m_nTrampleClass = 5;
    const SWeaponDesc lance(40, 1, 0, 0, 1.0f, 10, 0, 0, WEAPON_KIND_MELEE, 0);
    pRider->SetWeapon(0, new SWeaponDesc(lance));
    CUnit* pVictim = Soldier(PlayerB(), 310.0f, 300.0f, CForm::STATE_STANDING);
    pVictim->m_Properties.m_nTrampleClass = 1;

    const struct
    {
        DWORD nAfterMs;
        bool bHurts;
    } steps[] = {{0, true}, {1000, false}, {999, false}, {1, true}, {1999, false}};
    for (const auto& s : steps)
    {
        Step(s.nAfterMs);
        const int nBefore = pVictim->GetHitPoints();
        bool bBlocked = true;
        EXPECT_TRUE(pRider->ResolveBlock(bBlocked, 0.1f, pVictim));
        EXPECT_FALSE(bBlocked);
        EXPECT_EQ(pVictim->GetHitPoints() < nBefore, s.bHurts) << "after " << s.nAfterMs;
        if (s.bHurts)
        {
            // 40 times a factor between 1 and 7.
            EXPECT_GE(nBefore - pVictim->GetHitPoints(), 40);
            EXPECT_LE(nBefore - pVictim->GetHitPoints(), 280);
        }
    }

    // No trample on an own side's soldier, nor without the ability: the block stays.
    CUnit* pFriend = Soldier(PlayerA(), 310.0f, 310.0f, CForm::STATE_MOVING);
    bool bBlocked = true;
    EXPECT_FALSE(pRider->ResolveBlock(bBlocked, 0.1f, pFriend));
    EXPECT_TRUE(bBlocked);
}

TEST_F(UnitMoveStepTest, TrampleTimesAreStoredInBattleOrderWhateverTheAddresses)
{
    CUnit* pRider = Soldier(PlayerA(), 300.0f, 300.0f, CForm::STATE_MOVING);
    // The second form's soldier is made first, so addresses and battle order tend to differ.
    CForm* pFirst = PlayerB()->CreateForm();
    CForm* pSecond = PlayerB()->CreateForm();
    CUnit* pLater = MakeUnit(FOOT_TYPE);
    pSecond->AddUnit(pLater);
    CUnit* pEarlier = MakeUnit(FOOT_TYPE);
    pFirst->AddUnit(pEarlier);
    AMap<CUnit*, DWORD> times;
    times[pLater] = 2222;
    times[pEarlier] = 1111;
    pRider->SetTrampleTimes(times);

    CSLMemBuffer store(true, false);
    pRider->Serialize(store);
    store.Flush();
    auto find = [&](const CUnit* pUnit, DWORD dwTime) {
        const int aRecord[4] = {pUnit->GetIndex(), pUnit->GetForm()->GetIndex(), pUnit->GetForm()->GetPlayer()->GetIndex(),
                                static_cast<int>(dwTime)};
        const BYTE* pData = store.GetData();
        for (ULONG i = 0; i + sizeof(aRecord) <= store.GetLength(); ++i)
            if (std::memcmp(pData + i, aRecord, sizeof(aRecord)) == 0)
                return static_cast<long>(i);
        return -1L;
    };
    const long nEarlier = find(pEarlier, 1111);
    const long nLater = find(pLater, 2222);
    ASSERT_GE(nEarlier, 0);
    ASSERT_GE(nLater, 0);
    EXPECT_LT(nEarlier, nLater);
}

TEST_F(UnitMoveStepTest, StepAgainstTheRecentHeadingsIsNotTaken)
{
    CUnit* pUnit = Soldier(PlayerA(), 300.0f, 300.0f, CForm::STATE_MOVING);
    for (int i = 0; i < 3; ++i)
        pUnit->RecordHeading(VECTOR(1.0f, 0.0f, 0.0f));
    const struct
    {
        VECTOR vStep;
        bool bSteady;
    } cases[] = {
        {VECTOR(1.0f, 0.2f, 0.0f), true},
        {VECTOR(1.0f, 1.0f, 0.0f), true},
        {VECTOR(0.0f, -1.0f, 0.0f), false}, // a quarter turn is just past the limit
        {VECTOR(-1.0f, 0.0f, 0.0f), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pUnit->IsHeadingSteady(c.vStep), c.bSteady) << c.vStep.x << ", " << c.vStep.y;

    // Walking back west, the soldier stays where it is while the eastward headings are kept.
    pUnit->SetTargetPosition(VECTOR(250.0f, 300.0f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    pUnit->UnitMoveStep(0.1f);
    EXPECT_EQ(pUnit->GetPosition().x, 300.0f);
    EXPECT_EQ(pUnit->GetMoveMode(), 0u);
    EXPECT_EQ(pUnit->GetHeadings().GetCount(), 4);
}

TEST_F(UnitMoveStepTest, GivingWayEndsWithinItsToleranceAndReturnsToTheSlot)
{
    CUnit* pUnit = Soldier(PlayerA(), 300.0f, 300.0f, CForm::STATE_STANDING);
    CUnit* pOther = Soldier(PlayerA(), 280.0f, 300.0f, CForm::STATE_MOVING);
    pUnit->SetGivingWay(true, pOther);
    pUnit->SetTargetPosition(VECTOR(304.0f, 300.0f, 0.0f)); // within 5.0 of the side place
    EXPECT_TRUE(pUnit->IsAtTarget(VECTOR(304.0f, 300.0f, 0.0f), false, true));
    EXPECT_FALSE(pUnit->IsAtTarget(VECTOR(306.0f, 300.0f, 0.0f), false, true));
    m_pCore->UpdatePlacementGrid();
    pUnit->UnitMoveStep(0.1f);
    EXPECT_EQ(pUnit->GetGivingWayTo(), nullptr);
    // Back to its formation place: the form's position plus its slot's offset.
    EXPECT_EQ(pUnit->GetTargetPositionDir().m_vPosition.x, pUnit->GetForm()->GetPosition().x);
}

TEST_F(UnitMoveStepTest, StragglerOfAFightingFormIsLost)
{
    CUnit* pUnit = Soldier(PlayerA(), 100.0f, 100.0f, CForm::STATE_MOVING);
    pUnit->SetTargetPosition(VECTOR(2100.0f, 100.0f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    pUnit->UnitMoveStep(0.1f); // the first step makes it a unit under way
    ASSERT_TRUE(pUnit->IsCatchingUp());
    pUnit->GetForm()->m_nState = CForm::STATE_FIGHTING;
    pUnit->UnitMoveStep(0.1f);
    EXPECT_FALSE(pUnit->IsAlive());
}

// A fighting soldier whose target lies off his recent headings stands once his wait reaches the
// stand time: the base time and his share of the random time, by his place among the form's
// soldiers. The second of two has half the random time; a negative one makes the whole shorter
// than the base, so a wait short of the base may still be past it.
TEST_F(UnitMoveStepTest, AFightingSoldierTurnedFromHisHeadingsStandsOnceHisWaitReachesHisStandTime)
{
    struct SCase
    {
        float flRandom;
        float flWait;
        bool bStands;
    };
    const SCase aCases[] = {
        {0.4f, 0.9f, false},  {0.4f, 1.15f, false}, {0.4f, 1.25f, true},
        {-1.0f, 0.4f, false}, {-1.0f, 0.6f, true},  {0.0f, 1.05f, true},
    };
    const float flBaseWas = gpConstArray->GetFloat(UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL);
    const float flRandomWas =
        gpConstArray->GetFloat(UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL_RANDOM);
    gpConstArray->SetByName("UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL", 1.0f);
    for (const SCase& c : aCases)
    {
        const float y = 100.0f + 200.0f * static_cast<float>(&c - aCases);
        CForm* pForm = MakeTroop(PlayerA(), 2, 100.0f, y);
        pForm->SetState(CForm::STATE_MOVING);
        pForm->m_nState = CForm::STATE_MOVING;
        pForm->SetArrived(false);
        CUnit* pUnit = pForm->GetUnit(1);
        ASSERT_EQ(pUnit->GetIndex(), 1);
        // The first soldier stands well aside, out of the second's way.
        pForm->GetUnit(0)->SetInitialPlacement(SPositionDir(100.0f, y + 100.0f, 0.0f, 1.0f, 0.0f, 0.0f));
        pUnit->SetInitialPlacement(SPositionDir(100.0f, y, 0.0f, 1.0f, 0.0f, 0.0f));
        const VECTOR vStart = pUnit->GetPosition();
        // A few steps along +x give him his headings; his target then lies behind him.
        pUnit->SetTargetPosition(VECTOR(vStart.x + 100.0f, vStart.y, 0.0f));
        for (int i = 0; i < 3; ++i)
        {
            m_pCore->UpdatePlacementGrid();
            pUnit->UnitMoveStep(0.1f);
        }
        pForm->m_nState = CForm::STATE_FIGHTING;
        gpConstArray->SetByName("UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL_RANDOM", c.flRandom);
        pUnit->SetTargetPosition(VECTOR(pUnit->GetPosition().x - 40.0f, pUnit->GetPosition().y, 0.0f));
        pUnit->SetWaitAccumulator(c.flWait);
        // A step taken or turned down as unsteady records its heading; one who stands records none.
        const std::vector<float> headingsBefore(pUnit->GetHeadings().begin(), pUnit->GetHeadings().end());
        m_pCore->UpdatePlacementGrid();
        pUnit->UnitMoveStep(0.1f);
        const std::vector<float> headingsAfter(pUnit->GetHeadings().begin(), pUnit->GetHeadings().end());
        EXPECT_EQ(headingsAfter == headingsBefore, c.bStands)
            << "random " << c.flRandom << ", wait " << c.flWait;
    }
    gpConstArray->SetByName("UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL", flBaseWas);
    gpConstArray->SetByName("UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL_RANDOM", flRandomWas);
}

// The animation follows the mean of the last ten step speeds, whether they change or stay; a
// soldier in melee steps at the fight's speed factor, which the test sets step by step.
TEST_F(UnitMoveStepTest, AnimationSpeedIsTheMeanOfTheLastTenStepSpeeds)
{
    CUnit* pUnit = Soldier(PlayerA(), 100.0f, 100.0f, CForm::STATE_FIGHTING);
    pUnit->SetInMelee(true);
    pUnit->SetTargetPosition(VECTOR(400.0f, 100.0f, 0.0f));
    auto* pRender = dynamic_cast<CRenderUnitMachine*>(pUnit->GetRenderUnit());
    ASSERT_NE(pRender, nullptr);
    const float flWas = gpConstArray->GetFloat(UNIT_SEBESSEGSZORZO_HARC_ESETEN);
    CRing<float, 10> expected;
    int nStep = 0;
    for (const auto& [flFactor, nSteps] : {std::pair{1.0f, 14}, {0.5f, 3}, {1.0f, 12}, {0.7f, 12}, {1.0f, 11}})
        for (int i = 0; i < nSteps; ++i, ++nStep)
        {
            gpConstArray->SetByName("UNIT_SEBESSEGSZORZO_HARC_ESETEN", flFactor);
            m_pCore->UpdatePlacementGrid();
            pUnit->UnitMoveStep(0.1f);
            expected.Push(flFactor);
            float flSum = 0.0f;
            for (int k = 0; k < expected.GetCount(); ++k)
                flSum += expected.GetAt(k);
            ASSERT_EQ(pRender->GetAnimationSpeed(), flSum / static_cast<float>(expected.GetCount())) << "step " << nStep;
        }
    gpConstArray->SetByName("UNIT_SEBESSEGSZORZO_HARC_ESETEN", flWas);
    EXPECT_LT(pUnit->GetPosition().x, 400.0f);
}

// The step's pieces read the step constants as the step found them when it began: a count of
// kept headings set between steps is the one the next step keeps, whether it grows, shrinks,
// stays, or drops to none.
TEST_F(UnitMoveStepTest, EachStepKeepsTheHeadingCountSetBeforeIt)
{
    CUnit* pUnit = Soldier(PlayerA(), 100.0f, 100.0f, CForm::STATE_MOVING);
    pUnit->SetTargetPosition(VECTOR(2000.0f, 100.0f, 0.0f));
    const int nWas = gpConstArray->GetInt(UNIT_ELOZO_IRANYOK_SZAMA);
    int nExpected = 0;
    int nStep = 0;
    for (const int nKept : {5, 5, 5, 5, 5, 5, 2, 2, 7, 7, 7, 7, 1, 1, 0, 3, 3, 14, 14, 14})
    {
        gpConstArray->SetByName("UNIT_ELOZO_IRANYOK_SZAMA", nKept);
        m_pCore->UpdatePlacementGrid();
        const float flWasX = pUnit->GetPosition().x;
        pUnit->UnitMoveStep(0.1f);
        ASSERT_GT(pUnit->GetPosition().x, flWasX) << "step " << nStep;
        nExpected = nKept <= 0 ? 0 : std::min(nExpected, nKept - 1) + 1;
        ASSERT_EQ(pUnit->GetHeadings().GetCount(), nExpected) << "step " << nStep << ", count " << nKept;
        ++nStep;
    }
    gpConstArray->SetByName("UNIT_ELOZO_IRANYOK_SZAMA", nWas);
}

// A soldier blocked straight ahead turns by the first free multiple of the detour angle, left
// before right; the search follows the angle and the multiples as the constants change between
// steps, and without a free turn it tries straight on only, where it is blocked.
TEST_F(UnitMoveStepTest, BlockedSoldierTurnsAsTheDetourConstantsSayStepByStep)
{
    const float flAngleWas = gpConstArray->GetFloat(UNIT_KERULES_TOBBSZOROZENDO_SZOG);
    const int nFirstWas = gpConstArray->GetInt(UNIT_KERULES_MINIMALIS_TOBBSZOROS);
    const int nLastWas = gpConstArray->GetInt(UNIT_KERULES_MAXIMALIS_TOBBSZOROS);
    struct SCase
    {
        float flAngle;
        int nFirst;
        int nLast;
        int nSide; // the sign of the step across the target's direction; 0 for no step
    };
    const SCase cases[] = {
        {0.392699f, 3, 7, 1}, {-0.392699f, 3, 7, -1}, {0.392699f, 3, 7, 1},
        {0.392699f, 5, 4, 0}, {0.392699f, 3, 1000, 1}, {0.0f, 3, 7, 0},
    };
    float y = 100.0f;
    for (const SCase& c : cases)
    {
        gpConstArray->SetByName("UNIT_KERULES_TOBBSZOROZENDO_SZOG", c.flAngle);
        gpConstArray->SetByName("UNIT_KERULES_MINIMALIS_TOBBSZOROS", c.nFirst);
        gpConstArray->SetByName("UNIT_KERULES_MAXIMALIS_TOBBSZOROS", c.nLast);
        Soldier(PlayerB(), 310.0f, y, CForm::STATE_STANDING);
        CUnit* pUnit = Soldier(PlayerA(), 300.0f, y, CForm::STATE_MOVING);
        pUnit->SetTargetPosition(VECTOR(360.0f, y, 0.0f));
        m_pCore->UpdatePlacementGrid();
        pUnit->UnitMoveStep(0.1f);
        const float dy = pUnit->GetPosition().y - y;
        const int nSide = dy > 0.0f ? 1 : (dy < 0.0f ? -1 : 0);
        EXPECT_EQ(nSide, c.nSide) << c.flAngle << " " << c.nFirst << ".." << c.nLast;
        if (c.nSide == 0)
            EXPECT_EQ(pUnit->GetPosition().x, 300.0f);
        else
            EXPECT_TRUE(pUnit->IsSideStepping());
        y += 150.0f;
    }
    gpConstArray->SetByName("UNIT_KERULES_TOBBSZOROZENDO_SZOG", flAngleWas);
    gpConstArray->SetByName("UNIT_KERULES_MINIMALIS_TOBBSZOROS", nFirstWas);
    gpConstArray->SetByName("UNIT_KERULES_MAXIMALIS_TOBBSZOROS", nLastWas);
}

// The steady test answers as the reduced difference from every kept heading does: for kept
// headings within a narrow band, across the full turn's seam and turning step by step, for steps
// all round, with the limit at the widest difference itself, just below it, as it stands, past a
// half turn and below zero.
TEST_F(UnitMoveStepTest, SteadyHeadingTestAgreesWithEveryKeptHeading)
{
    const float flWas = gpConstArray->GetFloat(UNIT_MOZGASAKADALYOZO_SZOG);
    std::vector<std::vector<VECTOR>> lists = {
        {VECTOR(1.0f, 0.0f, 0.0f), VECTOR(1.0f, 0.1f, 0.0f), VECTOR(1.0f, -0.1f, 0.0f)},
        {VECTOR(0.0f, -1.0f, 0.0f), VECTOR(0.05f, -1.0f, 0.0f), VECTOR(-0.05f, -1.0f, 0.0f)},
        {},
    };
    for (int i = 0; i < 12; ++i)
        lists.back().push_back(VECTOR(std::cos(0.2f * static_cast<float>(i)), std::sin(0.2f * static_cast<float>(i)), 0.0f));
    float y = 100.0f;
    for (const std::vector<VECTOR>& steps : lists)
    {
        CUnit* pUnit = Soldier(PlayerA(), 300.0f, y, CForm::STATE_MOVING);
        // The probe's newest kept heading is the heading of the step it last recorded.
        CUnit* pProbe = Soldier(PlayerA(), 600.0f, y, CForm::STATE_MOVING);
        y += 100.0f;
        for (const VECTOR& vStep : steps)
            pUnit->RecordHeading(vStep);
        const CKeptHeadings& kept = pUnit->GetHeadings();
        for (int d = 0; d < 48; ++d)
        {
            const float flTurn = 0.1309f * static_cast<float>(d);
            const VECTOR vStep(std::cos(flTurn), std::sin(flTurn), 0.0f);
            pProbe->RecordHeading(vStep);
            const float flHeading = pProbe->GetHeadings()[pProbe->GetHeadings().GetCount() - 1];
            float flWidest = 0.0f;
            for (const float flKept : kept)
                flWidest = std::max(flWidest, ReduceBySteps(std::fabs(flHeading - flKept), PI));
            for (const float flMost : {flWas, flWidest, std::nextafter(flWidest, 0.0f), PI + 0.5f, -0.25f})
            {
                gpConstArray->SetByName("UNIT_MOZGASAKADALYOZO_SZOG", flMost);
                EXPECT_EQ(pUnit->IsHeadingSteady(vStep), !(flWidest > flMost))
                    << "kept " << kept.GetCount() << ", turn " << flTurn << ", limit " << flMost;
            }
        }
    }
    gpConstArray->SetByName("UNIT_MOZGASAKADALYOZO_SZOG", flWas);
}
} // namespace

namespace
{
TEST_F(UnitMoveStepTest, OnlyASoldierOfAFormNotStandingPushesAsideAnotherFormsSoldierInHisPath)
{
    // The other form's soldier stands clear of the walker's step but within his push probes
    // ahead. A standing form's soldier looks only among his own form's soldiers and pushes none
    // of them, so he leaves the other be; a moving or reforming one pushes him aside.
    struct SCase
    {
        int nState;
        bool bPushes;
    };
    const SCase aCases[] = {{CForm::STATE_MOVING, true}, {CForm::STATE_REFORMING, true}, {CForm::STATE_STANDING, false}};
    float y = 100.0f;
    for (const SCase& c : aCases)
    {
        CUnit* pWalker = Soldier(PlayerA(), 300.0f, y, c.nState);
        pWalker->SetTargetPosition(VECTOR(400.0f, y, 0.0f));
        CUnit* pInWay = Soldier(PlayerA(), 330.0f, y, CForm::STATE_STANDING);
        pInWay->SetTargetPosition(pInWay->GetPosition());
        y += 100.0f;
        m_pCore->UpdatePlacementGrid();
        pWalker->UnitMoveStep(0.1f);
        EXPECT_GT(pWalker->GetPosition().x, 300.0f) << "state " << c.nState;
        EXPECT_EQ(pInWay->GetGivingWayTo(), c.bPushes ? pWalker : nullptr) << "state " << c.nState;
    }
}

// Forms around the walker that stand or reform but cannot be in his way (his own, the other
// side's), or can be but have no one in it, or are under way, lie about the one whose soldier
// stands in his path, on either side of it in the lists the neighbours come in: they hide none
// that can be in the way, and find none where the one in the way is under way.
TEST_F(UnitMoveStepTest, FormsAroundThatCannotBeInTheWayHideNoneThatCan)
{
    struct SCase
    {
        bool bWalkerOfB;
        int nWalkerState;
        bool bAroundOtherSide;
        int nAroundState;
        int nInWayState;
        bool bPushes;
    };
    const int MOVING = CForm::STATE_MOVING;
    const int REFORMING = CForm::STATE_REFORMING;
    const int STANDING = CForm::STATE_STANDING;
    const SCase aCases[] = {
        {false, MOVING, true, STANDING, STANDING, true},       {true, MOVING, true, STANDING, STANDING, true},
        {true, REFORMING, true, REFORMING, REFORMING, true},   {false, REFORMING, false, MOVING, STANDING, true},
        {true, REFORMING, false, REFORMING, STANDING, true},   {true, MOVING, true, STANDING, MOVING, false},
        {false, REFORMING, false, STANDING, MOVING, false},    {false, MOVING, false, REFORMING, REFORMING, true},
        {false, MOVING, false, MOVING, STANDING, true},
    };
    float y = 100.0f;
    for (const SCase& c : aCases)
    {
        CPlayer* pSide = c.bWalkerOfB ? PlayerB() : PlayerA();
        CPlayer* pOther = c.bWalkerOfB ? PlayerA() : PlayerB();
        CUnit* pWalker = Soldier(pSide, 300.0f, y, c.nWalkerState);
        pWalker->SetTargetPosition(VECTOR(400.0f, y, 0.0f));
        // Behind the walker, out of his path: one form made before the one in the way, one after.
        const auto around = [&](float x) {
            CUnit* pAround = Soldier(c.bAroundOtherSide ? pOther : pSide, x, y + 20.0f, c.nAroundState);
            pAround->SetTargetPosition(pAround->GetPosition());
        };
        around(285.0f);
        CUnit* pInWay = Soldier(pSide, 330.0f, y, c.nInWayState);
        pInWay->SetTargetPosition(pInWay->GetPosition());
        around(270.0f);
        y += 100.0f;
        m_pCore->UpdatePlacementGrid();
        pWalker->UnitMoveStep(0.1f);
        const auto name = [&] {
            return testing::Message() << "walker " << c.nWalkerState << (c.bWalkerOfB ? " of B, " : " of A, ")
                                      << (c.bAroundOtherSide ? "other side's " : "own side's ") << c.nAroundState
                                      << " around, " << c.nInWayState << " in the way";
        };
        EXPECT_GT(pWalker->GetPosition().x, 300.0f) << name();
        EXPECT_EQ(pInWay->GetGivingWayTo(), c.bPushes ? pWalker : nullptr) << name();
    }
}
} // namespace

namespace
{
// The move step measures the target's ground distance once and hands it to the at-target test
// and to the first try: over random places near and across every tolerance (a moving form's,
// a standing one's, refilling, giving way), the test on that distance, measured either way
// round, answers as the test on the point.
TEST_F(UnitMoveStepTest, AtTargetTestOnAMeasuredDistanceIsTheTestOnThePoint)
{
    CUnit* pMoving = Soldier(PlayerA(), 300.0f, 300.0f, CForm::STATE_MOVING);
    CUnit* pStanding = Soldier(PlayerA(), 500.0f, 300.0f, CForm::STATE_STANDING);
    std::uint32_t nState = 99u;
    const auto next = [&nState](float flSpread)
    {
        nState = nState * 1664525u + 1013904223u;
        return (static_cast<float>(nState >> 8) / 16777216.0f - 0.5f) * flSpread;
    };
    const float aflReach[] = {0.0f, 1e-3f, 2.0f, 12.0f, 60.0f};
    int nAt = 0;
    int nAway = 0;
    for (int i = 0; i < 4000; ++i)
    {
        CUnit* pUnit = i % 2 ? pMoving : pStanding;
        const VECTOR& vFrom = pUnit->GetPosition();
        const float flReach = aflReach[i % 5];
        const VECTOR vPoint(vFrom.x + next(flReach), vFrom.y + next(flReach), next(30.0f));
        const bool bRefilling = (i / 2) % 3 == 0;
        const bool bGivingWay = (i / 6) % 2 == 0;
        const float dx = vPoint.x - vFrom.x;
        const float dy = vPoint.y - vFrom.y;
        const float flForward = std::sqrt(dx * dx + dy * dy);
        const bool bAt = pUnit->IsAtTarget(vPoint, bRefilling, bGivingWay);
        ASSERT_EQ(pUnit->IsAtTargetDistance(flForward, bRefilling, bGivingWay), bAt) << i;
        ASSERT_EQ(
            pUnit->IsAtTargetDistance(SMotionSegment::GroundLength(vFrom, vPoint), bRefilling, bGivingWay),
            bAt)
            << i;
        (bAt ? nAt : nAway) += 1;
    }
    EXPECT_GT(nAt, 200);
    EXPECT_GT(nAway, 200);
}

// A catching-up soldier blocked straight on, who has waited long enough to search a grid route,
// goes on to the detour with the place answer of his blocked step. A route search that finds no
// free step must leave that detour as it is without the search: the same place, turn, detour
// distance and flags after each step, to the bit, whether the grid search could not start from
// his cell (far from the net's corner, where its stored coordinates are 100 or more), ran and
// found nothing, or tried a blocked step; with one blocker (a turn is found) and in a ring of
// them (none is, and the first step towards the target is tried again).
TEST_F(UnitMoveStepTest, ARouteSearchThatFindsNoFreeStepLeavesTheDetourAsWithoutIt)
{
    struct SCase
    {
        float x;
        float y;
        float flTargetX;
        bool bRing;
    };
    const SCase cases[] = {
        {500.0f, 500.0f, 560.0f, false}, {500.0f, 500.0f, 560.0f, true}, {40.0f, 40.0f, 100.0f, false},
        {40.0f, 40.0f, 100.0f, true},    {5.0f, 5.0f, 22.0f, false},     {5.0f, 5.0f, 22.0f, true},
        {2.0f, 2.0f, 14.0f, false},      {2.0f, 2.0f, 14.0f, true},
    };
    struct SOutcome
    {
        std::uint32_t nX;
        std::uint32_t nY;
        std::uint32_t nDetourLeft;
        bool bSideStep;
        bool bMoving;
        bool bInPlace;
        bool bCatchingUp;
        bool operator==(const SOutcome&) const = default;
    };
    const auto bits = [](float f)
    {
        std::uint32_t n = 0;
        std::memcpy(&n, &f, sizeof n);
        return n;
    };
    const int nRouteWas = gpConstArray->GetInt(UNIT_HASZNALJON_UTKERESEST);
    const auto walk = [&](const SCase& c, int nRouteSearch)
    {
        gpConstArray->SetByName("UNIT_HASZNALJON_UTKERESEST", nRouteSearch);
        Soldier(PlayerB(), c.x + 10.0f, c.y, CForm::STATE_STANDING);
        if (c.bRing)
            for (int i = 0; i < 12; ++i)
            {
                const float flAngle = static_cast<float>(i) * 0.5235988f;
                Soldier(PlayerB(), c.x + 11.0f * std::cos(flAngle), c.y + 11.0f * std::sin(flAngle),
                        CForm::STATE_STANDING);
            }
        CUnit* pUnit = Soldier(PlayerA(), c.x, c.y, CForm::STATE_MOVING);
        pUnit->SetTargetPosition(VECTOR(c.flTargetX, c.y, 0.0f));
        pUnit->SetCatchingUp(true);
        std::vector<SOutcome> outcomes;
        for (int i = 0; i < 4; ++i)
        {
            pUnit->SetWaitAccumulator(2.0f);
            m_pCore->UpdatePlacementGrid();
            pUnit->UnitMoveStep(0.1f);
            outcomes.push_back(SOutcome{bits(pUnit->GetPosition().x), bits(pUnit->GetPosition().y),
                                        bits(pUnit->GetDetourLeft()), pUnit->IsSideStepping(),
                                        pUnit->IsMoving(), pUnit->IsInPlace(), pUnit->IsCatchingUp()});
        }
        return outcomes;
    };
    for (const SCase& c : cases)
    {
        const std::vector<SOutcome> searched = walk(c, 1);
        TearDown();
        SetUp();
        const std::vector<SOutcome> plain = walk(c, 0);
        TearDown();
        SetUp();
        EXPECT_TRUE(searched == plain) << c.x << ' ' << c.y << ' ' << c.bRing;
    }
    gpConstArray->SetByName("UNIT_HASZNALJON_UTKERESEST", nRouteWas);
}

// A soldier under way whose step straight on is blocked by another settles the block, by a push
// or a trample, and tries that step again. His step must be the one he takes when the block was
// settled before the step began, so that its first try is made afresh: the same place and flags,
// to the bit, and the blocker as he left him. The blocker gives way (the try again is free), is
// knocked down (the push moves no one), stands at the head of a row too long to push on, is
// trampled to death (free) or only wounded (still blocked).
TEST_F(UnitMoveStepTest, ATryAfterSettlingABlockIsTheTryMadeAfresh)
{
    enum class EBlocker
    {
        GIVES_WAY,
        KNOCKED_DOWN,
        ROW_TOO_LONG,
        TRAMPLED_DEAD,
        TRAMPLED_WOUNDED,
    };
    struct SCase
    {
        EBlocker eBlocker;
        bool bStraightOn;
    };
    const SCase cases[] = {
        {EBlocker::GIVES_WAY, true},       {EBlocker::KNOCKED_DOWN, false},     {EBlocker::ROW_TOO_LONG, false},
        {EBlocker::TRAMPLED_DEAD, true},   {EBlocker::TRAMPLED_WOUNDED, false},
    };
    struct SOutcome
    {
        std::uint32_t nX;
        std::uint32_t nY;
        bool bMoving;
        bool bInPlace;
        bool bCatchingUp;
        bool bSideStep;
        bool bBlockerGivesWay;
        bool bBlockerAlive;
        bool operator==(const SOutcome&) const = default;
    };
    const auto bits = [](float f)
    {
        std::uint32_t n = 0;
        std::memcpy(&n, &f, sizeof n);
        return n;
    };
    const auto walk = [&](EBlocker eBlocker, bool bSettledBefore)
    {
        const bool bTrample = eBlocker == EBlocker::TRAMPLED_DEAD || eBlocker == EBlocker::TRAMPLED_WOUNDED;
        CUnit* pUnit = Soldier(PlayerA(), 300.0f, 300.0f, CForm::STATE_MOVING);
        CUnit* pBlocker =
            Soldier(bTrample ? PlayerB() : PlayerA(), 308.0f, 300.0f,
                    bTrample ? CForm::STATE_STANDING : CForm::STATE_REFORMING);
        pBlocker->SetTargetPosition(pBlocker->GetPosition());
        if (bTrample)
        {
            pUnit->GetForm()->AddAbility(12, true, 1);
            pUnit->m_Properties.m_nTrampleClass = 5;
            pUnit->SetWeapon(0, new SWeaponDesc(40, 1, 0, 0, 1.0f, 10, 0, 0, WEAPON_KIND_MELEE, 0));
            pBlocker->m_Properties.m_nTrampleClass = 1;
            if (eBlocker == EBlocker::TRAMPLED_DEAD)
                pBlocker->m_Properties.m_nHitPoints = 1;
        }
        if (eBlocker == EBlocker::KNOCKED_DOWN)
            pBlocker->SetKnockdownTimer(5.0f);
        if (eBlocker == EBlocker::ROW_TOO_LONG)
        {
            // Each pushed soldier's side place is taken by the next of the row, as the push
            // works it out from where the pusher's step leads: three more make a chain of four.
            VECTOR vFrom(305.0f, 300.0f, 0.0f);
            VECTOR vAt = pBlocker->GetPosition();
            for (int i = 0; i < 3; ++i)
            {
                VECTOR w(vAt.x - vFrom.x, vAt.y - vFrom.y, 0.0f);
                RotateAroundZ(w, 0.10472f);
                w.Normalize();
                w *= 20.0f;
                vFrom = vAt;
                vAt = VECTOR(vAt.x + w.x, vAt.y + w.y, 0.0f);
                CUnit* pNext = Soldier(PlayerA(), vAt.x, vAt.y, CForm::STATE_REFORMING);
                pNext->SetTargetPosition(pNext->GetPosition());
            }
        }
        pUnit->SetTargetPosition(VECTOR(360.0f, 300.0f, 0.0f));
        pUnit->SetCatchingUp(true);
        // Long enough under way to push a soldier of his own side, which the step adds to.
        pUnit->SetWaitAccumulator(2.5f);
        m_pCore->UpdatePlacementGrid();
        if (bSettledBefore)
        {
            pUnit->SetWaitAccumulator(2.6f);
            bool bBlocked = true;
            EXPECT_TRUE(pUnit->ResolveBlock(bBlocked, 0.1f, pBlocker));
            pUnit->SetWaitAccumulator(2.5f);
        }
        pUnit->UnitMoveStep(0.1f);
        return SOutcome{bits(pUnit->GetPosition().x), bits(pUnit->GetPosition().y), pUnit->IsMoving(),
                        pUnit->IsInPlace(),  pUnit->IsCatchingUp(), pUnit->IsSideStepping(),
                        pBlocker->GetGivingWayTo() == pUnit, pBlocker->IsAlive()};
    };
    for (const SCase& c : cases)
    {
        const SOutcome settledInStep = walk(c.eBlocker, false);
        TearDown();
        SetUp();
        const SOutcome settledBefore = walk(c.eBlocker, true);
        TearDown();
        SetUp();
        const int nCase = static_cast<int>(c.eBlocker);
        EXPECT_TRUE(settledInStep == settledBefore) << nCase;
        EXPECT_EQ(settledInStep.nY == bits(300.0f) && settledInStep.nX != bits(300.0f), c.bStraightOn) << nCase;
    }
}

// A soldier long under way settles his block by a soldier of his side standing idle: the block is
// settled whatever comes of the push, and the blocker gives way unless both their forms fight.
TEST_F(UnitMoveStepTest, ALongBlockedSoldierPushesASoldierOfHisSideAsideUnlessBothFormsFight)
{
    struct SCase
    {
        int nState;
        int nBlockerState;
        bool bGivesWay;
    };
    const SCase cases[] = {
        {CForm::STATE_FIGHTING, CForm::STATE_FIGHTING, false},
        {CForm::STATE_FIGHTING, CForm::STATE_STANDING, true},
        {CForm::STATE_MOVING, CForm::STATE_FIGHTING, true},
    };
    for (const SCase& c : cases)
    {
        CUnit* pUnit = Soldier(PlayerA(), 300.0f, 300.0f, c.nState);
        CUnit* pBlocker = Soldier(PlayerA(), 308.0f, 300.0f, c.nBlockerState);
        pBlocker->SetTargetPosition(pBlocker->GetPosition());
        pUnit->SetTargetPosition(VECTOR(360.0f, 300.0f, 0.0f));
        pUnit->SetCatchingUp(true);
        pUnit->SetWaitAccumulator(
            gpConstArray->GetFloat(UNIT_ENNYI_IDO_UTAN_LETOLJA_HELYUKROL_AZ_EGYSEGEKET) + 1.0f);
        m_pCore->UpdatePlacementGrid();
        bool bBlocked = true;
        const int nCase = static_cast<int>(&c - cases);
        EXPECT_TRUE(pUnit->ResolveBlock(bBlocked, 0.1f, pBlocker)) << nCase;
        EXPECT_FALSE(bBlocked) << nCase;
        EXPECT_EQ(pBlocker->GetGivingWayTo() == pUnit, c.bGivesWay) << nCase;
        TearDown();
        SetUp();
    }
}

// A blocked soldier of a form under way (moving or reforming) that attacks pushes aside a soldier
// of another side whose form is weaker in a charge, and only then: each of the four conditions
// failing on its own, or an even strength, leaves the block as it is.
TEST_F(UnitMoveStepTest, AChargeUnderWayPushesOnlyAWeakerEnemyAside)
{
    struct SCase
    {
        bool bEnemy;
        int nState;
        bool bAttacking;
        int nVigour;
        bool bPushes;
    };
    const SCase cases[] = {
        {true, CForm::STATE_MOVING, true, 900, true},     {true, CForm::STATE_REFORMING, true, 900, true},
        {false, CForm::STATE_MOVING, true, 900, false},   {true, CForm::STATE_STANDING, true, 900, false},
        {true, CForm::STATE_MOVING, false, 900, false},   {true, CForm::STATE_MOVING, true, 100, false},
        {true, CForm::STATE_MOVING, true, 300, false},
    };
    for (const SCase& c : cases)
    {
        CUnit* pUnit = Soldier(PlayerA(), 300.0f, 300.0f, c.nState);
        CUnit* pBlocker = Soldier(c.bEnemy ? PlayerB() : PlayerA(), 308.0f, 300.0f, CForm::STATE_STANDING);
        pBlocker->SetTargetPosition(pBlocker->GetPosition());
        pUnit->SetTargetPosition(VECTOR(360.0f, 300.0f, 0.0f));
        SetVigour(*pUnit->GetForm(), c.nVigour, 1000);
        SetVigour(*pBlocker->GetForm(), 300, 1000);
        if (c.bAttacking)
            pUnit->GetForm()->SetEnemy(new CFormEnemy(pBlocker->GetForm()));
        m_pCore->UpdatePlacementGrid();
        bool bBlocked = true;
        const bool bSettled = pUnit->ResolveBlock(bBlocked, 0.1f, pBlocker);
        const int nCase = static_cast<int>(&c - cases);
        EXPECT_EQ(bSettled, c.bPushes) << nCase;
        EXPECT_EQ(bBlocked, !c.bPushes) << nCase;
        EXPECT_EQ(pBlocker->GetGivingWayTo() == pUnit, c.bPushes) << nCase;
        pUnit->GetForm()->SetEnemy(nullptr);
        TearDown();
        SetUp();
    }
}
} // namespace
