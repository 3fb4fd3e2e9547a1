/*
 * Takes a campaign form through rank changes, spells, level limits, comparison and streaming. The
 * rank is derived from the rank name in the form's map data, and SetRank keeps that name, the rank
 * in the owned unit-property record and the free spell slots in step. Adding or removing a spell
 * touches the slots only when the caller asks for it. The stream tests check in both buffer modes
 * that a load builds a property record from the stored names and that no two forms share one.
 */
#include "system/gamedata/FormData.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "tests/gamedata/RecordStreamSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A campaign form of the given rank with a unit-property record of its own.
class CFormWithRecord
{
public:
    explicit CFormWithRecord(int nRank)
    {
        // The starting rank is written as a name, without SetRank, so it earns no spell slots by
        // itself.
        m_form.GetFormMapData().m_sRankName = "RANG" + std::to_string(nRank);
        // The form owns this copy, so a rank change does not reach the shared template of type 2.
        m_form.GetFormMapData().m_pUnitProperties.Reset(new CEgysegtulajdonsag(*GetUnitTypeProperties(2)));
    }
    CFormData& Form() { return m_form; }
    const CEgysegtulajdonsag& Record() const { return *m_form.GetFormMapData().m_pUnitProperties; }

private:
    CFormData m_form;
};
} // namespace

TEST(FormData, RisingPastTwoFiveAndEightEarnsASlotEach)
{
    struct SCase
    {
        int nFrom;
        int nTo;
        int nSlots;
    };
    // A slot is earned for each of the ranks 3, 6 and 9 that the rise reaches. From 0 to 10 passes
    // all three, from 1 to 7 passes 3 and 6, from 3 to 5 passes none, as the starting rank does
    // not count. Falling from 9 to 2 earns nothing.
    const SCase aCases[] = {{0, 10, 3}, {3, 5, 0}, {5, 6, 1}, {1, 7, 2}, {9, 2, 0}, {2, 3, 1}, {8, 9, 1}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.nFrom) + " -> " + std::to_string(c.nTo));
        CFormWithRecord fixture(c.nFrom);
        fixture.Form().SetRank(c.nTo);
        EXPECT_EQ(fixture.Form().GetFreeSpellSlots(), c.nSlots);
        EXPECT_EQ(fixture.Form().GetRank(), c.nTo);
        EXPECT_EQ(fixture.Form().GetFormMapData().m_sRankName, "RANG" + std::to_string(c.nTo));
        EXPECT_EQ(fixture.Record().m_nRank, static_cast<UINT>(c.nTo));
    }
}

TEST(FormData, TheCurrentRankOrOneOutsideTheTableChangesNothing)
{
    CFormWithRecord fixture(4);
    fixture.Form().GetFormMapData().m_sRankName = "RANG04"; // outside the table: rank 0
    EXPECT_EQ(fixture.Form().GetRank(), 0);
    // The unknown name already counts as rank 0, so this is no change and the name is not
    // rewritten to RANG0.
    fixture.Form().SetRank(0);
    EXPECT_EQ(fixture.Form().GetFormMapData().m_sRankName, "RANG04");
    // The ranks run from 0 to 10, so 11 and -1 are the first values outside on either side; both
    // are ignored, not clamped.
    fixture.Form().SetRank(11);
    fixture.Form().SetRank(-1);
    EXPECT_EQ(fixture.Form().GetFormMapData().m_sRankName, "RANG04");
    EXPECT_EQ(fixture.Form().GetFreeSpellSlots(), 0);
}

TEST(FormData, SpellsAreUniqueAndSlotsFollowThem)
{
    CFormWithRecord fixture(0);
    CFormData& form = fixture.Form();
    form.SetRank(3);
    ASSERT_EQ(form.GetFreeSpellSlots(), 1);
    // The second argument says whether the spell uses up a free slot; in RemoveSpell it says
    // whether one is given back.
    EXPECT_TRUE(form.AddSpell(40, true));
    EXPECT_EQ(form.GetFreeSpellSlots(), 0);
    // A spell already in the list is refused, even when no slot is asked for.
    EXPECT_FALSE(form.AddSpell(40, false));
    EXPECT_TRUE(form.AddSpell(41, true)); // no slot left: the count stays at 0
    EXPECT_EQ(form.GetFreeSpellSlots(), 0);
    // Removing a spell that is not in the list gives no slot back; otherwise the count after the
    // next removal would be 2 instead of 1.
    EXPECT_FALSE(form.RemoveSpell(99, true));
    EXPECT_TRUE(form.RemoveSpell(40, true));
    EXPECT_EQ(form.GetFreeSpellSlots(), 1);
    ASSERT_EQ(form.GetSpellList().GetCount(), 1);
    EXPECT_EQ(form.GetSpellList()[0], 41u);
}

TEST(FormData, LevelsAboveFourAreIgnored)
{
    CFormData form;
    form.SetMaxArmourLevel(3);
    // Ignored and not clamped: a clamped 7 would leave 4 here, but the earlier 3 stays.
    form.SetMaxArmourLevel(7);
    EXPECT_EQ(form.GetMaxArmourLevel(), 3);
    form.SetWeaponryLevel(4);
    form.SetWeaponryLevel(200);
    EXPECT_EQ(form.GetWeaponryLevel(), 4);
}

