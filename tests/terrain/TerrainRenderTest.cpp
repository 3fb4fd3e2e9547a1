// The terrain's drawing seen through the recorded device calls: the mip-bias factor, the
// ground pass's shader values, the pass switches, the static shadow maps' pacing and the
// relief normal map; and the packed water colour of the set-up.

#include "engine/effects/WeatherSystem.h"
#include "engine/terrain/OctTree.h"
#include "engine/ui/LoadGauge.h"
#include "tests/terrain/TerrainFixtures.h"

#include <cstring>
#include <limits>

namespace
{
class TerrainRender : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        gpWeatherSystem = &weather;
        CTerrainMesh* pGround = new CTerrainMesh();
        CHierarchyMesh* pModel = MakeBoxModel(10000, 10000, 100);
        pModel->SetNames("Terrain Plane", "");
        pGround->Attach(pModel);
        PlaceCast(*pGround, 0, 0);
        terrain.AddMesh(pGround);
        pTree = new CTerrainMesh();
        pTree->Attach(MakeBoxModel(100, 100, 300));
        PlaceCast(*pTree, 0, 0);
        terrain.AddMesh(pTree);
        terrain.InitFromContent();
        terrain.BuildOctTree();
    }
    void TearDown() override
    {
        gpWeatherSystem = nullptr;
        SceneTest::TearDown();
    }

    // The values of every sampler's mip bias set since the record began, in order.
    std::vector<float> MipBiases() const
    {
        std::vector<float> a;
        for (const SD3DCall& call : backend.GetCalls())
            if (call.eKind == SD3DCall::SAMPLER_STATE && call.nValue == D3DSAMP_MIPMAPLODBIAS && call.nState == 7)
                a.push_back(call.afValue[0]);
        return a;
    }
    int Count(SD3DCall::EKind eKind) const
    {
        int n = 0;
        for (const SD3DCall& call : backend.GetCalls())
            n += call.eKind == eKind;
        return n;
    }

    C_WeatherSystem weather;
    CTerrain terrain;
    CTerrainMesh* pTree = nullptr;
};
} // namespace

