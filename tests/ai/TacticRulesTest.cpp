// The tactic's rules on their own: the mode switch from the ratios and expected shares, the
// importance ranking of the victory locations, the plan texts, DivideForms, and how many armies
// each tactic's deployment aims at.

#include "system/ai/battleai/tactics/BATAltalanos.h"
#include "system/ai/battleai/tactics/BATMegoszto.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Tactic = CBattleAITacticBase;
constexpr int OFF = Tactic::MODE_OFFENSIVE;
constexpr int DEF = Tactic::MODE_DEFENSIVE;
constexpr int DOOM = Tactic::MODE_DOOMED;
constexpr float T = 0.6f; // the default required share

// The three numbers are weights, not fractions. The filled rows below add up to 100, so a row
// reads as percentages: Shares(61, 39, 0) means the AI is expected to hold 61 / 100 = 0.61 of the
// points.
Tactic::SVLShares Shares(float fOwn, float fNeutral, float fEnemy)
{
    Tactic::SVLShares shares;
    shares.fOwn = fOwn;
    shares.fNeutral = fNeutral;
    shares.fEnemy = fEnemy;
    return shares;
}

// NextMode gets all it needs as arguments, including the current mode, so this table runs without
// a battle. The current mode matters because the two directions use different thresholds: 61
// points at a VP ratio of 1.2 turn an offensive tactic defensive, while a defensive one turns back
// only when it holds nothing, or when its share plus 0.1 is still below T and the VP ratio is
// under 1. The gap between the two stops the mode from flipping to and fro on small changes.
TEST(TacticRules, TheModeFollowsTheRatiosAndTheExpectedShareOfThePoints)
{
    const struct
    {
        int nMode;
        float fStrength;
        float fVP;
        Tactic::SVLShares shares;
        int nExpected;
    } cases[] = {
        {OFF, 1.0f, 1.2f, Shares(61, 39, 0), DEF}, // VP ratio above 1.1: a share above T
        {OFF, 1.0f, 1.2f, Shares(60, 40, 0), OFF}, // exactly T is not above it
        {OFF, 1.0f, 1.0f, Shares(61, 39, 0), OFF}, // VP ratio 1.0 needs more than T + 0.1
        {OFF, 1.0f, 1.0f, Shares(71, 0, 29), DEF},
        {OFF, 1.0f, 0.9f, Shares(90, 0, 10), OFF},  // 0.9 is not above 0.9
        {OFF, 1.0f, 1.2f, Shares(0, 0, 0), OFF},    // no points: no share test passes
        {DEF, 1.0f, 1.2f, Shares(0, 50, 50), OFF},  // every location lost
        {DEF, 1.0f, 0.95f, Shares(49, 51, 0), OFF}, // 0.49 + 0.1 below T with a VP ratio under 1
        {DEF, 1.0f, 1.0f, Shares(49, 51, 0), DEF},  // a VP ratio of 1 keeps the defence
        {DEF, 1.0f, 0.95f, Shares(50, 50, 0), DEF}, // 0.5 + 0.1 is not below T
        {DEF, 1.0f, 1.2f, Shares(0, 0, 0), OFF},    // nothing held at all
        {OFF, 0.4f, 0.3f, Shares(80, 20, 0), DOOM}, // both ratios below 0.5
        {DEF, 0.4f, 0.3f, Shares(80, 20, 0), DOOM},
        {OFF, 0.4f, 0.5f, Shares(0, 50, 50), OFF},   // one ratio at 0.5 is not doomed
        {DOOM, 5.0f, 5.0f, Shares(100, 0, 0), DOOM}, // doomed for good
    };
    // The rows have no names, so the inputs are streamed into the failure message to identify the
    // row.
    for (const auto& c : cases)
        EXPECT_EQ(Tactic::NextMode(c.nMode, c.fStrength, c.fVP, c.shares, T), c.nExpected)
            << c.nMode << " " << c.fStrength << " " << c.fVP << " " << c.shares.fOwn << "/"
            << c.shares.fNeutral << "/" << c.shares.fEnemy;
}

