// The map's placements as the bodies move them: a terrain piece's body carries its placement and
// clip volume, the initial matrix comes back, a loose building shows its full model and a spent
// stone's placement sinks; the effects the physics shows are the effect manager's built-in ones.

#include "engine/terrain/TerrainPhysicsScenery.h"

#include "engine/effects/EffectManager.h"
#include "engine/scene/ClipObject.h"
#include "engine/terrain/TerrainMesh.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "tests/terrain/TerrainFixtures.h"

#include <cstring>
#include <iterator>
#include <string>

class TerrainPhysicsScenery : public SceneTest
{
};

TEST_F(TerrainPhysicsScenery, APiecesBodyMovesItsPlacementAndItsClipAndTheObjectCanShowItsFullModel)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(100, 100, 100));
    STerrainMeshCastInfo* pCast = PlaceCast(object, 10, 20, 0);
    const D3DXMATRIX mLoaded = pCast->m_mWorld;
    CTerrain terrain;
    CTerrainPhysicsScenery scenery(terrain);
    CPhysicsHandler physics;
    ASSERT_TRUE(physics.Init());
    physics.SetScenery(&scenery);
    CPhysicsObjectBase description(&physics);
    auto* pActor = new CPhysicsActor();
    NxMat34 pose;
    pose.t = NxVec3(500.0f, 600.0f, 700.0f);
    pActor->SetPose(pose);
    auto pBox = std::make_unique<CPhysicsBoxShape>();
    pBox->SetKind(CPhysicsShape::KIND_BOX);
    pBox->SetDimensions(NxVec3(10.0f, 10.0f, 10.0f));
    pActor->AddShape(std::move(pBox));
    description.AddActor(pActor);
    CPhysicsObjectBase* pPiece = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, pCast);
    ASSERT_TRUE(physics.GetDynamicObjectStore()->AddObjectToScene(pPiece, false, pCast));
    physics.GetDynamicObjectStore()->Update(0);
    EXPECT_FLOAT_EQ(pCast->m_mWorld._41, 500.0f);
    EXPECT_FLOAT_EQ(pCast->m_mWorld._43, 700.0f);
    ASSERT_NE(pCast->m_pClip, nullptr);
    EXPECT_NEAR(pCast->m_pClip->GetBoundingCentre().x, 500.0f, 1.0f);

    IPhysicsPlacement* pPlacement = scenery.GetPlacement(pCast);
    ASSERT_EQ(pPlacement, scenery.GetPlacement(pCast));
    EXPECT_EQ(scenery.GetPlacement(nullptr), nullptr);
    pPlacement->RestoreInitialMatrix();
    EXPECT_EQ(std::memcmp(&pCast->m_mWorld, &mLoaded, sizeof(D3DXMATRIX)), 0);
    object.SetMeshInUse(nullptr);
    pPlacement->ShowFullMesh();
    EXPECT_EQ(object.GetMesh(), object.GetMainMesh());
    pPlacement->SinkIntoGround();
    EXPECT_EQ(object.GetSinkerCount(), 1);
}

// The physics' effects are static instances of the effect manager's built-in effects at the
// matrix given, for the particles' longest life; a number outside the built-in ones makes none,
// and without an effect manager nothing is asked. A placement that a map object owns says so.
TEST_F(TerrainPhysicsScenery, EffectsAreBuiltInInstancesAndPlacementsKnowTheirObject)
{
    CTerrain terrain;
    CTerrainPhysicsScenery scenery(terrain);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 10.0f, 20.0f, 30.0f);
    scenery.ShowEffect(41, m);
    CEffectManager effects;
    gpEffectManager = &effects;
    const struct
    {
        int nEffect;
        bool bMade;
    } CASES[] = {{41, true}, {0, true}, {58, true}, {-1, false}, {59, false}};
    for (const auto& test : CASES)
        scenery.ShowEffect(test.nEffect, m);
    gpEffectManager = nullptr;
    ASSERT_EQ(effects.GetCalls().size(), std::size(CASES));
    ASSERT_EQ(effects.GetInstanceCount(), 3);
    for (size_t i = 0; i < std::size(CASES); ++i)
        EXPECT_EQ(effects.GetCalls()[i], "CreateInstance built-in " + std::to_string(CASES[i].nEffect) + " 0 -1 0");
    for (int i = 0; i < effects.GetInstanceCount(); ++i)
    {
        const CEffectInstanceDynamic& instance = *effects.GetInstance(i);
        EXPECT_EQ(instance.GetBuiltInEffect(), CASES[i].nEffect);
        EXPECT_EQ(instance.GetTemplate(), nullptr);
        EXPECT_EQ(instance.GetKind(), 0);
        EXPECT_TRUE(instance.GetWorldMatrix() == m);
    }

    CTerrainMesh object;
    object.Attach(MakeBoxModel(100, 100, 100));
    STerrainMeshCastInfo* pOwned = PlaceCast(object, 10, 20, 0);
    STerrainMeshCastInfo loose(nullptr);
    EXPECT_TRUE(scenery.GetPlacement(pOwned)->HasOwningObject());
    EXPECT_FALSE(scenery.GetPlacement(&loose)->HasOwningObject());
}
