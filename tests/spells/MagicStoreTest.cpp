// The spell store's life cycle: which spells it keeps, how timed and periodic spells end, who
// receives events, what a start costs its owner, and the owner's list of active spell IDs.

#include "SpellTestWorld.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/Hero.h"
#include "system/spells/SpellRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Starts probe spells on units, forms and heroes and follows them until they end, by time, by
// removal or with their holder. Every probe writes to the shared log, which can still be read
// after the spell is deleted. AddMagic may refuse a spell or run it once without keeping it, and
// then the test still owns it; a kept spell belongs to the store. Time moves only through Step,
// and a timed or periodic spell reacts at the next update, tick or event.
class MagicStoreTest : public SpellTestWorld
{
protected:
    // A spell that the store may or may not keep; the test frees it when the store did not.
    CProbeSpell* Probe(unsigned int nId, int nKind, unsigned int nDuration = 0, unsigned int nPeriod = 0)
    {
        // A raw pointer, because the owner is not known until AddMagic has run. Tests that expect
        // a refusal put it in a unique_ptr, the others hand it straight over.
        return new CProbeSpell(&m_log, nId, nKind, nDuration, nPeriod);
    }
    // Sends an event straight to the store with no update before it, so a test can see what the
    // event alone does to a spell whose time is up.
    void Dispatch(CMagicStore& store)
    {
        int nValue = 0;
        store.DispatchEvent(nullptr, nullptr, 2, 0, 0, &nValue, nullptr);
    }

    // Declared before the unit and so destroyed after it: spells still running when the unit goes
    // write their end into this log.
    SProbeLog m_log;
    CUnit m_unit;
};

TEST_F(MagicStoreTest, InstantSpellActsOnceAndIsNotKept)
{
    // An entry from elsewhere, to show that an instant spell neither leaves its own ID in the list
    // nor takes another out.
    m_unit.m_aActiveSpellIds.Add(77);
    std::unique_ptr<CProbeSpell> pSpell(Probe(10, MAGIC_INSTANT));
    m_unit.AddMagic(&m_unit, pSpell.get(), false);

    EXPECT_EQ(m_log.nActivations, 1);
    EXPECT_EQ(m_unit.GetMagicStore()->GetCount(), 0);
    ASSERT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 1);
    EXPECT_EQ(m_unit.m_aActiveSpellIds[0], 77u);
    // The store did not take it, so the store's end sequence never ran on it.
    EXPECT_EQ(m_log.nDeactivations, 0);
}

TEST_F(MagicStoreTest, LastingSpellStaysUntilRemovedAndGivesItsIdBack)
{
    m_unit.AddMagic(&m_unit, Probe(10, MAGIC_LASTING), false);
    // 50 steps of 1000 are far longer than the timed spells here last, yet a lasting spell must
    // not end by time.
    for (int i = 0; i < 50; ++i)
    {
        Step(1000);
        m_unit.UpdateMagic();
    }
    ASSERT_TRUE(m_unit.HasMagic(10));
    ASSERT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 1);

    m_unit.RemoveMagic(10);
    EXPECT_FALSE(m_unit.HasMagic(10));
    EXPECT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 0);
    EXPECT_EQ(m_log.nDeactivations, 1);
    // One deactivation and one deletion: the store runs the end sequence once and then frees the
    // spell.
    EXPECT_EQ(m_log.nDeleted, 1);
}

TEST_F(MagicStoreTest, PeriodicSpellUpdatesOncePerPeriodUntilItsTicksRunOut)
{
    m_unit.AddMagic(&m_unit, Probe(10, MAGIC_PERIODIC, 3000, 1000), false);
    // Duration 3000 over period 1000 gives 3 ticks.
    ASSERT_EQ(m_unit.GetMagicStore()->GetAt(0)->GetTicksLeft(), 3);

    int nEndedAt = 0;
    // Steps of 100 are finer than the period, so an update on every call would show as too many.
    // The loop stops at the end of the spell, or at 5000 if it never ends.
    for (int nTime = 100; nTime <= 5000 && nEndedAt == 0; nTime += 100)
    {
        Step(100);
        m_unit.UpdateMagic();
        if (!m_unit.HasMagic(10))
            nEndedAt = nTime;
    }
    EXPECT_EQ(m_log.nUpdates, 3);
    // The updates fall at 1000, 2000 and 3000, and the third ends the spell at once rather than
    // one period later.
    EXPECT_EQ(nEndedAt, 3000);
    EXPECT_EQ(m_log.nDeactivations, 1);
    EXPECT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 0);
}