// The rows below put a location's own index into its near list as well as its neighbours'.
// Entry(0, 10, {0, 1}) is location 0 with location 1 close by, and choosing it takes both out of
// the later passes.
Tactic::SVLRankEntry Entry(int nVL, int nWeight, std::vector<int> near)
{
    Tactic::SVLRankEntry entry;
    entry.nVL = nVL;
    entry.nWeight = nWeight;
    for (int n : near)
        entry.aNear.Add(n);
    return entry;
}

// Runs the ranking on one plan per entry and returns the importances by location index.
// RankVLImportance writes into the plans it is given, so start can preset what an earlier ranking
// left there; locations beyond the end of start keep the default importance of a new SVLPlan. The
// rows number their entries from 0 in list order, which keeps entry, plan and result aligned.
std::vector<UINT> Rank(std::vector<Tactic::SVLRankEntry> entries, std::vector<UINT> start = {})
{
    AArray<Tactic::SVLRankEntry> aEntries;
    for (const auto& entry : entries)
        aEntries.Add(entry);
    AArray<SVLPlan> aPlans;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SVLPlan plan;
        if (i < start.size())
            plan.nImportance = start[i];
        aPlans.Add(plan);
    }
    Tactic::RankVLImportance(aEntries, aPlans);
    std::vector<UINT> importance;
    for (const SVLPlan& plan : aPlans)
        importance.push_back(plan.nImportance);
    return importance;
}

constexpr UINT CRU = VL_IMPORTANCE_CRU;
constexpr UINT VIT = VL_IMPORTANCE_VIT;
constexpr UINT IMP = VL_IMPORTANCE_IMP;
constexpr UINT NEG = VL_IMPORTANCE_NEG;

// The two rows starting with 20 and 10 show what the fall is measured from. With 7 and 6 behind
// them, 10 - 7 = 3 makes the third important, and the fourth is still compared with 10, so it is
// important too although it is only 1 below its predecessor. With 8 and 6, 10 - 8 = 2 is vital and
// 8 becomes the new reference, so 8 - 6 = 2 is vital as well.
TEST(TacticRules, LocationsAreRankedByWeightPassByPassAndTheirNeighboursDropOut)
{
    const struct
    {
        const char* pszCase;
        std::vector<Tactic::SVLRankEntry> entries;
        std::vector<UINT> expected;
    } cases[] = {
        {"one location is vital", {Entry(0, 0, {0})}, {VIT}},
        {"a clear first is crucial, the next one vital", {Entry(0, 3, {0}), Entry(1, 10, {1})}, {VIT, CRU}},
        {"a first less than 2 ahead is only vital", {Entry(0, 9, {0}), Entry(1, 10, {1})}, {VIT, VIT}},
        {"two locations near each other: the second stays negligible",
         {Entry(0, 10, {0, 1}), Entry(1, 4, {0, 1})},
         {CRU, NEG}},
        {"a fall of more than 2 below the last vital is important, and the last vital stays",
         {Entry(0, 20, {0}), Entry(1, 10, {1}), Entry(2, 7, {2}), Entry(3, 6, {3})},
         {CRU, VIT, IMP, IMP}},
        {"a fall of 2 or less is vital again and becomes the last",
         {Entry(0, 20, {0}), Entry(1, 10, {1}), Entry(2, 8, {2}), Entry(3, 6, {3})},
         {CRU, VIT, VIT, VIT}},
        {"equal weights keep the location order",
         {Entry(0, 5, {0}), Entry(1, 5, {1}), Entry(2, 5, {2})},
         {VIT, VIT, VIT}},
        {"the fifth pass is important, later ones are never chosen",
         {Entry(0, 9, {0}), Entry(1, 9, {1}), Entry(2, 9, {2}), Entry(3, 9, {3}), Entry(4, 9, {4}),
          Entry(5, 9, {5})},
         {VIT, VIT, VIT, VIT, IMP, NEG}},
    };
    // In the row of six equal weights the important location is index 4 and the negligible one
    // index 5. That result is possible only if ties are taken in location order; the row of three
    // equal weights would look the same in another order.
    for (const auto& c : cases)
        EXPECT_EQ(Rank(c.entries), c.expected) << c.pszCase;
    // A location never chosen keeps what an earlier ranking gave it.
    EXPECT_EQ(Rank({Entry(0, 10, {0, 1}), Entry(1, 4, {0, 1})}, {NEG, IMP}), (std::vector<UINT>{CRU, IMP}));
}

