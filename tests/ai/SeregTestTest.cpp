// Candidate armies: forms group transitively within the grouping distance, dead and routed
// forms only seed, the sorts order strongest first and keep ties in list order, and the
// members' index records name the same forms after a battle is saved and loaded.

#include "system/ai/battleai/SeregTest.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/gamedata/QBException.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace
{
// The same scattered points on every run: a linear congruential sequence from a seed.
class CFieldPoints
{
public:
    explicit CFieldPoints(unsigned nSeed) : m_nSeed(nSeed) {}
    // A whole number in 0 to nRange - 1.
    float Next(unsigned nRange)
    {
        m_nSeed = m_nSeed * 1103515245u + 12345u;
        return static_cast<float>((m_nSeed >> 8) % nRange);
    }

private:
    unsigned m_nSeed;
};

class SeregTestTest : public ::testing::Test
{
protected:
    // A form on the test net (0 to 5950 on both axes). A point off it would leave the form where
    // it was made, so that is a fault of the test.
    CForm* At(float x, float y, int nStrength = 10)
    {
        SAIFormSpec spec;
        spec.nStrength = nStrength;
        CForm* pForm = m_battle.AddForm(m_pPlayer, VECTOR(x, y, 0.0f), spec);
        if (pForm->GetPosition().x != x || pForm->GetPosition().y != y)
            ADD_FAILURE() << "a form set at " << x << " " << y << " stands at " << pForm->GetPosition().x << " "
                          << pForm->GetPosition().y;
        return pForm;
    }
    // A form at the point, on the net or off it: the grouping reads only the forms' places, so
    // a field may reach past the net, to either side of the axes, or far out.
    CForm* Anywhere(float x, float y)
    {
        CForm* pForm = At(0.0f, 0.0f);
        pForm->SetOffNet(true);
        pForm->SetPosition(VECTOR(x, y, 0.0f));
        EXPECT_EQ(pForm->GetPosition().x, x);
        EXPECT_EQ(pForm->GetPosition().y, y);
        return pForm;
    }
    static AArray<CForm*> List(std::initializer_list<CForm*> forms)
    {
        AArray<CForm*> aForms;
        for (CForm* pForm : forms)
            aForms.Add(pForm);
        return aForms;
    }
    float Grouping() const { return gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG); }

    CAIBattle m_battle;
    CPlayer* m_pPlayer = m_battle.AddPlayer(false);
};

TEST_F(SeregTestTest, TheGroupingDistanceIs1200)
{
    EXPECT_EQ(Grouping(), 1200.0f);
}

TEST_F(SeregTestTest, AChainWithinTheDistanceLinkByLinkIsOneCandidateArmy)
{
    // A-B and B-C are 1000 apart, A-C 2000: one army, grown from A through B.
    CForm* pA = At(1000.0f, 1000.0f);
    CForm* pB = At(2000.0f, 1000.0f);
    CForm* pC = At(3000.0f, 1000.0f);
    CForm* pFar = At(5000.0f, 5000.0f);
    AArray<CSeregTest> aList;
    CSeregTest::BuildList(aList, List({pC, pFar, pA, pB}), Grouping());
    ASSERT_EQ(aList.GetCount(), 2);
    // Seeded by the pool's first form, the chain in the order growth found them.
    ASSERT_EQ(aList[0].GetFormCount(), 3);
    EXPECT_EQ(aList[0].GetForm(0), pC);
    EXPECT_EQ(aList[0].GetForm(1), pB);
    EXPECT_EQ(aList[0].GetForm(2), pA);
    ASSERT_EQ(aList[1].GetFormCount(), 1);
    EXPECT_EQ(aList[1].GetForm(0), pFar);
    EXPECT_EQ(aList[0].GetCentre().x, 2000.0f);
}

TEST_F(SeregTestTest, TheDistanceItselfStillGroupsAndFormsFartherApartStandAlone)
{
    CForm* pA = At(1000.0f, 1000.0f);
    CForm* pB = At(1000.0f, 2200.0f); // exactly 1200
    CForm* pC = At(1000.0f, 3401.0f); // 1201 from B
    AArray<CSeregTest> aList;
    CSeregTest::BuildList(aList, List({pA, pB, pC}), Grouping());
    ASSERT_EQ(aList.GetCount(), 2);
    EXPECT_EQ(aList[0].GetFormCount(), 2);
    EXPECT_EQ(aList[1].GetForm(0), pC);

    CSeregTest::BuildList(aList, AArray<CForm*>(), Grouping());
    EXPECT_EQ(aList.GetCount(), 0);
}

