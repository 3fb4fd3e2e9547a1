// The fight values kept for one AI step: inside a scope every strength sum is the one the plain
// reading gives, to the bit, over random forms and lists; a kept value stays until the scope
// forgets it or closes; a value kept from an earlier scope is read again after any change of what
// the sums read, unless the next computer player's step in the same stretch of the core's pass
// reads on; and the armies' strength sort keeps its stable order over random lists.

#include "system/ai/battleai/BattleAIFightHelper.h"

#include "system/ai/battleai/SeregTest.h"
#include "system/core/SimulationOrderScope.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/WeaponDesc.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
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

    // A hero of rank 5 leading soldiers of rank 11, all of them archers.
    CForm* HeroForm(int nSoldiers)
    {
        CForm* pForm = m_pPlayer->CreateForm();
        pForm->SetHasHero(true);
        pForm->m_bOwnsHero = true;
        pForm->AddUnit(new CHero());
        for (int i = 0; i < nSoldiers; ++i)
            pForm->AddUnit(new CUnit());
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
        {
            CEgysegtulajdonsag& p = pForm->GetUnit(i)->m_Properties;
            p.m_nStrength = i == 0 ? 70 : 9;
            p.m_nRank = i == 0 ? 5 : 11;
            p.m_fRankFactor4 = 1.25f;
            p.m_fRankFactor10 = 1.5f;
        }
        CAIBattle::GiveBows(pForm, 30);
        pForm->GetHero()->m_Properties.m_nArcheryStrength = 45;
        pForm->m_nLivingUnits = pForm->GetUnitCount();
        return pForm;
    }

    // The two parts as the form's own sums give them, with no scope open, and as a step reads
    // them.
    static std::pair<std::uint32_t, std::uint32_t> PlainParts(const CForm& form)
    {
        return {Bits(form.GetStrength() + form.GetArcheryStrength()), Bits(form.GetBowStrength())};
    }
    static std::pair<std::uint32_t, std::uint32_t> ReadParts(const CForm* pForm)
    {
        return {Bits(GetFormFightValue(pForm, true, false)), Bits(GetFormFightValue(pForm, false, true))};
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

// Between two AI steps any field the sums read may change: each change, made after a step kept
// the form's value, gives the next step the value worked out afresh, for a form with a hero and
// archers, one with a line weapon and one of swordsmen.
TEST_F(FightValueScopeTest, AValueKeptFromAnEarlierStepFollowsEveryChangeOfWhatTheSumsRead)
{
    const float fDivider = gpConstArray->GetFloat(FORM_STRENGTH_ARCHERY_DIVIDER);
    const auto hero = [](CForm& form) -> CUnit& { return *form.GetHero(); };
    const auto rep = [](CForm& form) -> CUnit& { return *form.GetRepresentativeUnit(); };
    const struct
    {
        const char* pszChange;
        std::function<void(CForm&)> change;
    } changes[] = {
        {"a soldier falls", [](CForm& form) { --form.m_nLivingUnits; }},
        {"the hero alone is left", [](CForm& form) { form.m_nLivingUnits = 1; }},
        {"the hero falls", [&](CForm& form) { hero(form).SetDeadFlag(); }},
        {"the form loses its hero", [](CForm& form) { form.SetHasHero(false); }},
        {"the hero's rank", [&](CForm& form) { hero(form).m_Properties.m_nRank = 10; }},
        {"the hero's rank factor", [&](CForm& form) { hero(form).m_Properties.m_fRankFactor4 = 1.375f; }},
        {"the hero's strength", [&](CForm& form) { hero(form).m_Properties.m_nStrength = 71; }},
        {"the hero's archery", [&](CForm& form) { hero(form).m_Properties.m_nArcheryStrength = 46; }},
        {"the soldiers' rank", [&](CForm& form) { rep(form).m_Properties.m_nRank = 3; }},
        {"the soldiers' rank factor", [&](CForm& form) { rep(form).m_Properties.m_fRankFactor10 = 1.625f; }},
        {"the soldiers' strength", [&](CForm& form) { rep(form).m_Properties.m_nStrength += 1; }},
        {"the soldiers' archery", [&](CForm& form) { rep(form).m_Properties.m_nArcheryStrength += 3; }},
        {"the soldiers change weapons",
         [&](CForm& form)
         {
             CUnit& unit = rep(form);
             const SWeaponDesc* pWeapon = unit.GetCurrentWeapon();
             const int nKind = pWeapon ? WeaponKind(*pWeapon) : WEAPON_KIND_MELEE;
             const int nOther = nKind == WEAPON_KIND_BOW ? WEAPON_KIND_LINEAR : WEAPON_KIND_BOW;
             unit.SetWeapon(1, new SWeaponDesc(4, 1, 4, 0, 1.5f, 600, 0, 0, nOther, 0));
             unit.SetCurrentWeapon(1);
         }},
        {"the archery divider", [](CForm&) { gpConstArray->SetByName("FORM_STRENGTH_ARCHERY_DIVIDER", 3.0f); }},
    };
    for (const auto& c : changes)
    {
        bool bMoved = false;
        for (const int nForm : {0, 1, 2})
        {
            const std::string sCase = std::string(c.pszChange) + " of form " + std::to_string(nForm);
            CForm* pForm = nullptr;
            if (nForm == 0)
                pForm = HeroForm(6);
            else
            {
                SAIFormSpec spec;
                spec.nSoldiers = 8;
                spec.nStrength = 13;
                pForm = m_battle.AddForm(m_pPlayer, VECTOR(500.0f, 500.0f, 0.0f), spec);
                if (nForm == 1)
                    GiveLinear(*pForm, 25);
            }
            if (!pForm->GetHero() && std::string(c.pszChange).find("hero") != std::string::npos)
                continue;
            const auto before = PlainParts(*pForm);
            {
                const CFightValueScope step;
                ASSERT_EQ(ReadParts(pForm), before) << sCase;
            }
            c.change(*pForm);
            const auto after = PlainParts(*pForm);
            bMoved |= after != before;
            {
                const CFightValueScope step;
                EXPECT_EQ(ReadParts(pForm), after) << sCase;
            }
            gpConstArray->SetByName("FORM_STRENGTH_ARCHERY_DIVIDER", fDivider);
        }
        EXPECT_TRUE(bMoved) << c.pszChange << " should move some form's value";
    }
}

// The computer players step one after the other in one stretch of the core's pass, and the
// later steps read on what the first kept. Every other way from one step to the next (the pass
// ending and the next one beginning, a scope opening or closing inside the pass, no pass at all,
// the first step forgetting what it carried out at once) gives the second step the value worked
// out afresh after a change of the soldiers' strength.
TEST_F(FightValueScopeTest, AStepInTheSameStretchOfThePassReadsOnAndEveryOtherSeesTheChange)
{
    using Pass = std::optional<CSimulationOrderScope>;
    const struct
    {
        const char* pszBetween;
        bool bOpenPass;
        bool bForget;
        std::function<void(Pass&)> between;
        bool bKept;
    } cases[] = {
        {"nothing", true, false, [](Pass&) {}, true},
        {"the pass ends and the next begins", true, false,
         [](Pass& pass)
         {
             pass.reset();
             pass.emplace();
         },
         false},
        {"the pass ends", true, false, [](Pass& pass) { pass.reset(); }, false},
        {"the next pass begins", false, false, [](Pass& pass) { pass.emplace(); }, false},
        {"a scope opens and closes in the pass", true, false,
         [](Pass&) { const CSimulationOrderScope inner; }, false},
        {"no pass at all", false, false, [](Pass&) {}, false},
        {"the first step forgets", true, true, [](Pass&) {}, false},
    };
    for (const auto& c : cases)
    {
        CForm* pForm = HeroForm(6);
        const auto before = PlainParts(*pForm);
        Pass pass;
        if (c.bOpenPass)
            pass.emplace();
        {
            const CFightValueScope first;
            ASSERT_EQ(ReadParts(pForm), before) << c.pszBetween;
            pForm->GetRepresentativeUnit()->m_Properties.m_nStrength += 1;
            if (c.bForget)
                CFightValueScope::Forget();
        }
        c.between(pass);
        const auto after = PlainParts(*pForm);
        ASSERT_NE(after, before) << c.pszBetween;
        const CFightValueScope second;
        EXPECT_EQ(ReadParts(pForm), c.bKept ? before : after) << c.pszBetween;
    }
}

// Steps over a field whose forms change now and then, fall, rout and rise again, and whose lists
// the steps read in turn: every sum in every step is the plain reading's to the bit.
TEST_F(FightValueScopeTest, StepsOverChangingFormsSumToThePlainStrengthsBitForBit)
{
    // More forms than the table's first room, so that it is made again while older steps'
    // values lie in it.
    const std::vector<CForm*> aForms = RandomForms(90);
    for (int nStep = 0; nStep < 40; ++nStep)
    {
        for (CForm* pForm : aForms)
            if (Pick(0, 7) == 0)
            {
                pForm->m_nState = CForm::STATE_STANDING;
                pForm->SetDead(false);
                Vary(*pForm);
            }
        std::vector<AArray<CForm*>> aLists;
        std::vector<std::uint32_t> aPlain;
        for (int i = 0; i < 30; ++i)
        {
            aLists.push_back(RandomList(aForms));
            aPlain.push_back(Bits(GetFormsStrength(aLists.back(), true, true, FORMS_COMPOSITION_MIXED)));
        }
        const CFightValueScope step;
        for (size_t i = 0; i < aLists.size(); ++i)
            ASSERT_EQ(Bits(GetFormsStrength(aLists[i], true, true, FORMS_COMPOSITION_MIXED)), aPlain[i])
                << "step " << nStep << " list " << i;
    }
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
