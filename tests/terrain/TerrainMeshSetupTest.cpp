// What the terrain runs on its placed objects after a load (lights, clip fitting, shadow
// casters, leaves, textures, linked effects) and the placed object's ray tests.

#include "engine/effects/EffectManager.h"
#include "engine/scene/TexLoader.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/terrain/TerrainFixtures.h"

namespace
{
class TerrainMeshSetup : public SceneTest
{
protected:
    // An object on a one-submesh model of the given first-submesh kind and names.
    CTerrainMesh* AddObject(const char* pszName, const char* pszSecond, int nKind, int nCasts)
    {
        auto* pObject = new CTerrainMesh();
        CHierarchyMesh* pModel = MakeBoxModel(10, 10, 10, nKind);
        pModel->SetNames(pszName, pszSecond);
        pObject->Attach(pModel);
        for (int i = 0; i < nCasts; ++i)
            PlaceCast(*pObject, 100.0f * static_cast<float>(i), 0);
        terrain.AddMesh(pObject);
        return pObject;
    }

    CTerrain terrain;
};

template <typename T> void Put(CCryptedFile& file, T value)
{
    file.Write(&value, sizeof(T));
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

TEST_F(TerrainMeshSetup, LightZeroReachesEveryCastsClipVolumeAsPointOrDirection)
{
    CTerrainMesh* pA = AddObject("a", "", 0, 2);
    CTerrainMesh* pB = AddObject("b", "", 0, 1);
    const D3DXVECTOR4 vUntouched(7, 7, 7, 7);
    for (CTerrainMesh* pObject : {pA, pB})
        for (int c = 0; c < pObject->GetCastCount(); ++c)
            pObject->GetCast(c)->m_pClip->SetLight(vUntouched);

    // No light 0 yet, then a spot light: nothing defined, the volumes keep their value.
    terrain.UpdateMeshLights();
    EXPECT_EQ(pA->GetCast(1)->m_pClip->GetLight(), vUntouched);
    D3DLIGHT9Ext light;
    light.Type = D3DLIGHT_SPOT;
    engine.SetLight(0, light);
    terrain.UpdateMeshLights();
    EXPECT_EQ(pB->GetCast(0)->m_pClip->GetLight(), vUntouched);

    light.Type = D3DLIGHT_POINT;
    light.Position = D3DXVECTOR3(10, 20, 30);
    light.Direction = D3DXVECTOR3(0, 0, -5);
    engine.SetLight(0, light);
    terrain.UpdateMeshLights();
    for (CTerrainMesh* pObject : {pA, pB})
        for (int c = 0; c < pObject->GetCastCount(); ++c)
            EXPECT_EQ(pObject->GetCast(c)->m_pClip->GetLight(), D3DXVECTOR4(10, 20, 30, 1));

    light.Type = D3DLIGHT_DIRECTIONAL;
    engine.SetLight(0, light);
    terrain.UpdateMeshLights();
    EXPECT_EQ(pA->GetCast(0)->m_pClip->GetLight(), D3DXVECTOR4(0, 0, -1, 0));
}

TEST_F(TerrainMeshSetup, FittedClipEnclosesEverySubmeshBoxMovedByItsOwnTransform)
{
    CTerrainMesh object;
    CHierarchyMesh* pModel = MakeBoxModel(10, 20, 30);
    CMesh* pMoved = MakePlainMesh(gpD3DDevice, "moved", 0, {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(4, 4, 4));
    D3DXMATRIX mShift;
    D3DXMatrixTranslation(&mShift, 100, 0, 50);
    pMoved->m_pTransform = &mShift;
    pModel->AddMesh(pMoved);
    object.Attach(pModel);
    STerrainMeshCastInfo* pFirst = PlaceCast(object, 500, 500);
    STerrainMeshCastInfo* pSecond = PlaceCast(object, 900, 900);
    const D3DXVECTOR3 vSecondBefore = pSecond->m_pClip->GetBoundingCentre();

    object.FitClipToModel();
    // x from -5 to 102, y from -10 to 10, z from 0 to 52, in the model's own space.
    ExpectNear(pFirst->m_pClip->GetBoundingCentre(), D3DXVECTOR3(48.5f, 0, 26));
    ExpectNear(pFirst->m_pClip->GetBoundingSize()[0], D3DXVECTOR3(107, 20, 52));
    EXPECT_EQ(pSecond->m_pClip->GetBoundingCentre(), vSecondBefore);

    // Nothing to fit without casts.
    CTerrainMesh bare;
    bare.Attach(MakeBoxModel(1, 1, 1));
    bare.FitClipToModel();
}

TEST_F(TerrainMeshSetup, LoadSetUpGivesShadowCastersOnlyWhereACastCastsAShadow)
{
    CTerrainMesh* pShadowed = AddObject("house", "", 0, 2);
    CTerrainMesh* pPlain = AddObject("shed", "", 0, 1);
    for (CTerrainMesh* pObject : {pShadowed, pPlain})
    {
        auto* pStencil = new CMesh();
        pStencil->m_iShadowKind = 1;
        pObject->GetMesh()->AddMesh(pStencil);
    }
    pShadowed->GetCast(1)->m_bCastShadow = true;
    terrain.InitFromContent();
    EXPECT_FALSE(pShadowed->GetMesh()->GetMesh(0)->m_pStencilCaster);
    EXPECT_TRUE(pShadowed->GetMesh()->GetMesh(1)->m_pStencilCaster);
    EXPECT_FALSE(pPlain->GetMesh()->GetMesh(1)->m_pStencilCaster);
}

TEST_F(TerrainMeshSetup, LeafKindObjectsGetALeafCastPerCastAboveMachineLevelOne)
{
    CTerrainMesh* pTree = AddObject("oak", "", CTerrainMesh::KIND_LEAF, 2);
    CTerrainMesh* pBare = AddObject("pine", "no_leave", CTerrainMesh::KIND_LEAF, 1);
    CTerrainMesh* pRock = AddObject("rock", "", 0, 1);
    // A leaf object of the leaf kind itself: it takes leaves from the leaf objects too, but only
    // for the casts it had.
    CTerrainMesh* pLeaves = AddObject("leaves", "level1", CTerrainMesh::KIND_LEAF, 1);

    engine.SetMachineLevel(1);
    terrain.InitFromContent();
    EXPECT_EQ(pLeaves->GetCastCount(), 1);
    EXPECT_EQ(pTree->GetCast(0)->m_pLeafObject, nullptr);

    engine.SetMachineLevel(2);
    terrain.InitFromContent();
    for (int c = 0; c < 2; ++c)
    {
        const STerrainMeshCastInfo& cast = *pTree->GetCast(c);
        EXPECT_EQ(cast.m_pLeafObject, pLeaves);
        EXPECT_EQ(pLeaves->GetCast(cast.m_nLeafCast)->m_pOwner, pLeaves);
        EXPECT_GE(cast.m_fFlutterPhase, 0.0f);
        EXPECT_LT(cast.m_fFlutterPhase, 3.1415927f);
        for (float f : {cast.m_vFlutterAxis.x, cast.m_vFlutterAxis.y, cast.m_vFlutterAxis.z})
        {
            EXPECT_GE(f, -1.0f);
            EXPECT_LE(f, 1.0f);
        }
    }
    EXPECT_NE(pTree->GetCast(0)->m_nLeafCast, pTree->GetCast(1)->m_nLeafCast);
    EXPECT_EQ(pBare->GetCast(0)->m_pLeafObject, nullptr);
    EXPECT_EQ(pRock->GetCast(0)->m_pLeafObject, nullptr);
    // Its own cast and the tree's two, then one more for each of those three.
    EXPECT_EQ(pLeaves->GetCastCount(), 6);

    // The leaf casts have no clip volume: the frame's visibility and drawing pass them by.
    terrain.BuildOctTree();
    terrain.UpdateVisibility();
    terrain.Update(20.0f);
    terrain.Render();
}

TEST_F(TerrainMeshSetup, TextureReloadReachesTheModelAndTheFarModelOfEveryObject)
{
    CTerrainMesh* pA = AddObject("a", "", 0, 1);
    CTerrainMesh* pB = AddObject("b", "", 0, 1);
    pB->AttachFarMesh(MakeBoxModel(1, 1, 1));
    C_TexLoader loader;
    gpTexLoader = &loader;
    terrain.ReLoadTextures();
    gpTexLoader = nullptr;
    EXPECT_EQ(pA->GetMesh()->GetTextureReloadCount(), 1);
    EXPECT_EQ(pB->GetMesh()->GetTextureReloadCount(), 1);
    EXPECT_EQ(pB->GetFarMesh()->GetTextureReloadCount(), 1);
    // No water control map is loaded, so there is nothing to refresh.
    EXPECT_EQ(loader.GetTextureCount(), 0);
}

TEST_F(TerrainMeshSetup, LinkedEffectsResolveByTheEffectManagersTemplateIndex)
{
    const std::string sPath = dir.File("effects.bin");
    const auto write = [&](std::initializer_list<int> indexes)
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(sPath.c_str(), 0));
        for (int i = 0; i < 3; ++i)
            Put<BYTE>(file, 0); // no main model, animation, far model
        Put<float>(file, 0.0f);
        Put<BYTE>(file, 0);  // no simple model
        Put<DWORD>(file, 0); // casts
        Put<DWORD>(file, static_cast<DWORD>(indexes.size()));
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        for (int n : indexes)
        {
            Put<int>(file, n);
            file.WriteMatrix(m);
        }
        // An empty physics description: five zero counts and the group.
        for (int n = 0; n < 5; ++n)
            Put<DWORD>(file, 0);
        Put<int>(file, -1);
        Put<BYTE>(file, 0);
        Put<BYTE>(file, 0);
        for (int i = 0; i < 3; ++i)
            Put<int>(file, 0);
        ASSERT_TRUE(file.Close());
    };
    CEffectManager manager;
    CEffectTemplate* pFirst = new CEffectTemplate();
    CEffectTemplate* pSecond = new CEffectTemplate();
    manager.AddTemplate(pFirst);
    manager.AddTemplate(pSecond);

    write({1, 0});
    CTerrainMesh object;
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(sPath.c_str(), 1));
        ASSERT_TRUE(object.Open("", file, MAP_FILE_VERSION));
    }
    EXPECT_FALSE(object.ValidateLinkedEffects());
    gpEffectManager = &manager;
    EXPECT_TRUE(object.ValidateLinkedEffects());
    EXPECT_EQ(object.GetLinkedEffects()[0].m_pEffect, pSecond);
    EXPECT_EQ(object.GetLinkedEffects()[1].m_pEffect, pFirst);

    write({0, 2, -1});
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(sPath.c_str(), 1));
        ASSERT_TRUE(object.Open("", file, MAP_FILE_VERSION));
    }
    EXPECT_FALSE(object.ValidateLinkedEffects());
    gpEffectManager = nullptr;
    EXPECT_EQ(object.GetLinkedEffects()[0].m_pEffect, pFirst);
    EXPECT_EQ(object.GetLinkedEffects()[1].m_pEffect, nullptr);
    EXPECT_EQ(object.GetLinkedEffects()[2].m_pEffect, nullptr);
}