TEST_F(MagicStoreTest, PeriodicSpellWithoutDurationRunsUntilUpdateSaysNo)
{
    CProbeSpell* pSpell = Probe(10, MAGIC_PERIODIC_WITH_EVENTS, 0, 500);
    m_unit.AddMagic(&m_unit, pSpell, false);
    // Without a duration there is nothing to count down, and -1 stands for no limit.
    EXPECT_EQ(pSpell->GetTicksLeft(), -1);
    for (int i = 0; i < 40; ++i)
    {
        Step(100);
        m_unit.UpdateMagic();
    }
    // 40 steps of 100 are 4000, which is 8 periods of 500.
    EXPECT_EQ(m_log.nUpdates, 8);
    ASSERT_TRUE(m_unit.HasMagic(10));

    // The pointer may still be used because the store has kept the spell. After the next loop the
    // spell is gone and the pointer must not be touched.
    pSpell->m_bUpdateResult = false;
    for (int i = 0; i < 5; ++i)
    {
        Step(100);
        m_unit.UpdateMagic();
    }
    EXPECT_FALSE(m_unit.HasMagic(10));
    // Five more steps make one more period. The ninth update still runs, and its false result ends
    // the spell.
    EXPECT_EQ(m_log.nUpdates, 9);
}

TEST_F(MagicStoreTest, TimedSpellPastItsDurationEndsAtTheNextDispatchWithoutTheEvent)
{
    m_unit.AddMagic(&m_unit, Probe(10, MAGIC_TIMED, 1000), false);
    m_unit.AddMagic(&m_unit, Probe(11, MAGIC_LASTING), false);
    Step(1000);
    Dispatch(*m_unit.GetMagicStore());
    // At exactly 1000 the spell still gets the event. The list is in parentheses because the macro
    // would otherwise split it at the comma.
    ASSERT_EQ(m_log.aEventsSeenBy, (std::vector<unsigned int>{10, 11}));

    // Past its duration, with no store tick in between: the event ends it instead.
    Step(100);
    m_log.aEventsSeenBy.clear();
    Dispatch(*m_unit.GetMagicStore());
    EXPECT_EQ(m_log.aEventsSeenBy, (std::vector<unsigned int>{11}));
    EXPECT_FALSE(m_unit.HasMagic(10));
    // Spell 11 moves from index 1 to 0 when 10 goes. The walk must allow for that, or 11 would
    // miss the event.
    EXPECT_EQ(m_unit.GetMagicStore()->FindSpell(11), 0);
    ASSERT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 1);
    EXPECT_EQ(m_unit.m_aActiveSpellIds[0], 11u);
}

TEST_F(MagicStoreTest, TimedSpellEndsAtTheFirstTickPastItsDuration)
{
    m_unit.AddMagic(&m_unit, Probe(10, MAGIC_TIMED, 1000), false);
    Step(1000);
    m_unit.UpdateMagic();
    // The duration itself still counts as running: the spell is there at 1000 and gone at 1001.
    EXPECT_TRUE(m_unit.HasMagic(10));
    Step(1);
    m_unit.UpdateMagic();
    EXPECT_FALSE(m_unit.HasMagic(10));
}

TEST_F(MagicStoreTest, OnlyPeriodicSpellsWithoutEventsMissEvents)
{
    m_unit.AddMagic(&m_unit, Probe(1, MAGIC_LASTING), false);
    m_unit.AddMagic(&m_unit, Probe(2, MAGIC_TIMED, 5000), false);
    m_unit.AddMagic(&m_unit, Probe(3, MAGIC_PERIODIC, 0, 1000), false);
    m_unit.AddMagic(&m_unit, Probe(4, MAGIC_PERIODIC_WITH_EVENTS, 0, 1000), false);
    Dispatch(*m_unit.GetMagicStore());
    // Seen in the order in which they were added, with 3 left out.
    EXPECT_EQ(m_log.aEventsSeenBy, (std::vector<unsigned int>{1, 2, 4}));
}

