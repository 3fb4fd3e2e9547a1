/*
 * Checks how a form's map record turns its stored names into usable references. Resolving makes an
 * owned copy of the unit properties carrying the rank, points to the shared hero and weapon
 * templates, and checks the formation against the number of soldiers. A bad unit, formation or
 * number fails it, while an unknown rank, hero or weapon does not. Copying duplicates the owned
 * record and comparison goes by content. A load reads the names and resolves them afresh, so a
 * required name that cannot be found fails the load.
 */
#include "system/gamedata/FormMapData.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/SetupNames.h"
#include "tests/gamedata/RecordStreamSupport.h"

#include <gtest/gtest.h>

namespace
{
// Resolving again replaces the record the entry owns; nothing is deleted by hand.
struct SOwnedForm : SFormMapData
{
    bool Resolve() { return ResolveTemplates(); }
};

// A record whose names can all be resolved and whose 30 soldiers fit the formation. Tests start
// from it and spoil single fields, so a failure can be traced to what they changed.
SFormMapData ArcherForm()
{
    SFormMapData form;
    form.m_sName = "Archers of the left";
    form.m_sUnitTemplateName = "c_archers";
    form.m_nUnitNumber = 30;
    form.m_sRankName = "RANG3";
    form.m_sWeapon1Name = "f_c_archers_ij";
    form.m_sWeapon2Name = "f_c_archers_tor";
    form.m_sFormationName = "pajzsfal";
    form.m_sHeroName = "gpC_Hadrel";
    form.m_sHeroWeaponName = "f_c_x_hadrel";
    form.m_bHumanHasControl = true;
    form.m_nPositionX = -1200;
    form.m_nPositionY = 3400;
    form.m_nDirectionX = 0;
    form.m_nDirectionY = -1;
    form.m_bVisible = false;
    form.m_nMorale = 80;
    form.m_nTiredness = 10;
    form.m_sFormFlag = "flag_blue";
    return form;
}
} // namespace

TEST(FormMapData, DefaultRecordFacesForwardAndIsVisible)
{
    const SFormMapData form;
    EXPECT_EQ(form.m_nDirectionX, 0);
    EXPECT_EQ(form.m_nDirectionY, 1);
    EXPECT_TRUE(form.m_bVisible);
    EXPECT_FALSE(form.m_bHumanHasControl);
    EXPECT_FALSE(form.m_pUnitProperties);
}

TEST(FormMapData, ResolvingGivesACopyWithTheRankAndAllTemplates)
{
    SOwnedForm form;
    // The helper type has no assignment from its base, so the cast assigns just the base part,
    // which holds all the data.
    static_cast<SFormMapData&>(form) = ArcherForm();
    ASSERT_TRUE(form.Resolve());
    ASSERT_TRUE(form.m_pUnitProperties);
    // Must be a copy: the rank 3 is written into it, and through a shared pointer it would change
    // the template of every unit of type 2.
    EXPECT_NE(form.m_pUnitProperties.Get(), GetUnitTypeProperties(2));
    EXPECT_EQ(form.m_pUnitProperties->m_eType, 2u);
    EXPECT_EQ(form.m_pUnitProperties->m_nRank, 3u);
    EXPECT_EQ(form.m_eFormationType, 2);
    // Unlike the unit properties, the hero reference is the template itself, so the record must
    // not free or change it.
    EXPECT_EQ(form.m_pHeroTemplate, GetUnitTypeProperties(26));
    EXPECT_EQ(form.m_pHeroWeapon, FindWeaponTemplateByName("f_c_x_hadrel"));
    EXPECT_EQ(form.m_pWeapon1, FindWeaponTemplateByName("f_c_archers_ij"));
    EXPECT_EQ(form.m_pWeapon2, FindWeaponTemplateByName("f_c_archers_tor"));
}

