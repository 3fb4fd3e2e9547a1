// The pattern set and the pattern base: the chain a tactic builds and its lookups, the base's
// army making with its log lines, and the conversions, which never reuse an army and leave no
// supporter link pointing at a deleted one.

#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatterns.h"

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace
{
// The tests make armies from fixture forms and call the shared pattern methods directly, without
// running a battle. Forms go into a created army, the tactic lists that army, and a conversion or
// split moves its forms on to a new one. An army given up this way is only marked: it stays
// listed, and its pointer stays readable, until DeleteDeadSeregs runs. Results are read back from
// the army list, the location plans, the supporter links and the battle's log.
class PatternSetTest : public CTacticFixture
{
protected:
    // The army-making methods are reached through whichever pattern comes first. The set must
    // still be filled, because GetFirstPattern gives null after DeleteAll and the dereference here
    // would then be invalid.
    CBATPatternBase& Base() { return *Tactic().GetPatterns().GetFirstPattern(); }
    // Everything but speed and unit class keeps the defaults of the spec. Class 1 counts at full
    // speed in the fastest-form test, class 2 at half.
    SAIFormSpec Speed(float fSpeed, UINT nUnitClass = 1)
    {
        SAIFormSpec spec;
        spec.fSpeed = fSpeed;
        spec.nUnitClass = nUnitClass;
        return spec;
    }
};

TEST_F(PatternSetTest, TheTacticBuildsTheNinePatternsInTheirOrderAndTheLookupsFindEach)
{
    CBATPatternSet& set = Tactic().GetPatterns();
    ASSERT_EQ(set.GetCount(), 9);
    // Listed in chain order, so one index compares lookup, type and position at once. A pattern
    // added or moved needs the same change here, in the type list below and in the count.
    const std::vector<CBATPatternBase*> lookups = {
        set.GetRetreatPattern(),   set.GetSupportPattern(),      set.GetCombinePattern(),
        set.GetLeaveVLPattern(),   set.GetIdlePattern(),         set.GetWaitPattern(),
        set.GetSetTargetPattern(), set.GetDivide4FightPattern(), set.GetGuardVLPattern(),
    };
    const std::vector<const std::type_info*> order = {
        &typeid(CBATPatternRetreat),   &typeid(CBATPatternSupport),      &typeid(CBATPatternCombine),
        &typeid(CBATPatternLeaveVL),   &typeid(CBATPatternIdle),         &typeid(CBATPatternWait),
        &typeid(CBATPatternSetTarget), &typeid(CBATPatternDivide4Fight), &typeid(CBATPatternGuardVL),
    };
    for (int i = 0; i < 9; ++i)
    {
        // The dereference makes typeid report the dynamic type of the pattern; applied to the
        // pointer it would only give the base pointer's type.
        EXPECT_EQ(typeid(*set.GetAt(i)), *order[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(lookups[static_cast<size_t>(i)], set.GetAt(i)) << i;
    }
    EXPECT_EQ(set.GetFirstPattern(), set.GetAt(0));
    // Clearing comes last because the comparisons need the filled set. Afterwards a lookup must
    // answer null and not hand out an old pointer.
    set.DeleteAll();
    EXPECT_EQ(set.GetFirstPattern(), nullptr);
    EXPECT_EQ(set.GetGuardVLPattern(), nullptr);
}

TEST_F(PatternSetTest, ATacticWithoutLocationsHasNoPlansAndNoArmies)
{
    EXPECT_EQ(Tactic().GetVLPlans().GetCount(), 0);
    EXPECT_EQ(Tactic().GetVLPlanText(), CString(" NA"));
    EXPECT_EQ(Tactic().GetSeregText(-1), CString("NNN"));
    EXPECT_EQ(Tactic().GetLargestSereg(), nullptr);
    // 44 is the identifier the first army made in this fixture gets, so before any army exists the
    // search must miss and give -1, not index 0.
    EXPECT_EQ(Tactic().FindSeregById(44), -1);
    // Both updates run on an empty plan list and must leave the text as it was.
    Tactic().UpdateVLImportance();
    Tactic().UpdateVLPlans();
    EXPECT_EQ(Tactic().GetVLPlanText(), CString(" NA"));
}

TEST_F(PatternSetTest, AMarchingArmyWithoutRequestsOrNeedIsTakenByNoPatternOfTheChain)
{
    CBATPatternSet& set = Tactic().GetPatterns();
    CVLTamadoSereg* pSereg = Base().CreateVLTamadoSereg(Forms(2));
    pSereg->SetTargetPos(3000.0f, 3000.0f);
    // The refusals below only mean something for an army on the march, so the test stops here if
    // the target did not end its idleness.
    ASSERT_FALSE(pSereg->IsIdle());
    // Seven of the nine patterns; the ones for setting targets and for guarding are left out. The
    // order differs from the set's, which doesn't matter because each pattern is asked on its own.
    CBATPatternBase* const chain[] = {set.GetRetreatPattern(), set.GetSupportPattern(),
                                      set.GetDivide4FightPattern(), set.GetIdlePattern(),
                                      set.GetLeaveVLPattern(), set.GetWaitPattern(), set.GetCombinePattern()};
    for (CBATPatternBase* pPattern : chain)
    {
        ASSERT_NE(pPattern, nullptr);
        EXPECT_FALSE(pPattern->IsApplicable(pSereg)) << typeid(*pPattern).name();
        // Handle is called although IsApplicable has just refused, so it has to turn the army down
        // by itself as well.
        EXPECT_FALSE(pPattern->Handle(pSereg)) << typeid(*pPattern).name();
    }
    EXPECT_EQ(pSereg->GetFormCount(), 2);
    EXPECT_FALSE(pSereg->IsMarkedForDeletion());
}

TEST_F(PatternSetTest, MadeArmiesTakeTheNextIdentifierAreLoggedAndJoinTheTacticsList)
{
    const AArray<CForm*> aForms = Forms(2);
    // Kept to show that making an army leaves the caller's array unchanged.
    const AArray<CForm*> aCopy = aForms;
    m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
    // A second location lets the guard take index 1, so a plan written to index 0 by mistake would
    // show.
    m_battle.AddVictoryLocation(VECTOR(5000.0f, 3000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    CBattleAITacticBase& tactic = Tactic();

    CVLTamadoSereg* pAttacker = Base().CreateVLTamadoSereg(aForms);
    COrzoSereg* pGuard = Base().CreateOrzoSereg(Forms(1), 1);
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(1));
    // Identifiers start at 44 and rise by one per army, whatever its kind.
    EXPECT_EQ(pAttacker->GetID(), 44);
    EXPECT_EQ(pGuard->GetID(), 45);
    EXPECT_EQ(pStandby->GetID(), 46);
    EXPECT_EQ(pGuard->GetVL(), 1);
    // Making a guard also writes the plan of its location; the neighbouring location keeps its
    // own.
    EXPECT_EQ(tactic.GetVLPlans()[1].nKind, VLPLAN_GUARD);
    EXPECT_EQ(tactic.GetVLPlans()[0].nKind, VLPLAN_NOPLAN);
    ASSERT_EQ(tactic.GetSeregCount(), 3);
    EXPECT_EQ(tactic.GetSereg(0), pAttacker);
    EXPECT_EQ(tactic.GetSereg(2), pStandby);
    EXPECT_EQ(aForms, aCopy);
    // Form numbers run on across the armies: the first two forms are 0 and 1, the guard's is 2 and
    // the standby army's is 3.
    for (const char* psz : {"Sereg 44 VLTamadoSereg created [ 0 1 ]", "Sereg 45 OrzoSereg created [ 2 ]",
                            "Sereg 45 OrzoSereg will guard VL 1", "Sereg 46 KeszenletiSereg created [ 3 ]"})
        EXPECT_TRUE(Logged(psz)) << psz;
}

TEST_F(PatternSetTest, ConvertingKeepsAnArmyOfTheKindAndReplacesAnyOther)
{
    CBattleAITacticBase& tactic = Tactic();
    CVLTamadoSereg* pAttacker = Base().CreateVLTamadoSereg(Forms(1));
    const size_t nLogged = m_battle.Log().size();
    // An army already of the wanted kind comes back as the same object, and the unchanged log size
    // shows that no new army was announced.
    EXPECT_EQ(Base().MakeVLTamadoSereg(pAttacker), pAttacker);
    EXPECT_EQ(m_battle.Log().size(), nLogged);

    const AArray<CForm*> aForms = Forms(2, VECTOR(500.0f, 1500.0f, 0.0f));
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(aForms);
    CVLTamadoSereg* pConverted = Base().MakeVLTamadoSereg(pStandby);
    ASSERT_NE(pConverted, nullptr);
    // The old army is still listed at this point, so it can be read: it is marked, its two forms
    // have moved to the new army, and the identifier is not passed on.
    EXPECT_NE(pConverted->GetID(), pStandby->GetID());
    EXPECT_TRUE(pStandby->IsMarkedForDeletion());
    EXPECT_EQ(pStandby->GetFormCount(), 0);
    EXPECT_EQ(pConverted->GetFormCount(), 2);
    EXPECT_EQ(Base().MakeKeszenletiSereg(pConverted)->GetFormCount(), 2);
    // The attacker, the standby army, its conversion and the conversion back: two of the four are
    // marked and wait for deletion. pStandby and pConverted must not be used once DeleteDeadSeregs
    // has run.
    EXPECT_EQ(tactic.GetSeregCount(), 4);
    tactic.DeleteDeadSeregs();
    ASSERT_EQ(tactic.GetSeregCount(), 2);
    EXPECT_EQ(tactic.GetSereg(0), pAttacker);
    EXPECT_TRUE(dynamic_cast<CKeszenletiSereg*>(tactic.GetSereg(1)));
}

TEST_F(PatternSetTest, SupporterLinksStayTwoSidedThroughAConversionAndTheDeletion)
{
    CBattleAITacticBase& tactic = Tactic();
    CVLTamadoSereg* pSupported = Base().CreateVLTamadoSereg(Forms(1));
    CKeszenletiSereg* pSupporter = Base().CreateKeszenletiSereg(Forms(1, VECTOR(500.0f, 1000.0f, 0.0f)));
    CVLTamadoSereg* pOther = Base().CreateVLTamadoSereg(Forms(1, VECTOR(500.0f, 1500.0f, 0.0f)));
    // The army to be converted is the middle of a chain, supporting one army and supported by
    // another, so links in both directions are tested.
    pSupporter->SetSupportedSereg(pSupported);
    pOther->SetSupportedSereg(pSupporter);

    // The converted supporter waits, still linked both ways, for the end of the step.
    CVLTamadoSereg* pNew = Base().MakeVLTamadoSereg(pSupporter);
    EXPECT_EQ(pSupporter->GetSupportedSereg(), pSupported);
    EXPECT_EQ(pSupported->GetSupporter(0), pSupporter);
    EXPECT_EQ(pOther->GetSupportedSereg(), pSupporter);
    // Deletion is what cuts the links, on both sides: the supported army loses its list entry and
    // the supporter loses its goal.
    tactic.DeleteDeadSeregs();
    EXPECT_EQ(pSupported->GetSupporterCount(), 0);
    EXPECT_EQ(pOther->GetSupportedSereg(), nullptr);
    // The new army inherits the forms but no links. Code that wants the support to go on after a
    // conversion has to link the new army itself.
    EXPECT_EQ(pNew->GetSupportedSereg(), nullptr);
    EXPECT_EQ(pNew->GetSupporterCount(), 0);
    EXPECT_EQ(tactic.GetSeregCount(), 3);
    EXPECT_TRUE(Logged("is deleted"));
}

// The cases place the limit between 25, which is not yet fast, and 26, which is. Of 10, 30 and 26
// the last two leave and one form stays.
TEST_F(PatternSetTest, SplitFastFormsTakesTheFastFormsOnlyWhenSomeButNotAllAre)
{
    const struct
    {
        const char* pszCase;
        std::vector<float> speeds;
        int nSplit; // forms of the new army, 0 for none
    } cases[] = {
        {"all faster than the limit", {30.0f, 40.0f}, 0},
        {"none faster", {10.0f, 25.0f}, 0},
        {"some", {10.0f, 30.0f, 26.0f}, 2},
    };
    for (const auto& c : cases)
    {
        AArray<CForm*> aForms;
        // The form count is read anew for each form, so each added form stands 200 further along,
        // also across the cases.
        for (float fSpeed : c.speeds)
            aForms.Add(Forms(
                1, VECTOR(500.0f + 200.0f * static_cast<float>(m_pComputer->GetFormCount()), 500.0f, 0.0f),
                Speed(fSpeed))[0]);
        CVLTamadoSereg* pArmy = Base().CreateVLTamadoSereg(aForms);
        CVLTamadoSereg* pFast = Base().SplitFastForms(pArmy);
        // With all forms fast the old army would be left empty, and with none fast the new one
        // would be; in both cases the result is null and the army keeps its forms.
        if (c.nSplit == 0)
        {
            EXPECT_EQ(pFast, nullptr) << c.pszCase;
            EXPECT_EQ(pArmy->GetFormCount(), aForms.GetCount()) << c.pszCase;
            continue;
        }
        ASSERT_NE(pFast, nullptr) << c.pszCase;
        EXPECT_EQ(pFast->GetFormCount(), c.nSplit) << c.pszCase;
        // The forms are moved, not shared: 3 less 2 leaves 1.
        EXPECT_EQ(pArmy->GetFormCount(), aForms.GetCount() - c.nSplit) << c.pszCase;
    }
}

// In the shooter case 40 counts as 20 and loses to 25, so index 1 wins. Between two forms of 30
// the earlier one stays the choice.
TEST_F(PatternSetTest, TheFastestFormIsTheFirstOfTheGreatestAndShootersCountHalf)
{
    const struct
    {
        const char* pszCase;
        std::vector<std::pair<float, UINT>> forms; // speed, unit class
        int nFastest;
    } cases[] = {
        {"the greatest", {{20.0f, 1}, {30.0f, 1}, {25.0f, 1}}, 1},
        {"the first of equals", {{30.0f, 1}, {30.0f, 1}}, 0},
        {"a shooter's speed counts half", {{40.0f, 2}, {25.0f, 1}}, 1},
    };
    for (const auto& c : cases)
    {
        AArray<CForm*> aForms;
        for (const auto& [fSpeed, nClass] : c.forms)
            aForms.Add(Forms(
                1, VECTOR(500.0f + 200.0f * static_cast<float>(m_pComputer->GetFormCount()), 800.0f, 0.0f),
                Speed(fSpeed, nClass))[0]);
        CVLTamadoSereg* pArmy = Base().CreateVLTamadoSereg(aForms);
        AArray<CForm*> aOrder;
        // The expected index refers to the order in which the army holds its forms, so that order
        // is read back instead of being taken from aForms.
        pArmy->GetForms(aOrder);
        ASSERT_EQ(aOrder.GetCount(), aForms.GetCount());
        EXPECT_EQ(Base().GetFastestForm(pArmy), aOrder[c.nFastest]) << c.pszCase;
    }
    // An army without forms is valid input and gives null; only a null army throws.
    EXPECT_EQ(Base().GetFastestForm(Base().CreateKeszenletiSereg(AArray<CForm*>())), nullptr);
}

TEST_F(PatternSetTest, DetachingTheFastestFormConvertsAOneFormArmyAndSplitsALargerOne)
{
    CKeszenletiSereg* pSingle = Base().CreateKeszenletiSereg(Forms(1));
    // Taking the only form out would leave an empty army, so the whole army is converted and the
    // old one marked.
    CVLTamadoSereg* pWhole = Base().DetachFastestForm(pSingle);
    ASSERT_NE(pWhole, nullptr);
    EXPECT_TRUE(pSingle->IsMarkedForDeletion());
    EXPECT_EQ(pWhole->GetFormCount(), 1);

    // The fastest form, 35, is put between 20 and 30, so picking simply the first or the last form
    // would fail.
    AArray<CForm*> aForms = Forms(1, VECTOR(500.0f, 2000.0f, 0.0f), Speed(20.0f));
    aForms.Append(Forms(1, VECTOR(700.0f, 2000.0f, 0.0f), Speed(35.0f)), true);
    aForms.Append(Forms(1, VECTOR(900.0f, 2000.0f, 0.0f), Speed(30.0f)), true);
    CVLTamadoSereg* pThree = Base().CreateVLTamadoSereg(aForms);
    CVLTamadoSereg* pDetached = Base().DetachFastestForm(pThree);
    ASSERT_NE(pDetached, nullptr);
    EXPECT_NE(pDetached, pThree);
    EXPECT_EQ(pThree->GetFormCount(), 2);
    // With forms left over the old army lives on; only the one-form case gives it up.
    EXPECT_FALSE(pThree->IsMarkedForDeletion());
    ASSERT_EQ(pDetached->GetFormCount(), 1);
    EXPECT_TRUE(pDetached->ContainsForm(aForms[1]));
    EXPECT_EQ(Base().DetachFastestForm(Base().CreateKeszenletiSereg(AArray<CForm*>())), nullptr);
}

TEST_F(PatternSetTest, AnArmyStandsAtALocationOnlyStrictlyInsideItsRadius)
{
    m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    const float fRadius = m_battle.Core().GetVictoryLocations()[0]->GetRadius();
    // With a radius of zero even the centre would not be strictly inside, and the first case could
    // not hold.
    ASSERT_GT(fRadius, 0.0f);
    const struct
    {
        float fDistance;
        int nExpected;
    } cases[] = {{0.0f, 0}, {fRadius - 1.0f, 0}, {fRadius, -1}, {fRadius + 50.0f, -1}};
    for (const auto& c : cases)
    {
        // The form is moved along x only, so its distance from the centre is fDistance itself.
        CVLTamadoSereg* pArmy =
            Base().CreateVLTamadoSereg(Forms(1, VECTOR(3000.0f + c.fDistance, 3000.0f, 0.0f)));
        // The army's position is brought up to date from its form before the location is asked
        // for.
        pArmy->UpdatePosition();
        EXPECT_EQ(Base().GetVLAtSereg(pArmy), c.nExpected) << c.fDistance;
        // Standing at a location is not the same as belonging to it: GetSeregVL gives -1 for this
        // attacker even at the very centre.
        EXPECT_EQ(Base().GetSeregVL(pArmy), -1);
    }
}

TEST_F(PatternSetTest, NullArgumentsThrowWithTheirLines)
{
    const struct
    {
        const char* pszCase;
        // Each call is stored and run later, so that the exception is raised inside EXPECT_THROW
        // and not while the table is built.
        std::function<void()> call;
    } cases[] = {
        {"GetSeregVL", [&] { Base().GetSeregVL(nullptr); }},
        {"GetVLAtSereg", [&] { Base().GetVLAtSereg(nullptr); }},
        {"GetFastestForm", [&] { Base().GetFastestForm(nullptr); }},
        {"CreateVLTamadoSeregFromForm", [&] { Base().CreateVLTamadoSeregFromForm(nullptr); }},
        {"MakeVLTamadoSereg", [&] { Base().MakeVLTamadoSereg(nullptr); }},
        {"MakeKeszenletiSereg", [&] { Base().MakeKeszenletiSereg(nullptr); }},
        {"SplitFastForms", [&] { Base().SplitFastForms(nullptr); }},
        {"DetachFastestForm", [&] { Base().DetachFastestForm(nullptr); }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(c.call(), SQBException) << c.pszCase;
}
} // namespace
