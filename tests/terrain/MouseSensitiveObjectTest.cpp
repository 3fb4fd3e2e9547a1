// Mouse-sensitive objects: their box, the manager's enter, over and leave calls, the physics
// switch of a held left button, and the objects a map load makes.

#include "engine/scene/CameraSceneServices.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/MouseSensitiveObject.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "system/core/DisplayGlobals.h"
#include "tests/terrain/TerrainFixtures.h"

#include <algorithm>

namespace
{
// Counts the calls it gets.
class CCountingObject : public CMouseSensitiveObjectBase
{
public:
    using CMouseSensitiveObjectBase::CMouseSensitiveObjectBase;
    void OnMouseEnter() override { m_sCalls += "E"; }
    void OnMouseOver() override { m_sCalls += "O"; }
    void OnMouseLeave() override { m_sCalls += "L"; }
    void OnLeftButtonDown() override { m_sCalls += "l"; }
    void OnRightButtonDown() override { m_sCalls += "r"; }
    std::string m_sCalls;
};

class MouseObjects : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The cursor is in pixels of a 1024 x 768 back buffer.
        gPresentParameters.BackBufferWidth = 1024;
        gPresentParameters.BackBufferHeight = 768;
        camera.SetEye(0, -3000, 4000);
        camera.SetLookAt(0, 0, 0);
        gpMouse = &mouse;
        gpMouseSensitiveManager = &manager;
        physics.Init();
        gpPhysicsHandler = &physics;
        gpSceneServices = &scene;
        // The middle of the screen looks at the origin.
        MoveMouseTo(512, 384);
    }
    void TearDown() override
    {
        manager.Clear();
        gpMouse = nullptr;
        gpMouseSensitiveManager = nullptr;
        gpPhysicsHandler = nullptr;
        gpSceneServices = nullptr;
        gPresentParameters = D3DPRESENT_PARAMETERS();
        SceneTest::TearDown();
    }
    void MoveMouseTo(float x, float y)
    {
        mouse.m_fX = x;
        mouse.m_fY = y;
        // The frame's camera update casts the pick ray through the new position.
        camera.UpdateMatrices();
    }

    CMouseSensitiveObjectManager manager;
    CPhysicsHandler physics;
    CCameraSceneServices scene;
};

// The box's ground rectangle as min x, max x, min y, max y, and its height range.
void ExpectBox(const CBoundBox& box, float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ)
{
    float afX[4];
    float afY[4];
    for (int i = 0; i < 4; ++i)
    {
        afX[i] = box.GetCorner(i).x;
        afY[i] = box.GetCorner(i).y;
    }
    EXPECT_NEAR(*std::min_element(afX, afX + 4), fMinX, 1e-3f);
    EXPECT_NEAR(*std::max_element(afX, afX + 4), fMaxX, 1e-3f);
    EXPECT_NEAR(*std::min_element(afY, afY + 4), fMinY, 1e-3f);
    EXPECT_NEAR(*std::max_element(afY, afY + 4), fMaxY, 1e-3f);
    EXPECT_FLOAT_EQ(box.GetMinHeight(), fMinZ);
    EXPECT_FLOAT_EQ(box.GetMaxHeight(), fMaxZ);
}
} // namespace

TEST_F(MouseObjects, BoxIsTwiceTheClipBoxAroundTheCastInModelSpaceElseTheModelBox)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(2, 4, 6));
    STerrainMeshCastInfo* pCast = PlaceCast(object, 100, 200, 0);
    const CCountingObject modelSpace(pCast);
    EXPECT_EQ(modelSpace.GetBox().GetCentre(), VECTOR(100, 200, 0));
    // A 4 x 8 x 12 box reaches half of that on each side.
    ExpectBox(modelSpace.GetBox(), 98, 102, 196, 204, -6, 6);

    object.SetModelSpaceVertices(false);
    const CCountingObject world(pCast);
    EXPECT_EQ(world.GetBox().GetCentre(), VECTOR(0, 0, 3));
    ExpectBox(world.GetBox(), -1, 1, -2, 2, 0, 6);

    // Without an owner nothing is built and the box hits nothing.
    STerrainMeshCastInfo orphan(nullptr);
    const CCountingObject none(&orphan);
    EXPECT_FALSE(none.IsUnderMouse());
}

