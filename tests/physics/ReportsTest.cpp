// What the scene's reports make of a stone against a building and of things flying into the
// level's trigger parts, on a handler stepped as the game steps it.

#include "StoreFixture.h"

#include "physics/PhysicsActor.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsModel.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Each test gets its own handler, stepped by hand. The descriptions and meshes are kept here
// because the objects made from them hold only plain pointers to the meshes. The address of nCast,
// not its value, names the one placement: it is passed as the owner when an object is created and
// is the key that finds the placement again.
class ReportsTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        ASSERT_TRUE(handler.Init());
        // Reached only when Init succeeded, as a failing ASSERT_TRUE leaves SetUp at once. The
        // handler is a member and ends with the fixture, so TearDown has to take this pointer
        // back.
        gpPhysicsHandler = &handler;
    }

    void TearDown() override
    {
        gpPhysicsHandler = nullptr;
        CBattleFixture::TearDown();
    }

    CPhysicsObjectBase& NewDescription()
    {
        // Held through unique_ptr so that the returned reference stays good when a later call
        // makes the vector grow.
        aDescriptions.push_back(std::make_unique<CPhysicsObjectBase>(&handler));
        return *aDescriptions.back();
    }

    // vHalf counts from the centre to each face: (10, 50, 50) gives a box 20 thick, 100 wide and
    // 100 high.
    static CPhysicsActor* AddBox(CPhysicsObjectBase& description, const NxVec3& vAt, const NxVec3& vHalf, bool bStatic,
                                 std::uint32_t nRole = 0)
    {
        auto* pActor = new CPhysicsActor();
        NxMat34 pose;
        pose.t = vAt;
        pActor->SetPose(pose);
        pActor->SetStatic(bStatic);
        pActor->SetRole(nRole);
        auto pBox = std::make_unique<CPhysicsBoxShape>();
        pBox->SetKind(CPhysicsShape::KIND_BOX);
        pBox->SetDimensions(vHalf);
        pActor->AddShape(std::move(pBox));
        description.AddActor(pActor);
        return pActor;
    }

    // A wall of the given parts (static boxes side by side along y) that stones wear down.
    CPhysicsObjectBase* AddBuilding(int nParts, int nHitPoints)
    {
        CPhysicsObjectBase& description = NewDescription();
        description.SetGroup(CPhysicsHandler::GROUP_DAMAGED_BY_STONES);
        // Part i is centred at y = 100 i and reaches 50 to each side, so three parts cover y from
        // -50 to 250 without a gap. With its centre at z = 50 each stands on z = 0.
        for (int i = 0; i < nParts; ++i)
            AddBox(description, NxVec3(0.0f, 100.0f * static_cast<float>(i), 50.0f), NxVec3(10.0f, 50.0f, 50.0f), true)
                ->AddMesh(aMeshes.emplace_back(std::make_unique<CMovedMesh>(D3DXVECTOR3(0.0f, 0.0f, 0.0f))).get());
        auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, &nCast);
        // An EXPECT, since gtest's ASSERT macros return without a value and so do not compile in a
        // function that returns one.
        EXPECT_TRUE(handler.GetDynamicObjectStore()->AddObjectToScene(pObject, false, &nCast));
        handler.GetHeadlessScenery().Placement(&nCast)->SetHitPoints(nHitPoints);
        return pObject;
    }

    // A stone thrown at the wall's first part.
    NxActor* ThrowStone()
    {
        NxSphereShapeDesc sphere;
        sphere.radius = 5.0f;
        NxBodyDesc body;
        NxActorDesc desc;
        desc.body = &body;
        desc.density = 1.0f;
        desc.shapes.push_back(&sphere);
        // The stone starts at the height and y of part 0. Its surface reaches x = -55 and the
        // wall's near face is at x = -10, so it has 45 units to fly before it touches.
        desc.globalPose.t = NxVec3(-60.0f, 0.0f, 50.0f);
        NxActor* pStone = handler.GetScene()->createActor(desc);
        pStone->setGroup(CPhysicsHandler::GROUP_FLYING_STONE);
        pStone->setLinearVelocity(NxVec3(1000.0f, 0.0f, 0.0f));
        return pStone;
    }

    // nEffects is the total in the scenery, not the number of new ones, so callers add to the
    // count they read before. After 50 steps it gives up without a failure; the caller has to
    // assert the count itself.
    void StepUntilEffects(size_t nEffects)
    {
        for (int i = 0; i < 50 && Scenery().GetEffects().size() < nEffects; ++i)
            handler.Step(20);
    }

    CHeadlessPhysicsScenery& Scenery() { return handler.GetHeadlessScenery(); }
    CHeadlessPlacement& Target() { return *Scenery().Placement(&nCast); }
    NxActor* Part(const CPhysicsObjectBase& object, int i)
    {
        // The description's actor is only data. Its id leads to the actor that the scene really
        // moves, which is the one whose position counts.
        return handler.GetDynamicObjectStore()->GetSceneActor(object.GetActor(i)->GetId());
    }

    CPhysicsHandler handler;
    std::vector<std::unique_ptr<CPhysicsObjectBase>> aDescriptions;
    std::vector<std::unique_ptr<CMovedMesh>> aMeshes;
    int nCast = 0;
};
} // namespace

