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
