// A soldier's record lies on whole cache lines wherever it is made: a step's passes read it by
// lines, and its fields are grouped by the line they share.

#include "UnitTestSupport.h"

#include "system/forces/units/Hero.h"

#include <cstdint>
#include <memory>

namespace
{
bool StartsOnALine(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}
} // namespace

class UnitRecordTest : public UnitBattleTest
{
};

TEST_F(UnitRecordTest, SoldiersAndHeroesStartOnACacheLine)
{
    const CForm* pForm = MakeForm(PlayerA(), 7);
    ASSERT_EQ(pForm->GetUnitCount(), 7);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        EXPECT_TRUE(StartsOnALine(pForm->GetUnit(i))) << i;
    const auto pHero = std::make_unique<CHero>(*GetUnitTypeProperties(13));
    EXPECT_TRUE(StartsOnALine(pHero.get()));
    const CUnit standalone;
    EXPECT_TRUE(StartsOnALine(&standalone));
}

TEST_F(UnitRecordTest, TheRecordTakesNoMoreThanItsTwentyEightLines)
{
    // At eight times the forms the record comes from memory line by line: a line more is a
    // fetch more for every soldier in every pass that reaches the record's end.
    EXPECT_LE(sizeof(CUnit), 28u * 64u);
    EXPECT_EQ(alignof(CUnit), 64u);
}
