#include "system/forces/players/ArmyArrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace ArmyArrangement;

namespace
{
SFormInfo Foot(int nSize = 100)
{
    return {nSize, UNIT_KIND_FOOT, 0, {}};
}
SFormInfo Mounted(int nSize = 100)
{
    return {nSize, UNIT_KIND_MOUNTED, 0, {}};
}
SFormInfo Missile(int nSize = 100, int nClass = 0)
{
    return {nSize, UNIT_KIND_MISSILE, nClass, {}};
}

struct SLayout
{
    std::vector<VECTOR> aSlots = std::vector<VECTOR>(MAX_FORMS, VECTOR(-1.0f, -1.0f, -1.0f));
    unsigned nSlotMode = 0;
    bool bDone = false;
};

SLayout LayOut(unsigned nKind, const std::vector<SFormInfo>& aForms, unsigned nSlotMode = 0,
               const VECTOR& vFacing = VECTOR(0.0f, 1.0f, 0.0f), const VECTOR& vArmy = VECTOR())
{
    SLayout layout;
    layout.nSlotMode = nSlotMode;
    layout.bDone = LayOutSlots(nKind, aForms.data(), static_cast<int>(aForms.size()), vArmy, vFacing,
                               SSpacing(), layout.nSlotMode, layout.aSlots.data());
    return layout;
}

// Form indices of the slots at one own-frame y, ordered left to right along x.
std::vector<int> RowOrder(const SLayout& layout, int nForms, float y)
{
    std::vector<int> aRow;
    for (int i = 0; i < nForms; ++i)
        if (layout.aSlots[i].y == y)
            aRow.push_back(i);
    std::sort(aRow.begin(), aRow.end(),
              [&](int a, int b) { return layout.aSlots[a].x < layout.aSlots[b].x; });
    return aRow;
}
} // namespace

struct SArrangeCase
{
    const char* pszName;
    unsigned nKind;
    std::vector<SFormInfo> aForms;
    std::vector<VECTOR> aExpected;
};

// One case per kind, with the own-frame slots worked out by hand.
TEST(ArmyArrangement, EachKindLaysOutItsSlots)
{
    std::vector<SFormInfo> aPlaced = {Foot(), Foot()};
    aPlaced[0].vPosition = VECTOR(1100.0f, 500.0f, 7.0f);
    aPlaced[1].vPosition = VECTOR(900.0f, 300.0f, 0.0f);
    const SArrangeCase aCases[] = {
        // Edge to edge at 1.4 x size, in columns 3, 4 and 2.
        {"lines", KIND_LINES, {Foot(), Foot(), Foot()}, {{0, 0, 0}, {280, 0, 0}, {-280, 0, 0}}},
        // Missile form behind the widest front form (280 wide) by its own width.
        {"lines behind",
         KIND_LINES,
         {Foot(200), Missile(50), Foot(100)},
         {{-140, 0, 0}, {0, 350, 0}, {280, 0, 0}}},
        {"ring",
         KIND_RING,
         {Foot(), Foot(), Foot(), Foot()},
         {{0, 255, 0}, {-255, 0, 0}, {0, -255, 0}, {255, 0, 0}}},
        {"ring missiles",
         KIND_RING,
         {Missile(60), Foot(), Missile(40)},
         {{-60, 0, 0}, {0, 64, 0}, {40, 0, 0}}},
        {"semicircle",
         KIND_SEMICIRCLE,
         {Foot(), Foot()},
         {{126.986f, 126.157f, 0}, {-125.322f, 127.810f, 0}}},
        // Facing +y turns the own frame by half a turn; the slots undo it.
        {"current", KIND_CURRENT, aPlaced, {{-100, 500, 0}, {100, 700, 0}}},
        // Mounted to the flank columns 0 and 9, foot to 4 and 5; x starts at -(4 x 100).
        {"grid 10x2",
         KIND_GRID_10x2,
         {Mounted(), Foot(), Foot(), Mounted()},
         {{-290, 0, 0}, {-70, 0, 0}, {150, 0, 0}, {370, 0, 0}}},
        // Cells (2,0) (3,0) (2,1) (3,1) (1,0): row 1 lies 2 x 100 behind.
        {"grid 6x3",
         KIND_GRID_6x3,
         {Foot(), Foot(), Foot(), Foot(), Foot()},
         {{30, 0, 0}, {250, 0, 0}, {-90, 200, 0}, {130, 200, 0}, {-190, 0, 0}}},
    };
    for (const SArrangeCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const SLayout layout =
            LayOut(c.nKind, c.aForms, 0, VECTOR(0.0f, 1.0f, 0.0f), VECTOR(1000.0f, 1000.0f, 3.0f));
        ASSERT_TRUE(layout.bDone);
        for (size_t i = 0; i < c.aExpected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(layout.aSlots[i].x, c.aExpected[i].x, 0.01f);
            EXPECT_NEAR(layout.aSlots[i].y, c.aExpected[i].y, 0.01f);
            EXPECT_EQ(layout.aSlots[i].z, 0.0f);
        }
        // Slots past the army's forms are not touched.
        EXPECT_EQ(layout.aSlots[c.aForms.size()], VECTOR(-1.0f, -1.0f, -1.0f));
    }
}