TEST(FormMapData, UnknownOptionalNamesAreNoFailure)
{
    SOwnedForm form;
    static_cast<SFormMapData&>(form) = ArcherForm();
    // Names are matched with their case: "rang3" is not RANG3 and gives rank 0 without failing.
    form.m_sRankName = "rang3";
    form.m_sHeroName = "gpC_nobody";
    form.m_sWeapon1Name = "f_nothing";
    ASSERT_TRUE(form.Resolve());
    EXPECT_EQ(form.m_pUnitProperties->m_nRank, 0u);
    EXPECT_EQ(form.m_pHeroTemplate, nullptr);
    EXPECT_EQ(form.m_pWeapon1, nullptr);
}

TEST(FormMapData, ResolvingFailsForBadUnitFormationOrSoldierNumber)
{
    struct SCase
    {
        const char* pszUnit;
        const char* pszFormation;
        int nSoldiers;
        // Tells how far resolving came. The property record is made before the formation and the
        // number are checked, so it is missing only when the unit name itself was bad.
        bool bHasProperties;
    };
    const SCase aCases[] = {
        {"", "pajzsfal", 30, false},          // no unit template name
        {"C_archers", "pajzsfal", 30, false}, // no such template
        {"c_archers", "Proba", 30, true},     // no such formation
        {"c_archers", "pajzsfal", 49, true},  // more soldiers than the formation's slots
        {"c_archers", "sm", 17, true},        // "sm" has 16 slots
        {"katapult", "egyfoscsapat", 2, true}, {"c_archers", "pajzsfal", 0, true},
        {"c_archers", "pajzsfal", -5, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszUnit + std::string("/") + c.pszFormation + "/" + std::to_string(c.nSoldiers));
        SOwnedForm form;
        static_cast<SFormMapData&>(form) = ArcherForm();
        form.m_sUnitTemplateName = c.pszUnit;
        form.m_sFormationName = c.pszFormation;
        form.m_nUnitNumber = c.nSoldiers;
        EXPECT_FALSE(form.Resolve());
        EXPECT_EQ(static_cast<bool>(form.m_pUnitProperties), c.bHasProperties);
        // A failed attempt must still leave a formation type no higher than 12, even for the
        // unknown name "Proba".
        EXPECT_LE(form.m_eFormationType, 12);
    }
    SOwnedForm full;
    static_cast<SFormMapData&>(full) = ArcherForm();
    full.m_sFormationName = "sm";
    // The upper limit is inclusive: 16 soldiers fill the 16 slots of "sm" and pass, while 17 fail
    // in the table above.
    full.m_nUnitNumber = 16;
    EXPECT_TRUE(full.Resolve());
}

TEST(FormMapData, EmptyHeroNameKeepsTheHeroReferences)
{
    SOwnedForm form;
    static_cast<SFormMapData&>(form) = ArcherForm();
    const CEgysegtulajdonsag* pCampaignHero = GetUnitTypeProperties(24);
    // An empty name means that there is nothing to look up, so a hero set beforehand stays. A name
    // that is given but unknown yields null instead, as with "gpC_nobody" above.
    form.m_sHeroName.Empty();
    form.m_pHeroTemplate = pCampaignHero;
    ASSERT_TRUE(form.Resolve());
    EXPECT_EQ(form.m_pHeroTemplate, pCampaignHero);
}

TEST(FormMapData, CopiesOwnTheirRecordsAndCompareByTheirContent)
{
    SOwnedForm form;
    static_cast<SFormMapData&>(form) = ArcherForm();
    ASSERT_TRUE(form.Resolve());
    SOwnedForm copy;
    static_cast<SFormMapData&>(copy) = form;
    // The pointers differ and the records are still equal, so the comparison follows the pointer
    // to the content.
    EXPECT_NE(copy.m_pUnitProperties.Get(), form.m_pUnitProperties.Get());
    EXPECT_TRUE(copy == form);
    ASSERT_TRUE(copy.Resolve());
    EXPECT_TRUE(copy == form);
    // The rank name is unchanged here; the difference lies in the owned record alone.
    copy.m_pUnitProperties->m_nRank = 9;
    EXPECT_FALSE(copy == form);
    // A record on one side and none on the other counts as different and must not be followed as a
    // pointer.
    copy.m_pUnitProperties = nullptr;
    EXPECT_FALSE(copy == form);
    // Restores the property record, so that the spell added next is the only difference left.
    ASSERT_TRUE(copy.Resolve());
    copy.m_aSpells.Add(295);
    EXPECT_FALSE(copy == form);
}