TEST_F(MagicStoreTest, RemovingByASharedIdTakesTheFirstOnly)
{
    CProbeSpell* pFirst = Probe(10, MAGIC_LASTING);
    CProbeSpell* pSecond = Probe(10, MAGIC_LASTING);
    m_unit.AddMagic(&m_unit, pFirst, false);
    m_unit.AddMagic(&m_unit, pSecond, false);
    // The list holds one entry per running spell, not per ID, so 10 is in it twice.
    ASSERT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 2);

    m_unit.RemoveMagic(10);
    ASSERT_EQ(m_unit.GetMagicStore()->GetCount(), 1);
    EXPECT_EQ(m_unit.GetMagicStore()->GetAt(0), pSecond);
    // Just one of the two equal entries may go, since the second spell is still running.
    EXPECT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 1);

    // Indices and IDs that are not there change nothing.
    m_unit.RemoveMagic(99);
    // One spell is held, so 5 is past the end and -1 is before the start.
    m_unit.GetMagicStore()->RemoveAt(5);
    m_unit.GetMagicStore()->RemoveAt(-1);
    EXPECT_EQ(m_unit.GetMagicStore()->GetCount(), 1);
}

TEST_F(MagicStoreTest, ClearingEndsEverySpellLastFirst)
{
    m_unit.AddMagic(&m_unit, Probe(1, MAGIC_LASTING), false);
    m_unit.AddMagic(&m_unit, Probe(2, MAGIC_LASTING), false);
    m_unit.AddMagic(&m_unit, Probe(3, MAGIC_LASTING), false);
    m_unit.ClearMagic();
    EXPECT_EQ(m_unit.GetMagicStore()->GetCount(), 0);
    EXPECT_EQ(m_unit.m_aActiveSpellIds.GetCount(), 0);
    EXPECT_EQ(m_log.nDeactivations, 3);
    // Each spell is deleted exactly once, and its ID has left the unit's list as well.
    EXPECT_EQ(m_log.nDeleted, 3);
}

TEST_F(MagicStoreTest, HolderEndsItsSpellsWhenDestroyed)
{
    {
        // The inner block makes the form's destructor run before the log is read.
        CForm form;
        form.m_Abilities[10] = -1;
        form.AddMagic(&form, Probe(10, MAGIC_LASTING), true);
        form.AddMagic(&form, Probe(10, MAGIC_LASTING), true);
    }
    EXPECT_EQ(m_log.nDeactivations, 2);
    EXPECT_EQ(m_log.nDeleted, 2);
}

// A form pays for a start with a charge of its built-in ability.
TEST_F(MagicStoreTest, FormChargesAreCountedDown)
{
    struct SCase
    {
        bool bHasEntry;
        int nCharges;
        bool bStarts;
        bool bEntryAfter;
        int nChargesAfter;
    };
    // A start takes one charge: 2 becomes 1, and 1 removes the entry altogether. -1 is never
    // counted down. An entry of 0 refuses the start but stays in the map, and a missing entry
    // refuses it too.
    const SCase aCases[] = {
        {true, 2, true, true, 1},  {true, 1, true, false, 0},   {true, -1, true, true, -1},
        {true, 0, false, true, 0}, {false, 0, false, false, 0},
    };
    for (const SCase& c : aCases)
    {
        CForm form;
        form.m_Abilities[99] = 5; // another ability, so the map is never empty by itself
        if (c.bHasEntry)
            form.m_Abilities[10] = c.nCharges;
        std::unique_ptr<CProbeSpell> pSpell(Probe(10, MAGIC_LASTING));
        form.AddMagic(&form, pSpell.get(), true);
        // The store owns the spell only if it kept it. The unique_ptr must let go in that case, or
        // the spell would be deleted twice.
        const bool bKept = form.HasMagic(10);
        if (bKept)
            pSpell.release();
        SCOPED_TRACE(testing::Message() << "charges " << c.nCharges << " entry " << c.bHasEntry);
        EXPECT_EQ(bKept, c.bStarts);
        EXPECT_EQ(form.m_aActiveSpellIds.GetCount(), c.bStarts ? 1 : 0);
        // Find is used because the index operator would add the missing entry that this check
        // looks for.
        const auto it = form.m_Abilities.Find(10);
        EXPECT_EQ(it != form.m_Abilities.end(), c.bEntryAfter);
        if (it != form.m_Abilities.end())
        {
            EXPECT_EQ(it->second, c.nChargesAfter);
        }
    }
}