TEST_F(TerrainMeshSetup, RayFindsTheNearestFaceOfThePlacedCastAndItsHeaviestCorner)
{
    CTerrainMesh object;
    auto* pModel = new CHierarchyMesh(gpD3DDevice);
    pModel->SetBox(D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(20, 20, 10), 15.0f);
    // Two upright squares across the x axis, at x = 0 and x = 5, one triangle each.
    pModel->AddMesh(
        MakePlainMesh(gpD3DDevice, "squares", 0, {{5, -10, 0}, {5, 10, 0}, {5, -10, 10}, {0, -10, 0}, {0, 10, 0}, {0, -10, 10}}));
    object.Attach(pModel);
    PlaceCast(object, 0, 0);
    PlaceCast(object, 1000, 0);

    unsigned long nRange = 99;
    unsigned long nFace = 99;
    unsigned long nCorner = 99;
    // From -x at y = -8, z = 1: the square at x = 0 first, nearest its first corner.
    ASSERT_TRUE(object.Intersect(0, D3DXVECTOR3(-50, -8, 1), D3DXVECTOR3(1, 0, 0), nRange, nFace, nCorner, nullptr));
    EXPECT_EQ(nRange, 0u);
    EXPECT_EQ(nFace, 1u);
    EXPECT_EQ(nCorner, 3u);
    // From +x the other one, with a hint, also one out of range.
    const int nHint = 0;
    ASSERT_TRUE(object.Intersect(0, D3DXVECTOR3(50, 8, 1), D3DXVECTOR3(-1, 0, 0), nRange, nFace, nCorner, &nHint));
    EXPECT_EQ(nFace, 0u);
    EXPECT_EQ(nCorner, 1u);
    const int nBadHint = 7;
    EXPECT_TRUE(object.Intersect(0, D3DXVECTOR3(50, 8, 1), D3DXVECTOR3(-1, 0, 0), nRange, nFace, nCorner, &nBadHint));
    // The second cast stands 1000 further along x; farther than 1000000 from the origin nothing counts.
    EXPECT_FALSE(object.Intersect(1, D3DXVECTOR3(-50, -8, 1), D3DXVECTOR3(0, 1, 0), nRange, nFace, nCorner, nullptr));
    EXPECT_TRUE(object.Intersect(1, D3DXVECTOR3(-50, -8, 1), D3DXVECTOR3(1, 0, 0), nRange, nFace, nCorner, nullptr));
    EXPECT_FALSE(object.Intersect(1, D3DXVECTOR3(-2000000, -8, 1), D3DXVECTOR3(1, 0, 0), nRange, nFace, nCorner, nullptr));
    EXPECT_FALSE(object.Intersect(2, D3DXVECTOR3(-50, -8, 1), D3DXVECTOR3(1, 0, 0), nRange, nFace, nCorner, nullptr));

    // The box test uses the model's box at the cast: 20 x 20 x 10 from the ground up.
    float u = 0.0f;
    float v = 0.0f;
    float fDistance = 0.0f;
    EXPECT_TRUE(object.IntersectBox(object.GetCast(1), D3DXVECTOR3(1000, 0, 100), D3DXVECTOR3(0, 0, -1), u, v, fDistance));
    EXPECT_FLOAT_EQ(fDistance, 90.0f);
    EXPECT_TRUE(object.IntersectBox(object.GetCast(1), D3DXVECTOR3(900, 9, 9), D3DXVECTOR3(1, 0, 0), u, v, fDistance));
    EXPECT_FALSE(object.IntersectBox(object.GetCast(1), D3DXVECTOR3(900, 11, 9), D3DXVECTOR3(1, 0, 0), u, v, fDistance));
    EXPECT_FALSE(object.IntersectBox(object.GetCast(0), D3DXVECTOR3(1000, 0, 100), D3DXVECTOR3(0, 0, -1), u, v, fDistance));
}