TEST_F(SeregTestTest, DeadAndRoutedFormsAreNeverGrownButSeedTheirOwn)
{
    CForm* pLiving = At(1000.0f, 1000.0f);
    CForm* pRouted = At(1100.0f, 1000.0f);
    CForm* pDead = At(1200.0f, 1000.0f);
    pRouted->m_nState = CForm::STATE_ROUTED;
    pDead->SetDead(true);
    AArray<CSeregTest> aList;
    CSeregTest::BuildList(aList, List({pLiving, pRouted, pDead}), Grouping());
    ASSERT_EQ(aList.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(aList[i].GetFormCount(), 1) << i;
    // A routed seed grows the living around it.
    CSeregTest::BuildList(aList, List({pRouted, pLiving}), Grouping());
    ASSERT_EQ(aList.GetCount(), 1);
    EXPECT_EQ(aList[0].GetFormCount(), 2);
}

// The grouping as a plain search: each army grown from the first form left, every member
// measured against every form left until a pass finds none, the members then taken out of the
// pool at their first entries.
AArray<AArray<CForm*>> PlainGroups(AArray<CForm*> aPool, float fDistance)
{
    AArray<AArray<CForm*>> aGroups;
    while (aPool.GetCount() > 0)
    {
        AArray<CForm*> aGroup;
        aGroup.Add(aPool[0]);
        for (bool bAdded = true; bAdded;)
        {
            bAdded = false;
            for (int i = 0; i < aGroup.GetCount(); ++i)
                for (CForm* pForm : aPool)
                    if (pForm != aGroup[i] && !aGroup.Contains(pForm) && !pForm->IsDead() &&
                        pForm->GetState() != CForm::STATE_ROUTED &&
                        PointDistance(pForm->GetPosition(), aGroup[i]->GetPosition()) <= fDistance)
                    {
                        aGroup.Add(pForm);
                        bAdded = true;
                    }
        }
        for (CForm* pMember : aGroup)
            aPool.RemoveAt(aPool.Find(pMember));
        aGroups.Add(aGroup);
    }
    return aGroups;
}

// BuildList groups the pool into the plain search's armies, each with its members in order.
void ExpectPlainGroups(const AArray<CForm*>& aPool, float fDistance, const std::string& sCase)
{
    const AArray<AArray<CForm*>> aExpected = PlainGroups(aPool, fDistance);
    AArray<CSeregTest> aList;
    CSeregTest::BuildList(aList, aPool, fDistance);
    ASSERT_EQ(aList.GetCount(), aExpected.GetCount()) << sCase;
    for (int i = 0; i < aList.GetCount(); ++i)
        EXPECT_EQ(aList[i].GetForms(), aExpected[i]) << sCase << " army " << i;
}

// A field of scattered forms, some dead or routed, some listed twice: the armies and their
// members' order are the plain search's.
TEST_F(SeregTestTest, AManyFormedPoolGroupsAsThePlainSearchDoes)
{
    AArray<CForm*> aPool;
    CFieldPoints points(12345);
    for (int i = 0; i < 60; ++i)
    {
        const float x = points.Next(12000);
        CForm* pForm = Anywhere(x, points.Next(12000));
        if (i % 11 == 3)
            pForm->SetDead(true);
        if (i % 13 == 5)
            pForm->m_nState = CForm::STATE_ROUTED;
        aPool.Add(pForm);
    }
    aPool.Add(aPool[7]);
    aPool.Add(aPool[20]);
    const AArray<AArray<CForm*>> aExpected = PlainGroups(aPool, Grouping());
    AArray<CSeregTest> aList;
    CSeregTest::BuildList(aList, aPool, Grouping());
    ASSERT_EQ(aList.GetCount(), aExpected.GetCount());
    int nLarge = 0;
    for (int i = 0; i < aList.GetCount(); ++i)
    {
        EXPECT_EQ(aList[i].GetForms(), aExpected[i]) << i;
        nLarge += aList[i].GetFormCount() > 2 ? 1 : 0;
    }
    EXPECT_GT(nLarge, 0) << "the field should hold armies of more than two forms";
}

// A pool too large to group form by form that lists one form twice: a form that can grow, a
// dead one or a routed one, its second listing at the front, among the others, in a crowd or
// at the end. The armies and their members' order are the plain search's: a repeated form that
// cannot grow seeds once for each listing, and one that can is grown once and then seeds.
TEST_F(SeregTestTest, APoolListingAFormTwiceGroupsAsThePlainSearchDoes)
{
    AArray<CForm*> aPool;
    for (int i = 0; i < 40; ++i)
    {
        // Columns 700 apart with a wider gap in the middle, rows 900 apart with one between the
        // third and the fourth: four crowds.
        CForm* pForm = At(static_cast<float>(i % 8) * 700.0f + (i % 8 >= 4 ? 600.0f : 0.0f),
                          static_cast<float>(i / 8) * 900.0f + (i / 8 >= 3 ? 400.0f : 0.0f));
        if (i % 9 == 4)
            pForm->SetDead(true);
        if (i % 10 == 7)
            pForm->m_nState = CForm::STATE_ROUTED;
        aPool.Add(pForm);
    }
    const struct
    {
        int nForm;
        int nAt;
    } cases[] = {{0, 40}, {12, 0}, {12, 25}, {4, 0}, {4, 30}, {13, 40}, {7, 3}, {7, 40}, {39, 1}};
    for (const auto& c : cases)
    {
        AArray<CForm*> aCase = aPool;
        aCase.InsertAt(c.nAt, aPool[c.nForm]);
        ExpectPlainGroups(aCase, Grouping(), std::to_string(c.nForm) + " at " + std::to_string(c.nAt));
    }
}

// A pool of distinct forms in crowds grouped step after step among others, each time then made
// again at the same length with one form listed in another's place (a form that can grow, a
// dead one, a routed one), or with the forms of another crowd in place of its own: every
// grouping is the plain search's, whichever pools of the same length were grouped before it.
TEST_F(SeregTestTest, APoolGroupedAgainWithAFormListedInAnothersPlaceGroupsAsThePlainSearchDoes)
{
    AArray<CForm*> aField;
    for (int i = 0; i < 48; ++i)
    {
        CForm* pForm = At(static_cast<float>(i % 8) * 700.0f, static_cast<float>(i / 8) * 900.0f);
        if (i % 9 == 4)
            pForm->SetDead(true);
        if (i % 10 == 7)
            pForm->m_nState = CForm::STATE_ROUTED;
        aField.Add(pForm);
    }
    const auto Every = [&aField](int nFirst, int nCount) {
        AArray<CForm*> aPool;
        for (int i = 0; i < nCount; ++i)
            aPool.Add(aField[(nFirst + i) % aField.GetCount()]);
        return aPool;
    };
    const AArray<CForm*> aPool = Every(0, 32);
    const struct
    {
        int nForm; // listed again in place of nAt; -1: the pool of the other crowds
        int nAt;
    } cases[] = {{9, 20}, {20, 9}, {4, 31}, {7, 0}, {31, 30}, {0, 1}, {-1, 0}};
    for (const auto& c : cases)
    {
        const std::string sCase = std::to_string(c.nForm) + " at " + std::to_string(c.nAt);
        ExpectPlainGroups(aPool, Grouping(), sCase + ", before");
        ExpectPlainGroups(Every(40, 20), Grouping(), sCase + ", another pool between");
        AArray<CForm*> aAgain = c.nForm < 0 ? Every(16, 32) : aPool;
        if (c.nForm >= 0)
            aAgain[c.nAt] = aPool[c.nForm];
        ExpectPlainGroups(aAgain, Grouping(), sCase);
    }
}

// A pool grouped step after step while a form moves a little at a time: creeping across the
// distance to the row above, between a row and the form below, alone or while the other comes to
// meet it, stretching a link until it breaks, shuffling in place, falling or routing on its way,
// or moving off a root exactly at the distance by a hair. Then the same pool at distances a hair
// around the rows' spacing. Every grouping is the plain search's, however little the forms moved
// since the one before.
TEST_F(SeregTestTest, APoolGroupedAgainAfterItsFormsMovedGroupsAsThePlainSearchDoes)
{
    // Three rows of five 1100 apart, each one army; the rows 1300 apart; last, one form 1240 below
    // the last of the first row, or exactly the distance: sixteen forms, a pool of the size the AI
    // groups most often, or seventeen with one far off before the last.
    const auto Field = [this](bool bAtTheDistance, bool bFarOne)
    {
        AArray<CForm*> aPool;
        for (int i = 0; i < 15; ++i)
            aPool.Add(Anywhere(static_cast<float>(i % 5) * 1100.0f, static_cast<float>(i / 5) * 1300.0f));
        if (bFarOne)
            aPool.Add(Anywhere(-9000.0f, 9000.0f));
        aPool.Add(Anywhere(4400.0f, bAtTheDistance ? -Grouping() : -1240.0f));
        return aPool;
    };
    constexpr int BELOW = -1; // the last form
    constexpr int NONE = -2;
    const struct
    {
        const char* pszCase;
        int nForm;
        float dx;
        float dy;
        int nSteps;
        int nFallsAt;       // -1: never; -2: routs at step 5
        bool bBackAndForth; // every other step the other way
        int nOther;         // a form moving the other way at the same time
        bool bAtTheDistance;
    } cases[] = {
        {"creeping up to the row above", 5, 0.0f, -10.0f, 14, -1, false, NONE, false},
        {"creeping down to the form below", 4, 0.0f, -4.0f, 12, -1, false, NONE, false},
        {"the form below creeping up to the row", BELOW, 0.0f, 4.0f, 12, -1, false, NONE, false},
        {"closing in on the form below", 4, 0.0f, -4.0f, 8, -1, false, BELOW, false},
        {"stretching a link apart", 2, 10.0f, 0.0f, 12, -1, false, NONE, false},
        {"shuffling in place", 7, 0.25f, -0.25f, 12, -1, true, 3, false},
        {"falling while it creeps", 7, 0.0f, -10.0f, 14, 7, false, NONE, false},
        {"routing while it creeps", 7, 0.0f, -10.0f, 14, -2, false, NONE, false},
        {"leaving a root at the distance", BELOW, 0.0f, -0.001f, 3, -1, false, NONE, true},
        {"moving a hair along a root at the distance", BELOW, 0.001f, 0.0f, 3, -1, true, NONE, true},
    };
    for (const bool bFarOne : {false, true})
        for (const auto& c : cases)
        {
            AArray<CForm*> aPool = Field(c.bAtTheDistance, bFarOne);
            const auto Form = [&aPool](int n) { return aPool[n == BELOW ? aPool.GetCount() - 1 : n]; };
            CForm* pForm = Form(c.nForm);
            const auto Move = [](CForm* pMoved, float dx, float dy)
            {
                const VECTOR v = pMoved->GetPosition();
                pMoved->SetPosition(VECTOR(v.x + dx, v.y + dy, 0.0f));
            };
            for (int nStep = 0; nStep <= c.nSteps; ++nStep)
            {
                const float fSign = c.bBackAndForth && nStep % 2 == 0 ? -1.0f : 1.0f;
                if (nStep > 0)
                    Move(pForm, fSign * c.dx, fSign * c.dy);
                if (nStep > 0 && c.nOther != NONE)
                    Move(Form(c.nOther), -fSign * c.dx, -fSign * c.dy);
                if (nStep == c.nFallsAt)
                    pForm->SetDead(true);
                if (c.nFallsAt == -2 && nStep == 5)
                    pForm->m_nState = CForm::STATE_ROUTED;
                ExpectPlainGroups(aPool, Grouping(),
                                  std::string(c.pszCase) + " step " + std::to_string(nStep) + " of " +
                                      std::to_string(aPool.GetCount()));
            }
        }
    const AArray<CForm*> aPool = Field(false, false);
    for (const float fDistance : {Grouping(), 1300.0f, std::nextafter(1300.0f, 0.0f), 1300.0f, Grouping()})
        ExpectPlainGroups(aPool, fDistance, "at " + std::to_string(fDistance));
}

// Pools too large to group form by form, of living forms 2000 apart in rows of five (past the
// 64 grouped over words of their pool numbers, the rest by cells), with a fallen or routed form
// listed first so that it seeds: standing before the living in cell order, among them, in a cell
// of theirs, after them or far from all. It grows the living within reach of it, as the plain
// search does.
TEST_F(SeregTestTest, AFallenOrRoutedSeedAnywhereAmongTheCellsGrowsAsThePlainSearchDoes)
{
    for (const int nLiving : {20, 70})
    {
        AArray<CForm*> aLiving;
        for (int i = 0; i < nLiving; ++i)
            aLiving.Add(Anywhere(static_cast<float>(i % 5) * 2000.0f, static_cast<float>(i / 5) * 2000.0f));
        const float fAfter = static_cast<float>(nLiving / 5) * 2000.0f + 800.0f;
        const struct
        {
            float x;
            float y;
        } places[] = {{-700.0f, -600.0f}, {2900.0f, 2100.0f}, {4100.0f, 4050.0f}, {8500.0f, fAfter}, {40000.0f, 40000.0f}};
        for (const auto& place : places)
            for (const bool bRouted : {false, true})
            {
                CForm* pSeed = Anywhere(place.x, place.y);
                if (bRouted)
                    pSeed->m_nState = CForm::STATE_ROUTED;
                else
                    pSeed->SetDead(true);
                AArray<CForm*> aPool = aLiving;
                aPool.InsertAt(0, pSeed);
                ExpectPlainGroups(aPool, Grouping(),
                                  std::to_string(nLiving) + ": " + std::to_string(place.x) + " " + std::to_string(place.y));
            }
    }
}

// Distinct forms on both sides of the axes, with a chain spaced exactly at the distance across
// them: at every grouping distance, from none to wider than the field, and with a form far out,
// the armies and their members' order are the plain search's.
TEST_F(SeregTestTest, ADistinctPoolGroupsAsThePlainSearchDoesAtEveryDistance)
{
    AArray<CForm*> aPool;
    CFieldPoints points(777);
    for (int i = 0; i < 80; ++i)
    {
        const float x = points.Next(24000) - 12000.0f;
        CForm* pForm = Anywhere(x, points.Next(24000) - 12000.0f);
        if (i % 17 == 4)
            pForm->SetDead(true);
        aPool.Add(pForm);
    }
    for (int i = -3; i <= 3; ++i)
        aPool.Add(Anywhere(static_cast<float>(i) * Grouping() + 0.5f, 7000.0f));
    const struct
    {
        float fDistance;
        bool bFarForm;
    } cases[] = {{Grouping(), false}, {Grouping(), true}, {300.0f, false}, {1.0f, false}, {1.0f, true},
                 {0.0f, false},       {-5.0f, false},    {60000.0f, false}};
    for (const auto& c : cases)
    {
        AArray<CForm*> aCase = aPool;
        if (c.bFarForm)
            aCase.Add(Anywhere(9.0e7f, -9.0e7f));
        ExpectPlainGroups(aCase, c.fDistance, std::to_string(c.fDistance));
    }
}

// Rows of forms closer than the grouping distance, as a large battle deploys them, so that most
// cells hold many forms and each member passes over many already taken: the armies and their
// members' order are the plain search's, with forms dead, routed and out of reach of the rows.
TEST_F(SeregTestTest, DenseRowsGroupAsThePlainSearchDoes)
{
    AArray<CForm*> aPool;
    for (int nRow = 0; nRow < 8; ++nRow)
        for (int nColumn = 0; nColumn < 12; ++nColumn)
        {
            CForm* pForm = Anywhere(static_cast<float>(nColumn) * 300.0f + static_cast<float>(nRow % 2) * 150.0f,
                                    static_cast<float>(nRow) * (nRow < 4 ? 300.0f : 1900.0f));
            if ((nRow * 12 + nColumn) % 19 == 6)
                pForm->SetDead(true);
            if ((nRow * 12 + nColumn) % 23 == 9)
                pForm->m_nState = CForm::STATE_ROUTED;
            aPool.Add(pForm);
        }
    for (const float fDistance : {Grouping(), 299.0f, 300.0f, 700.0f, 2000.0f, 5000.0f})
    {
        ExpectPlainGroups(aPool, fDistance, std::to_string(fDistance));
    }
}

// Pools grouped one after another, each larger or smaller than the one before and with its own
// crowding and distance, one of the fallen only, as the AI groups both sides every step: nothing
// of one grouping is left to the next, and each is the plain search's.
TEST_F(SeregTestTest, PoolsGroupedInTurnEachGroupAsThePlainSearchDoes)
{
    AArray<CForm*> aField;
    for (int i = 0; i < 150; ++i)
    {
        CForm* pForm = Anywhere(static_cast<float>(i % 15) * 400.0f + static_cast<float>(i % 4) * 37.0f,
                                static_cast<float>(i / 15) * (i < 75 ? 350.0f : 1700.0f));
        if (i % 29 == 11)
            pForm->SetDead(true);
        aField.Add(pForm);
    }
    // A pool of the fallen only: every one seeds its own army, and none can grow.
    AArray<CForm*> aFallen;
    for (int i = 0; i < 20; ++i)
    {
        CForm* pForm = Anywhere(static_cast<float>(i) * 100.0f, -3000.0f);
        pForm->SetDead(true);
        aFallen.Add(pForm);
    }
    const auto Every = [&aField](int nFirst, int nStep, int nCount) {
        AArray<CForm*> aPool;
        for (int i = nFirst; aPool.GetCount() < nCount && i < aField.GetCount(); i += nStep)
            aPool.Add(aField[i]);
        return aPool;
    };
    const struct
    {
        AArray<CForm*> aPool;
        float fDistance;
    } turns[] = {{Every(0, 1, 150), Grouping()}, {Every(3, 7, 20), 2500.0f}, {Every(1, 2, 70), 450.0f},
                 {Every(0, 1, 150), 399.0f},     {aFallen, Grouping()},          {Every(149, 1, 1), Grouping()},
                 {Every(5, 3, 40), Grouping()}};
    for (const auto& turn : turns)
    {
        ExpectPlainGroups(turn.aPool, turn.fDistance,
                          std::to_string(turn.aPool.GetCount()) + " " + std::to_string(turn.fDistance));
    }
}

// Pools of a few forms up to past the few-form limit, some forms dead or routed, one pool with a
// form listed twice, at distances from none to wider than the field and one that is not a
// number: the armies and their members' order are the plain search's.
TEST_F(SeregTestTest, SmallPoolsGroupAsThePlainSearchDoes)
{
    CFieldPoints points(4242);
    AArray<CForm*> aField;
    for (int i = 0; i < 17; ++i)
    {
        const float x = points.Next(5000);
        CForm* pForm = At(x, points.Next(5000));
        if (i % 7 == 2)
            pForm->SetDead(true);
        if (i % 5 == 4)
            pForm->m_nState = CForm::STATE_ROUTED;
        aField.Add(pForm);
    }
    const float fDistances[] = {Grouping(), 700.0f, 0.0f, -5.0f, 60000.0f, std::nanf("")};
    for (const int nCount : {1, 2, 5, 15, 16, 17})
        for (const bool bRepeat : {false, true})
            for (const float fDistance : fDistances)
            {
                AArray<CForm*> aPool;
                for (int i = 0; i < nCount; ++i)
                    aPool.Add(aField[i]);
                if (bRepeat)
                    aPool.InsertAt(0, aField[nCount - 1]);
                const AArray<AArray<CForm*>> aExpected = PlainGroups(aPool, fDistance);
                AArray<CSeregTest> aList;
                aList.Add(CSeregTest());
                CSeregTest::BuildList(aList, aPool, fDistance);
                ASSERT_EQ(aList.GetCount(), aExpected.GetCount()) << nCount << " " << bRepeat << " " << fDistance;
                for (int i = 0; i < aList.GetCount(); ++i)
                    EXPECT_EQ(aList[i].GetForms(), aExpected[i]) << nCount << " " << bRepeat << " " << fDistance;
            }
}

// Pools of distinct forms from just past the few-form limit to past the 64 that are grouped
// over words of their pool numbers, each in field order and reversed (so that growth reaches
// back across the runs of four), at distances that leave every form alone, group clusters or a
// chain spaced exactly at the distance, group all, or are not a number: the armies and their
// members' order are the plain search's.
TEST_F(SeregTestTest, APoolOfUpToSixtyFourFormsGroupsAsThePlainSearchDoes)
{
    CFieldPoints points(9001);
    // The field within the test net, a chain 450 apart along its far edge among its forms.
    AArray<CForm*> aField;
    for (int i = 0; i < 66; ++i)
    {
        const float x = i % 6 == 5 ? 100.0f + static_cast<float>(i / 6) * 450.0f : points.Next(5900);
        CForm* pForm = At(x, i % 6 == 5 ? 5900.0f : points.Next(5000));
        if (i % 13 == 6)
            pForm->SetDead(true);
        if (i % 11 == 9)
            pForm->m_nState = CForm::STATE_ROUTED;
        aField.Add(pForm);
    }
    const float fDistances[] = {Grouping(), 1.0f, 450.0f, 1.0e6f, std::nanf("")};
    for (const int nCount : {17, 20, 31, 32, 33, 47, 48, 63, 64, 65, 66})
        for (const bool bReversed : {false, true})
            for (const float fDistance : fDistances)
            {
                AArray<CForm*> aPool;
                for (int i = 0; i < nCount; ++i)
                    aPool.Add(aField[bReversed ? aField.GetCount() - 1 - i : i]);
                const std::string sOrder = bReversed ? " reversed " : " ";
                ExpectPlainGroups(aPool, fDistance, std::to_string(nCount) + sOrder + std::to_string(fDistance));
            }
}

// Sorting hands whole armies over in their new order; like copies, they start without index lists.
TEST_F(SeregTestTest, SortingMovesWholeArmiesAndStartsTheirIndexListsEmpty)
{
    AArray<CSeregTest> aList;
    for (const auto& [fX, nStrength] : {std::pair{500.0f, 5}, {3000.0f, 40}, {5500.0f, 20}})
    {
        CSeregTest& army = aList[aList.Add(CSeregTest())];
        army.AddForm(At(fX, 500.0f, nStrength));
        army.AddForm(At(fX, 900.0f, nStrength));
        army.GetFormIndices().Add(SFormPlayerIndex(0, 0));
    }
    const AArray<CSeregTest> aBefore = aList;
    CSeregTest::SortList(aList, CSeregTest::SORT_MELEE);
    ASSERT_EQ(aList.GetCount(), 3);
    const int order[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(aList[i].GetForms(), aBefore[order[i]].GetForms()) << i;
        EXPECT_EQ(aList[i].GetFormIndices().GetCount(), 0) << i;
    }
}

TEST_F(SeregTestTest, SortsGoStrongestFirstAndKeepEqualsInListOrder)
{
    CForm* pWeak = At(500.0f, 500.0f, 5);
    CForm* pFirstEqual = At(2500.0f, 500.0f, 20);
    CForm* pStrong = At(4500.0f, 500.0f, 40);
    CForm* pSecondEqual = At(500.0f, 4500.0f, 20);
    CAIBattle::GiveBows(pWeak, 100);
    AArray<CSeregTest> aList;
    CSeregTest::BuildList(aList, List({pWeak, pFirstEqual, pStrong, pSecondEqual}), Grouping());
    ASSERT_EQ(aList.GetCount(), 4);
    const struct
    {
        int nKind;
        std::vector<CForm*> order;
    } cases[] = {
        // Melee: 400, 200, 200, 50 (the bow shooters' melee is their strength alone).
        {CSeregTest::SORT_MELEE, {pStrong, pFirstEqual, pSecondEqual, pWeak}},
        // Missile: only the shooters count (10 x 100 / 2), the rest keep their order.
        {CSeregTest::SORT_MISSILE, {pWeak, pFirstEqual, pStrong, pSecondEqual}},
        // Both: 550, 400, 200, 200.
        {CSeregTest::SORT_ALL, {pWeak, pStrong, pFirstEqual, pSecondEqual}},
        {2, {pWeak, pFirstEqual, pStrong, pSecondEqual}},
        {3, {pWeak, pFirstEqual, pStrong, pSecondEqual}},
    };
    for (const auto& c : cases)
    {
        AArray<CSeregTest> aSorted = aList;
        CSeregTest::SortList(aSorted, c.nKind);
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(aSorted[static_cast<int>(i)].GetForm(0), c.order[i]) << "kind " << c.nKind << " entry " << i;
    }
}

TEST_F(SeregTestTest, ACopyTakesTheFormsButNotTheIndexList)
{
    CSeregTest original;
    original.AddForm(At(100.0f, 100.0f));
    original.GetFormIndices().Add(SFormPlayerIndex(0, 0));
    CSeregTest copy(original);
    EXPECT_EQ(copy.GetFormCount(), 1);
    EXPECT_EQ(copy.GetFormIndices().GetCount(), 0);
    CSeregTest assigned;
    assigned.AddForm(At(200.0f, 100.0f));
    assigned = original;
    ASSERT_EQ(assigned.GetFormCount(), 1);
    EXPECT_EQ(assigned.GetForm(0), original.GetForm(0));
}

TEST_F(SeregTestTest, TheIndexListNamesTheSameFormsAfterTheBattleIsSavedAndLoaded)
{
    CPlayer* pOther = m_battle.AddPlayer(false);
    At(1000.0f, 1000.0f);
    CForm* pB = At(1500.0f, 1000.0f);
    CForm* pC = m_battle.AddForm(pOther, VECTOR(2000.0f, 1000.0f, 0.0f));
    CSeregTest candidate;
    candidate.AddForm(pC);
    candidate.AddForm(pB);
    candidate.GetFormIndices() = MakeFormPlayerIndexArray(candidate.GetForms());
    CSLMemBuffer stored(true, false);
    candidate.GetFormIndices().Serialize(stored);
    stored.Flush();

    const std::vector<BYTE> aSave = m_battle.Save();
    ASSERT_FALSE(aSave.empty());
    ASSERT_TRUE(m_battle.Load(aSave));

    CSLMemBuffer loading(false, false);
    loading.SetData(stored.GetData(), stored.GetLength());
    CSeregTest loaded;
    ASSERT_TRUE(loaded.GetFormIndices().Load(loading));
    const AArray<CForm*> aForms = m_battle.Core().GetFormsByIndex(loaded.GetFormIndices());
    ASSERT_EQ(aForms.GetCount(), 2);
    EXPECT_EQ(aForms[0], m_battle.Core().GetPlayer(1)->GetForm(0));
    EXPECT_EQ(aForms[1], m_battle.Core().GetPlayer(0)->GetForm(1));
}

// One list made again and again, as the AI does every step, over pools that make more armies,
// fewer, and as many, few forms and many, one far off the rows, the same armies in turn and
// armies as large as before of other forms or in another order: each time it holds what a new
// list would, and no army keeps an index list from before.
TEST_F(SeregTestTest, AListMadeAgainHoldsWhatANewListWould)
{
    AArray<CForm*> aRows;
    for (int i = 0; i < 40; ++i)
        aRows.Add(Anywhere(static_cast<float>(i % 10) * 700.0f, static_cast<float>(i / 10) * 2500.0f));
    const auto First = [&aRows](int nCount) {
        AArray<CForm*> aPool;
        for (int i = 0; i < nCount; ++i)
            aPool.Add(aRows[i]);
        return aPool;
    };
    AArray<CForm*> aWithFar = aRows;
    aWithFar.Add(Anywhere(9.0e7f, -9.0e7f));
    // The rows' armies as large as before but each from its other end, and the first row's
    // members alone in the other order.
    AArray<CForm*> aReversed;
    for (int i = aRows.GetCount() - 1; i >= 0; --i)
        aReversed.Add(aRows[i]);
    AArray<CForm*> aFirstRowTurned = aRows;
    for (int i = 0; i < 10; ++i)
        aFirstRowTurned[i] = aRows[9 - i];
    const AArray<CForm*> aPools[] = {First(40), First(3),  aWithFar,  First(12),       First(0), First(40),
                                     aWithFar,  aReversed, First(40), aFirstRowTurned, First(40)};
    AArray<CSeregTest> aList;
    for (const AArray<CForm*>& aPool : aPools)
    {
        for (int i = 0; i < aList.GetCount(); ++i)
            aList[i].GetFormIndices().Add(SFormPlayerIndex(0, i));
        CSeregTest::BuildList(aList, aPool, 800.0f);
        AArray<CSeregTest> aNew;
        CSeregTest::BuildList(aNew, aPool, 800.0f);
        ASSERT_EQ(aList.GetCount(), aNew.GetCount()) << aPool.GetCount();
        for (int i = 0; i < aList.GetCount(); ++i)
        {
            EXPECT_EQ(aList[i].GetForms(), aNew[i].GetForms()) << aPool.GetCount() << " army " << i;
            EXPECT_EQ(aList[i].GetFormIndices().GetCount(), 0) << aPool.GetCount() << " army " << i;
        }
    }
}

TEST_F(SeregTestTest, SharedHelpers)
{
    EXPECT_EQ(DistanceSq2D(VECTOR(1.0f, 2.0f, 50.0f), VECTOR(4.0f, 6.0f, -7.0f)), 25.0f);
    MovementVertex a;
    a.x = 3;
    a.y = 4;
    MovementVertex b;
    EXPECT_EQ(CellDistanceSq(&a, &b), 25.0f);
    EXPECT_THROW(CellDistanceSq(&a, nullptr), SQBException);

    AArray<VECTOR> aPoints;
    float fDistanceSq = 0.0f;
    EXPECT_EQ(FindNearestPoint(VECTOR(), aPoints, fDistanceSq), -1);
    EXPECT_EQ(fDistanceSq, -1.0f);
    aPoints.Add(VECTOR(10.0f, 0.0f, 0.0f));
    aPoints.Add(VECTOR(0.0f, 5.0f, 0.0f));
    aPoints.Add(VECTOR(-5.0f, 0.0f, 0.0f)); // as near as the second: the first of equals wins
    EXPECT_EQ(FindNearestPoint(VECTOR(), aPoints, fDistanceSq), 1);
    EXPECT_EQ(fDistanceSq, 25.0f);

    EXPECT_EQ(FormatFormIds(AArray<CForm*>()), CString("[ ]"));
    At(100.0f, 100.0f);
    CForm* pSecond = At(200.0f, 100.0f);
    CForm* pThird = At(300.0f, 100.0f);
    EXPECT_EQ(FormatFormIds(List({pThird, pSecond})), CString("[ 2 1 ]"));
    EXPECT_THROW(FormatFormIds(List({pSecond, nullptr})), SQBException);
    EXPECT_THROW(FormatArmyFormIds(nullptr), SQBException);
}
} // namespace