TEST(ArmyArrangement, FifteenFormsFillTheBackRowWithItsOwnColumnOrder)
{
    const std::vector<SFormInfo> aForms(15, Foot());
    const SLayout layout = LayOut(KIND_LINES, aForms);
    // Front row: columns 3, 4, 2, 5, 1, 6, 0, 7 hold forms 1 to 8 (one-based).
    EXPECT_EQ(RowOrder(layout, 15, 0.0f), (std::vector<int>{6, 4, 2, 0, 1, 3, 5, 7}));
    // Back row, at the front's widest (140) plus its own width.
    EXPECT_EQ(RowOrder(layout, 15, 280.0f), (std::vector<int>{12, 14, 10, 8, 9, 11, 13}));
    EXPECT_EQ(layout.aSlots[12].x, -840.0f);
}

TEST(ArmyArrangement, LinesOfOnlyMissileFormsStandInTheFrontRow)
{
    const SLayout layout = LayOut(KIND_LINES, {Missile(), Missile(), Missile()});
    EXPECT_EQ(RowOrder(layout, 3, 0.0f), (std::vector<int>{2, 0, 1}));
}

TEST(ArmyArrangement, RingCentresTwoMissileFormsAndLeavesTheThird)
{
    const std::vector<SFormInfo> aForms = {Missile(50), Missile(70), Missile(90), Foot(), Foot()};
    SLayout layout;
    layout.aSlots[2] = VECTOR(5.0f, 6.0f, 0.0f);
    LayOutSlots(KIND_RING, aForms.data(), 5, VECTOR(), VECTOR(0, 1, 0), SSpacing(), layout.nSlotMode,
                layout.aSlots.data());
    EXPECT_EQ(layout.aSlots[0], VECTOR(-50.0f, 0.0f, 0.0f));
    EXPECT_EQ(layout.aSlots[1], VECTOR(70.0f, 0.0f, 0.0f));
    EXPECT_EQ(layout.aSlots[2], VECTOR(5.0f, 6.0f, 0.0f));
    // Two foot forms of 100: 1 + 200 x 2/pi = 128, opposite each other.
    EXPECT_EQ(layout.aSlots[3], VECTOR(0.0f, 128.0f, 0.0f));
    EXPECT_NEAR(layout.aSlots[4].y, -128.0f, 0.01f);
}