TEST_F(ReportsTest, AStoneAgainstABuildingWearsItDownAndItCollapsesWhenItsHitPointsAreGone)
{
    // Each stone takes 3 hit points. With 1 the first stone leaves -2 and the wall falls; with 4
    // the first leaves 1 and the second -2. A wall of a single part also goes to -2 but stays up.
    const struct
    {
        int nParts;
        int nHitPoints;
        int nStonesToCollapse; // 0: it never collapses
    } CASES[] = {{2, 1, 1}, {3, 4, 2}, {1, 1, 0}};
    for (const auto& test : CASES)
    {
        // The handler starts over for each case, because the sounds are counted in total below and
        // the same owner address is used again.
        ASSERT_TRUE(handler.Init());
        handler.Initialize();
        CPhysicsObjectBase* pBuilding = AddBuilding(test.nParts, test.nHitPoints);
        // The shot manager is not part of the handler, so its requests from the previous case have
        // to be cleared separately.
        GetStoneShotManager()->Clear();
        // The wall that stays up still gets one stone, to show that the hit is counted without a
        // collapse.
        const int nStones = test.nStonesToCollapse ? test.nStonesToCollapse : 1;
        for (int s = 0; s < nStones; ++s)
        {
            const size_t nEffects = Scenery().GetEffects().size();
            NxActor* pStone = ThrowStone();
            StepUntilEffects(nEffects + 1);
            // The wait ends with the first new effect, so the collapse effect must come in the
            // same step as the last stone's hit: two more effects then, one for an earlier stone.
            ASSERT_EQ(Scenery().GetEffects().size(), nEffects + (s + 1 == test.nStonesToCollapse ? 2 : 1)) << test.nParts;
            // The hit takes the stone out of the flying group and raises its threshold so high
            // that continuous collision no longer sets in for it.
            EXPECT_EQ(pStone->getGroup(), CPhysicsHandler::GROUP_DYNAMIC);
            EXPECT_EQ(pStone->getCCDMotionThreshold(), 1e8f);
            const auto& hit = Scenery().GetEffects()[nEffects];
            EXPECT_EQ(hit.nEffect, 47);
            // _41 is the x translation. The wall's face is at -10, and the tolerance is a little
            // more than the stone's radius of 5.
            EXPECT_NEAR(hit.mWorld._41, -10.0f, 6.0f) << "at the contact point";
            EXPECT_EQ(Target().GetHitPoints(), test.nHitPoints - 3 * (s + 1));
            // Out of the way of the next one.
            handler.GetScene()->releaseActor(*pStone);
        }
        const bool bCollapses = test.nStonesToCollapse > 0;
        const auto& sounds = Scenery().GetSounds();
        // One sound for each hit and one more for the collapse: the wall of three parts gives 55,
        // 55, 57.
        ASSERT_EQ(sounds.size(), static_cast<size_t>(nStones + (bCollapses ? 1 : 0)));
        EXPECT_EQ(sounds[0].nSound, 55);
        EXPECT_EQ(sounds.back().nSound, bCollapses ? 57 : 55);
        EXPECT_EQ(Target().GetCollapseTimer(), bCollapses ? 3000 : 0);
        const auto& shatters = GetStoneShotManager()->GetShatterRequests();
        ASSERT_EQ(shatters.size(), bCollapses ? 1u : 0u) << test.nParts;
        if (bCollapses)
        {
            EXPECT_EQ(Scenery().GetEffects().back().nEffect, 50);
            EXPECT_TRUE(shatters[0].mWorld == Target().GetStandingMatrix()) << "where the building stands";
            EXPECT_EQ(shatters[0].nMs, 15000u);
            // The collapse lowers each part's centre from 50 to 0, so half of it lies below the
            // ground; a standing wall keeps 50.
            for (int i = 0; i < test.nParts; ++i)
                EXPECT_FLOAT_EQ(Part(*pBuilding, i)->getGlobalPosition().z, 0.0f) << i;
        }
        else
            EXPECT_FLOAT_EQ(Part(*pBuilding, 0)->getGlobalPosition().z, 50.0f);
    }
}

