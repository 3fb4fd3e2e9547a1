// A form turned at once deals its slots afresh: every slot in turn takes the nearest soldier not
// yet placed, the living before the fallen, the first of equal distances in list order. Checked
// against a plain search of the whole list for each slot, on soldiers and slots standing on a
// coarse lattice so that equal distances are common.

#include "tests/forces/forms/FormTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
float GroundDistance(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

class FormSlotDealingTest : public FormBattleTest
{
public:
    struct SDeal
    {
        std::vector<int> aSlots; // by list entry
        bool bChanged = false;
    };

    // The deal as a search of the whole list for every slot makes it, without dealing.
    static SDeal SearchedDeal(const CForm& form)
    {
        SDeal deal;
        for (const CUnit* pUnit : form.m_Units)
            deal.aSlots.push_back(pUnit ? pUnit->GetSlotIndex() : -1);
        const int nUnits = form.GetUnitCount();
        const int nCount = std::min(nUnits, static_cast<int>(CForm::MAX_UNITS));
        std::vector<bool> aAssigned(static_cast<size_t>(nUnits), false);
        int nToPlace = form.m_nLivingUnits;
        for (int nSlot = 0; nSlot < nCount; ++nSlot)
        {
            const VECTOR vSlot = form.GetPosition() + form.m_aSlotPos[nSlot];
            int nChosen = -1;
            if (nSlot == 0 && form.m_bHasHero)
                nChosen = 0;
            else
            {
                float fBest = 0.0f;
                for (int u = 0; u < nUnits; ++u)
                {
                    const CUnit* pUnit = form.m_Units[u];
                    if (aAssigned[static_cast<size_t>(u)] || !pUnit || (nToPlace > 0 && !pUnit->IsAlive()) ||
                        (form.m_bHasHero && u == 0))
                        continue;
                    const float fDistance = GroundDistance(pUnit->GetPosition(), vSlot);
                    if (nChosen < 0 || fDistance < fBest)
                    {
                        nChosen = u;
                        fBest = fDistance;
                    }
                }
            }
            if (nChosen < 0 || aAssigned[static_cast<size_t>(nChosen)])
                continue;
            aAssigned[static_cast<size_t>(nChosen)] = true;
            if (form.m_Units[nChosen]->IsAlive())
                --nToPlace;
            if (deal.aSlots[static_cast<size_t>(nChosen)] != nSlot)
                deal.bChanged = true;
            deal.aSlots[static_cast<size_t>(nChosen)] = nSlot;
        }
        return deal;
    }

    static SDeal Deal(CForm& form)
    {
        SDeal deal;
        deal.bChanged = form.OnTurnedAtOnce();
        for (const CUnit* pUnit : form.m_Units)
            deal.aSlots.push_back(pUnit ? pUnit->GetSlotIndex() : -1);
        return deal;
    }

    std::uint32_t Next()
    {
        m_nSeed = m_nSeed * 1664525u + 1013904223u;
        return m_nSeed >> 8;
    }
    // A point of a lattice of 20 units around (500, 500).
    VECTOR LatticePoint(int nHalfWidth)
    {
        const int nSide = 2 * nHalfWidth + 1;
        const int x = static_cast<int>(Next() % static_cast<std::uint32_t>(nSide)) - nHalfWidth;
        const int y = static_cast<int>(Next() % static_cast<std::uint32_t>(nSide)) - nHalfWidth;
        return VECTOR(500.0f + 20.0f * static_cast<float>(x), 500.0f + 20.0f * static_cast<float>(y), 0.0f);
    }

    std::uint32_t m_nSeed = 12345u;

    // The form's deal gives the slots and the change a search of the whole list gives.
    static void ExpectDealtAsSearched(CForm& form)
    {
        const SDeal expected = SearchedDeal(form);
        const SDeal dealt = Deal(form);
        EXPECT_EQ(dealt.aSlots, expected.aSlots);
        EXPECT_EQ(dealt.bChanged, expected.bChanged);
    }
};

TEST_F(FormSlotDealingTest, EverySlotTakesTheNearestSoldierAsASearchOfTheListFindsHim)
{
    struct SCase
    {
        int nUnits;
        bool bHero;
        int nFallenEvery; // 0: nobody fallen
        int nLivingOffset; // the form's count of the living against the soldiers standing
    };
    const std::vector<SCase> aCases = {
        {5, false, 0, 0},  {12, false, 3, 0},  {12, true, 4, 0}, {48, false, 5, 0},
        {48, true, 2, 0},  {20, false, 3, -4}, {20, true, 3, 3}, {CForm::MAX_UNITS, false, 7, 0},
        {30, false, 1, 0},
    };
    for (size_t c = 0; c < aCases.size(); ++c)
        for (int nRound = 0; nRound < 4; ++nRound)
        {
            const SCase& test = aCases[c];
            SCOPED_TRACE(::testing::Message() << "case " << c << ", round " << nRound);
            CForm* pForm = MakeTroop(PlayerA(), test.nUnits, 500.0f, 500.0f);
            pForm->m_bHasHero = test.bHero;
            int nLiving = 0;
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
            {
                CUnit* pUnit = pForm->GetUnit(u);
                pUnit->SetPosition(LatticePoint(3 + nRound));
                pUnit->SetSlotIndex(static_cast<int>(Next() % static_cast<std::uint32_t>(test.nUnits)));
                if (test.nFallenEvery > 0 && u % test.nFallenEvery == 1)
                    pUnit->SetDeadFlag();
                nLiving += pUnit->IsAlive() ? 1 : 0;
            }
            pForm->m_nLivingUnits = nLiving + test.nLivingOffset;
            for (int s = 0; s < CForm::MAX_UNITS; ++s)
                pForm->m_aSlotPos[s] = LatticePoint(2 + nRound) - VECTOR(500.0f, 500.0f, 0.0f);
            ExpectDealtAsSearched(*pForm);
            // Dealt again from where they stand, nobody changes his slot.
            const SDeal again = SearchedDeal(*pForm);
            EXPECT_EQ(Deal(*pForm).aSlots, again.aSlots);
            // The first soldier stood in for a hero only for the deal: a form keeps a hero of
            // the roster alive after it, so he would never be deleted.
            pForm->m_bHasHero = false;
        }
}

TEST_F(FormSlotDealingTest, SoldiersAnywhereTakeTheSlotsAsASearchOfTheListDealsThem)
{
    // Off the lattice the distances are all but never equal: the nearest must be the one the
    // whole list's search finds wherever he stands in the list, in a block of four or after.
    for (int nRound = 0; nRound < 24; ++nRound)
    {
        const int nUnits = 1 + static_cast<int>(Next() % static_cast<std::uint32_t>(CForm::MAX_UNITS));
        SCOPED_TRACE(::testing::Message() << "round " << nRound << ", " << nUnits << " soldiers");
        CForm* pForm = MakeTroop(PlayerA(), nUnits, 500.0f, 500.0f);
        const bool bHero = nRound % 3 == 2;
        pForm->m_bHasHero = bHero;
        int nLiving = 0;
        for (int u = 0; u < nUnits; ++u)
        {
            CUnit* pUnit = pForm->GetUnit(u);
            const float x = 400.0f + static_cast<float>(Next() % 20000u) * 0.01f;
            const float y = 400.0f + static_cast<float>(Next() % 20000u) * 0.01f;
            pUnit->SetPosition(VECTOR(x, y, 0.0f));
            if (Next() % 5u == 0u && !(bHero && u == 0))
                pUnit->SetDeadFlag();
            nLiving += pUnit->IsAlive() ? 1 : 0;
        }
        pForm->m_nLivingUnits = nLiving - static_cast<int>(Next() % 3u);
        for (int s = 0; s < CForm::MAX_UNITS; ++s)
            pForm->m_aSlotPos[s] = VECTOR(static_cast<float>(Next() % 16000u) * 0.01f - 80.0f,
                                          static_cast<float>(Next() % 16000u) * 0.01f - 80.0f, 0.0f);
        ExpectDealtAsSearched(*pForm);
        pForm->m_bHasHero = false;
    }
}

TEST_F(FormSlotDealingTest, APlaceThatIsNoNumberIsDealtAsASearchOfTheListDealsIt)
{
    // A distance that is no number is the best only when it is the first one looked at; a
    // soldier taken leaves the list before and after such a one. The living come first or the
    // list stays in its order, by the count of the living against the soldiers standing.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        int nUnits;
        int nOddUnit;      // the soldier whose place is no number; -1 for none
        bool bOddY;        // his y is no number, else his x
        bool bOddFallen;   // he has fallen
        bool bHero;
        int nLivingOffset; // the form's count of the living against the soldiers standing
        int nOddSlot;      // the slot whose point is no number; -1 for none
    };
    const std::vector<SCase> aCases = {
        {12, 0, false, false, false, 0, -1}, {12, 0, true, false, false, 0, -1},  {12, 5, false, false, false, 0, -1},
        {20, 0, false, true, false, 0, -1},  {20, 9, true, true, false, 0, -1},   {20, 1, false, false, true, 0, -1},
        {20, 0, false, true, false, -3, -1},  {20, 2, false, true, false, 2, -1}, {40, 17, false, false, false, 0, -1},
        {12, -1, false, false, false, 0, 0}, {20, -1, false, false, true, 0, 3},  {20, 4, true, false, false, -2, 6},
    };
    for (size_t c = 0; c < aCases.size(); ++c)
    {
        const SCase& test = aCases[c];
        SCOPED_TRACE(::testing::Message() << "case " << c);
        CForm* pForm = MakeTroop(PlayerA(), test.nUnits, 500.0f, 500.0f);
        pForm->m_bHasHero = test.bHero;
        int nLiving = 0;
        for (int u = 0; u < test.nUnits; ++u)
        {
            CUnit* pUnit = pForm->GetUnit(u);
            VECTOR vPlace(400.0f + static_cast<float>(Next() % 20000u) * 0.01f,
                          400.0f + static_cast<float>(Next() % 20000u) * 0.01f, 0.0f);
            if (u == test.nOddUnit)
            {
                (test.bOddY ? vPlace.y : vPlace.x) = fNaN;
                // On the net a place that is no number is refused.
                pUnit->SetOffNet(true);
            }
            pUnit->SetPosition(vPlace);
            pUnit->SetSlotIndex(u);
            const bool bFallen = u == test.nOddUnit ? test.bOddFallen : u % 4 == 3;
            if (bFallen && !(test.bHero && u == 0))
                pUnit->SetDeadFlag();
            nLiving += pUnit->IsAlive() ? 1 : 0;
        }
        pForm->m_nLivingUnits = nLiving + test.nLivingOffset;
        for (int s = 0; s < CForm::MAX_UNITS; ++s)
            pForm->m_aSlotPos[s] = s == test.nOddSlot ? VECTOR(fNaN, 0.0f, 0.0f)
                                                      : VECTOR(static_cast<float>(Next() % 16000u) * 0.01f - 80.0f,
                                                               static_cast<float>(Next() % 16000u) * 0.01f - 80.0f, 0.0f);
        ExpectDealtAsSearched(*pForm);
        pForm->m_bHasHero = false;
    }
}

