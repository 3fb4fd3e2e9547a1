/*
 * Checks the lookups that turn set-up names into type numbers, unit templates and weapon records,
 * and the parsers that turn semicolon lists into vectors and colours. Ownership differs: the unit
 * template lookup returns a new object that the caller must delete, while the hero and weapon
 * lookups return pointers to shared records that must not be deleted.
 */
#include "system/gamedata/SetupNames.h"
#include "system/gamedata/Egysegtulajdonsag.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <memory>

TEST(SetupNames, ParsersCompareExactlyAndFallBack)
{
    struct SCase
    {
        int (*pParse)(CString);
        const char* pszName;
        int nExpected;
    };
    // Unknown formations fall back to 13, unknown ranks and line types to 0. Case and blanks
    // count, so "EK" and "ek " both miss "ek", which is 1.
    const SCase aCases[] = {
        {ParseFormationType, "ek", 1},   {ParseFormationType, "proba", 12},
        {ParseFormationType, "EK", 13},  {ParseFormationType, "", 13},
        {ParseFormationType, "ek ", 13}, {ParseRankName, "RANG10", 10},
        {ParseRankName, "RANG0", 0},     {ParseRankName, "RANG11", 0},
        {ParseRankName, "RANG 3", 0},    {ParseRankName, "rang3", 0},
        {ParseLineType, "sa_egyedi", 3}, {ParseLineType, "sa_kor", 1},
        {ParseLineType, "sa_Kor", 0},    {ParseLineType, "", 0},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(c.pParse(c.pszName), c.nExpected) << c.pszName;
}

TEST(SetupNames, UnitTemplateLookupMakesANewCopyEachCall)
{
    std::unique_ptr<CEgysegtulajdonsag> pFirst(CreateUnitPropertiesByName("c_archers"));
    std::unique_ptr<CEgysegtulajdonsag> pSecond(CreateUnitPropertiesByName("c_archers"));
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_NE(pFirst.get(), pSecond.get());
    // The copy is also separate from the type table's own record, so changing it leaves the table
    // as it was.
    EXPECT_NE(pFirst.get(), GetUnitTypeProperties(2));
    EXPECT_EQ(pFirst->m_eType, 2u);
    EXPECT_EQ(pFirst->m_nHitPoints, GetUnitTypeProperties(2)->m_nHitPoints);
    EXPECT_EQ(CreateUnitPropertiesByName("C_archers"), nullptr);
    EXPECT_EQ(CreateUnitPropertiesByName(""), nullptr);
    EXPECT_EQ(FindUnitTypeByName("c_x_bakhtal"), 5);
    EXPECT_EQ(FindUnitTypeByName("c_assassins_elite"), 120);
}

TEST(SetupNames, HeroTemplateLookupGivesTheSharedTemplateOfTheHeroType)
{
    EXPECT_EQ(FindHeroTemplateByName("gpC_Hadrel_lovas"), GetUnitTypeProperties(112));
    EXPECT_EQ(FindHeroTemplateByName("gpC_Tervik"), GetUnitTypeProperties(24));
    EXPECT_EQ(FindHeroTemplateByName("gpC_hadrel"), nullptr);
    EXPECT_EQ(FindHeroTemplateByName("c_x_hadrel"), nullptr);
}

TEST(SetupNames, WeaponLookupGivesTheStaticRecord)
{
    const SWeaponDesc* pCatapult = FindWeaponTemplateByName("f_katapult");
    ASSERT_NE(pCatapult, nullptr);
    EXPECT_EQ(pCatapult->m_nRange, 5000);
    EXPECT_EQ(pCatapult->m_nValue1, 1000);
    EXPECT_FLOAT_EQ(pCatapult->m_fValue5, 14.0f);
    // The lookup does not work out the squared range: it is still 0 although the range is 5000.
    EXPECT_EQ(pCatapult->m_fRangeSquared, 0.0f);
    EXPECT_EQ(FindWeaponTemplateByName("f_katapult"), pCatapult);
    const SWeaponDesc* pLast = FindWeaponTemplateByName("f_c_assassins_elite");
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast->m_nValue10, 30);
    EXPECT_EQ(FindWeaponTemplateByName("f_c_archers"), nullptr);
}

TEST(SetupNames, VectorTextRoundTrip)
{
    const CString sText = VectorToText(1.0f, 2.5f, -3.0f);
    EXPECT_EQ(sText, "1.000000; 2.500000; -3.000000");
    EXPECT_EQ(TextToVector(sText), VECTOR(1.0f, 2.5f, -3.0f));
    // Missing components stay zero and a fourth is ignored; empty and null text both give the
    // default vector.
    EXPECT_EQ(TextToVector("4;5"), VECTOR(4.0f, 5.0f, 0.0f));
    EXPECT_EQ(TextToVector("1;2;3;4"), VECTOR(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(TextToVector(""), VECTOR());
    EXPECT_EQ(TextToVector(nullptr), VECTOR());
    // Beyond the float range is held to it, as the constant table's files are.
    EXPECT_EQ(TextToVector("1e40;2;-1e300"), VECTOR(FLT_MAX, 2.0f, -FLT_MAX));
}

TEST(SetupNames, ColourTextStartsWithAlpha)
{
    const SColorValue color = TextToColor("1;0.5;0.25;0");
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.g, 0.25f);
    EXPECT_FLOAT_EQ(color.b, 0.0f);
    const SColorValue partial = TextToColor("0.5");
    EXPECT_FLOAT_EQ(partial.a, 0.5f);
    EXPECT_FLOAT_EQ(partial.r, 0.0f);
}

TEST(SetupNames, OverlongValuesAreCutNotOverrun)
{
    // The value is a 7 with a thousand zeros. Cutting it must not lose the separator after it,
    // since the 2 still has to arrive as the second component.
    const std::string sLong = "7" + std::string(1000, '0');
    const VECTOR v = TextToVector((sLong + ";2").c_str());
    EXPECT_GT(v.x, 1e30f);
    EXPECT_EQ(v.y, 2.0f);
}