// The loops pass plain numbers instead of the enumerators, so the order of the names also fixes
// the numeric values of the kinds and importances. The last index of each loop lies one past the
// known values, and 0xFFFFFFFF is the largest UINT: neither may reach beyond a name table.
TEST(TacticRules, PlanTextsNameEveryKindAndImportanceAndNothingElse)
{
    const char* const kinds[] = {"noplan", "attack", "wait", "guard", "support", "reinforce", ""};
    for (UINT i = 0; i < 7; ++i)
        EXPECT_EQ(VLPlanKindText(i), CString(kinds[i])) << i;
    const char* const importances[] = {"CRU", "VIT", "IMP", "NEG", ""};
    for (UINT i = 0; i < 5; ++i)
        EXPECT_EQ(VLImportanceText(i), CString(importances[i])) << i;
    EXPECT_EQ(VLPlanKindText(0xFFFFFFFFu), CString());
}

// The general count comes from fixed steps, and a step needs both its form and its location
// condition. The dividing count is forms / 4 in whole numbers, raised to 3 and only then cut to
// the number of locations. The order shows at 40 forms and 2 locations: 40 / 4 = 10 is cut to 2,
// and the minimum of 3 does not lift it again.
TEST(TacticRules, TheDeploymentsAimAtTheirArmyCounts)
{
    const struct
    {
        int nForms;
        int nLocations;
        int nGeneral;
        int nDividing;
    } cases[] = {
        {5, 4, 2, 3},                               // the general tactic's 2; the dividing one's minimum of 3
        {13, 6, 4, 3},                              // more than 12 forms and 5 locations
        {13, 5, 3, 3},                              // more than 6 forms and 3 locations
        {12, 6, 3, 3},                              // 12 forms are not more than 12
        {7, 4, 3, 3},  {7, 3, 2, 3},  {8, 5, 3, 3}, // 8 / 4 = 2, raised to 3
        {20, 4, 3, 4},                              // 20 / 4 = 5, cut to the 4 locations
        {20, 9, 4, 5}, {40, 2, 2, 2},               // two locations: two armies at most
        {0, 3, 2, 3},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CBATAltalanos::TargetSeregCount(c.nForms, c.nLocations), c.nGeneral)
            << c.nForms << " forms, " << c.nLocations << " locations";
        EXPECT_EQ(CBATMegoszto::GroupLimit(c.nForms, c.nLocations), c.nDividing)
            << c.nForms << " forms, " << c.nLocations << " locations";
    }
}