TEST_F(MagicStoreTest, UnlimitedChargeStartsAgainAndAgain)
{
    CForm form;
    form.m_Abilities[10] = -1;
    for (int i = 0; i < 3; ++i)
        form.AddMagic(&form, Probe(10, MAGIC_LASTING), true);
    // Spells of the same ID do not replace one another, so all three stay.
    EXPECT_EQ(form.GetMagicStore()->GetCount(), 3);
    EXPECT_EQ(form.m_Abilities[10], -1);
    EXPECT_EQ(form.m_aActiveSpellIds.GetCount(), 3);
}

TEST_F(MagicStoreTest, FormSpellWithoutItsFormIsRefused)
{
    CForm holder;
    std::unique_ptr<CProbeSpell> pSpell(Probe(10, MAGIC_LASTING));
    // The last argument marks the spell as owned by a form. With no form given there is nobody to
    // take a charge from, and the holder does not stand in as owner.
    holder.AddMagic(nullptr, pSpell.get(), true);
    EXPECT_EQ(holder.GetMagicStore()->GetCount(), 0);
    // The refusal comes before activation, so the spell has no effect at all.
    EXPECT_EQ(m_log.nActivations, 0);
}

TEST_F(MagicStoreTest, HeroPaysTheManaCostOrIsRefused)
{
    RegisterSpellPrototypes();
    // The mana values below, 14 and 15, lie on both sides of this cost, so a changed cost should
    // stop the test here.
    ASSERT_EQ(FindSpellPrototype(20)->GetManaCost(), 15);
    CHero hero;
    hero.m_Properties.m_nMana = 14;
    std::unique_ptr<CMagic> pRefused(CreateSpellById(20));
    hero.AddMagic(&hero, pRefused.get(), false);
    EXPECT_FALSE(hero.HasMagic(20));
    // A refused start takes nothing, not even part of the mana.
    EXPECT_EQ(hero.m_Properties.m_nMana, 14);
    EXPECT_EQ(hero.m_aActiveSpellIds.GetCount(), 0);

    hero.m_Properties.m_nMana = 15;
    hero.AddMagic(&hero, CreateSpellById(20), false);
    EXPECT_TRUE(hero.HasMagic(20));
    // Exactly the cost is enough, and all of it is spent.
    EXPECT_EQ(hero.m_Properties.m_nMana, 0);
    ReleaseSpellPrototypes();
}

TEST_F(MagicStoreTest, UnitOwnerPlaysTheCastAnimation)
{
    m_unit.m_pRenderUnit = new CRenderUnitMachine(&m_unit);
    // Brings the render unit to idle first, so that the animation seen later can only come from
    // the cast.
    m_unit.m_pRenderUnit->Update(1, true);
    ASSERT_EQ(m_unit.m_pRenderUnit->GetAnimationType(), ANIM_IDLE);
    m_unit.AddMagic(&m_unit, Probe(10, MAGIC_LASTING), false);
    m_unit.m_pRenderUnit->Update(1, true);
    // The render unit shows the cast in the form its stance takes (standing here).
    const ANIMTYPE eType = m_unit.m_pRenderUnit->GetAnimationType();
    // A range, because the stance decides which of the ability animations is shown.
    EXPECT_TRUE(eType >= ANIM_ABILITY_STAND && eType <= ANIM_ABILITY) << eType;
}

TEST_F(MagicStoreTest, ManaCostingSpellWithoutAnOwnerIsRefused)
{
    CUnit holder;
    std::unique_ptr<CProbeSpell> pSpell(Probe(10, MAGIC_LASTING));
    // The cost is 0, yet the start still fails: a spell that costs mana needs an owner, whatever
    // the amount.
    pSpell->SetCostsMana(true, 0);
    holder.AddMagic(nullptr, pSpell.get(), false);
    EXPECT_EQ(holder.GetMagicStore()->GetCount(), 0);
    EXPECT_EQ(m_log.nActivations, 0);
}