TEST(ArmyArrangement, RingOfFourHasRadius255AndTheArmyRadiusAddsTheSize)
{
    const std::vector<SFormInfo> aForms(4, Foot());
    const SLayout layout = LayOut(KIND_RING, aForms);
    EXPECT_EQ(layout.aSlots[0], VECTOR(0.0f, 255.0f, 0.0f));
    EXPECT_EQ(ComputeRadius(aForms.data(), layout.aSlots.data(), 4), 355);
    EXPECT_EQ(ComputeRadius(aForms.data(), layout.aSlots.data(), 0), 0);
}

TEST(ArmyArrangement, SemicircleStepsByTheNeighboursSizes)
{
    const std::vector<SFormInfo> aForms = {Foot(50), Foot(150), Foot(100)};
    const SLayout layout = LayOut(KIND_SEMICIRCLE, aForms);
    // 1 + 300 x 2/pi = 191, widened by 1.4 to 267.
    const float fRadius = 267.0f;
    float fAngle = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        fAngle += 1.4f * static_cast<float>((i > 0 ? aForms[i - 1].nSize : 0) + aForms[i].nSize) / fRadius;
        EXPECT_NEAR(layout.aSlots[i].Length(), fRadius, 0.01f);
        EXPECT_NEAR(std::atan2(layout.aSlots[i].y, layout.aSlots[i].x), fAngle, 1e-4f);
    }
}

TEST(ArmyArrangement, CurrentPositionsAreKeptForAnyFacing)
{
    std::vector<SFormInfo> aForms = {Foot(), Mounted(), Missile()};
    aForms[0].vPosition = VECTOR(120.0f, -40.0f, 0.0f);
    aForms[1].vPosition = VECTOR(-300.0f, 75.0f, 0.0f);
    aForms[2].vPosition = VECTOR(10.0f, 400.0f, 0.0f);
    const VECTOR vArmy(20.0f, 10.0f, 0.0f);
    for (const VECTOR& vFacing :
         {VECTOR(0, 1, 0), VECTOR(1, 0, 0), VECTOR(-0.6f, -0.8f, 0), VECTOR(0, -1, 0)})
    {
        const SLayout layout = LayOut(KIND_CURRENT, aForms, 0, vFacing, vArmy);
        VECTOR aTurned[MAX_FORMS];
        TurnSlotOffsets(layout.aSlots.data(), aTurned, 3, vFacing);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(aTurned[i].x, aForms[i].vPosition.x - vArmy.x, 0.01f);
            EXPECT_NEAR(aTurned[i].y, aForms[i].vPosition.y - vArmy.y, 0.01f);
        }
    }
}