// Forms of the test battle with the fighting values and kinds a case asks for.
class TacticFormsTest : public ::testing::Test
{
protected:
    // Places the new form 60 to the right of the previous one by using the computer player's
    // current form count. Forms of earlier table rows stay in the battle, so a fixed start would
    // put new forms on top of old ones.
    CForm* Form(int nStrength, UINT nKind = 1, float fSpeed = 20.0f)
    {
        SAIFormSpec spec;
        spec.nStrength = nStrength;
        spec.nUnitClass = nKind;
        spec.fSpeed = fSpeed;
        const float x = 300.0f + 60.0f * static_cast<float>(m_pComputer->GetFormCount());
        return m_battle.AddForm(m_pComputer, VECTOR(x, 300.0f, 0.0f), spec);
    }
    // The group of every form as its index in the player's list.
    static std::vector<std::vector<int>> Indices(const AArray<Tactic::SFormGroup>& aGroups)
    {
        // Both the order of the groups and the order of the forms inside them are kept, so a
        // comparison with the expected lists checks the sequence of distribution too.
        std::vector<std::vector<int>> groups;
        for (const Tactic::SFormGroup& group : aGroups)
        {
            groups.emplace_back();
            for (const CForm* pForm : group.aForms)
                groups.back().push_back(pForm->GetIndex());
        }
        return groups;
    }

    // m_battle has to stay the first member: members are initialised in declaration order, and the
    // two player pointers are obtained from it.
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
};

// The expected lists follow from handing out one form per group first and then giving the next
// form to the group with the fewest forms, the weaker one on a tie. With strengths 30, 10, 20, 5
// and three groups, the single groups sort to 10, 20, 30 and form 3 joins form 1, giving {1, 3},
// {2}, {0}. The groups come back in the order used for the last placement, not sorted once more.
TEST_F(TacticFormsTest, DivideFormsBalancesCountsThenValuesAndHandsOutKindTwoLast)
{
    const struct
    {
        const char* pszCase;
        std::vector<std::pair<int, UINT>> forms; // strength, kind
        int nLimit;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {"fewer forms than groups: one form each", {{10, 1}, {20, 1}}, 3, {{0}, {1}}},
        {"the fourth joins the weakest of three single groups",
         {{30, 1}, {10, 1}, {20, 1}, {5, 1}},
         3,
         {{1, 3}, {2}, {0}}},
        {"equal counts and values: the stable order decides",
         {{10, 1}, {10, 1}, {10, 1}, {10, 1}},
         2,
         {{1, 3}, {0, 2}}},
        {"kind-2 forms are distributed after all others",
         {{10, 2}, {40, 1}, {20, 1}, {30, 2}},
         2,
         {{1, 3}, {2, 0}}},
        {"a limit of one puts everything into one group", {{10, 1}, {20, 2}, {30, 1}}, 1, {{0, 2, 1}}},
    };
    for (const auto& c : cases)
    {
        AArray<CForm*> aForms;
        // Indices count through the player's whole list, which still holds the forms of earlier
        // rows. The expectations are written as if each row started at 0 and are shifted by nFirst
        // below: the first row's two forms move the second row's {1, 3} up by two.
        const int nFirst = m_pComputer->GetFormCount();
        for (const auto& [nStrength, nKind] : c.forms)
            aForms.Add(Form(nStrength, nKind));
        std::vector<std::vector<int>> expected = c.expected;
        for (auto& group : expected)
            for (int& n : group)
                n += nFirst;
        EXPECT_EQ(Indices(Tactic::DivideForms(aForms, c.nLimit)), expected) << c.pszCase;
    }
}

// An empty input must give no groups at all, not three empty ones, since a caller would otherwise
// get groups without a form.
TEST_F(TacticFormsTest, NoFormGivesNoGroupAndAGroupValueIsTheSumOfItsForms)
{
    EXPECT_EQ(Tactic::DivideForms(AArray<CForm*>(), 3).GetCount(), 0);
    AArray<CForm*> aForms;
    aForms.Add(Form(10));
    aForms.Add(Form(20));
    aForms.Add(Form(30));
    const AArray<Tactic::SFormGroup> aGroups = Tactic::DivideForms(aForms, 2);
    ASSERT_EQ(aGroups.GetCount(), 2);
    float fSum = 0.0f;
    for (const Tactic::SFormGroup& group : aGroups)
    {
        float fForms = 0.0f;
        // The two flags have to match those DivideForms uses for its sums, or the values compared
        // below would differ.
        for (const CForm* pForm : group.aForms)
            fForms += GetFormFightValue(pForm, true, true);
        EXPECT_FLOAT_EQ(group.fValue, fForms);
        fSum += group.fValue;
    }
    // Without this check the sums above would also agree if all the fight values were zero.
    EXPECT_GT(fSum, 0.0f);
}