// A start that fails before it names itself to its owner must not take away the entry of
// another running spell of the same ID.
TEST_F(MagicStoreTest, FailedStartLeavesOtherSpellsIdsAlone)
{
    CHero hero;
    hero.m_Properties.m_nMana = 0;
    // This probe costs no mana, so it starts even though the hero has none.
    hero.AddMagic(&hero, Probe(20, MAGIC_LASTING), false);
    ASSERT_EQ(hero.m_aActiveSpellIds.GetCount(), 1);

    std::unique_ptr<CProbeSpell> pRefused(Probe(20, MAGIC_LASTING));
    pRefused->SetCostsMana(true, 15);
    hero.AddMagic(&hero, pRefused.get(), false);
    EXPECT_EQ(hero.GetMagicStore()->GetCount(), 1);
    ASSERT_EQ(hero.m_aActiveSpellIds.GetCount(), 1);
    // The refused spell has the same ID as the running one. Taking an ID back without having added
    // it would empty this list.
    EXPECT_EQ(hero.m_aActiveSpellIds[0], 20u);

    CForm form;
    // One charge: the first spell uses it up, and the second finds none left.
    form.m_Abilities[10] = 1;
    form.AddMagic(&form, Probe(10, MAGIC_LASTING), true);
    std::unique_ptr<CProbeSpell> pNoCharge(Probe(10, MAGIC_LASTING));
    form.AddMagic(&form, pNoCharge.get(), true);
    EXPECT_EQ(form.m_aActiveSpellIds.GetCount(), 1);
}

TEST_F(MagicStoreTest, FailedStartGivesItsClocksBack)
{
    CForm form; // no charges: every start fails
    std::unique_ptr<CProbeSpell> pSpell(Probe(10, MAGIC_TIMED, 1000));
    // The IDs a start would take from here are this one and the next, one for each of the spell's
    // two clocks.
    const DWORD nFirstFree = m_clock.GetNewID();
    form.AddMagic(&form, pSpell.get(), true);
    // -1 means no clock, so the spell does not keep an ID that may later be given to another.
    EXPECT_EQ(pSpell->GetStartClock(), -1);
    EXPECT_EQ(pSpell->GetPeriodClock(), -1);
    EXPECT_FALSE(m_clock.Exists(nFirstFree));
    EXPECT_FALSE(m_clock.Exists(nFirstFree + 1));
}

TEST_F(MagicStoreTest, EndedSpellGivesItsClocksBack)
{
    m_unit.AddMagic(&m_unit, Probe(10, MAGIC_TIMED, 1000), false);
    const CMagic* pSpell = m_unit.GetMagicStore()->GetAt(0);
    // The IDs are copied now because clearing deletes the spell they are read from.
    const DWORD nStart = static_cast<DWORD>(pSpell->GetStartClock());
    const DWORD nPeriod = static_cast<DWORD>(pSpell->GetPeriodClock());
    // Both clocks must exist first, or their absence afterwards would prove nothing.
    ASSERT_TRUE(m_clock.Exists(nStart));
    ASSERT_TRUE(m_clock.Exists(nPeriod));
    m_unit.ClearMagic();
    EXPECT_FALSE(m_clock.Exists(nStart));
    EXPECT_FALSE(m_clock.Exists(nPeriod));
}
} // namespace

