// Impostor billboards: picture sizes from the model's box, the capacity, the cache file names
// with hostile model names refused, the pictures made per lit weather preset and cached as BMP
// files, the instance buffer and the instanced draw.

#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshBillboard.h"
#include "engine/scene/TexLoader.h"
#include "engine/ui/LoadGauge.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/terrain/TerrainFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

// Checks the impostor billboards from sizing to drawing. A model's box fixes the picture's shape,
// lit weather presets decide which pictures are made, and the finished pictures go through BMP
// files into texture slots that the instanced draw reads by the current preset. The later tests
// share a fixture that publishes a weather system, texture loader and gauge through global
// pointers and records the device calls in a backend. Tests clear that record just before the step
// they measure, so the order of set-up, clear and call matters.
TEST(HierarchyMeshBillboard, PictureHeightsKeepTheAspectInMultiplesOfFour)
{
    struct SCase
    {
        float fWidth;
        float fHeight;
        int iImageHeight;
    };
    // The picture is 64 wide, so the height is 64 * height / width, taken up to a multiple of
    // four: 30 x 10 gives 21.3 and becomes 24, and 64 x 1 gives 1 and becomes 4. Zero, NaN and
    // infinite sides have no usable ratio and fall back to a square 64. The last case has a finite
    // but enormous ratio and stops at 4096.
    for (const SCase& c : {SCase{20, 10, 32}, SCase{30, 10, 24}, SCase{10, 10, 64}, SCase{10, 20, 128},
                           SCase{64, 1, 4}, SCase{0, 10, 64}, SCase{10, 0, 64}, SCase{NAN, 10, 64},
                           SCase{10, NAN, 64}, SCase{INFINITY, INFINITY, 64}, SCase{1e-30f, 1e30f, 4096}})
        EXPECT_EQ(CHierarchyMeshBillboard::ImageHeightFor(c.fWidth, c.fHeight), c.iImageHeight)
            << c.fWidth << " x " << c.fHeight;
}

TEST(HierarchyMeshBillboard, AModelsBillboardTakesItsSizeAndTwoMoreEntriesThanAskedFor)
{
    CHierarchyMesh model;
    auto* pRoot = new CHierarchyFrame(&model);
    auto pMesh = std::make_unique<CMesh>();
    pMesh->m_vCenter = D3DXVECTOR3(0, 0, 5);
    // The depth of 4 must not enter the result: the aspect is 20 / 10 = 2, the picture height 64 /
    // 2 = 32 and the half width 20 / 2 = 10.
    pMesh->m_vSize = D3DXVECTOR3(20, 4, 10);
    pRoot->AddMesh(std::move(pMesh));
    model.SetRoot(pRoot);
    model.CreateBillboard(10);
    ASSERT_NE(model.GetBillboard(), nullptr);
    EXPECT_EQ(model.GetBillboard()->GetCapacity(), 12);
    EXPECT_EQ(model.GetBillboard()->GetImageHeight(), 32);
    EXPECT_FLOAT_EQ(model.GetBillboard()->GetAspect(), 2.0f);
    EXPECT_FLOAT_EQ(model.GetBillboard()->GetHalfSize().x, 10.0f);
    // The two spare entries are added to the number asked for, not to the old capacity: 3 + 2 = 5,
    // whatever the 12 before.
    model.SetBillboardCapacity(3);
    EXPECT_EQ(model.GetBillboard()->GetCapacity(), 5);
}

