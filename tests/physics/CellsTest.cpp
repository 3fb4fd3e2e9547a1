// The ground cells over the battle net: their trigger boxes, heightfields as fine as the heights
// need, ground built on demand and dropped again, and what lands on it.

#include "StoreFixture.h"

#include "physics/ContactReport.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsHandler.h"
#include "physics/TriggerCallback.h"
#include "platform/physx/PhysicsSDK.h"
#include "platform/mfc/String.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A net of extents 10000 by 8000 from (-5000, -4000), in cells of 100.
class CellTest : public CCoreFixture
{
protected:
    // Order matters here: the net gets its cells, bounds and cell places before the core and the
    // handler see it, and the global handler pointer is set last, once Init has succeeded. A
    // failed ASSERT_TRUE leaves SetUp at that point, and the test body is then not run.
    void SetUp() override
    {
        CCoreFixture::SetUp();
        ASSERT_TRUE(net.CreateCells(100, 80));
        net.SetBounds(10000.0f, 8000.0f, -5000.0f, 5000.0f, -4000.0f, 4000.0f);
        net.SetCellSpacing(100.0f, 100.0f);
        net.SetCorner(0, VECTOR(-5000.0f, -4000.0f, 0.0f));
        // Each cell stores the world place of its own corner. The last one, column 99 and row 79,
        // gets 4900 and 3900, so every value fits the short it is cast to.
        for (int r = 0; r < net.GetHeight(); ++r)
            for (int c = 0; c < net.GetWidth(); ++c)
            {
                net.GetCellAtColRow(c, r)->x = static_cast<short>(-5000 + 100 * c);
                net.GetCellAtColRow(c, r)->y = static_cast<short>(-4000 + 100 * r);
            }
        Core().SetBattleNet(&net);
        ASSERT_TRUE(handler.Init());
        gpPhysicsHandler = &handler;
    }

    // The net and the handler are members of the fixture and are destroyed after TearDown, so both
    // global pointers are cleared here while their targets still exist. The base class goes last
    // because Core() is still used above it.
    void TearDown() override
    {
        gpPhysicsHandler = nullptr;
        Core().SetBattleNet(nullptr);
        CCoreFixture::TearDown();
    }

    // The grid is stored column by column, so the row is the fast index: cell (4, 5) is entry 4 *
    // 10 + 5 = 45. Neither index is checked, so callers must stay within 0 to 9.
    SHeightFieldPartitionInfo& Cell(int nColumn, int nRow)
    {
        return *handler.GetCells()[static_cast<size_t>(nColumn * SHeightFieldPartitionInfo::GRID_ROWS + nRow)];
    }

    // Takes a plain function pointer, so the lambdas that tests pass cannot capture anything. The
    // net is told of the change once, after all heights are written.
    void SetHeights(short (*pfnHeight)(int nColumn, int nRow))
    {
        for (int r = 0; r < net.GetHeight(); ++r)
            for (int c = 0; c < net.GetWidth(); ++c)
                net.GetCellAtColRow(c, r)->height = pfnHeight(c, r);
        net.NoteGroundChanged();
    }

    // Gives the whole net one code, so the result does not depend on which net cell a falling body
    // happens to touch.
    void SetGroundCode(int nCode)
    {
        for (int i = 0; i < net.GetCellCount(); ++i)
            net.GetCellByIndex(i)->SetGroundCode(nCode);
    }

    // A box of half extent 10 falling from the height in the group, over cell (2, 3).
    NxActor* DropBox(NxActorGroup nGroup, float z = 200.0f)
    {
        // The actor descriptor keeps only the addresses of the shape and body descriptors, so both
        // must stay alive until createActor returns. Without a body the actor would be static and
        // would not fall.
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(10.0f, 10.0f, 10.0f);
        NxBodyDesc body;
        NxActorDesc desc;
        desc.body = &body;
        desc.density = 1.0f;
        desc.shapes.push_back(&box);
        // Grid cells are 1000 by 800, so column 2 runs from -3000 to -2000 and row 3 from -1600 to
        // -800. With its half extent of 10 the box lies wholly inside cell (2, 3) and touches no
        // neighbour.
        desc.globalPose.t = NxVec3(-2500.0f, -1000.0f, z);
        NxActor* pActor = handler.GetScene()->createActor(desc);
        pActor->setGroup(nGroup);
        return pActor;
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            handler.Step(20);
    }