TEST_F(ReportsTest, AStoneMakesNoDamageWithoutHitPoints)
{
    AddBuilding(2, 0);
    ThrowStone();
    StepUntilEffects(1);
    ASSERT_EQ(Scenery().GetEffects().size(), 1u);
    // The hit still shows its effect, but the count stays at 0 instead of going to -3, and no
    // collapse begins.
    EXPECT_EQ(Target().GetHitPoints(), 0);
    EXPECT_EQ(Target().GetCollapseTimer(), 0);
}

namespace
{
// A soldier's render unit that knows its soldier.
class CSoldierRenderUnit : public CTestRenderUnit
{
public:
    // Null until the test sets pUnit. The soldier belongs to his form, not to this render unit.
    CUnit* GetUnit() const override { return pUnit; }
    CUnit* pUnit = nullptr;
};

// The stores go while the test's render unit still stands: they clear its link as they go.
struct SStoresReleased
{
    CPhysicsHandler& handler;
    ~SStoresReleased() { handler.Initialize(); }
};

// Level objects whose trigger part sits at (0, 0, 50) and something flying into it.
class LevelTriggerTest : public ReportsTest
{
protected:
    // A trigger part of role 1 and a free part of role 0.
    CPhysicsObjectBase* AddLevelObject(int nKind, const void* pOwner)
    {
        CPhysicsObjectBase& description = NewDescription();
        // The order matters: the trigger part becomes actor 0, which the tests look up by that
        // index, and the smaller free part inside it becomes actor 1.
        AddBox(description, NxVec3(0.0f, 0.0f, 50.0f), NxVec3(20.0f, 20.0f, 20.0f), false, 1);
        AddBox(description, NxVec3(0.0f, 0.0f, 50.0f), NxVec3(10.0f, 10.0f, 10.0f), false, 0);
        auto* pObject = CreatePhysicsObject(description, nKind, 1, pOwner);
        EXPECT_TRUE(handler.GetLevelObjectStore()->AddObjectToScene(pObject, true, pOwner));
        return pObject;
    }

    // A box falling into the trigger part.
    void Drop(NxActorGroup nGroup = CPhysicsHandler::GROUP_DYNAMIC)
    {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(5.0f, 5.0f, 5.0f);
        NxBodyDesc body;
        NxActorDesc desc;
        desc.body = &body;
        desc.density = 1.0f;
        desc.shapes.push_back(&box);
        // The box's underside is at z = 75 and the trigger's top at 70, so it starts outside and
        // has to fall in.
        desc.globalPose.t = NxVec3(0.0f, 0.0f, 80.0f);
        handler.GetScene()->createActor(desc)->setGroup(nGroup);
        for (int i = 0; i < 30; ++i)
            handler.Step(20);
    }

    // Only the first object of the dynamic store is looked at, so it is the replacement only if
    // the test put nothing else there. Null means that nothing was knocked loose.
    const CPhysicsObjectBase* Replacement() const
    {
        const CPhysicsObjectBaseStore& store = *handler.GetDynamicObjectStore();
        return store.GetObjectCount() > 0 ? store.GetObject(0) : nullptr;
    }
};
} // namespace

