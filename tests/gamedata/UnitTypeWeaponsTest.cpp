/*
 * Checks which weapon records a unit type carries. GetUnitTypeWeapons fills two pointers and
 * reports whether the type is known, and the expected records are found by name. Comparing
 * addresses shows that types which share weapons point to one and the same record.
 */
#include "system/gamedata/UnitTypeWeapons.h"

#include "system/gamedata/SetupNames.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(UnitTypeWeapons, EachTypeCarriesTheRecordsNamedAfterItOrThoseItShares)
{
    const struct
    {
        int nType;
        const char* pszPrimary;
        const char* pszSecondary; // null: none
    } cases[] = {
        {7, "f_c_light_cavarly", nullptr},                       // a record of its own
        {2, "f_c_archers_ij", "f_c_archers_tor"},                // bow and dagger
        {50, "f_agyu", "f_agyu_kozelharc"},                      // the gun and its close combat
        {117, "f_katapult_arab", nullptr},
        {111, "f_c_istmar_bodyguards", nullptr},                 // mounted bodyguards share
        {86, "f_c_x_infantry_captain", nullptr},                 // captain variants share
        {80, "f_c_x_archers_captain_ij", "f_c_x_archers_captain_tor"},
        {101, "f_c_x_light_cavarly_captain", nullptr},
        {106, "f_c_x_cavalry_captain", nullptr},
    };
    for (const auto& c : cases)
    {
        const SWeaponDesc* pPrimary = nullptr;
        const SWeaponDesc* pSecondary = nullptr;
        EXPECT_TRUE(GetUnitTypeWeapons(c.nType, pPrimary, pSecondary)) << c.nType;
        EXPECT_EQ(pPrimary, FindWeaponTemplateByName(c.pszPrimary)) << c.nType;
        // A null name stands for "no second weapon" and must not reach the lookup, so the expected
        // pointer is chosen first.
        EXPECT_EQ(pSecondary, c.pszSecondary ? FindWeaponTemplateByName(c.pszSecondary) : nullptr) << c.nType;
    }
}

TEST(UnitTypeWeapons, EveryTypeIsArmedAndOnlyTheShootersAndTheGunHaveASecond)
{
    // Must stay in ascending order, because the loop takes the next entry each time it meets a
    // type with a second weapon.
    const int anWithSecond[] = {1, 2, 36, 40, 45, 50, 53, 68, 69, 70, 71, 73, 79, 80, 81, 82, 83};
    int nSeconds = 0;
    for (int nType = 0; nType <= 120; ++nType)
    {
        const SWeaponDesc* pPrimary = nullptr;
        const SWeaponDesc* pSecondary = nullptr;
        EXPECT_TRUE(GetUnitTypeWeapons(nType, pPrimary, pSecondary)) << nType;
        EXPECT_NE(pPrimary, nullptr) << nType;
        if (pSecondary)
        {
            // Fatal, so that one type too many ends the test before the array is read past its
            // end.
            ASSERT_LT(nSeconds, static_cast<int>(std::size(anWithSecond)));
            EXPECT_EQ(nType, anWithSecond[nSeconds++]);
        }
    }
    // Catches the opposite case, a listed type that has lost its second weapon.
    EXPECT_EQ(nSeconds, static_cast<int>(std::size(anWithSecond)));
}

TEST(UnitTypeWeapons, NoTypeOutsideTheTableHasWeapons)
{
    for (int nType : {-1, 121, 1000})
    {
        // Both pointers start out at a record, so the null checks show that a failed lookup clears
        // them.
        const SWeaponDesc* pPrimary = FindWeaponTemplateByName("f_c_cavalry");
        const SWeaponDesc* pSecondary = pPrimary;
        EXPECT_FALSE(GetUnitTypeWeapons(nType, pPrimary, pSecondary));
        EXPECT_EQ(pPrimary, nullptr);
        EXPECT_EQ(pSecondary, nullptr);
    }
}