TEST_F(FormSlotDealingTest, OfTwoSoldiersAtOneDistanceTheFirstTakesTheSlotThoughTheOtherHasTheSmallerSum)
{
    // Two sums of squares a float apart can have the same root: the distance decides, not the
    // sum, so the first in the list takes the slot. Every place of the pair in the list is tried,
    // in the blocks of eight, the block of four and the tail.
    const VECTOR vSlot(500.0f, 500.0f, 0.0f);
    const VECTOR vFirst(800.0f, 500.0f, 0.0f);
    const float fFirstSum = (vFirst.x - vSlot.x) * (vFirst.x - vSlot.x);
    VECTOR vSecond;
    bool bFound = false;
    for (int nStep = 1; nStep < 64 && !bFound; ++nStep)
    {
        const float dy = 0.25f * static_cast<float>(nStep);
        for (float x = std::nextafter(vFirst.x, 0.0f); x > 799.9f && !bFound; x = std::nextafter(x, 0.0f))
        {
            const float dx = x - vSlot.x;
            const float fSum = dx * dx + dy * dy;
            bFound = fSum < fFirstSum && std::sqrt(fSum) == std::sqrt(fFirstSum);
            vSecond = VECTOR(x, vSlot.y + dy, 0.0f);
        }
    }
    ASSERT_TRUE(bFound);
    constexpr int UNITS = 15;
    for (int nFirst = 0; nFirst < UNITS; ++nFirst)
        for (int nSecond = nFirst + 1; nSecond < UNITS; ++nSecond)
        {
            SCOPED_TRACE(::testing::Message() << "first " << nFirst << ", second " << nSecond);
            CForm* pForm = MakeTroop(PlayerA(), UNITS, 500.0f, 500.0f);
            pForm->m_bHasHero = false;
            for (int u = 0; u < UNITS; ++u)
            {
                // The others stand farther, each at his own distance.
                const float fFar = 900.0f + 10.0f * static_cast<float>(u);
                pForm->GetUnit(u)->SetPosition(VECTOR(vSlot.x, vSlot.y + fFar, 0.0f));
            }
            pForm->GetUnit(nFirst)->SetPosition(vFirst);
            pForm->GetUnit(nSecond)->SetPosition(vSecond);
            pForm->m_nLivingUnits = UNITS;
            for (int s = 0; s < CForm::MAX_UNITS; ++s)
                pForm->m_aSlotPos[s] = vSlot - pForm->GetPosition();
            const SDeal expected = SearchedDeal(*pForm);
            const SDeal dealt = Deal(*pForm);
            EXPECT_EQ(dealt.aSlots, expected.aSlots);
            EXPECT_EQ(dealt.aSlots[static_cast<size_t>(nFirst)], 0);
            EXPECT_EQ(dealt.aSlots[static_cast<size_t>(nSecond)], 1);
        }
}