TEST_F(LevelTriggerTest, SomethingFlyingIntoAPlacedObjectKnocksItLoose)
{
    const struct
    {
        const char* pszName;
        int nKind;
        int nDynamicFlag;
    } CASES[] = {{"terrain piece", CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0}, {"building", CPhysicsObjectBase::KIND_BUILDING, 1}};
    for (const auto& test : CASES)
    {
        ASSERT_TRUE(handler.Init());
        handler.Initialize();
        CPhysicsObjectBase* pObject = AddLevelObject(test.nKind, &nCast);
        NxActor* pStanding = handler.GetLevelObjectStore()->GetSceneActor(pObject->GetActor(0)->GetId());
        NxMat34 moved;
        // Only the scene's actor moves, while the description keeps z = 50. A copy at 55 was
        // therefore placed from the live pose. The trigger's top is now at 75, level with the
        // underside of the dropped box.
        moved.t = NxVec3(0.0f, 0.0f, 55.0f);
        pStanding->setGlobalPose(moved);
        Drop();
        EXPECT_FALSE(handler.GetLevelObjectStore()->Contains(pObject)) << test.pszName;
        const CPhysicsObjectBase* pCopy = Replacement();
        ASSERT_NE(pCopy, nullptr) << test.pszName;
        EXPECT_EQ(handler.GetDynamicObjectStore()->GetObjectCount(), 1) << test.pszName;
        EXPECT_EQ(pCopy->GetKind(), test.nKind);
        // The object had two parts; the trigger part of role 1 is not carried over.
        EXPECT_EQ(pCopy->GetActorCount(), 1) << "its free part";
        EXPECT_EQ(pCopy->GetDynamicFlag(), test.nDynamicFlag) << test.pszName;
        EXPECT_EQ(Target().ShowsFullMesh(), test.nKind == CPhysicsObjectBase::KIND_BUILDING) << test.pszName;
        if (test.nKind == CPhysicsObjectBase::KIND_TERRAIN_PIECE)
        {
            EXPECT_EQ(pCopy->GetActor(0)->GetPose().t, moved.t) << "where the level's part stood";
        }
    }
}

TEST_F(LevelTriggerTest, APieceEnteringASoldiersBodyKillsHimAndThrowsHimOnlyWithRagDolls)
{
    for (const bool bRagDolls : {false, true})
    {
        ASSERT_TRUE(handler.Init());
        handler.Initialize();
        handler.SetRagDollPhysics(bRagDolls);
        GiveSoldier(0, 0);
        // The second turn adds a soldier to the same form, so the last unit is taken rather than
        // the first, who may be the one killed before.
        CUnit* pSoldier = Form(0, 0)->GetUnit(Form(0, 0)->GetUnitCount() - 1);
        CSoldierRenderUnit renderUnit;
        renderUnit.pUnit = pSoldier;
        CTestUpdater updater;
        updater.pRenderUnit = &renderUnit;
        // Declared after the render unit and the updater, so it is destroyed before them, also
        // when an ASSERT or the continue below leaves the block early.
        const SStoresReleased released{handler};
        CPhysicsObjectBase* pBody = AddLevelObject(CPhysicsObjectBase::KIND_UNIT, &updater);
        static_cast<CPhysicsObjectUnit*>(pBody)->SetRenderUnit(&renderUnit);
        Drop();
        EXPECT_FALSE(pSoldier->IsAlive()) << bRagDolls;
        EXPECT_GE(renderUnit.nReapplied, 1);
        // Without rag dolls the dead soldier's body stays a level object; with them it moves over
        // to the dynamic store.
        EXPECT_EQ(handler.GetLevelObjectStore()->Contains(pBody), !bRagDolls);
        const CPhysicsObjectBase* pThrown = Replacement();
        ASSERT_EQ(pThrown != nullptr, bRagDolls);
        if (!pThrown)
            continue;
        // The render unit now has to follow the thrown copy, as the level's body is gone.
        EXPECT_EQ(renderUnit.pObject, pThrown);
        const auto& lifetimes = handler.GetDynamicObjectStore()->GetLifetimes();
        ASSERT_EQ(lifetimes.size(), 1u);
        EXPECT_EQ(lifetimes[0].first, pThrown);
        EXPECT_GT(lifetimes[0].second, 19000u);
    }
}

TEST_F(LevelTriggerTest, ASpentStoneKillsNoSoldier)
{
    GiveSoldier(0, 0);
    CUnit* pSoldier = Form(0, 0)->GetUnit(0);
    CSoldierRenderUnit renderUnit;
    renderUnit.pUnit = pSoldier;
    CTestUpdater updater;
    updater.pRenderUnit = &renderUnit;
    const SStoresReleased released{handler};
    CPhysicsObjectBase* pBody = AddLevelObject(CPhysicsObjectBase::KIND_UNIT, &updater);
    static_cast<CPhysicsObjectUnit*>(pBody)->SetRenderUnit(&renderUnit);
    // The set-up matches the test above; only the group of the falling box differs, so the group
    // alone spares the soldier.
    Drop(CPhysicsHandler::GROUP_SPENT_STONE);
    EXPECT_TRUE(pSoldier->IsAlive());
    EXPECT_TRUE(handler.GetLevelObjectStore()->Contains(pBody));
}