TEST_F(MouseObjects, EnterOverAndLeaveComeOnceEachAndInactiveObjectsKeepTheirHover)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(400, 400, 400));
    auto* pObject = new CCountingObject(PlaceCast(object, 0, 0, 0));
    manager.Add(pObject);
    manager.Add(pObject);
    EXPECT_EQ(manager.GetCount(), 1);

    manager.Update();
    manager.Update();
    mouse.m_bLeftButtonDown = true;
    manager.Update();
    mouse.m_bLeftButtonDown = false;
    MoveMouseTo(5, 5);
    manager.Update();
    manager.Update();
    EXPECT_EQ(pObject->m_sCalls, "EOOOlL");

    // Switched off while hovered: no leave; once on again and still over, only the over call.
    MoveMouseTo(512, 384);
    manager.Update();
    pObject->SetActive(false);
    MoveMouseTo(5, 5);
    manager.Update();
    MoveMouseTo(512, 384);
    pObject->SetActive(true);
    pObject->m_sCalls.clear();
    manager.Update();
    EXPECT_EQ(pObject->m_sCalls, "O");
    EXPECT_EQ(manager.FindByCast(pObject->GetCast()), pObject);
}

TEST_F(MouseObjects, HoldingTheLeftButtonCopiesThePhysicsOnceAndTheObjectGoes)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(400, 400, 400));
    STerrainMeshCastInfo* pCast = PlaceCast(object, 0, 0, 0);
    CPhysicsObjectBase description;
    for (int i = 0; i < 3; ++i)
        description.AddActor(new CPhysicsActor());
    CPhysicsObjectBaseStore* pLevel = physics.GetLevelObjectStore();
    ASSERT_TRUE(pLevel->AddObjectToScene(CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, pCast), true, pCast));

    auto* pObject = new CMouseSensitiveObjectTurnOnPhysics(pCast);
    ASSERT_TRUE(pObject->FindPhysicsObject());
    manager.Add(pObject);
    // A fresh object does nothing until it is switched on.
    mouse.m_bLeftButtonDown = true;
    manager.Update();
    EXPECT_EQ(engine.GetCursor(), 0);
    EXPECT_TRUE(physics.GetDynamicObjectStore()->GetAddQueue().empty());

    pObject->SetActive(true);
    manager.Update();
    EXPECT_EQ(engine.GetCursor(), CMouseSensitiveObjectTurnOnPhysics::CURSOR_TYPE);
    EXPECT_TRUE(pLevel->IsQueuedForRemoval(pObject->GetPhysicsObject()));
    EXPECT_EQ(physics.GetDynamicObjectStore()->GetAddQueue().size(), 1u);
    EXPECT_EQ(manager.GetCount(), 1);
    manager.Update();
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(manager.FindByCast(pCast), nullptr);
    EXPECT_EQ(physics.GetDynamicObjectStore()->GetAddQueue().size(), 1u);
}

TEST_F(MouseObjects, OnlyCastsWithABuildingBodyGetAnObject)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(100, 100, 100));
    STerrainMeshCastInfo* pBuilding = PlaceCast(object, 0, 0);
    STerrainMeshCastInfo* pPiece = PlaceCast(object, 500, 0);
    STerrainMeshCastInfo* pBare = PlaceCast(object, 900, 0);
    CPhysicsObjectBase description;
    physics.GetLevelObjectStore()->AddObjectToScene(
        CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, pBuilding), true, pBuilding);
    physics.GetLevelObjectStore()->AddObjectToScene(
        CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, pPiece), true, pPiece);
    for (STerrainMeshCastInfo* pCast : {pBuilding, pPiece, pBare})
    {
        CMouseSensitiveObjectTurnOnPhysics probe(pCast);
        EXPECT_EQ(probe.FindPhysicsObject(), pCast == pBuilding);
        EXPECT_FALSE(probe.IsActive());
        EXPECT_EQ(probe.GetKind(), CMouseSensitiveObjectBase::KIND_TURN_ON_PHYSICS);
    }
    EXPECT_EQ(gsMouseSensitiveTypeNames[1], "Turn On Physics");
}