TEST_F(FormSlotDealingTest, SoldiersAboutTheirSlotsOnALineTakeTheSlotsAsASearchOfTheListDealsThem)
{
    // Slots 20 apart on a line; soldier u holds slot u and stands at its point plus his offset.
    // Nearer his own point than half the spacing a soldier cannot lose his slot to another as
    // near; farther off he may, to anyone, and ties go to the first in the list.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* pszWhat;
        std::vector<float> afOffset; // by soldier, along the line
        const char* pszFallen;       // by soldier: 'x' fallen where he stands
        bool bHero;
        int nLivingOffset;
        bool bSameSlotPoint; // every slot at one point
        bool bChanged;
        std::vector<int> anSlot = {}; // the slot each holds, when not his own
    };
    const std::vector<SCase> aCases = {
        {"all near", {9.0f, -9.0f, 9.0f, -9.0f}, "....", false, 0, false, false},
        {"one far, nearest his own", {-15.0f, 0.0f, 0.0f, 0.0f}, "....", false, 0, false, false},
        {"one far, the next nearer his slot", {-15.0f, -9.0f, 0.0f, 0.0f}, "....", false, 0, false, true},
        {"one far, nearer an earlier slot", {9.0f, -15.0f, 0.0f, 0.0f}, "....", false, 0, false, true},
        {"two past the midpoint", {15.0f, -15.0f, 0.0f, 0.0f}, "....", false, 0, false, true},
        {"two at the midpoint", {10.0f, -10.0f, 0.0f, 0.0f}, "....", false, 0, false, false},
        {"many far, each nearest his own", std::vector<float>(12, 12.0f), "............", false, 0, false, false},
        {"a fallen one in a middle slot", {0.0f, 0.0f, 0.0f, 0.0f}, ".x..", false, 0, false, true},
        {"a fallen one in the last slot", {0.0f, 0.0f, 0.0f, -500.0f}, "...x", false, 0, false, false},
        {"the fallen nearer each other's slot", {0.0f, 0.0f, 20.0f, -20.0f}, "..xx", false, 0, false, true},
        {"a hero anywhere", {500.0f, 9.0f, -9.0f, 0.0f}, "....", true, 0, false, false},
        {"a fallen hero", {0.0f, 0.0f, 0.0f, 0.0f}, "x...", true, 0, false, false},
        {"a hero, the next two past the midpoint", {0.0f, 15.0f, -15.0f, 0.0f}, "....", true, 0, false, true},
        {"one living more counted", {0.0f, 0.0f, 0.0f, 0.0f}, "...x", false, 1, false, false},
        {"one living less counted", {0.0f, 0.0f, 9.0f, -9.0f}, "....", false, -1, false, false},
        {"every slot at one point", {40.0f, -20.0f, 0.0f, 0.0f}, "....", false, 0, true, true},
        {"two fallen at one distance from a slot", {0.0f, 0.0f, -10.0f, -10.0f}, "..xx", false, 0, false, true,
         {0, 1, 3, 2}},
        {"two living holding one slot", {0.0f, 0.0f, 0.0f, 0.0f}, "....", false, 0, false, true, {0, 1, 1, 3}},
        {"two fallen holding one slot", {0.0f, 0.0f, 0.0f, 0.0f}, "..xx", false, 0, false, true, {0, 1, 2, 2}},
        {"a fallen one first, his place no number", {0.0f, 0.0f, fNaN, 0.0f}, "..xx", false, 0, false, false},
        {"a fallen one after, his place no number", {0.0f, 0.0f, 20.0f, fNaN}, "..xx", false, 0, false, true,
         {0, 1, 3, 2}},
    };
    for (const SCase& test : aCases)
    {
        SCOPED_TRACE(test.pszWhat);
        const int nUnits = static_cast<int>(test.afOffset.size());
        CForm* pForm = MakeTroop(PlayerA(), nUnits, 500.0f, 500.0f);
        pForm->m_bHasHero = test.bHero;
        int nLiving = 0;
        for (int u = 0; u < nUnits; ++u)
        {
            const bool bFallen = test.pszFallen[u] == 'x';
            const float fOffset = test.afOffset[static_cast<size_t>(u)];
            pForm->m_aSlotPos[u] = test.bSameSlotPoint ? VECTOR() : VECTOR(20.0f * static_cast<float>(u), 0.0f, 0.0f);
            CUnit* pUnit = pForm->GetUnit(u);
            // On the net a place that is no number is refused.
            pUnit->SetOffNet(std::isnan(fOffset));
            pUnit->SetPosition(pForm->GetPosition() + VECTOR(20.0f * static_cast<float>(u) + fOffset, 0.0f, 0.0f));
            pUnit->SetSlotIndex(test.anSlot.empty() ? u : test.anSlot[static_cast<size_t>(u)]);
            if (bFallen)
                pUnit->SetDeadFlag();
            nLiving += pUnit->IsAlive() ? 1 : 0;
        }
        pForm->m_nLivingUnits = nLiving + test.nLivingOffset;
        const SDeal expected = SearchedDeal(*pForm);
        EXPECT_EQ(expected.bChanged, test.bChanged);
        ExpectDealtAsSearched(*pForm);
        pForm->m_bHasHero = false;
    }
}

