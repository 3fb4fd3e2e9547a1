// The weapon record keeps its squared range up to date through every copy.

#include "system/gamedata/WeaponDesc.h"

#include <gtest/gtest.h>

namespace
{
TEST(WeaponDesc, CopiesSquareTheRange)
{
    const SWeaponDesc source(60, 4, 5, 0, 3.0f, 40, 0, 0, 0, 15);
    EXPECT_EQ(source.m_fRangeSquared, 0.0f);

    SWeaponDesc assigned;
    assigned = source;
    const SWeaponDesc copied(source);
    for (const SWeaponDesc* p : {static_cast<const SWeaponDesc*>(&assigned), &copied})
    {
        EXPECT_EQ(p->m_fRangeSquared, 1600.0f);
        EXPECT_EQ(p->m_nValue1, 60);
        EXPECT_EQ(p->m_fValue5, 3.0f);
        EXPECT_EQ(p->m_nRange, 40);
        EXPECT_EQ(p->m_nValue10, 15);
    }
}

// A range beyond 46340 would overflow a 32-bit square.
TEST(WeaponDesc, LargeRangeSquaresWithoutOverflow)
{
    SWeaponDesc weapon;
    weapon = SWeaponDesc(0, 0, 0, 0, 0.0f, 50000, 0, 0, 0, 0);
    EXPECT_EQ(weapon.m_fRangeSquared, 2.5e9f);
    weapon = SWeaponDesc(0, 0, 0, 0, 0.0f, -3, 0, 0, 0, 0);
    EXPECT_EQ(weapon.m_fRangeSquared, 9.0f);
}
} // namespace