    // Declared before the handler, so it is destroyed after it.
    C_Halo net;
    CPhysicsHandler handler;
};
} // namespace

// Checks the grid's geometry against hand-worked numbers, then builds one cell's ground directly,
// without a trigger or a step in between.
TEST_F(CellTest, TheGridCoversTheNetWithTriggerBoxesAndFlatGroundIsTwoByTwo)
{
    handler.CreateHeightfield();
    ASSERT_EQ(handler.GetCells().size(), 100u);
    SHeightFieldPartitionInfo& cell = Cell(0, 0);
    EXPECT_EQ(cell.nColumn, 0);
    EXPECT_EQ(cell.nRow, 0);
    EXPECT_EQ(cell.pTriggerActor->getGroup(), CPhysicsHandler::GROUP_CELL_TRIGGER);
    ASSERT_NE(cell.pTriggerShape, nullptr);
    EXPECT_EQ(cell.pTriggerShape->getGroup(), CPhysicsHandler::GROUP_CELL_TRIGGER);
    // The net of 10000 by 8000 splits into 10 by 10 cells of 1000 by 800. The first centre is
    // -5000 + 500 and -4000 + 400, and the box dimensions are half extents, hence 500 and 400. For
    // cell (9, 9) the centre is -5000 + 9500 and -4000 + 7600.
    EXPECT_EQ(cell.pTriggerActor->getGlobalPosition(), NxVec3(-4500.0f, -3600.0f, 0.0f));
    EXPECT_EQ(cell.pTriggerShape->getDimensions(), NxVec3(500.0f, 400.0f, 10000.0f));
    EXPECT_EQ(Cell(9, 9).pTriggerActor->getGlobalPosition(), NxVec3(4500.0f, 3600.0f, 0.0f));

    ASSERT_TRUE(handler.BuildCellHeightfield(cell));
    ASSERT_NE(cell.pHeightFieldShape, nullptr);
    EXPECT_EQ(cell.pHeightFieldActor->getGroup(), CPhysicsHandler::GROUP_GROUND);
    const NxHeightField& field = cell.pHeightFieldShape->getHeightField();
    // Flat ground needs only its four corners, so a single span crosses the cell each way and the
    // scales are the full cell sizes: 800 for rows along y, 1000 for columns along x.
    EXPECT_EQ(field.getNbRows(), 2u);
    EXPECT_EQ(field.getNbColumns(), 2u);
    EXPECT_FLOAT_EQ(cell.pHeightFieldShape->getRowScale(), 800.0f);
    EXPECT_FLOAT_EQ(cell.pHeightFieldShape->getColumnScale(), 1000.0f);
    const NxMat34 pose = cell.pHeightFieldActor->getGlobalPose();
    // The ground actor sits at the cell's low corner and not at its centre like the trigger,
    // because a heightfield's samples start at its own origin and run in the positive directions.
    // The axes are exchanged in a cycle, which is a pure rotation and does not mirror the ground.
    EXPECT_EQ(pose.t, NxVec3(-5000.0f, -4000.0f, 0.0f));
    // Rows along world y, heights along z, columns along x.
    EXPECT_EQ(pose.M * NxVec3(1.0f, 0.0f, 0.0f), NxVec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(pose.M * NxVec3(0.0f, 1.0f, 0.0f), NxVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(pose.M * NxVec3(0.0f, 0.0f, 1.0f), NxVec3(1.0f, 0.0f, 0.0f));
}

// The two missing things are tried one at a time: first a handler with a scene but no net, then
// the net with a handler that was not initialised and so has no scene.
TEST_F(CellTest, WithoutANetOrASceneNoCellIsMade)
{
    Core().SetBattleNet(nullptr);
    handler.CreateHeightfield();
    EXPECT_TRUE(handler.GetCells().empty());
    // The net is put back first, so that the second empty grid can only come from the missing
    // scene.
    Core().SetBattleNet(&net);
    CPhysicsHandler withoutScene;
    withoutScene.CreateHeightfield();
    EXPECT_TRUE(withoutScene.GetCells().empty());
}

TEST_F(CellTest, TheResolutionRefinesOnlyWhereTheHeightsNeedIt)
{
    // Refinement starts from one span and doubles it, so each possible size is a power of two plus
    // one: 1 + 1 = 2 up to 256 + 1 = 257, which takes eight doublings.
    const std::set<int> SIZES = {2, 3, 5, 9, 17, 33, 65, 129, 257};
    struct
    {
        const char* pszName;
        short (*pfnHeight)(int, int);
        bool bColumnsRefined;
        // A flag says only whether that direction goes beyond two samples, not how far. The ramp
        // is the telling case: its heights differ from column to column, yet a straight line
        // between the ends meets them all, so nothing is refined.
        bool bRowsRefined;
    } const CASES[] = {
        {"flat", [](int, int) -> short { return 120; }, false, false},
        {"a ramp is linear", [](int c, int) -> short { return static_cast<short>(c * 7); }, false, false},
        {"ridges along x", [](int c, int) -> short { return static_cast<short>(c % 4 == 0 ? 300 : 0); }, true, false},
        {"ridges along y", [](int, int r) -> short { return static_cast<short>(r % 4 == 0 ? 300 : 0); }, false, true},
    };
    for (const auto& test : CASES)
    {
        SetHeights(test.pfnHeight);
        // The call changes both numbers in place, so each case has to start again from the
        // coarsest grid.
        int nColumns = 2;
        int nRows = 2;
        ChooseHeightfieldResolution(nColumns, nRows, net, 5.0f, 100, 8, 3, 4);
        // Ridges that vary with the column must refine the columns alone, and ridges that vary
        // with the row the rows alone. This would catch the two directions being swapped.
        EXPECT_EQ(nColumns > 2, test.bColumnsRefined) << test.pszName;
        EXPECT_EQ(nRows > 2, test.bRowsRefined) << test.pszName;
        EXPECT_TRUE(SIZES.count(nColumns) && SIZES.count(nRows)) << test.pszName;
        // At most 8 refinements in all: each one doubles a direction's spans.
        const int nRefinements = static_cast<int>(std::log2(nColumns - 1) + std::log2(nRows - 1));
        EXPECT_LE(nRefinements, 8) << test.pszName;
    }
}

// Clamping comes before the cast because converting a float outside the integer's range is
// undefined in C++. The cast then drops the fraction towards zero, so -12.7 gives -12 and not -13,
// while 40000 stops at 32767. A height that is not a number gives 0.
TEST_F(CellTest, HeightsBecomeSamplesClampedToSixteenBitsThenTruncated)
{
    const struct
    {
        float fHeight;
        NxI16 nSample;
    } CASES[] = {{0.0f, 0}, {12.7f, 12}, {-12.7f, -12}, {32767.0f, 32767}, {40000.0f, 32767},
                 {-32768.0f, -32768}, {-1.0e9f, -32768}, {NAN, 0}};
    for (const auto& test : CASES)
        EXPECT_EQ(HeightToSample(test.fHeight), test.nSample) << test.fHeight;
}

// Follows one cell's ground from request to release. Stays are reported by hand and steps take no
// time, so the only thing counted is steps since the last stay.
TEST_F(CellTest, AStayAsksForGroundOnceWhichStaysWhileSomethingStaysAndGoesInTheEleventhStepAfter)
{
    handler.CreateHeightfield();
    SHeightFieldPartitionInfo& cell = Cell(4, 5);
    // Counted after the grid is made, so the trigger actors are already included and any
    // difference is ground.
    const NxU32 nActors = handler.GetScene()->getNbActors();
    handler.OnCellTriggerStay(*cell.pTriggerShape);
    // The second stay before a step must not lead to a second ground, which the actor and
    // heightfield counts below confirm.
    handler.OnCellTriggerStay(*cell.pTriggerShape);
    handler.Step(0);
    ASSERT_NE(cell.pHeightFieldActor, nullptr);
    EXPECT_EQ(handler.GetScene()->getNbActors(), nActors + 1);
    // A heightfield belongs to the SDK and not to the scene or its actor, so it is counted
    // separately. Releasing only the actor would leave this count at 1.
    EXPECT_EQ(handler.GetSDK()->getNbHeightFields(), 1u);
    EXPECT_EQ(cell.nAge, 1);
    // Twice as many steps as an unused ground lasts, each after a fresh stay, so the ground
    // survives only if a stay starts its age again.
    for (int i = 0; i < 20; ++i)
    {
        handler.OnCellTriggerStay(*cell.pTriggerShape);
        handler.Step(0);
    }
    // Kept so that the loop below can tell the same ground from one that was dropped and built
    // anew.
    NxActor* pGround = cell.pHeightFieldActor;
    EXPECT_EQ(handler.GetScene()->getNbActors(), nActors + 1);
    // The loop's last step was the first after the last stay.
    for (int i = 2; i <= 10; ++i)
    {
        handler.Step(0);
        EXPECT_EQ(cell.pHeightFieldActor, pGround) << i;
    }
    // The stay loop's last step counts as the first and the loop above adds steps 2 to 10, so this
    // is the eleventh, in which actor, shape, active entry and heightfield must all go.
    handler.Step(0);
    EXPECT_EQ(cell.pHeightFieldActor, nullptr);
    EXPECT_EQ(cell.pHeightFieldShape, nullptr);
    EXPECT_TRUE(handler.GetActiveCells().empty());
    EXPECT_EQ(handler.GetScene()->getNbActors(), nActors);
    EXPECT_EQ(handler.GetSDK()->getNbHeightFields(), 0u);

    NxBoxShape* pNotACell = cell.pTriggerShape;
    handler.Initialize();
    handler.OnCellTriggerStay(*pNotACell);
    handler.Step(0);
    EXPECT_EQ(handler.GetSDK()->getNbHeightFields(), 0u);
}

// The whole chain with real simulation: the box enters the trigger, the stay asks for ground, the
// ground is built while the box still falls, and the contact marks it grounded. The trigger
// reaches 10000 up and down, so the box starts inside it.
TEST_F(CellTest, ABoxFallingIntoACellGetsGroundLandsAndIsMarkedGrounded)
{
    SetHeights([](int, int) -> short { return 50; });
    handler.CreateHeightfield();
    NxActor* pBox = DropBox(CPhysicsHandler::GROUP_DYNAMIC);
    Steps(150);
    EXPECT_NE(Cell(2, 3).pHeightFieldActor, nullptr);
    EXPECT_TRUE(IsActorGrounded(*pBox));
    // Ground at 50 plus the half extent of 10 puts the resting centre at 60. The tolerance leaves
    // room for how deep the solver lets touching shapes sink.
    EXPECT_NEAR(pBox->getGlobalPosition().z, 60.0f, 2.0f);
    // Only where it fell.
    EXPECT_EQ(handler.GetActiveCells().size(), 1u);
}

// A flying stone's first contact raises the stone dust and one sound and moves the stone to the
// spent group. Later contacts may then raise piece dust only. Each row gives a ground code and the
// two effects expected for it.
TEST_F(CellTest, AStoneRaisesTheDustOfItsGroundClassOnceAndThenOnlyPieceDust)
{
    const struct
    {
        int nGroundCode;
        int nStoneDust;
        int nPieceDust;
    } CASES[] = {{0, 41, 51}, {5, 41, 51}, {3, 42, 52}, {13, 42, 52}, {11, 43, 53}, {14, 43, 53}, {15, 44, 54}, {9, 45, 55}};
    for (const auto& test : CASES)
    {
        ASSERT_TRUE(handler.Init());
        handler.Initialize();
        // The code is set on the whole net before the grid is made and before the stone is
        // dropped, so the first contact already meets it.
        SetGroundCode(test.nGroundCode);
        handler.CreateHeightfield();
        CHeadlessPhysicsScenery& scenery = handler.GetHeadlessScenery();
        NxActor* pStone = DropBox(CPhysicsHandler::GROUP_FLYING_STONE, 400.0f);
        // Stops at the second effect, so that piece dust is seen if the stone bounces or tips.
        // Only the first effect is required, and 300 steps bound the wait.
        for (int i = 0; i < 300 && scenery.GetEffects().size() < 2; ++i)
            handler.Step(20);
        ASSERT_GE(scenery.GetEffects().size(), 1u) << test.nGroundCode;
        EXPECT_EQ(pStone->getGroup(), CPhysicsHandler::GROUP_SPENT_STONE);
        // Direct3D matrices keep the translation in the last row, so _41 is x and _43 is z. A
        // contact may lie at a corner of the box, 10 from its centre, hence the wider tolerance in
        // x.
        const D3DXMATRIX& mFirst = scenery.GetEffects()[0].mWorld;
        EXPECT_EQ(scenery.GetEffects()[0].nEffect, test.nStoneDust) << test.nGroundCode;
        EXPECT_NEAR(mFirst._43, 0.0f, 1.0f);
        EXPECT_NEAR(mFirst._41, -2500.0f, 15.0f);
        // The impact speed is not known in advance, so for this effect the test only asks for a
        // positive scale other than 1 that is equal on all three axes.
        if (test.nStoneDust == 45)
        {
            // Scaled by its speed / 300.
            EXPECT_GT(mFirst._11, 0.0f);
            EXPECT_NE(mFirst._11, 1.0f);
            EXPECT_EQ(mFirst._22, mFirst._11);
            EXPECT_EQ(mFirst._33, mFirst._11);
        }
        else
            EXPECT_EQ(mFirst._11, 1.0f);
        // One sound although further contacts may follow, and the same one for every ground class.
        // Its number 55 only happens to equal the last row's piece dust, as sounds and effects are
        // recorded in separate lists.
        ASSERT_EQ(scenery.GetSounds().size(), 1u);
        EXPECT_EQ(scenery.GetSounds()[0].nSound, 55);
        EXPECT_EQ(scenery.GetSounds()[0].nMin, 100);
        EXPECT_EQ(scenery.GetSounds()[0].nMax, 3500);
        for (size_t i = 1; i < scenery.GetEffects().size(); ++i)
            EXPECT_EQ(scenery.GetEffects()[i].nEffect, test.nPieceDust) << test.nGroundCode;
    }
}

namespace
{
// The state is written before the cells, and LoadCells reads them in the same order. The byte
// offsets in the damaged-record test depend on it. The bytes are copied out because the buffer
// goes at the end of the function.
std::vector<BYTE> SaveCells(const CPhysicsHandler& handler)
{
    CSLMemBuffer buffer(true, false);
    handler.SaveState(buffer);
    handler.SaveCells(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// The load's text, empty when it took the bytes.
std::string LoadCells(CPhysicsHandler& handler, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    try
    {
        handler.LoadState(buffer);
        handler.LoadCells(buffer);
    }
    catch (const CString& sText)
    {
        // Damaged data is reported by throwing a text, which is returned here so that a test can
        // check which rule refused it. Anything else thrown passes through and fails the test.
        return sText.GetString();
    }
    return "";
}

// What can be compared between two handlers. Their ground actors are different objects, so only
// the presence of one counts.
struct SCellState
{
    int nAge;
    bool bGround;
    bool operator==(const SCellState&) const = default;
};

std::vector<SCellState> CellStates(const CPhysicsHandler& handler)
{
    std::vector<SCellState> aStates;
    // States keep the grid's order, so equal positions in two results stand for the same cell.
    for (const auto& pCell : handler.GetCells())
        aStates.push_back({pCell->nAge, pCell->pHeightFieldActor != nullptr});
    return aStates;
}
} // namespace

// Saves a handler with two grounds and one request still waiting, loads it into a second handler,
// then steps both side by side to show that the loaded one goes on in the same way.
TEST_F(CellTest, TheCellsAgesGroundsAndRequestsCrossTheSave)
{
    SetHeights([](int c, int) -> short { return static_cast<short>(c % 4 == 0 ? 300 : 0); });
    handler.CreateHeightfield();
    handler.OnCellTriggerStay(*Cell(4, 5).pTriggerShape);
    handler.OnCellTriggerStay(*Cell(0, 0).pTriggerShape);
    handler.Step(0);
    handler.Step(0);
    // No step follows this stay, so the save catches the request before any ground has been built
    // for it.
    handler.OnCellTriggerStay(*Cell(1, 2).pTriggerShape);
    const std::vector<BYTE> aBytes = SaveCells(handler);

    CPhysicsHandler loaded;
    ASSERT_TRUE(loaded.Init());
    gpPhysicsHandler = &loaded;
    loaded.CreateHeightfield();
    ASSERT_EQ(LoadCells(loaded, aBytes), "");
    EXPECT_EQ(CellStates(loaded), CellStates(handler));
    // The waiting request is not active yet. The other two keep the order in which they were asked
    // for, (4, 5) before (0, 0).
    ASSERT_EQ(loaded.GetActiveCells().size(), 2u);
    EXPECT_EQ(loaded.GetActiveCells()[0]->nColumn, 4);
    EXPECT_EQ(loaded.GetActiveCells()[1]->nColumn, 0);
    const NxHeightFieldShape* pShape = loaded.GetCells()[45]->pHeightFieldShape;
    ASSERT_NE(pShape, nullptr);
    // The ridged heights make this a useful check: flat ground would have two columns in any case,
    // whereas here the refinement has to match.
    EXPECT_EQ(pShape->getHeightField().getNbColumns(), Cell(4, 5).pHeightFieldShape->getHeightField().getNbColumns());
    // Only the grid's actors and the two grounds: the load's grid replaced the level's.
    EXPECT_EQ(loaded.GetScene()->getNbActors(), 102u);
    // In the first step the waiting cell gets its ground in both handlers. It had its last stay
    // just before, so it goes in the eleventh step, and twelve steps are enough to see every cell
    // dropped.
    for (int i = 0; i < 12; ++i)
    {
        handler.Step(0);
        loaded.Step(0);
        EXPECT_EQ(CellStates(loaded), CellStates(handler)) << i;
    }
    EXPECT_TRUE(loaded.GetActiveCells().empty());
    // The loaded handler is a local and dies at the end of this test, so the global pointer goes
    // back to the fixture's handler.
    gpPhysicsHandler = &handler;
}

TEST_F(CellTest, CellRecordsThatAreNotTheGridsFailTheLoad)
{
    handler.CreateHeightfield();
    handler.OnCellTriggerStay(*Cell(4, 5).pTriggerShape);
    handler.Step(0);
    const std::vector<BYTE> aBytes = SaveCells(handler);
    // The cell records follow the scene's order counter, the objects' and forces' empty counts
    // and the forms' spheres' three.
    const size_t nCells = 4 + 8 + 12;
    // After the cell count of 4 bytes come 100 records of 5 bytes each, so the lists start at 24 +
    // 4 + 500 = 528.
    const size_t nLists = nCells + 4 + 100 * 5;
    const struct
    {
        const char* pszName;
        size_t nAt;
        BYTE nValue;
        size_t nLength;
        const char* pszText;
    } CASES[] = {
        {"a count of another grid", nCells, 99, aBytes.size(), "the cells are not the map's"},
        {"a count past the data", nCells + 3, 0x7F, aBytes.size(), "a count runs past the data"},
        {"a requested cell off the grid", nLists + 4 + 4, 100, aBytes.size(), "a cell is not the map's"},
        {"a short record", 0, 0, aBytes.size() - 2, "the stream ends early"},
    };
    // Guards the offsets worked out above: should the stored layout change, this fails first
    // instead of the cases damaging the wrong byte.
    ASSERT_EQ(aBytes[nLists + 4], 1u) << "one active cell";
    for (const auto& test : CASES)
    {
        std::vector<BYTE> aBad(aBytes.begin(), aBytes.begin() + static_cast<std::ptrdiff_t>(test.nLength));
        // The short record is only cut by two bytes. Its place and value in the table are not
        // used.
        if (test.nLength == aBytes.size())
            aBad[test.nAt] = test.nValue;
        // One handler takes all four loads in turn, so a refused load must leave it able to accept
        // the next attempt.
        const std::string sText = LoadCells(handler, aBad);
        EXPECT_NE(sText.find(test.pszText), std::string::npos) << test.pszName << ": " << sText;
    }
}

namespace
{
// Pieces that fall onto the cells' ground and come to rest there.
class SettlingTest : public CellTest
{
protected:
    // The grid needs the net and the scene, so it is made only after the base has set both up.
    void SetUp() override
    {
        CellTest::SetUp();
        handler.CreateHeightfield();
    }

    // A free part of role 0 at the height over cell (2, 3) and a trigger part of role 1.
    CPhysicsObjectBase& Description(float z, std::int32_t nGroup)
    {
        // Each description is held by pointer, so the returned reference stays valid when a later
        // call makes the vector grow.
        aDescriptions.push_back(std::make_unique<CPhysicsObjectBase>(&handler));
        CPhysicsObjectBase& description = *aDescriptions.back();
        description.SetGroup(nGroup);
        for (std::uint32_t nRole : {0u, 1u})
        {
            auto* pActor = new CPhysicsActor();
            NxMat34 pose;
            pose.t = NxVec3(-2500.0f, -1000.0f, z);
            pActor->SetPose(pose);
            pActor->SetRole(nRole);
            auto pBox = std::make_unique<CPhysicsBoxShape>();
            pBox->SetKind(CPhysicsShape::KIND_BOX);
            pBox->SetDimensions(NxVec3(10.0f, 10.0f, 10.0f));
            pActor->AddShape(std::move(pBox));
            description.AddActor(pActor);
        }
        return description;
    }

    // A member of the derived fixture, so the descriptions are destroyed before the handler they
    // were given.
    std::vector<std::unique_ptr<CPhysicsObjectBase>> aDescriptions;
    // Only its address matters: it is passed as the owner of the pieces and compared again through
    // GetOwnerLink.
    int nCast = 0;
};
} // namespace

// The box starts with its centre at 80 and has 70 to fall. Once it rests, the piece must have left
// the dynamic store and stand in the level store with its role 1 part only, placed where the free
// part came to rest.
TEST_F(SettlingTest, ATerrainPieceThatLandsAndComesToRestIsBackInTheLevelAtItsRestingPose)
{
    CPhysicsObjectBase* pPiece = CreatePhysicsObject(Description(80.0f, -1), CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, &nCast);
    ASSERT_TRUE(handler.GetDynamicObjectStore()->AddObjectToScene(pPiece, false, &nCast));
    CPhysicsObjectBaseStore& level = *handler.GetLevelObjectStore();
    // Waits for the hand-over itself rather than for a fixed time. After 500 steps it gives up and
    // the assertion below fails.
    for (int i = 0; i < 500 && level.GetObjectCount() == 0; ++i)
        handler.Step(20);
    ASSERT_EQ(level.GetObjectCount(), 1);
    EXPECT_EQ(handler.GetDynamicObjectStore()->GetObjectCount(), 0);
    const CPhysicsObjectBase& resting = *level.GetObject(0);
    EXPECT_EQ(resting.GetKind(), CPhysicsObjectBase::KIND_TERRAIN_PIECE);
    ASSERT_EQ(resting.GetActorCount(), 1);
    EXPECT_EQ(resting.GetActor(0)->GetRole(), 1u);
    EXPECT_NEAR(resting.GetActor(0)->GetPose().t.z, 10.0f, 4.0f) << "on the ground, give or take the skins";
    EXPECT_EQ(resting.GetOwnerLink(), &nCast);
}

TEST_F(SettlingTest, BuildingPiecesThatComeToRestSettleAndStonesPiecesAlwaysSink)
{
    const struct
    {
        std::int32_t nGroup;
        bool bAlwaysSinks;
    } CASES[] = {{-1, false}, {CPhysicsHandler::GROUP_DAMAGED_BY_STONES, true}, {CPhysicsHandler::GROUP_FLYING_STONE, true}};
    for (const auto& test : CASES)
    {
        CMovedMesh mesh(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        CPhysicsObjectBase& description = Description(80.0f, test.nGroup);
        // The mesh is linked before the object is created from the description, so that the
        // settling has a mesh to report to.
        description.GetActor(0)->AddMesh(&mesh);
        CPhysicsObjectBase* pPiece = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, &nCast);
        CPhysicsObjectBaseStore& store = *handler.GetDynamicObjectStore();
        ASSERT_TRUE(store.AddObjectToScene(pPiece, false, &nCast));
        // The id is used for the lookup because the scene actor is released during the loop, and a
        // pointer to it could not be asked about afterwards.
        const std::int32_t nActor = pPiece->GetActor(0)->GetId();
        for (int i = 0; i < 500 && store.GetSceneActor(nActor); ++i)
            handler.Step(20);
        EXPECT_EQ(store.GetSceneActor(nActor), nullptr) << test.nGroup << ": released once it settled";
        ASSERT_EQ(mesh.aSettled.size(), 1u) << test.nGroup;
        // The flag the mesh receives tells whether it sinks. For the piece without a group either
        // answer is accepted, so only the two stone groups are checked.
        if (test.bAlwaysSinks)
        {
            EXPECT_TRUE(mesh.aSettled[0]) << test.nGroup;
        }
        // The object is taken out of the store before it is deleted, so the store is not left with
        // a pointer to it, and the next case starts without it.
        store.RemoveObject(pPiece);
        delete pPiece;
    }
}