TEST_F(FormSlotDealingTest, SoldiersStrayingFromTheirSlotsTakeTheSlotsAsASearchOfTheListDealsThem)
{
    // A form's soldiers each about his own slot's point on a lattice, within a reach that is
    // below half the spacing, about it or above, some of them far off, far from the origin
    // too, where the slot points' sums round.
    const std::vector<float> afReach = {2.0f, 9.9f, 10.0f, 10.1f, 14.0f, 30.0f};
    for (int nRound = 0; nRound < 36; ++nRound)
    {
        const float fReach = afReach[static_cast<size_t>(nRound) % afReach.size()];
        const int nUnits = 2 + static_cast<int>(Next() % 120u);
        const float fOrigin = nRound % 4 == 3 ? 30000.0f : 500.0f;
        SCOPED_TRACE(::testing::Message() << "round " << nRound << ", " << nUnits << " soldiers, reach " << fReach);
        CForm* pForm = MakeTroop(PlayerA(), nUnits, fOrigin + 0.37f, fOrigin - 0.61f);
        const bool bHero = nRound % 5 == 1;
        pForm->m_bHasHero = bHero;
        // The last few fall where they stand, or the last half, or, in some rounds, any of them.
        const int nFallenFrom = nRound % 3 == 2 ? nUnits / 2 : nUnits - static_cast<int>(Next() % 6u);
        const bool bFallenAnywhere = nRound % 7 == 4;
        const int nColumns = 3 + static_cast<int>(Next() % 10u);
        int nLiving = 0;
        for (int u = 0; u < nUnits; ++u)
        {
            const VECTOR vSlot(20.0f * static_cast<float>(u % nColumns) - 100.0f,
                               -20.0f * static_cast<float>(u / nColumns) + 0.3f * static_cast<float>(u), 0.0f);
            pForm->m_aSlotPos[u] = vSlot;
            const float fAngle = static_cast<float>(Next() % 6283u) * 0.001f;
            float fAway = fReach * static_cast<float>(Next() % 1001u) * 0.001f;
            if (Next() % 40u == 0u)
                fAway += 25.0f;
            CUnit* pUnit = pForm->GetUnit(u);
            pUnit->SetPosition(pForm->GetPosition() + vSlot +
                               VECTOR(fAway * std::cos(fAngle), fAway * std::sin(fAngle), 0.0f));
            pUnit->SetSlotIndex(u);
            const bool bFallen = bFallenAnywhere ? Next() % 9u == 0u : u >= nFallenFrom;
            if (bFallen && !(bHero && u == 0))
                pUnit->SetDeadFlag();
            nLiving += pUnit->IsAlive() ? 1 : 0;
        }
        pForm->m_nLivingUnits = nLiving;
        ExpectDealtAsSearched(*pForm);
        // Dealt again as they now hold their slots: still as the search deals them.
        ExpectDealtAsSearched(*pForm);
        pForm->m_bHasHero = false;
    }
}

