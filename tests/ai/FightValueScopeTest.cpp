// The fight values kept for one AI step: inside a scope every strength sum is the one the plain
// reading gives, to the bit, over random forms and lists; a kept value stays until the scope
// forgets it or closes; and the armies' strength sort keeps its stable order over random lists.

#include "system/ai/battleai/BattleAIFightHelper.h"

#include "system/ai/battleai/SeregTest.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/gamedata/WeaponDesc.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace
{
std::uint32_t Bits(float f)
{
    std::uint32_t n = 0;
    std::memcpy(&n, &f, sizeof n);
    return n;
}

const UINT CATEGORIES[] = {TIPUS_LIGHT_CAVALRY, TIPUS_HEAVY_CAVALRY, TIPUS_SPEARMAN, TIPUS_SHOOTER, 8};
const int COMPOSITIONS[] = {FORMS_COMPOSITION_CAVALRY, FORMS_COMPOSITION_SPEARMEN, FORMS_COMPOSITION_SHOOTERS,
                            FORMS_COMPOSITION_MIXED};

class FightValueScopeTest : public ::testing::Test
{
protected:
    // Forms of random category, size, strength, rank, living count and weapons; some routed or
    // dead.
    std::vector<CForm*> RandomForms(int nCount)
    {
        std::vector<CForm*> aForms;
        for (int i = 0; i < nCount; ++i)
        {
            SAIFormSpec spec;
            spec.nCategory = CATEGORIES[Pick(0, 4)];
            spec.nSoldiers = Pick(1, 20);
            spec.nStrength = Pick(1, 60);
            CForm* pForm = m_battle.AddForm(m_pPlayer, VECTOR(100.0f + 50.0f * static_cast<float>(i), 900.0f, 0.0f),
                                            spec);
            Vary(*pForm);
            aForms.push_back(pForm);
        }
        return aForms;
    }

    void Vary(CForm& form)
    {
        if (Pick(0, 2) == 0)
            CAIBattle::GiveBows(&form, Pick(1, 90));
        else if (Pick(0, 3) == 0)
            GiveLinear(form, Pick(1, 90));
        for (int i = 0; i < form.GetUnitCount(); ++i)
        {
            CEgysegtulajdonsag& p = form.GetUnit(i)->m_Properties;
            p.m_nRank = static_cast<UINT>(Pick(0, 12));
            p.m_fRankFactor4 = 1.0f + 0.1f * static_cast<float>(Pick(0, 9));
            p.m_fRankFactor10 = 1.3f + 0.07f * static_cast<float>(Pick(0, 9));
        }
        form.m_nLivingUnits = Pick(1, form.GetUnitCount());
        if (Pick(0, 9) == 0)
            form.m_nState = CForm::STATE_ROUTED;
        if (Pick(0, 11) == 0)
            form.SetDead(true);
    }

    static void GiveLinear(CForm& form, int nArcheryStrength)
    {
        const SWeaponDesc weapon(4, 1, 4, 0, 1.5f, 300, 0, 0, WEAPON_KIND_LINEAR, 0);
        for (int i = 0; i < form.GetUnitCount(); ++i)
        {
            CUnit* pUnit = form.GetUnit(i);
            pUnit->m_Properties.m_nArcheryStrength = nArcheryStrength;
            pUnit->SetWeapon(0, new SWeaponDesc(weapon));
            pUnit->SetCurrentWeapon(0);
        }
    }

    // A list drawn from the forms, repeats and nulls among them.
    AArray<CForm*> RandomList(const std::vector<CForm*>& aForms)
    {
        AArray<CForm*> aList;
        const int nCount = Pick(0, 12);
        for (int i = 0; i < nCount; ++i)
            aList.Add(Pick(0, 15) == 0 ? nullptr : aForms[static_cast<size_t>(Pick(0, static_cast<int>(aForms.size()) - 1))]);
        return aList;
    }

    static bool HasNull(const AArray<CForm*>& aList)
    {
        return std::find(aList.begin(), aList.end(), nullptr) != aList.end();
    }

    int Pick(int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(m_random); }

    std::mt19937 m_random{20261231};
    CAIBattle m_battle;
    CPlayer* m_pPlayer = m_battle.AddPlayer(true);
};

TEST_F(FightValueScopeTest, KeptValuesSumToThePlainStrengthsBitForBit)
{
    // More forms than the table's first room, so that it grows while values are kept.
    const std::vector<CForm*> aForms = RandomForms(90);
    std::vector<AArray<CForm*>> aLists;
    for (int i = 0; i < 400; ++i)
        aLists.push_back(RandomList(aForms));
    struct SAsk
    {
        size_t nList;
        bool bMelee;
        bool bRanged;
        int nComposition;
    };
    std::vector<SAsk> aAsks;
    for (size_t n = 0; n < aLists.size(); ++n)
        for (const bool bMelee : {false, true})
            for (const bool bRanged : {false, true})
                for (const int nComposition : COMPOSITIONS)
                    if (nComposition == FORMS_COMPOSITION_MIXED || !HasNull(aLists[n]))
                        aAsks.push_back({n, bMelee, bRanged, nComposition});
    std::vector<std::uint32_t> aPlain;
    for (const SAsk& ask : aAsks)
        aPlain.push_back(Bits(GetFormsStrength(aLists[ask.nList], ask.bMelee, ask.bRanged, ask.nComposition)));
    // Asked twice in a shuffled order, so that most answers come from kept values.
    std::vector<size_t> aOrder(aAsks.size() * 2);
    for (size_t i = 0; i < aOrder.size(); ++i)
        aOrder[i] = i % aAsks.size();
    std::shuffle(aOrder.begin(), aOrder.end(), m_random);
    const CFightValueScope scope;
    for (const size_t i : aOrder)
    {
        const SAsk& ask = aAsks[i];
        ASSERT_EQ(Bits(GetFormsStrength(aLists[ask.nList], ask.bMelee, ask.bRanged, ask.nComposition)), aPlain[i])
            << "ask " << i;
    }
}

TEST_F(FightValueScopeTest, AKeptValueStaysUntilForgottenOrTheScopeCloses)
{
    const std::vector<CForm*> aForms = RandomForms(3);
    CForm* pForm = aForms[0];
    pForm->m_nState = CForm::STATE_STANDING;
    pForm->SetDead(false);
    CAIBattle::GiveBows(pForm, 10);
    const float fBefore = GetFormFightValue(pForm, true, true);
    {
        const CFightValueScope scope;
        EXPECT_EQ(GetFormFightValue(pForm, true, true), fBefore);
        CAIBattle::GiveBows(pForm, 80);
        const float fAfter = pForm->GetStrength() + pForm->GetArcheryStrength() + pForm->GetBowStrength();
        ASSERT_NE(fAfter, fBefore);
        {
            // An inner scope keeps the outer one's values.
            const CFightValueScope inner;
            EXPECT_EQ(GetFormFightValue(pForm, true, true), fBefore);
        }
        EXPECT_EQ(GetFormFightValue(pForm, true, true), fBefore);
        CFightValueScope::Forget();
        EXPECT_EQ(GetFormFightValue(pForm, true, true), fAfter);
        // Routing is read at once, kept or not.
        pForm->m_nState = CForm::STATE_ROUTED;
        EXPECT_EQ(GetFormFightValue(pForm, true, true), 0.0f);
        pForm->m_nState = CForm::STATE_STANDING;
        CAIBattle::GiveBows(pForm, 10);
    }
    EXPECT_EQ(GetFormFightValue(pForm, true, true), fBefore);
    // Forgetting without a scope changes nothing.
    CFightValueScope::Forget();
    EXPECT_EQ(GetFormFightValue(pForm, true, true), fBefore);
}

TEST_F(FightValueScopeTest, TheStrengthSortIsStableOverRandomLists)
{
    const std::vector<CForm*> aForms = RandomForms(40);
    for (int nCase = 0; nCase < 300; ++nCase)
    {
        // Few distinct strengths, so that ties are common; now and then a list longer than the
        // insertion sort takes.
        AArray<CSeregTest> aList;
        const int nArmies = Pick(0, 9) == 0 ? Pick(33, 60) : Pick(0, 12);
        for (int i = 0; i < nArmies; ++i)
        {
            CSeregTest army;
            const int nMembers = Pick(0, 2);
            for (int m = 0; m < nMembers; ++m)
                army.AddForm(aForms[static_cast<size_t>(Pick(0, 5))]);
            aList.Add(army);
        }
        for (const int nKind : {CSeregTest::SORT_MELEE, CSeregTest::SORT_MISSILE, CSeregTest::SORT_ALL})
        {
            const bool bMelee = nKind != CSeregTest::SORT_MISSILE;
            const bool bRanged = nKind != CSeregTest::SORT_MELEE;
            std::vector<std::pair<float, int>> aExpected;
            for (int i = 0; i < aList.GetCount(); ++i)
                aExpected.emplace_back(aList[i].GetStrength(bMelee, bRanged, FORMS_COMPOSITION_MIXED), i);
            std::stable_sort(aExpected.begin(), aExpected.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            AArray<CSeregTest> aSorted = aList;
            CSeregTest::SortList(aSorted, nKind);
            ASSERT_EQ(aSorted.GetCount(), aList.GetCount());
            for (int i = 0; i < aSorted.GetCount(); ++i)
                ASSERT_EQ(aSorted[i].GetForms(), aList[aExpected[static_cast<size_t>(i)].second].GetForms())
                    << "case " << nCase << " kind " << nKind << " entry " << i;
        }
    }
}
} // namespace