// The parameter is the packed flag of the buffer, so each test runs once per mode.
class FormMapDataStream : public testing::TestWithParam<bool>
{
};

TEST_P(FormMapDataStream, StoredFieldsComeBackWithNewReferencesAndTheOldSpellList)
{
    SOwnedForm source;
    static_cast<SFormMapData&>(source) = ArcherForm();
    ASSERT_TRUE(source.Resolve());
    // The spell lists differ on purpose: this record does not stream its spells, so the target
    // must end with its own 7 and not with 290. CFormData stores its spell list itself.
    source.m_aSpells.Add(290);
    SOwnedForm target;
    target.m_aSpells.Add(7);
    // The record type is named because both objects are of the derived helper type.
    RoundTrip<SFormMapData>(source, target, GetParam());

    EXPECT_EQ(target.m_sName, source.m_sName);
    EXPECT_EQ(target.m_sUnitTemplateName, source.m_sUnitTemplateName);
    EXPECT_EQ(target.m_nUnitNumber, 30);
    EXPECT_EQ(target.m_sRankName, "RANG3");
    EXPECT_EQ(target.m_sWeapon1Name, source.m_sWeapon1Name);
    EXPECT_EQ(target.m_sWeapon2Name, source.m_sWeapon2Name);
    EXPECT_EQ(target.m_sFormationName, "pajzsfal");
    EXPECT_EQ(target.m_sHeroName, "gpC_Hadrel");
    EXPECT_EQ(target.m_sHeroWeaponName, "f_c_x_hadrel");
    EXPECT_TRUE(target.m_bHumanHasControl);
    EXPECT_EQ(target.m_nPositionX, -1200);
    EXPECT_EQ(target.m_nPositionY, 3400);
    EXPECT_EQ(target.m_nDirectionX, 0);
    EXPECT_EQ(target.m_nDirectionY, -1);
    EXPECT_FALSE(target.m_bVisible);
    EXPECT_EQ(target.m_nMorale, 80);
    EXPECT_EQ(target.m_nTiredness, 10);
    EXPECT_EQ(target.m_sFormFlag, "flag_blue");

    ASSERT_TRUE(target.m_pUnitProperties);
    // Pointers are not stored. The target resolved the names itself and owns another record, while
    // the hero below is the same shared template on both sides.
    EXPECT_NE(target.m_pUnitProperties.Get(), source.m_pUnitProperties.Get());
    EXPECT_EQ(target.m_pUnitProperties->m_nRank, 3u);
    EXPECT_EQ(target.m_pHeroTemplate, source.m_pHeroTemplate);
    ASSERT_EQ(target.m_aSpells.GetCount(), 1);
    EXPECT_EQ(target.m_aSpells[0], 7u);
}

TEST_P(FormMapDataStream, ARecordWhoseTemplatesDoNotResolveFailsTheLoad)
{
    SFormMapData source = ArcherForm();
    // A unit name is required, so the failed resolving ends the load with a thrown text; an
    // unknown hero or weapon name would let it pass.
    source.m_sUnitTemplateName = "c_unknown";
    SOwnedForm target;
    EXPECT_THROW(RoundTrip<SFormMapData>(source, target, GetParam()), CString);
}

TEST_P(FormMapDataStream, ATruncatedRecordFailsTheLoad)
{
    SFormMapData source = ArcherForm();
    std::vector<BYTE> aBytes = Store(source, GetParam());
    // Half the bytes end the stream in the middle of the record, before the names could be
    // resolved, so the load has to throw on the missing data.
    aBytes.resize(aBytes.size() / 2);
    SOwnedForm target;
    EXPECT_THROW(Load<SFormMapData>(target, aBytes, GetParam()), CString);
}

INSTANTIATE_TEST_SUITE_P(BothModes, FormMapDataStream, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Packed" : "Raw"; });