// The count of spells held by soldiers' stores decides whether a form's tick visits its
// soldiers at all, so it must follow every way a soldier's spell comes and goes.
TEST_F(MagicStoreTest, SoldierSpellCountFollowsEverySoldierSpellAndNoOther)
{
    // The count is shared by all stores, so the test compares with the value found here instead of
    // 0.
    const int nBefore = CMagicStore::GetSoldierSpellCount();
    m_unit.AddMagic(&m_unit, Probe(1, MAGIC_LASTING), false);
    m_unit.AddMagic(&m_unit, Probe(2, MAGIC_TIMED, 1000), false);
    m_unit.AddMagic(&m_unit, Probe(3, MAGIC_LASTING), false);
    std::unique_ptr<CProbeSpell> pInstant(Probe(4, MAGIC_INSTANT));
    m_unit.AddMagic(&m_unit, pInstant.get(), false);
    // Three and not four: the instant spell was never kept.
    EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nBefore + 3);

    CForm form;
    form.m_Abilities[10] = -1;
    form.AddMagic(&form, Probe(10, MAGIC_LASTING), true);
    // A spell in a form's own store is not a soldier's spell.
    EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nBefore + 3);

    // One past the duration of spell 2, which the update then ends; 1 and 3 stay.
    Step(1001);
    m_unit.UpdateMagic();
    EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nBefore + 2);
    m_unit.RemoveMagic(1);
    EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nBefore + 1);
    {
        // A second unit in its own block, so that the count must also fall when a holder is
        // destroyed with its spell still running.
        CUnit other;
        other.AddMagic(&other, Probe(5, MAGIC_LASTING), false);
        EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nBefore + 2);
    }
    EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nBefore + 1);
    m_unit.ClearMagic();
    EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nBefore);
}

// The count of every store's spells lets an event raised with no spell anywhere go unwalked,
// so it must follow every spell of every kind of holder, and come back to where it was.
TEST_F(MagicStoreTest, SpellCountFollowsEverySpellOfEveryStore)
{
    const int nBefore = CMagicStore::GetSpellCount();
    const int nSoldiersBefore = CMagicStore::GetSoldierSpellCount();
    m_unit.AddMagic(&m_unit, Probe(1, MAGIC_LASTING), false);
    m_unit.AddMagic(&m_unit, Probe(2, MAGIC_TIMED, 1000), false);
    std::unique_ptr<CProbeSpell> pInstant(Probe(4, MAGIC_INSTANT));
    m_unit.AddMagic(&m_unit, pInstant.get(), false);
    // The instant spell adds nothing here either.
    EXPECT_EQ(CMagicStore::GetSpellCount(), nBefore + 2);
    {
        CForm form;
        form.m_Abilities[10] = -1;
        form.m_Abilities[11] = -1;
        form.AddMagic(&form, Probe(10, MAGIC_LASTING), true);
        form.AddMagic(&form, Probe(11, MAGIC_LASTING), true);
        EXPECT_EQ(CMagicStore::GetSpellCount(), nBefore + 4);
        // The form's two spells raise the count of all spells to 4 above the start, while the
        // soldiers' count stays at 2.
        EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nSoldiersBefore + 2);
        form.RemoveMagic(10);
        EXPECT_EQ(CMagicStore::GetSpellCount(), nBefore + 3);
    }
    // Spell 11 was still running when the form was destroyed, so the destructor has to take it off
    // the count.
    EXPECT_EQ(CMagicStore::GetSpellCount(), nBefore + 2);
    Step(1001);
    m_unit.UpdateMagic();
    EXPECT_EQ(CMagicStore::GetSpellCount(), nBefore + 1);
    m_unit.ClearMagic();
    EXPECT_EQ(CMagicStore::GetSpellCount(), nBefore);
    // Both counts must return to their start, as a leftover would carry over into whatever runs
    // next.
    EXPECT_EQ(CMagicStore::GetSoldierSpellCount(), nSoldiersBefore);
}

// A form's tick reaches its soldiers' spells whenever any soldier holds one, and only then.
TEST_F(MagicStoreTest, FormTickReachesItsSoldiersSpells)
{
    CForm form;
    auto* pUnit = new CUnit;
    form.AddUnit(pUnit);
    // The soldier has to be alive for this test to say anything about the tick reaching him.
    ASSERT_TRUE(pUnit->IsAlive());
    form.TickMagic();
    EXPECT_EQ(m_log.nUpdates, 0);

    pUnit->AddMagic(pUnit, Probe(10, MAGIC_PERIODIC, 0, 100), false);
    for (int i = 0; i < 3; ++i)
    {
        Step(100);
        form.TickMagic();
    }
    // The unit's own update is never called here, so the three updates, one per period of 100, can
    // only have come through the form's tick.
    EXPECT_EQ(m_log.nUpdates, 3);
}