TEST(HierarchyMeshBillboard, CacheFilesLieBesideTheModelAndHostileNamesAreRefused)
{
    CTempDir dir;
    CCurrentLogScope log;
    CString sFile;
    ASSERT_TRUE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", 0, sFile));
    EXPECT_EQ(sFile, "Models/Tower/Cache/Billboard/TBB_TowerDefault.bmp");
    ASSERT_TRUE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", 12, sFile));
    EXPECT_EQ(sFile, "Models/Tower/Cache/Billboard/TBB_TowerSpecial_5.bmp");
    // An empty folder must give a relative name without a leading slash, otherwise the file would
    // land at the root of the drive.
    ASSERT_TRUE(CHierarchyMeshBillboard::CacheFileName("", "Tower", 3, sFile));
    EXPECT_EQ(sFile, "Cache/Billboard/TBB_TowerNight.bmp");
    // One name for each way out of the folder: climbing with slashes, an absolute path, climbing
    // with backslashes, a drive prefix and a bare parent reference.
    for (const char* pszName : {"../../etc/passwd", "/abs", "a\\..\\b", "C:x", ".."})
    {
        // The marker text shows that a refused name leaves the output string untouched, so a
        // caller has to look at the return value and not at the string.
        sFile = "kept";
        EXPECT_FALSE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", pszName, 0, sFile)) << pszName;
        EXPECT_EQ(sFile, "kept");
    }
    // Preset 12 was accepted above, so 13 and -1 are the nearest indices outside the range on
    // either side.
    EXPECT_FALSE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", 13, sFile));
    EXPECT_FALSE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", -1, sFile));
    EXPECT_NE(ReadSystemLog().find("would leave its cache folder"), std::string::npos);
}

namespace
{
namespace fs = std::filesystem;

// A running scene with a weather whose presets 0 (Default) and 3 (Night) have lights, a texture
// cache and a loading gauge; the models are 20 wide, 4 deep and 10 high, one mesh of one subset.
class BillboardPictures : public SceneTest
{
protected:
    C_WeatherSystem weather;
    // Held by pointer so that a test can swap in an empty loader halfway through; gpTexLoader must
    // then be set again.
    std::unique_ptr<C_TexLoader> pLoader = std::make_unique<C_TexLoader>();
    C_LoadGauge gauge;
    // The scene's own target and depth surface. The fixture holds one reference to each from SetUp
    // until TearDown.
    IDirect3DSurface9* pBackBuffer = nullptr;
    IDirect3DSurface9* pBackDepth = nullptr;

    void SetUp() override
    {
        // The base class goes first because the rest of the set-up uses its device.
        SceneTest::SetUp();
        gpWeatherSystem = &weather;
        gpTexLoader = pLoader.get();
        gpLoadGauge = &gauge;
        weather.SetPresetLightCount(0, 1);
        weather.SetPresetLightCount(3, 2);
        // Preset 5 has no lights and is neither of the two that get drawn, so finding it selected
        // after a load proves that the selection was put back.
        weather.Select(5);
        gauge.SetActive(true, false);
        // At 320 x 200 the bound surfaces cannot be mistaken for the 64 x 32 pictures when a test
        // asks which target is current.
        device.CreateRenderTarget(320, 200, D3DFMT_A8R8G8B8, 0, 0, FALSE, &pBackBuffer, nullptr);
        device.CreateDepthStencilSurface(320, 200, D3DFMT_D24S8, 0, 0, FALSE, &pBackDepth, nullptr);
        device.SetRenderTarget(0, pBackBuffer);
        device.SetDepthStencilSurface(pBackDepth);
    }
    void TearDown() override
    {
        pBackBuffer->Release();
        pBackDepth->Release();
        // The globals point at members of this fixture, which die soon after this method, so they
        // are cleared before the base class tears down the rest.
        gpWeatherSystem = nullptr;
        gpTexLoader = nullptr;
        gpLoadGauge = nullptr;
        SceneTest::TearDown();
    }

    // Builds the model the tests share. A null device means the fixture's own, which cannot be
    // written as the default argument because it is a non-static member.
    std::unique_ptr<CHierarchyMesh> MakeModel(const char* pszName = "Tower", IDirect3DDevice9* pDevice = nullptr)
    {
        pDevice = pDevice ? pDevice : &device;
        auto pModel = std::make_unique<CHierarchyMesh>(pDevice);
        auto* pRoot = new CHierarchyFrame(pModel.get());
        auto pMesh = std::make_unique<CMesh>(pDevice);
        // With the centre at z = 5 and a height of 10 the box stands on z = 0, so the centre and
        // half the height are both 5.
        pMesh->m_vCenter = D3DXVECTOR3(0, 0, 5);
        pMesh->m_vSize = D3DXVECTOR3(20, 4, 10);
        // The draw adds 70 to this bias, which makes the alpha reference 80 in the render test.
        pMesh->m_iAlphaRefBias = 10;
        pMesh->AddSubset(SMeshSubsetInfo());
        pRoot->AddMesh(std::move(pMesh));
        pModel->SetRoot(pRoot);
        // No folder is given to the model, so its pictures go to Cache/Billboard below the working
        // directory, where CacheFile looks for them.
        pModel->SetNames(pszName, "");
        return pModel;
    }