TEST(ArmyArrangement, TurningPutsOwnLeftAndBehindToTheFacing)
{
    // Own +x is the army's left and own +y lies behind it.
    const VECTOR aSlots[2] = {VECTOR(100.0f, 0.0f, 0.0f), VECTOR(0.0f, 50.0f, 0.0f)};
    VECTOR aTurned[2];
    TurnSlotOffsets(aSlots, aTurned, 2, VECTOR(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(aTurned[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(aTurned[0].y, 100.0f, 1e-3f);
    EXPECT_NEAR(aTurned[1].x, -50.0f, 1e-3f);
    EXPECT_NEAR(aTurned[1].y, 0.0f, 1e-3f);
}

TEST(ArmyArrangement, GridShooterModeNeedsAShooterClass)
{
    const std::vector<SFormInfo> aNoShooter = {Foot(), Missile(), Mounted()};
    SLayout layout = LayOut(KIND_GRID_10x2, aNoShooter, SLOT_MODE_SHOOTERS_FRONT);
    EXPECT_EQ(layout.nSlotMode, SLOT_MODE_BY_DISTANCE);

    // With a shooter the mode stays and missile forms fill the front row (list A); under any
    // other mode the third one goes behind, as the centre-first list C orders.
    const std::vector<SFormInfo> aShooters = {Missile(100, 3), Missile(), Missile(), Foot()};
    layout = LayOut(KIND_GRID_10x2, aShooters, SLOT_MODE_SHOOTERS_FRONT);
    EXPECT_EQ(layout.nSlotMode, SLOT_MODE_SHOOTERS_FRONT);
    EXPECT_EQ(RowOrder(layout, 4, 0.0f), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(RowOrder(layout, 4, 200.0f), (std::vector<int>{3}));
    layout = LayOut(KIND_GRID_10x2, aShooters, 1);
    EXPECT_EQ(RowOrder(layout, 4, 0.0f), (std::vector<int>{0, 1}));
    EXPECT_EQ(RowOrder(layout, 4, 200.0f), (std::vector<int>{2, 3}));
    // Other slot modes are left alone.
    layout = LayOut(KIND_GRID_6x3, aNoShooter, 1);
    EXPECT_EQ(layout.nSlotMode, 1u);
}

TEST(ArmyArrangement, SixteenFormsFitEveryKindAndAnUnknownKindChangesNothing)
{
    std::vector<SFormInfo> aForms;
    for (int i = 0; i < MAX_FORMS; ++i)
        aForms.push_back(i % 3 == 0 ? Missile(80 + i) : i % 3 == 1 ? Foot(60 + i) : Mounted(100 + i));
    for (unsigned nKind = 0; nKind < KIND_COUNT; ++nKind)
    {
        SCOPED_TRACE(nKind);
        const SLayout layout = LayOut(nKind, aForms);
        EXPECT_TRUE(layout.bDone);
        // Every form got a slot of its own (the ring leaves its further missile forms, and
        // forms all standing at one point keep one place).
        if (nKind == KIND_RING || nKind == KIND_CURRENT)
            continue;
        for (int i = 0; i < MAX_FORMS; ++i)
        {
            EXPECT_NE(layout.aSlots[i], VECTOR(-1.0f, -1.0f, -1.0f)) << i;
            for (int k = 0; k < i; ++k)
                EXPECT_NE(layout.aSlots[i], layout.aSlots[k]) << i << " " << k;
        }
    }
    const SLayout unknown = LayOut(KIND_COUNT, aForms, 2);
    EXPECT_FALSE(unknown.bDone);
    EXPECT_EQ(unknown.nSlotMode, 2u);
    EXPECT_TRUE(std::all_of(unknown.aSlots.begin(), unknown.aSlots.end(),
                            [](const VECTOR& v) { return v == VECTOR(-1.0f, -1.0f, -1.0f); }));
}

TEST(ArmyArrangement, FormsOfOneKindSwapSlotsToWalkTheLeast)
{
    // Two foot forms stand on each other's slot, a mounted one beside its own; the missile
    // form is alone of its kind and keeps its slot.
    const VECTOR vArmy(1000.0f, 1000.0f, 0.0f);
    std::vector<SFormInfo> aForms = {Foot(), Foot(), Mounted(), Missile()};
    aForms[0].vPosition = vArmy + VECTOR(90.0f, 0.0f, 0.0f);
    aForms[1].vPosition = vArmy + VECTOR(-90.0f, 0.0f, 0.0f);
    aForms[2].vPosition = vArmy + VECTOR(0.0f, 300.0f, 0.0f);
    aForms[3].vPosition = vArmy + VECTOR(-500.0f, -500.0f, 0.0f);
    VECTOR aSlots[4] = {VECTOR(-100.0f, 0.0f, 0.0f), VECTOR(100.0f, 0.0f, 0.0f), VECTOR(0.0f, 200.0f, 0.0f),
                        VECTOR(0.0f, 400.0f, 0.0f)};
    AssignSlotsByDistance(aForms.data(), 4, vArmy, aSlots);
    EXPECT_EQ(aSlots[0], VECTOR(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(aSlots[1], VECTOR(-100.0f, 0.0f, 0.0f));
    EXPECT_EQ(aSlots[2], VECTOR(0.0f, 200.0f, 0.0f));
    EXPECT_EQ(aSlots[3], VECTOR(0.0f, 400.0f, 0.0f));
}
