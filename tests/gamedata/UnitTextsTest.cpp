/*
 * Checks the texts looked up by unit type, category, command key and ability, and the way from a
 * unit type to its mounted variant or its hero object. Numbers without an entry give an empty
 * string, "Unknown", "Error" or a placeholder, depending on the lookup. Most tests need only the
 * loaded texts; the last one installs a shell in gpGameShell and must take it out again.
 */
#include "system/gamedata/UnitTexts.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTemplates.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
struct SUnitCase
{
    // Signed, so that the table can also hold -1 as a number below the range.
    int nType;
    const char* pszName;
    const char* pszHeroName;
    const char* pszTemplate;
    const char* pszVariable;
};

// Mixes troops, heroes and siege types with the two numbers just outside the table, 121 and -1.
// Types 8, 50 and 117 share one display name but have different templates.
const SUnitCase kUnitCases[] = {
    {2, "Lučištníci", "", "c_archers", "Unknown"},
    {3, "Kapitán Rodbel", "Kapitán Rodbel", "c_x_infantry_captain2", "gpC_Infantry_captain2"},
    {8, "Trebuchet", "", "katapult", "Unknown"},
    {50, "Trebuchet", "", "agyu", "Unknown"},
    {112, "Hadrel z Toulouse", "", "c_x_hadrel_lovas", "gpC_Hadrel_lovas"},
    {117, "Trebuchet", "", "katapult_arab", "Unknown"},
    {13, "Štítonoši (écuyers)", "", "c_varandels", "Unknown"},
    {121, "", "", "", "Unknown"},
    {-1, "", "", "", "Unknown"},
};
} // namespace

TEST(UnitTexts, LooksUpNamesTemplatesAndHeroObjectNamesByUnitType)
{
    for (const SUnitCase& c : kUnitCases)
    {
        SCOPED_TRACE(c.nType);
        EXPECT_EQ(GetUnitTypeName(c.nType), c.pszName);
        EXPECT_EQ(GetUnitTypeTemplateName(c.nType), c.pszTemplate);
        EXPECT_EQ(GetHeroVariableName(c.nType), c.pszVariable);
    }
    // Hero 112's personal name is a text of its own (2126), which the table does not hold here.
    EXPECT_EQ(GetHeroName(3), "Kapitán Rodbel");
    EXPECT_EQ(GetHeroName(2), "");
    EXPECT_EQ(GetHeroName(121), "");
}

TEST(UnitTexts, SeventyTwoHeroTypesAreTheTemplatesWithTheHeroPrefix)
{
    int nHeroes = 0;
    for (int t = 0; t <= 120; ++t)
    {
        // The prefix is the reference here: IsHeroUnitType has to agree with the template name for
        // each number from 0 to 120.
        const bool bPrefix = GetUnitTypeTemplateName(t).Left(4) == "c_x_";
        EXPECT_EQ(IsHeroUnitType(t), bPrefix) << t;
        nHeroes += bPrefix ? 1 : 0;
    }
    EXPECT_EQ(nHeroes, 72);
}

TEST(UnitTexts, DescriptionsAreLoadedFromTheirOwnNumbers)
{
    // The plain heroes share description 2533, a text of one blank.
    EXPECT_EQ(GetUnitTypeDescription(5), " ");
    EXPECT_EQ(GetUnitTypeDescription(121), "");
}

TEST(UnitTexts, CategoryNamesExistOnlyForSingleBitsAndTheThreeGroups)
{
    EXPECT_EQ(GetUnitCategoryName(0), "žádná");
    EXPECT_EQ(GetUnitCategoryName(1), "lehká jízda");
    // 60 is 4 + 8 + 16 + 32 and has a name as a group; 12, which is 4 + 8, has none and gives an
    // empty string below.
    EXPECT_EQ(GetUnitCategoryName(60), "pěchota");
    EXPECT_EQ(GetUnitCategoryName(64), "netvoři");
    EXPECT_EQ(GetUnitCategoryName(255), "mindenki");
    EXPECT_EQ(GetUnitCategoryName(12), "");
    EXPECT_EQ(GetUnitCategoryName(128), "");
}

TEST(UnitTexts, CommandKeyNamesFollowTheRangeRule)
{
    // The key-command texts are not in this table, so only the fallback is visible as text;
    // the range rule shows in which codes give "Error".
    EXPECT_EQ(GetCommandKeyName(80), "Error");
    EXPECT_EQ(GetCommandKeyName(-1), "Error");
    EXPECT_NE(GetCommandKeyName(79), "Error");
    EXPECT_NE(GetCommandKeyName(0), "Error");
}

TEST(UnitTexts, AbilitiesWithoutTextsGetThePlaceholderPair)
{
    const auto placeholder = GetAbilityDescription(4);
    EXPECT_EQ(placeholder.first, " Hianyzik ");
    EXPECT_EQ(placeholder.second, " meg nincs info ehhez a kepesseghez ");
    EXPECT_EQ(GetAbilityDescription(46).first, " Hianyzik ");
    EXPECT_EQ(GetAbilityDescription(45).first, "Nová schopnost");
    EXPECT_EQ(GetAbilityDescription(17).first, "Velitel lučištníků");
    EXPECT_EQ(GetAbilityDescription(0).first, "Slayer");
}

TEST(UnitTexts, MountedVariantsAndTheFallbackTemplate)
{
    CCore core;
    EXPECT_EQ(core.GetMountedUnitType(26), 112);
    EXPECT_EQ(core.GetMountedUnitType(52), 107);
    // 121 is the answer for "no mounted variant": type 112 is itself a mounted one, and type 2 has
    // none.
    EXPECT_EQ(core.GetMountedUnitType(112), 121);
    EXPECT_EQ(core.GetMountedUnitType(2), 121);
    // A caller that passes this 121 on without a check gets the figures of type 13.
    EXPECT_EQ(GetUnitTypeProperties(121)->m_eType, 13u);
}

TEST(UnitTexts, HeroObjectsComeFromTheShellsRosterForHeroTypesOnly)
{
    EXPECT_EQ(GetHeroByUnitType(26), nullptr); // no shell, no roster
    CTempDir dir;
    CGameShell shell;
    gpGameShell = &shell;
    // A roster entry of a type that is no hero type is never handed out as a hero.
    CHero hero;
    hero.m_Properties.m_eType = static_cast<EGYSEGTIPUS>(26);
    CHero notAHero;
    notAHero.m_Properties.m_eType = static_cast<EGYSEGTIPUS>(2);
    shell.AddHero(&hero);
    shell.AddHero(&notAHero);
    // The roster keeps the address it was given, so the very same object comes back and must
    // outlive its use there.
    EXPECT_EQ(GetHeroByUnitType(26), &hero);
    EXPECT_EQ(GetHeroByUnitType(2), nullptr);
    EXPECT_EQ(GetHeroByUnitType(121), nullptr);
    // The shell is a local object, so the global pointer would dangle after this test if it were
    // left set.
    gpGameShell = nullptr;
}