    // Counts the calls of one kind recorded since the backend was last cleared.
    int Count(SD3DCall::EKind eKind) const
    {
        const std::vector<SD3DCall>& a = backend.GetCalls();
        return static_cast<int>(std::count_if(a.begin(), a.end(), [&](const SD3DCall& c) { return c.eKind == eKind; }));
    }
    // Spells the path out by hand instead of asking CacheFileName, so a change in the naming shows
    // up as a failing test.
    static std::string CacheFile(const char* pszPreset, const char* pszName = "Tower")
    {
        return std::string("Cache/Billboard/TBB_") + pszName + pszPreset + ".bmp";
    }
};

TEST_F(BillboardPictures, TheFirstLoadDrawsEveryLitPresetCachesItAndPutsTheSceneBack)
{
    CCurrentLogScope log;
    // Class 8 carries the billboard flag and lies between two without it. The engine has to be
    // back in class 2 once the pictures are made.
    engine.SetRenderingClasses({{2, 0}, {8, C_Engine::RENDERING_CLASS_BILLBOARDS}, {9, 0}});
    // These distances, the deferred switch and the alpha reference of 17 are marks to recognise at
    // the end, where each must read as it was set here.
    engine.SetFarShadowDistance(300.0f);
    engine.SetNearShadowDistance(40.0f);
    engine.SetDeferredShading(true, 4);
    device.SetRenderState(D3DRS_ALPHAREF, 17);
    // A starting bias of 0 makes the restored value easy to tell from the 5 used in the shadow
    // passes.
    device.SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
    const D3DXMATRIX mView = camera.GetView();
    auto pModel = MakeModel();
    // Cleared after the states above are set, so that the counts below cover the making of the
    // billboard and nothing else.
    backend.Clear();
    pModel->CreateBillboard(10);
    const CHierarchyMeshBillboard& billboard = *pModel->GetBillboard();

    // Two presets, a shadow scene and a picture scene each; each picture cleared to grey 64.
    EXPECT_EQ(Count(SD3DCall::BEGIN_SCENE), 4);
    EXPECT_EQ(Count(SD3DCall::END_SCENE), 4);
    ASSERT_EQ(Count(SD3DCall::CLEAR), 2);
    for (const SD3DCall& call : backend.GetCalls())
        if (call.eKind == SD3DCall::CLEAR)
        {
            EXPECT_EQ(call.nState, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
            EXPECT_EQ(call.nValue, CHierarchyMeshBillboard::CLEAR_COLOUR);
        }
    // Each preset's shadow pass biased by 5, then the bias as it was.
    std::vector<DWORD> aBias;
    for (const SD3DCall& call : backend.GetCalls())
        if (call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_SLOPESCALEDEPTHBIAS)
            aBias.push_back(call.nValue);
    // Render states are passed as a DWORD, so a float travels as its bit pattern. Copying the four
    // bytes gives the number the device was handed, where a cast would give the integer 5.
    const float fFive = 5.0f;
    DWORD dwFive = 0;
    std::memcpy(&dwFive, &fFive, 4);
    EXPECT_EQ(aBias, (std::vector<DWORD>{dwFive, 0, dwFive, 0}));

    // Files for the lit presets only; the pictures are the cache's, grey as they were drawn.
    for (int i = 0; i < CHierarchyMeshBillboard::PRESET_COUNT; ++i)
    {
        // These are the two presets to which SetUp gave lights; the unlit ones must leave neither
        // a file nor a texture.
        const bool bLit = i == 0 || i == 3;
        EXPECT_EQ(fs::exists(CacheFile(gsWeatherPresetNames[i])), bLit) << i;
        EXPECT_EQ(billboard.GetTexture(i) != nullptr, bLit) << i;
    }
    const IDirect3DSurface9& picture = *billboard.GetTexture(3)->GetSurface();
    EXPECT_EQ(picture.GetWidth(), 64u);
    EXPECT_EQ(picture.GetHeight(), 32u);
    // Bytes 0 and 2 are the blue and red of the first pixel, a corner that the model does not
    // cover, so the clear colour shows.
    EXPECT_EQ(picture.GetBytes()[0], 64);
    EXPECT_EQ(picture.GetBytes()[2], 64);
    // The depth surface is needed just while the pictures are drawn and is gone after a full load.
    // CreateTextures alone leaves it in place, as the format test shows.
    EXPECT_EQ(billboard.GetDepthSurface(), nullptr);

    // The scene as it was: targets, camera, weather, shadow distances, deferred shading,
    // rendering class, billboard flag, alpha reference.
    IDirect3DSurface9* pTarget = nullptr;
    IDirect3DSurface9* pDepth = nullptr;
    // Both getters add a reference to the surface they return, hence the two releases after the
    // comparison.
    device.GetRenderTarget(0, &pTarget);
    device.GetDepthStencilSurface(&pDepth);
    EXPECT_EQ(pTarget, pBackBuffer);
    EXPECT_EQ(pDepth, pBackDepth);
    pTarget->Release();
    pDepth->Release();
    EXPECT_EQ(camera.GetView(), mView);
    EXPECT_EQ(camera.GetEye(), D3DXVECTOR3(0, -1000, 500));
    EXPECT_EQ(weather.GetPreset(), 5);
    EXPECT_FLOAT_EQ(engine.GetFarShadowDistance(), 300.0f);
    EXPECT_FLOAT_EQ(engine.GetNearShadowDistance(), 40.0f);
    EXPECT_TRUE(engine.IsDeferredShading());
    EXPECT_EQ(engine.GetRenderingClass(), 2);
    EXPECT_FALSE(engine.IsBillboardRendering());
    DWORD dwRef = 0;
    device.GetRenderState(D3DRS_ALPHAREF, &dwRef);
    EXPECT_EQ(dwRef, 17u);
    // One light matrix for each of the two lit presets; going back to preset 5 must not build a
    // third.
    EXPECT_EQ(engine.GetLightMatrixBuildCount(), 2);
    // One step to start, one per preset, one per picture the cache loaded.
    EXPECT_EQ(gauge.GetStepCount(), 5);
    EXPECT_FALSE(gauge.IsActive());

    const std::string sLog = ReadSystemLog();
    size_t nAt = 0;
    for (const char* pszLine :
         {"Creating BillBoard Vertex Buffers", "Getting Default RenderTarget", "Billboard creation successed",
          "with D3DCAPS_CANAUTOGENMIPMAP", "with format A8R8G8B8", "Creating DepthStencil Surface",
          "Rendering Idle Textures", "Getting Surfaces", "Rendering", "Front", "Billboard texture rendering successed"})
    {
        // Each search starts where the last one matched, so the lines have to appear in this
        // order. Once one is missing nAt is npos and the later searches fail too, so the first
        // failure is the one to read.
        nAt = sLog.find(pszLine, nAt);
        EXPECT_NE(nAt, std::string::npos) << pszLine;
    }
}

TEST_F(BillboardPictures, ASecondLoadFindsItsCacheAndAMissingFileIsDrawnAgain)
{
    // The temporary model is destroyed at the end of this statement. What the second model finds
    // can therefore come from the loader or the files, but not from the first billboard.
    MakeModel()->CreateBillboard(4);
    backend.Clear();
    auto pModel = MakeModel();
    pModel->CreateBillboard(4);
    EXPECT_EQ(Count(SD3DCall::BEGIN_SCENE), 0);
    EXPECT_EQ(Count(SD3DCall::CLEAR), 0);
    EXPECT_NE(pModel->GetBillboard()->GetTexture(0), nullptr);
    EXPECT_NE(pModel->GetBillboard()->GetTexture(3), nullptr);

    // Without the Night file (and a fresh cache) the pictures are drawn and kept again.
    fs::remove(CacheFile("Night"));
    // The old loader is deleted by this assignment and the global dangles until the next line, so
    // nothing may load a texture in between. A fresh loader is needed because the old one may
    // still hold the Night picture.
    pLoader = std::make_unique<C_TexLoader>();
    gpTexLoader = pLoader.get();
    backend.Clear();
    pModel->CreateBillboard(4);
    // Two clears although a single file was missing: one gap in the cache makes the whole set be
    // drawn again.
    EXPECT_EQ(Count(SD3DCall::CLEAR), 2);
    EXPECT_TRUE(fs::exists(CacheFile("Night")));
    EXPECT_NE(pModel->GetBillboard()->GetTexture(3), nullptr);
}

TEST_F(BillboardPictures, WithoutLitPresetsNothingIsDrawnOrWrittenAndHostileNamesWriteNothing)
{
    CCurrentLogScope log;
    // Taking the lights from both presets leaves nothing to picture, so not even the cache folder
    // may be created.
    weather.SetPresetLightCount(0, 0);
    weather.SetPresetLightCount(3, 0);
    auto pModel = MakeModel();
    backend.Clear();
    pModel->CreateBillboard(4);
    EXPECT_TRUE(backend.GetCalls().empty());
    EXPECT_FALSE(fs::exists("Cache"));
    for (int i = 0; i < CHierarchyMeshBillboard::PRESET_COUNT; ++i)
        EXPECT_EQ(pModel->GetBillboard()->GetTexture(i), nullptr);

    // Preset 0 is lit again so that the empty slot below comes from the refused name and not from
    // a lack of light.
    weather.SetPresetLightCount(0, 1);
    auto pHostile = MakeModel("../../Escape");
    pHostile->CreateBillboard(4);
    EXPECT_FALSE(fs::exists("../../EscapeDefault.bmp"));
    EXPECT_FALSE(fs::exists("Cache/EscapeDefault.bmp"));
    EXPECT_EQ(pHostile->GetBillboard()->GetTexture(0), nullptr);
    EXPECT_NE(ReadSystemLog().find("would leave its cache folder"), std::string::npos);
}

TEST_F(BillboardPictures, RefusedFormatsFallBackAndMipmapsFollowTheDeviceAndTheSwitch)
{
    struct SCase
    {
        std::vector<D3DFORMAT> aRefused;
        bool bAutoMipmaps;
        D3DFORMAT expected;
        const char* pszFormatLine;
        const char* pszMipmapLine;
    };
    // The formats are tried in order. With the first refused the second is used; with both refused
    // the log says so, yet creation still goes ahead with A8R8G8B8 and the slot is filled.
    const SCase cases[] = {
        {{}, true, D3DFMT_A8R8G8B8, "with format A8R8G8B8", "with D3DCAPS_CANAUTOGENMIPMAP"},
        {{D3DFMT_A8R8G8B8}, false, D3DFMT_X8R8G8B8, "with format X8R8G8B8", "without D3DCAPS_CANAUTOGENMIPMAP"},
        {{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}, true, D3DFMT_A8R8G8B8, "Cannot Create Textures",
         "with D3DCAPS_CANAUTOGENMIPMAP"},
    };
    for (const SCase& c : cases)
    {
        CTempDir caseDir;
        CCurrentLogScope log;
        // A device of its own for each case keeps the refusals away from the fixture's device,
        // while its calls reach the same backend.
        IDirect3DDevice9 refusing(&backend);
        for (D3DFORMAT f : c.aRefused)
            refusing.RefuseRenderTargetFormat(f);
        refusing.SetCanAutoGenerateMipmaps(c.bAutoMipmaps);
        auto pModel = MakeModel("Tower", &refusing);
        CHierarchyMeshBillboard billboard(pModel.get(), 2);
        // Called directly, without CreateBillboard, so the slots still hold the bare render
        // targets whose format and usage are checked here.
        billboard.CreateTextures();
        ASSERT_NE(billboard.GetTexture(0), nullptr) << c.pszFormatLine;
        EXPECT_EQ(billboard.GetTexture(0)->GetSurface()->GetFormat(), c.expected) << c.pszFormatLine;
        EXPECT_EQ((billboard.GetTexture(0)->GetUsage() & D3DUSAGE_AUTOGENMIPMAP) != 0, c.bAutoMipmaps);
        EXPECT_EQ(billboard.GetTexture(0)->GetUsage() & D3DUSAGE_RENDERTARGET, D3DUSAGE_RENDERTARGET);
        EXPECT_EQ(billboard.GetTexture(1), nullptr);
        ASSERT_NE(billboard.GetDepthSurface(), nullptr);
        EXPECT_EQ(billboard.GetDepthSurface()->GetFormat(), engine.GetDepthFormat());
        EXPECT_EQ(billboard.GetDepthSurface()->GetHeight(), 32u);
        const std::string sLog = ReadSystemLog();
        EXPECT_NE(sLog.find(c.pszFormatLine), std::string::npos) << c.pszFormatLine;
        EXPECT_NE(sLog.find(c.pszMipmapLine), std::string::npos) << c.pszMipmapLine;
    }
    // The program's switch off: no mipmaps whatever the device can.
    CHierarchyMeshBillboard::SetMipMaps(false);
    auto pModel = MakeModel();
    CHierarchyMeshBillboard billboard(pModel.get(), 2);
    billboard.CreateTextures();
    EXPECT_EQ(billboard.GetTexture(0)->GetUsage() & D3DUSAGE_AUTOGENMIPMAP, 0u);
    // The switch is static and shared by every billboard in the process, so it is turned on again
    // for the tests that follow.
    CHierarchyMeshBillboard::SetMipMaps(true);
}

TEST_F(BillboardPictures, TheInstanceBufferHoldsTwoMoreThanAskedAndSurvivesALostDevice)
{
    auto pModel = MakeModel();
    pModel->CreateBillboard(10);
    CHierarchyMeshBillboard& billboard = *pModel->GetBillboard();
    EXPECT_EQ(billboard.GetCapacity(), 12);
    D3DVERTEXBUFFER_DESC desc;
    billboard.GetInstanceBuffer()->GetDesc(&desc);
    // An instance takes 24 bytes, the size of two vectors of three floats, so twelve entries need
    // 288 bytes.
    EXPECT_EQ(desc.Size, 12u * 24u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    // Fourteen instances are offered to twelve places. The last two are dropped without an error
    // and must not overwrite earlier ones.
    for (int i = 0; i < 14; ++i)
        billboard.AddInstance(D3DXVECTOR3(static_cast<float>(i), 0, 0), D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(billboard.GetInstanceCount(), 12);
    // The first instance added locks the buffer and it stays locked between additions;
    // UnlockInstances has to come before its contents are used.
    EXPECT_TRUE(billboard.GetInstanceBuffer()->IsLocked());
    EXPECT_EQ(billboard.GetInstanceBuffer()->GetLastLockFlags(), D3DLOCK_DISCARD);
    billboard.UnlockInstances();
    float fLast = 0.0f;
    // The twelfth entry starts at byte 11 * 24 = 264 with the x of its position. It must be 11, as
    // 12 or 13 would mean that a surplus instance had been written.
    std::memcpy(&fLast, billboard.GetInstanceBuffer()->GetBytes().data() + 11 * 24, 4);
    EXPECT_EQ(fLast, 11.0f);

    // The quad and its indices as the draw reads them; the declaration's two streams.
    float afQuad[12];
    std::memcpy(afQuad, billboard.GetQuadBuffer()->GetBytes().data(), sizeof afQuad);
    // Four corners of three floats each, so floats 9 and 10 are the x and y of the last corner.
    EXPECT_EQ(afQuad[9], 1.0f);
    EXPECT_EQ(afQuad[10], 1.0f);
    WORD awIndices[6];
    std::memcpy(awIndices, billboard.GetQuadIndices()->GetBytes().data(), sizeof awIndices);
    // Two triangles, 0-1-2 and 1-3-2, which share the edge between corners 1 and 2.
    EXPECT_EQ(std::vector<WORD>(awIndices, awIndices + 6), (std::vector<WORD>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(billboard.GetQuadStride(), 12u);
    EXPECT_EQ(billboard.GetInstanceStride(), 24u);
    ASSERT_NE(billboard.GetDeclaration(), nullptr);
    EXPECT_EQ(billboard.GetDeclaration()->GetElements().size(), 3u);

    // Lost: the default-pool parts go, the quad and the pictures stay; restored: all back.
    billboard.AddInstance(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    billboard.OnLostDevice();
    EXPECT_EQ(billboard.GetInstanceBuffer(), nullptr);
    EXPECT_EQ(billboard.GetDeclaration(), nullptr);
    EXPECT_NE(billboard.GetQuadBuffer(), nullptr);
    EXPECT_NE(billboard.GetTexture(0), nullptr);
    // A second loss, and further down a second restore, must do no harm: the calls need not come
    // in strict pairs.
    billboard.OnLostDevice();
    billboard.OnRestoreDevice();
    ASSERT_NE(billboard.GetInstanceBuffer(), nullptr);
    billboard.GetInstanceBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 12u * 24u);
    EXPECT_NE(billboard.GetDeclaration(), nullptr);
    billboard.OnRestoreDevice();
    EXPECT_EQ(billboard.GetCapacity(), 12);

    // A new capacity makes the buffer again and starts empty.
    pModel->SetBillboardCapacity(3);
    // The reference taken at the start is still good, because the capacity changes inside the same
    // billboard object.
    EXPECT_EQ(billboard.GetCapacity(), 5);
    EXPECT_EQ(billboard.GetInstanceCount(), 0);
    billboard.GetInstanceBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 5u * 24u);
}

TEST_F(BillboardPictures, RenderWithoutInstancesTouchesNothing)
{
    auto pModel = MakeModel();
    pModel->CreateBillboard(4);
    CHierarchyMeshBillboard& billboard = *pModel->GetBillboard();
    backend.Clear();
    billboard.Render();
    // Adding locks the buffer, so ClearInstances has to unlock it as well as reset the count; the
    // last check of this test depends on that.
    billboard.AddInstance(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 1, 1));
    billboard.ClearInstances();
    billboard.Render();
    EXPECT_TRUE(backend.GetCalls().empty());
    EXPECT_FALSE(billboard.GetInstanceBuffer()->IsLocked());
}

TEST_F(BillboardPictures, RenderDrawsEveryInstanceInOneDrawAndPutsItsStatesBack)
{
    auto pModel = MakeModel();
    pModel->CreateBillboard(4);
    CHierarchyMeshBillboard& billboard = *pModel->GetBillboard();
    ID3DXEffect& effect = *engine.GetBillboardEffect();
    // Values to recognise after the draw, when Render must have put both back.
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device.SetRenderState(D3DRS_ALPHAREF, 33);
    struct SCase
    {
        int nPassKind;
        bool bDeferred;
        bool bDiffuse;
        int nPreset;
        const char* pszTechnique;
    };
    // Pass kind 3 shades the quads, or draws them plain when diffuse-only is on; kinds 0 and 1 are
    // shadow passes, here without and with deferred shading. Preset 5 has no picture, so its case
    // also covers the default texture.
    for (const SCase& c : {SCase{3, false, false, 3, "Shade"}, SCase{3, false, true, 0, "Diffuse"},
                           SCase{0, false, false, 5, "Shadow"}, SCase{1, true, false, 3, "Shadow_Deferred"}})
    {
        core.m_nPassKind = c.nPassKind;
        engine.SetDeferredShading(c.bDeferred, 0);
        engine.SetDiffuseOnly(c.bDiffuse);
        weather.Select(c.nPreset);
        for (int i = 0; i < 3; ++i)
            billboard.AddInstance(D3DXVECTOR3(static_cast<float>(i), 0, 0), D3DXVECTOR3(2, 2, 2));
        backend.Clear();
        billboard.Render();
        EXPECT_EQ(effect.GetTechnique(), c.pszTechnique);
        const std::vector<SD3DCall> aDraws = backend.GetDraws();
        ASSERT_EQ(aDraws.size(), 1u) << c.pszTechnique;
        EXPECT_EQ(aDraws[0].eKind, SD3DCall::DRAW_INDEXED_PRIMITIVE);
        // The count of 3 is the instances and the 2 in the next check is the triangles of the one
        // quad they share.
        EXPECT_EQ(aDraws[0].nInstances, 3u);
        EXPECT_EQ(aDraws[0].nValue, 2u);
        const IDirect3DTexture9* pExpected = billboard.GetTexture(c.nPreset);
        EXPECT_EQ(effect.GetParameter("DiffuseMap").pResource,
                  pExpected ? pExpected : engine.GetDefaultTexture()) << c.pszTechnique;
        // The effect receives half sizes, so the width of 20 arrives as 10, while the centre
        // arrives unhalved with z = 5.
        EXPECT_FLOAT_EQ(effect.GetParameter("g_vModelDimensions").afValue[0], 10.0f);
        EXPECT_FLOAT_EQ(effect.GetParameter("g_vModelCenter").afValue[2], 5.0f);
        EXPECT_FLOAT_EQ(effect.GetParameter("fDeferredShadowBias").afValue[0], 0.005f);
        std::vector<DWORD> aRefs;
        for (const SD3DCall& call : backend.GetCalls())
            if (call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_ALPHAREF)
                aRefs.push_back(call.nValue);
        // The alpha reference is set exactly twice: to the mesh's bias of 10 plus 70 for the draw,
        // then back to the 33 from above.
        EXPECT_EQ(aRefs, (std::vector<DWORD>{10 + 70, 33}));
        DWORD dw = 0;
        device.GetRenderState(D3DRS_CULLMODE, &dw);
        EXPECT_EQ(dw, D3DCULL_CCW);
        device.GetRenderState(D3DRS_ZWRITEENABLE, &dw);
        EXPECT_EQ(dw, 1u);
        // Emptied here so that the next case draws its own three instances and no leftovers.
        billboard.ClearInstances();
    }
    // In a shadow pass the quads face the light: right = light direction x up.
    D3DLIGHT9Ext light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    // Crossed with the up vector (0, 0, 1) this gives (1 * 1 - (-1) * 0, 0, 0) = (1, 0, 0), hence
    // the 1 expected in the first component.
    light.Direction = D3DXVECTOR3(0, 1, -1);
    engine.SetLight(0, light);
    core.m_nPassKind = 0;
    billboard.AddInstance(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    billboard.Render();
    EXPECT_FLOAT_EQ(effect.GetParameter("g_vCamRightVec").afValue[0], 1.0f);
    billboard.ClearInstances();
    // Back to the ordinary pass, since the part without shaders is not about shadows.
    core.m_nPassKind = 3;

    // Without shaders: one quad with the model's centre as world transform.
    engine.SetShaderLevel(0);
    // At the origin with unit scale the instance adds nothing of its own, so the world matrix must
    // equal the model's centre matrix exactly.
    billboard.AddInstance(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    backend.Clear();
    billboard.Render();
    ASSERT_EQ(backend.GetDraws().size(), 1u);
    EXPECT_EQ(backend.GetDraws()[0].nInstances, 1u);
    D3DXMATRIX mWorld;
    device.GetTransform(D3DTS_WORLD, &mWorld);
    EXPECT_EQ(mWorld, billboard.GetCenter());
    DWORD dwOp = 0;
    device.GetTextureStageState(0, D3DTSS_COLOROP, &dwOp);
    // The texture stage must not be left modulating colours for whatever is drawn next.
    EXPECT_NE(dwOp, D3DTOP_MODULATE);
}

TEST_F(BillboardPictures, ThePictureCameraLooksAlongYAtTheWholeModel)
{
    auto pModel = MakeModel();
    CHierarchyMeshBillboard billboard(pModel.get(), 0);
    // Half the height of 10 over the tangent of half the view angle: the distance at which the
    // scene camera's angle just spans the model's height.
    const float fDistance = 5.0f / std::tan(camera.GetFov() / 2);
    D3DXMATRIX mView;
    D3DXMATRIX mProjection;
    const D3DXVECTOR3 vEye(0, fDistance, 0);
    const D3DXVECTOR3 vAt(0, 0, 0);
    const D3DXVECTOR3 vUp(0, 0, 1);
    D3DXMatrixLookAtLH(&mView, &vEye, &vAt, &vUp);
    // The projection is orthographic and as large as the box, 20 x 10, so the model fills the
    // picture to its edges. The far plane at twice the distance puts the model's centre halfway
    // along the view.
    D3DXMatrixOrthoLH(&mProjection, 20.0f, 10.0f, 1.0f, 2 * fDistance);
    EXPECT_EQ(billboard.GetView(), mView);
    EXPECT_EQ(billboard.GetProjection(), mProjection);
    // Moves the model down by 5 so that its centre lies at the origin, the point the camera looks
    // at.
    EXPECT_FLOAT_EQ(billboard.GetCenterInverse()._43, -5.0f);
    EXPECT_FLOAT_EQ(billboard.GetMaterial().Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(billboard.GetMaterial().Specular.r, 0.0f);
    // Even a billboard asked to hold nothing gets the two spare entries.
    EXPECT_EQ(billboard.GetCapacity(), 2);
}
} // namespace