TEST_F(TerrainRender, MipBiasFactorFollowsTheRenderTargetWidth)
{
    const struct
    {
        UINT nWidth;
        float fFactor;
    } cases[] = {{799, 0.4f}, {800, 0.5f}, {1024, 0.7f}, {1279, 0.7f}, {1280, 0.9f}, {1600, 1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(CTerrain::GetMipBiasFactor(c.nWidth), c.fFactor) << c.nWidth;

    // One pass: the weather's bias times the factor for the objects, then 0, then the old value.
    weather.SetMipBias(2.0f);
    engine.SetRenderTargetWidth(1024);
    backend.Clear();
    terrain.Render();
    EXPECT_EQ(MipBiases(), (std::vector<float>{2.0f * 0.7f, 0.0f, 0.0f}));
}

TEST_F(TerrainRender, GroundPassHandsItsValuesToTheShadersAndDrawsTheSoleGroundMesh)
{
    terrain.SetGroundShaderValues(0.1f, 0.2f, 0.3f, 0.4f);
    terrain.SetInnerAreaHalfSize(D3DXVECTOR2(3000, 4000));
    terrain.UpdateVisibility();
    backend.Clear();
    terrain.RenderGround();
    ID3DXEffect* pGround = engine.GetGroundEffect();
    EXPECT_EQ(pGround->GetParameter("fLightDirRatio").afValue[0], 0.2f);
    EXPECT_EQ(pGround->GetParameter("fVertexColorRatio").afValue[0], 0.3f);
    EXPECT_EQ(pGround->GetParameter("fExtraOrdinaryBrightness").afValue[0], 0.4f);
    EXPECT_EQ(pGround->GetParameter("fFadeDistance").afValue[0], 16000000.0f * 0.71428573f);
    EXPECT_EQ(pGround->GetParameter("fAlphaZeroDistance").afValue[0], 1.4f);
    EXPECT_EQ(engine.GetSecondGroundEffect()->GetParameter("fLightDirRatio").afValue[0], 0.1f);
    EXPECT_EQ(engine.GetShaderVariable(52), D3DXVECTOR4(3000, 4000, 1, 0));
    EXPECT_TRUE(engine.GetSharedEffect()->HasParameter("StaticShadowMap"));
    EXPECT_EQ(backend.GetDraws().size(), 1u);
    EXPECT_EQ(engine.GetReliefPolygons(), terrain.GetGroundObject()->GetMesh()->GetFirstMesh()->m_aLODs[0].m_iFaceCount);

    // Shadow passes and a core without its ground switch draw no ground.
    for (int nPassKind : {0, 1})
    {
        core.m_nPassKind = nPassKind;
        backend.Clear();
        terrain.RenderGround();
        EXPECT_TRUE(backend.GetDraws().empty()) << nPassKind;
    }
    core.m_nPassKind = 3;
    core.m_bGroundSwitch = false;
    backend.Clear();
    terrain.RenderGround();
    EXPECT_TRUE(backend.GetDraws().empty());
}

TEST_F(TerrainRender, PassSwitchesChooseWhatRenderDraws)
{
    terrain.UpdateVisibility();
    backend.Clear();
    terrain.Render();
    const size_t nAll = backend.GetDraws().size();
    EXPECT_EQ(nAll, 2u); // the ground and the tree
    terrain.SetGroundPass(false);
    backend.Clear();
    terrain.Render();
    EXPECT_EQ(backend.GetDraws().size(), 1u);
    terrain.SetThirdPass(false);
    backend.Clear();
    terrain.Render();
    EXPECT_TRUE(backend.GetDraws().empty());
}

TEST_F(TerrainRender, StaticShadowMapRendersOncePerIntervalUnlessForced)
{
    C_LoadGauge gauge;
    gpLoadGauge = &gauge;
    terrain.GenerateStaticShadowMap(false);
    terrain.GenerateStaticShadowMap(false);
    EXPECT_EQ(terrain.GetStaticShadowMapRenders(), 1);
    terrain.GenerateStaticShadowMap(true);
    EXPECT_EQ(terrain.GetStaticShadowMapRenders(), 2);
    terrain.Update(60.0f);
    terrain.GenerateStaticShadowMap(false);
    EXPECT_EQ(terrain.GetStaticShadowMapRenders(), 3);
    // The far map has no interval.
    terrain.GenerateFarStaticShadowMap();
    terrain.GenerateFarStaticShadowMap();
    EXPECT_EQ(terrain.GetStaticShadowMapRenders(), 5);

    // A pass leaves the scene in the normal pass with the bypass off and the matrices set.
    EXPECT_EQ(core.m_nPassKind, 3);
    EXPECT_FALSE(terrain.IsGeneratingStaticShadowMap());
    const D3DXMATRIX mExpected = engine.GetLightMatrix(0) * engine.GetLightMatrix(1);
    EXPECT_EQ(terrain.GetStaticShadowMatrix(), mExpected);
    EXPECT_EQ(terrain.GetFarStaticShadowMatrix(), mExpected);
    EXPECT_EQ(engine.GetSharedEffect()->GetParameter("fDeferredShadowBias").afValue[0], 0.0005f);

    // The target is cleared to white and put back afterwards.
    backend.Clear();
    terrain.GenerateStaticShadowMap(true);
    int nWhiteClears = 0;
    for (const SD3DCall& call : backend.GetCalls())
        nWhiteClears += call.eKind == SD3DCall::CLEAR && call.nValue == 0xFFFFFFFF;
    EXPECT_EQ(nWhiteClears, 1);
    EXPECT_EQ(Count(SD3DCall::BEGIN_SCENE), 1);
    EXPECT_EQ(Count(SD3DCall::END_SCENE), 1);
    EXPECT_EQ(backend.GetCalls().back().nState, D3DRS_SLOPESCALEDEPTHBIAS);

    // No shadows, or a machine below level 2: nothing is rendered, forced or not.
    engine.SetShadowDetail(0);
    terrain.GenerateStaticShadowMap(true);
    engine.SetShadowDetail(2);
    engine.SetMachineLevel(1);
    terrain.GenerateStaticShadowMap(true);
    terrain.GenerateFarStaticShadowMap();
    EXPECT_EQ(terrain.GetStaticShadowMapRenders(), 6);
    // The loading screen's gauge steps once for each map rendered.
    gpLoadGauge = nullptr;
    EXPECT_EQ(gauge.GetStepCount(), 6);
    EXPECT_TRUE(gauge.IsActive());
}

TEST_F(TerrainRender, ReliefNormalMapIsBakedIntoAManagedTexture)
{
    terrain.GenerateReliefNormalMap();
    IDirect3DTexture9* pMap = terrain.GetReliefNormalMap();
    ASSERT_NE(pMap, nullptr);
    const IDirect3DSurface9* pSurface = pMap->GetSurface();
    EXPECT_EQ(pSurface->GetWidth(), 256u);
    EXPECT_EQ(pSurface->GetPool(), D3DPOOL_MANAGED);
    DWORD dwFirst = 0;
    std::memcpy(&dwFirst, pSurface->GetBytes().data(), 4);
    EXPECT_EQ(dwFirst, 0xFFFF7F7Fu);
    EXPECT_EQ(engine.GetReliefEffect()->GetTechnique(), "ReliefNormalProjection");
    // A second bake replaces the first map.
    terrain.GenerateReliefNormalMap();
    EXPECT_NE(terrain.GetReliefNormalMap(), nullptr);

    engine.SetReliefEffect(false);
    CTerrain other;
    other.GenerateReliefNormalMap();
    EXPECT_EQ(other.GetReliefNormalMap(), nullptr);
}

TEST_F(TerrainRender, WaterColourIsPackedAlphaRedGreenBlue)
{
    EXPECT_EQ(CTerrain::PackColor(0.5f, 0.25f, 0.0f, 1.0f), 0xFF804000u);
    EXPECT_EQ(CTerrain::PackColor(2.0f, -1.0f, 1.0f, 0.0f), 0x00FF00FFu);
    // No number (a map file's broken colour) packs as 0.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CTerrain::PackColor(fNaN, 1.0f, fNaN, fNaN), 0x0000FF00u);
    terrain.SetWaterColor(0.5f, 0.25f, 0.0f, 1.0f);
    terrain.InitFromContent();
    EXPECT_EQ(core.m_dwPackedColor, 0xFF804000u);
}

TEST_F(TerrainRender, OcclusionQueriesFollowTheDeviceAndMeasureTheBillboardPass)
{
    // The fixture's terrain was made before the device: it has no queries until a restore.
    EXPECT_EQ(terrain.GetOcclusionQuery(0), nullptr);
    terrain.OnRestoreDevice();
    EXPECT_NE(terrain.GetOcclusionQuery(0), nullptr);
    terrain.OnLostDevice();
    EXPECT_EQ(terrain.GetOcclusionQuery(1), nullptr);
    terrain.OnRestoreDevice();
    EXPECT_NE(terrain.GetOcclusionQuery(1), nullptr);
    backend.Clear();
    terrain.RenderBillboardObjects();
    EXPECT_EQ(Count(SD3DCall::QUERY), 2);
    core.m_bSpecialState = true;
    backend.Clear();
    terrain.RenderBillboardObjects();
    EXPECT_EQ(Count(SD3DCall::QUERY), 0);
}