// The number of groups aimed at is TargetSeregCount for the row's total forms and locations. In
// the second row 13 forms on 6 locations aim at 4: the slow list counts as one group, so the fast
// list may be cut into 3. In the third row 7 forms on 4 locations aim at 3, but the single fast
// form cannot be cut, and the result stays at 1 + 1.
TEST_F(TacticFormsTest, TheGeneralDeploymentSplitsFastFromSlowAndDividesUpToItsCount)
{
    constexpr UINT SHOOTER = 2;
    const struct
    {
        const char* pszCase;
        // The three speeds lie on different sides of the two limits: 40 is above 25, 23 is above
        // only the lowered limit of 22, and 10 is below both. Strength is 10 throughout, so only
        // speed and kind decide the split.
        int nFast;     // forms at 40 (above the limit of 25)
        int nSlowish;  // forms at 23 (fast only when the limit drops by 3)
        int nSlow;     // forms at 10
        int nShooters; // fast shooters: always slow
        int nLocations;
        int nFastGroups;
        int nSlowGroups;
    } cases[] = {
        {"two fast, three slow, N = 2: one of each", 2, 0, 3, 0, 4, 1, 1},
        {"fast groups are divided first", 4, 0, 9, 0, 6, 3, 1},
        {"one fast form cannot be divided, so the slow list stays whole", 1, 0, 6, 0, 4, 1, 1},
        {"no fast form: the split is retried 3 below the limit", 0, 2, 3, 0, 4, 1, 1},
        {"no fast form at all: the slow forms are divided, 5 forms stop at 2 groups", 0, 0, 5, 0, 4, 0, 2},
        {"fast shooters count as slow; 8 forms stop at 3 groups", 0, 0, 4, 4, 6, 0, 3},
        {"13 slow forms on 6 locations reach 4 groups", 0, 0, 13, 0, 6, 0, 4},
    };
    for (const auto& c : cases)
    {
        AArray<CForm*> aForms;
        for (int i = 0; i < c.nFast; ++i)
            aForms.Add(Form(10, 1, 40.0f));
        for (int i = 0; i < c.nSlowish; ++i)
            aForms.Add(Form(10, 1, 23.0f));
        for (int i = 0; i < c.nSlow; ++i)
            aForms.Add(Form(10, 1, 10.0f));
        for (int i = 0; i < c.nShooters; ++i)
            aForms.Add(Form(10, SHOOTER, 40.0f));
        Tactic::SFormGroup fast;
        Tactic::SFormGroup slow;
        // The split comes first because PlanDeployGroups works on its two results. The total form
        // count is passed separately, as the target depends on all the forms and not on either
        // list alone.
        CBATAltalanos::SplitFastForms(aForms, fast, slow);
        AArray<Tactic::SFormGroup> aFast;
        AArray<Tactic::SFormGroup> aSlow;
        CBATAltalanos::PlanDeployGroups(fast, slow, aForms.GetCount(), c.nLocations, aFast, aSlow);
        EXPECT_EQ(aFast.GetCount(), c.nFastGroups) << c.pszCase;
        EXPECT_EQ(aSlow.GetCount(), c.nSlowGroups) << c.pszCase;
        int nForms = 0;
        for (const auto* pGroups : {&aFast, &aSlow})
            for (const Tactic::SFormGroup& group : *pGroups)
                nForms += group.aForms.GetCount();
        // Correct group counts alone would not reveal a form lost or put into two groups with the
        // counts unchanged, so the forms are totalled over both lists.
        EXPECT_EQ(nForms, aForms.GetCount()) << c.pszCase << ": every form in one group";
    }
}
} // namespace