TEST_F(FormSlotDealingTest, AFormDealtAgainAfterItsSlotsMovedDealsAsTheSearchDoes)
{
    // One form dealt round after round, each soldier just off his own slot's point, while the
    // points change between the rounds: two of them brought close, where the two soldiers near
    // them swap, taken apart again, the hero's slot left out of the search and taken in again,
    // the form far off, where the points' sums round.
    struct SRound
    {
        int nCloseSlot; // brought next to the slot before it; -1 for none
        bool bHero;
        float fOrigin;
    };
    const SRound aRounds[] = {{-1, false, 500.0f}, {2, false, 500.0f}, {-1, false, 500.0f}, {1, true, 500.0f},
                              {1, false, 500.0f},  {5, false, 30000.0f}, {-1, false, 30000.0f}, {5, false, 500.0f}};
    CForm* pForm = MakeTroop(PlayerA(), 9, 500.0f, 500.0f);
    pForm->m_nLivingUnits = 9;
    for (const SRound& round : aRounds)
    {
        SCOPED_TRACE(::testing::Message() << "close slot " << round.nCloseSlot << ", hero " << round.bHero
                                          << ", origin " << round.fOrigin);
        pForm->SetPosition(VECTOR(round.fOrigin + 0.37f, round.fOrigin - 0.61f, 0.0f));
        pForm->m_bHasHero = round.bHero;
        for (int u = 0; u < 9; ++u)
            pForm->m_aSlotPos[u] = VECTOR(20.0f * static_cast<float>(u % 3), 20.0f * static_cast<float>(u / 3), 0.0f);
        if (round.nCloseSlot > 0)
            pForm->m_aSlotPos[round.nCloseSlot] = pForm->m_aSlotPos[round.nCloseSlot - 1] + VECTOR(0.5f, 0.0f, 0.0f);
        for (int u = 0; u < 9; ++u)
        {
            const float fOff = u == round.nCloseSlot ? -0.4f : 0.45f;
            pForm->GetUnit(u)->SetPosition(pForm->GetPosition() + pForm->m_aSlotPos[u] + VECTOR(fOff, 0.0f, 0.0f));
            pForm->GetUnit(u)->SetSlotIndex(u);
        }
        if (round.nCloseSlot > 0 && !round.bHero)
        {
            EXPECT_TRUE(SearchedDeal(*pForm).bChanged);
        }
        ExpectDealtAsSearched(*pForm);
        ExpectDealtAsSearched(*pForm);
    }
    pForm->m_bHasHero = false;
}