TEST(FormData, EqualityLooksAtTheOrderOfTheSpells)
{
    CFormData a;
    CFormData b;
    a.AddSpell(1, false);
    a.AddSpell(2, false);
    b.AddSpell(2, false);
    b.AddSpell(1, false);
    // Both forms hold the spells 1 and 2, but the lists are compared position by position.
    EXPECT_FALSE(a == b);
    CFormData c = a;
    EXPECT_TRUE(c == a);
    c.SetExperience(5);
    EXPECT_FALSE(c == a);
}

// The parameter is the packed flag of the buffer, handed to the store and the load alike.
class FormDataStream : public testing::TestWithParam<bool>
{
};

TEST_P(FormDataStream, RoundTripKeepsEveryStoredField)
{
    CFormData source;
    SFormMapData& setup = source.GetFormMapData();
    setup.m_sUnitTemplateName = "c_archers";
    setup.m_nUnitNumber = 48;
    setup.m_sRankName = "RANG7";
    setup.m_sFormationName = "fal";
    source.AddSpell(300, false);
    source.AddSpell(12, false);
    source.SetArmourLevel(2);
    source.SetWeaponryLevel(1);
    source.SetMaxArmourLevel(4);
    source.SetMaxWeaponryLevel(3);
    source.SetExperience(-12345);
    // Gives the source a property record of rank 7. Without it the comparison with the loaded form
    // would fail, since a load makes such a record in the target.
    ASSERT_TRUE(setup.ResolveTemplates());

    CFormData target;
    RoundTrip(source, target, GetParam());
    ASSERT_TRUE(target.GetFormMapData().m_pUnitProperties);
    EXPECT_EQ(target.GetFormMapData().m_pUnitProperties->m_nRank, 7u);
    EXPECT_EQ(target.GetRank(), 7);
    EXPECT_EQ(target.GetArmourLevel(), 2);
    EXPECT_EQ(target.GetWeaponryLevel(), 1);
    EXPECT_EQ(target.GetMaxArmourLevel(), 4);
    EXPECT_EQ(target.GetMaxWeaponryLevel(), 3);
    EXPECT_EQ(target.GetExperience(), -12345);
    EXPECT_EQ(target.GetSpellList(), source.GetSpellList());
    // The load made a record of its own, equal to the source's in type and rank.
    EXPECT_NE(target.GetFormMapData().m_pUnitProperties.Get(), setup.m_pUnitProperties.Get());
    EXPECT_TRUE(target == source);
    // Changes nothing but the rank inside the record, which shows that equality looks into the
    // record and not just at the stored names.
    target.GetFormMapData().m_pUnitProperties->m_nRank = 3;
    EXPECT_FALSE(target == source);
}

TEST_P(FormDataStream, LoadingTwiceAndCopyingLeaveOneOwnerPerRecord)
{
    CFormData source;
    source.GetFormMapData().m_sUnitTemplateName = "c_archers";
    source.GetFormMapData().m_nUnitNumber = 10;
    source.GetFormMapData().m_sFormationName = "ek";
    // The source is stored without having been resolved: the stream needs only the names, and the
    // load looks up the templates by them.
    const std::vector<BYTE> aBytes = Store(source, GetParam());
    // The second load replaces the record the first one made; LeakSanitizer sees the rest.
    CFormData target;
    Load(target, aBytes, GetParam());
    Load(target, aBytes, GetParam());
    ASSERT_TRUE(target.GetFormMapData().m_pUnitProperties);
    CFormData copy = target;
    // Copying a form copies its record too; two forms with the same pointer would both try to free
    // it.
    EXPECT_NE(copy.GetFormMapData().m_pUnitProperties.Get(), target.GetFormMapData().m_pUnitProperties.Get());
    EXPECT_TRUE(copy == target);
    copy = source;
    // The source has no record, so assigning it must also release the one that the copy held.
    EXPECT_FALSE(copy.GetFormMapData().m_pUnitProperties);
}

TEST_P(FormDataStream, ATruncatedFormFailsTheLoad)
{
    CFormData source;
    source.GetFormMapData().m_sUnitTemplateName = "c_archers";
    source.GetFormMapData().m_nUnitNumber = 10;
    source.GetFormMapData().m_sFormationName = "ek";
    std::vector<BYTE> aBytes = Store(source, GetParam());
    // Two missing bytes are enough: the end of the form can no longer be read in full, and the
    // load throws instead of filling in defaults.
    aBytes.resize(aBytes.size() - 2);
    CFormData target;
    EXPECT_THROW(Load(target, aBytes, GetParam()), CString);
}

INSTANTIATE_TEST_SUITE_P(BothModes, FormDataStream, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Packed" : "Raw"; });

TEST(FormData, ASpellCountPastTheStreamFailsAtOnce)
{
    CSLMemBuffer out(true, false);
    // Announces 4294967295 spells, with a single byte behind the count. The load must reject this
    // before it adds an entry, as the empty list at the end shows.
    out.PutUInt(0xFFFFFFFFu);
    out.PutByte(1);
    CFormData target;
    EXPECT_THROW(Load(target, StreamBytes(out), false), CString);
    EXPECT_EQ(target.GetSpellList().GetCount(), 0);
}