TEST_F(FormSlotDealingTest, AFormWhoseDealtSlotsPassFromManyToFewDealsAsTheSearchDoes)
{
    // The spacings of many slots and of few are kept in rooms of their own: a form whose living,
    // and so the slots the proof reads, fall from more than the small room holds to fewer, with
    // two slot points brought together in some rounds, deals as the search does every time.
    struct SRound
    {
        int nLiving;
        int nCloseSlot; // brought next to the slot before it; -1 for none
    };
    const SRound aRounds[] = {{80, -1}, {80, 41}, {61, -1}, {61, 33}, {60, -1}, {60, 33}, {59, 12}, {20, -1}};
    constexpr int nUnits = 80;
    CForm* pForm = MakeTroop(PlayerA(), nUnits, 500.0f, 500.0f);
    for (const SRound& round : aRounds)
    {
        SCOPED_TRACE(::testing::Message() << round.nLiving << " living, close slot " << round.nCloseSlot);
        for (int u = 0; u < nUnits; ++u)
            pForm->m_aSlotPos[u] = VECTOR(20.0f * static_cast<float>(u % 10), 20.0f * static_cast<float>(u / 10), 0.0f);
        if (round.nCloseSlot > 0)
            pForm->m_aSlotPos[round.nCloseSlot] = pForm->m_aSlotPos[round.nCloseSlot - 1] + VECTOR(0.5f, 0.0f, 0.0f);
        for (int u = 0; u < nUnits; ++u)
        {
            CUnit* pUnit = pForm->GetUnit(u);
            if (u >= round.nLiving && pUnit->IsAlive())
                pUnit->SetDeadFlag();
            const float fOff = u == round.nCloseSlot ? -0.4f : 0.45f;
            pUnit->SetPosition(pForm->GetPosition() + pForm->m_aSlotPos[u] + VECTOR(fOff, 0.0f, 0.0f));
            pUnit->SetSlotIndex(u);
        }
        pForm->m_nLivingUnits = round.nLiving;
        ExpectDealtAsSearched(*pForm);
        ExpectDealtAsSearched(*pForm);
    }
}

TEST_F(FormSlotDealingTest, ADealThatKeepsEverySlotReportsNoChange)
{
    // Every soldier stands on his own slot's point: each slot takes its own soldier.
    CForm* pForm = MakeTroop(PlayerA(), 9, 500.0f, 500.0f);
    for (int u = 0; u < 9; ++u)
    {
        pForm->m_aSlotPos[u] = VECTOR(20.0f * static_cast<float>(u % 3), 20.0f * static_cast<float>(u / 3), 0.0f);
        pForm->GetUnit(u)->SetPosition(pForm->GetPosition() + pForm->m_aSlotPos[u]);
        pForm->GetUnit(u)->SetSlotIndex(u);
    }
    pForm->m_nLivingUnits = 9;
    EXPECT_FALSE(pForm->OnTurnedAtOnce());
    for (int u = 0; u < 9; ++u)
        EXPECT_EQ(pForm->GetUnit(u)->GetSlotIndex(), u);
    pForm->GetUnit(4)->SetSlotIndex(0);
    EXPECT_TRUE(pForm->OnTurnedAtOnce());
    EXPECT_EQ(pForm->GetUnit(4)->GetSlotIndex(), 4);
}
} // namespace
