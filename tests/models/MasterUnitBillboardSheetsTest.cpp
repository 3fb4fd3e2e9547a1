// The pictures of the unit billboards and their drawing: a commonized unit type renders its
// sheets into the model's cache, a later build loads them and renders nothing, a missing,
// truncated or foreign picture makes its sheet alone render again; the cache names and the
// hostile model names; a second material range; the instance buffers and their growth; the
// draws; the start-up's billboard run over every unit type.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/MasterUnitBillboard.h"
#include "engine/models/MasterUnitCommonized.h"
#include "engine/models/SkeletonStore.h"
#include "engine/render/RenderCore.h"
#include "engine/render/UnitBillboardRun.h"
#include "engine/scene/CommonObjStore.h"
#include "engine/scene/TexLoader.h"
#include "engine/ui/LoadGauge.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/EngineDrawState.h"
#include "tests/support/AnimatedMasterUnit.h"
#include "tests/support/LogCapture.h"
#include "tests/terrain/TerrainFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The render counts below are listed by these values: attacking is index 3 and shooting index 4,
// the last.
constexpr int IDLE = CMasterUnitBillboard::SHEET_IDLE;
constexpr int MOVING = CMasterUnitBillboard::SHEET_MOVING;
constexpr int DYING = CMasterUnitBillboard::SHEET_DYING;
constexpr int ATTACKING = CMasterUnitBillboard::SHEET_ATTACKING;
constexpr int SHOOTING = CMasterUnitBillboard::SHEET_SHOOTING;
// Pictures per sheet and kind of picture: frames × four views.
constexpr int PICTURES_WITHOUT_SHOOT = (1 + 10 + 1 + 10) * 4;

// A master unit on an empty model, named Double, with five animations of 1000 ticks.
class CNamedMasterUnit : public CAnimatedMasterUnit
{
public:
    // The list has no shooting animation, so a set built for this unit has four sheets and
    // PICTURES_WITHOUT_SHOOT files of each kind.
    CNamedMasterUnit() : CAnimatedMasterUnit({ANIM_IDLE, ANIM_WALK, ANIM_RUN, ANIM_DEATH, ANIM_ATTACK}, 0)
    {
        // The name becomes the start of the cache files' names, as in Double8Idle_00_A.bmp.
        SetName("Double");
    }
};

// The fixture gives the billboard code the globals it works with, a texture loader and a load
// gauge, and a 320 × 240 target on the recording device. Tests then judge a build by the calls the
// backend recorded and by the files in the cache folders.
class BillboardSheets : public SceneTest
{
protected:
    std::unique_ptr<C_TexLoader> pLoader = std::make_unique<C_TexLoader>();
    C_LoadGauge gauge;
    IDirect3DSurface9* pBackBuffer = nullptr;
    IDirect3DSurface9* pBackDepth = nullptr;

    void SetUp() override
    {
        SceneTest::SetUp();
        gpTexLoader = pLoader.get();
        gpLoadGauge = &gauge;
        // The gauge starts active so that a test can see the rendering switch it off.
        gauge.SetActive(true, false);
        device.CreateRenderTarget(320, 240, D3DFMT_A8R8G8B8, 0, 0, FALSE, &pBackBuffer, nullptr);
        device.CreateDepthStencilSurface(320, 240, D3DFMT_D24S8, 0, 0, FALSE, &pBackDepth, nullptr);
        // Rendering the sheets changes the target; with a known one bound here the first test can
        // check that it is put back.
        device.SetRenderTarget(0, pBackBuffer);
        device.SetDepthStencilSurface(pBackDepth);
        // Copying creates only the last folder of a path, so Models must exist first. The tests
        // work on copies because they write caches and damaged pictures beside the model.
        fs::create_directories("Models");
        for (const char* pszFolder : {"Models/FullSkeleton", "Models/Footman"})
            fs::copy(fs::path(VARANDELS_TEST_DATA) / pszFolder, pszFolder, fs::copy_options::recursive);
    }
    // The globals point at members of the fixture and are cleared before those are destroyed. The
    // surfaces are released before the base class takes the device down, and the draw state is
    // reset because the drawing test changes its shading level.
    void TearDown() override
    {
        pBackBuffer->Release();
        pBackDepth->Release();
        gpTexLoader = nullptr;
        gpLoadGauge = nullptr;
        gEngineDrawState = SEngineDrawState();
        SceneTest::TearDown();
    }

    // Each build of a unit type gets a texture loader of its own, as a new run would.
    void FreshLoader()
    {
        // The assignment destroys the old loader, so the global is moved to the new one at once.
        // The tests call this only after the build that used the old loader has gone out of scope.
        pLoader = std::make_unique<C_TexLoader>();
        gpTexLoader = pLoader.get();
    }

    // Counts the clears to the colour 0x404040, one for each view rendered. The backend keeps its
    // calls for the whole test, so the number only grows and a later build is judged by comparing
    // it before and after.
    int PictureClears() const
    {
        const std::vector<SD3DCall>& a = backend.GetCalls();
        return static_cast<int>(std::count_if(a.begin(), a.end(), [](const SD3DCall& c) {
            return c.eKind == SD3DCall::CLEAR && c.nValue == 0x404040u;
        }));
    }

    // A folder that does not exist counts as empty; the error code keeps the check from throwing.
    static int FilesIn(const char* pszFolder)
    {
        std::error_code error;
        if (!fs::is_directory(pszFolder, error))
            return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(pszFolder), fs::directory_iterator()));
    }

    // Gives the path of a Footman picture, where the kind is the folder Diffuse or Normal. The
    // folder is spelled as the writer spells it, with a capital B in BillBoard.
    static std::string Picture(const char* pszKind, const char* pszFile)
    {
        return std::string("Models/Footman/Cache/BillBoard/") + pszKind + "/" + pszFile;
    }
};

// The sheets' render counts of the unit type's one set after a build on the full skeleton.
struct SBuild
{
    // The store is declared before the master unit, which gets a plain pointer to it. Members are
    // destroyed in reverse order, so the store outlives its user.
    std::unique_ptr<CSkeletonStore> pStore = std::make_unique<CSkeletonStore>();
    std::unique_ptr<CMasterUnitCommonized> pMaster;
    CMasterUnitBillboard* pSet = nullptr;

    SBuild()
    {
        pStore->Load("Models/FullSkeleton/", CSkeletonStore::MAN_FILE);
        pMaster = std::make_unique<CMasterUnitCommonized>(nullptr, 3, pStore.get());
        pMaster->Load("Models/Footman/", "Footman.KMF");
        // The sheets are built in this call, so skeleton and model have to be loaded before it.
        // The range starts at material 0, hence the 0 in Footman0Idle_00_A.bmp.
        pMaster->InitializeDependencies(0, 100, 3);
        // The set belongs to the master unit and is valid only as long as this struct lives. Tests
        // assert that it is not null before they use it.
        pSet = pMaster->GetBillboardSet(0);
    }
    // One count per sheet in the order of the kinds. Without a set each entry is -1, which cannot
    // be mistaken for a sheet that was loaded and not rendered.
    std::vector<int> Renders() const
    {
        std::vector<int> a;
        for (int nKind = 0; nKind < CMasterUnitBillboard::SHEET_COUNT; ++nKind)
            a.push_back(pSet ? pSet->GetRenderCount(nKind) : -1);
        return a;
    }
    // Goes through each frame and texture of the sheets the set has. A sheet it lacks, such as
    // shooting here, is passed over and does not make the result false. The set must not be null.
    bool EveryPictureLoaded() const
    {
        for (int nKind = 0; nKind < CMasterUnitBillboard::SHEET_COUNT; ++nKind)
            for (int nFrame = 0; pSet->HasSheet(nKind) && nFrame < CMasterUnitBillboard::FrameCount(nKind); ++nFrame)
                for (int i = 0; i < CMasterUnitBillboard::FRAME_TEXTURES; ++i)
                    if (!pSet->GetPicture(nKind, nFrame, i))
                        return false;
        return true;
    }
};
} // namespace

TEST_F(BillboardSheets, ACommonizedTypeRendersFourSheetsIntoItsCacheAndASecondBuildOnlyLoadsThem)
{
    {
        // The first build lives in a scope of its own, so its set and pictures are gone before the
        // second build starts.
        SBuild first;
        ASSERT_NE(first.pSet, nullptr);
        EXPECT_TRUE(first.pMaster->HasBillboard());
        EXPECT_EQ(first.pSet->GetSheetCount(), 4);
        // The model yields no shooting sheet, so the last count stays 0 while each of the other
        // four was rendered once.
        EXPECT_EQ(first.Renders(), (std::vector<int>{1, 1, 1, 1, 0}));
        EXPECT_TRUE(first.EveryPictureLoaded());
        // Every frame twice (diffuse and normal), each view cleared once.
        EXPECT_EQ(PictureClears(), 2 * 4 * (1 + 10 + 1 + 10));
        EXPECT_FALSE(gauge.IsActive()) << "the frames are rendered with the loading screen off";
        IDirect3DSurface9* pTarget = nullptr;
        // The device hands out a counted reference, which is why the surface is released again
        // below.
        device.GetRenderTarget(0, &pTarget);
        EXPECT_EQ(pTarget, pBackBuffer) << "the render target is put back";
        if (pTarget)
            pTarget->Release();

        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        // An instance for a sheet the set does not have is dropped and leaves the count at 0.
        first.pSet->AddInstance(SHOOTING, &m, 1, 0.0f, 10, 100, true);
        EXPECT_EQ(first.pSet->GetInstanceCount(), 0);
    }
    EXPECT_EQ(FilesIn("Models/Footman/Cache/BillBoard/Diffuse"), PICTURES_WITHOUT_SHOOT);
    EXPECT_EQ(FilesIn("Models/Footman/Cache/BillBoard/Normal"), PICTURES_WITHOUT_SHOOT);
    for (const char* pszFile : {"Footman0Idle_00_A.bmp", "Footman0Anim_09_D.bmp", "Footman0Death_00_B.bmp",
                                "Footman0Attack_05_C.bmp"})
        for (const char* pszKind : {"Diffuse", "Normal"})
            EXPECT_TRUE(CMasterUnitBillboard::IsCachedPicture(Picture(pszKind, pszFile).c_str(), 64, 48))
                << pszKind << " " << pszFile;
    EXPECT_FALSE(fs::exists(Picture("Diffuse", "Footman0Shoot_00_A.bmp")));

    // With the old loader the pictures could come from memory; a new one has to take them from the
    // files.
    FreshLoader();
    // The number of clears so far is kept, because an unchanged number after the second build
    // means that nothing was rendered.
    const int nClears = PictureClears();
    SBuild second;
    ASSERT_NE(second.pSet, nullptr);
    EXPECT_EQ(second.Renders(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(PictureClears(), nClears);
    EXPECT_TRUE(second.EveryPictureLoaded());
}

TEST_F(BillboardSheets, AMissingTruncatedOrForeignPictureRendersItsSheetAloneAgain)
{
    {
        // This build only fills the cache and is destroyed at once.
        SBuild first;
    }
    // The damage goes to one normal picture of the attacking sheet; a diffuse picture of the idle
    // sheet stands for those that must stay untouched.
    const std::string sVictim = Picture("Normal", "Footman0Attack_03_B.bmp");
    const std::string sOther = Picture("Diffuse", "Footman0Idle_00_A.bmp");
    std::vector<char> aGood(fs::file_size(sVictim));
    std::ifstream(sVictim, std::ios::binary).read(aGood.data(), static_cast<std::streamsize>(aGood.size()));
    // Rendering the idle sheet again would rewrite this file, so its write time shows whether that
    // happened.
    const auto otherTime = fs::last_write_time(sOther);

    std::vector<char> aWrongSize = aGood;
    // Offset 18 of a bitmap file holds the low byte of the width. The length stays as it was, so
    // only the size given in the header disagrees.
    aWrongSize[18] = 32; // 32 pixels wide
    std::vector<char> aWrongLength = aGood;
    // Sixteen zero bytes are added at the end while the header stays valid, so only a check of the
    // length can find this.
    aWrongLength.resize(aGood.size() + 16);
    const struct
    {
        const char* pszCase;
        std::vector<char> aBytes;
        bool bDelete;
    } CASES[] = {
        {"deleted", {}, true},
        {"truncated", std::vector<char>(aGood.begin(), aGood.begin() + static_cast<long>(aGood.size() / 2)), false},
        {"another size", aWrongSize, false},
        {"not a bitmap", std::vector<char>(aGood.size(), 'x'), false},
        {"header only", std::vector<char>(aGood.begin(), aGood.begin() + 54), false},
        {"a longer file than its header says", aWrongLength, false},
    };
    for (const auto& c : CASES)
    {
        // Each case starts from a whole cache, because the build of the case before has rendered
        // the damaged sheet again.
        if (c.bDelete)
            fs::remove(sVictim);
        else
            std::ofstream(sVictim, std::ios::binary | std::ios::trunc)
                .write(c.aBytes.data(), static_cast<std::streamsize>(c.aBytes.size()));
        FreshLoader();
        SBuild again;
        ASSERT_NE(again.pSet, nullptr) << c.pszCase;
        // Only index 3, the attacking sheet, is rendered. One bad picture costs its whole sheet,
        // but no other sheet.
        EXPECT_EQ(again.Renders(), (std::vector<int>{0, 0, 0, 1, 0})) << c.pszCase;
        EXPECT_TRUE(again.EveryPictureLoaded()) << c.pszCase;
        // The damaged file must be valid again, not merely replaced in memory; the next case
        // relies on it too.
        EXPECT_TRUE(CMasterUnitBillboard::IsCachedPicture(sVictim.c_str(), 64, 48)) << c.pszCase;
        EXPECT_EQ(fs::last_write_time(sOther), otherTime) << c.pszCase << ": another sheet was written";
    }
}

TEST(MasterUnitBillboardFiles, PicturesAreNamedByModelStartSheetFrameAndViewAndHostileNamesAreRefused)
{
    // The writer's folder is spelled BillBoard and the reader's Billboard. The views 0, 1, 2 and 3
    // get the letters A, C, B and D, so view 1 is C and not B. The material start follows the
    // model name, and the frame has two digits.
    const struct
    {
        int nKind;
        int nFrame;
        bool bNormal;
        int nView;
        bool bWriter;
        const char* pszFile;
    } CASES[] = {
        {MOVING, 0, false, 0, true, "Models/Knight/Cache\\BillBoard\\Diffuse\\Knight3Anim_00_A.bmp"},
        {MOVING, 0, false, 0, false, "Models/Knight/Cache\\Billboard\\Diffuse\\Knight3Anim_00_A.bmp"},
        {IDLE, 0, true, 1, false, "Models/Knight/Cache\\Billboard\\Normal\\Knight3Idle_00_C.bmp"},
        {DYING, 0, false, 2, true, "Models/Knight/Cache\\BillBoard\\Diffuse\\Knight3Death_00_B.bmp"},
        {ATTACKING, 9, true, 3, true, "Models/Knight/Cache\\BillBoard\\Normal\\Knight3Attack_09_D.bmp"},
        {SHOOTING, 4, false, 0, false, "Models/Knight/Cache\\Billboard\\Diffuse\\Knight3Shoot_04_A.bmp"},
    };
    for (const auto& c : CASES)
    {
        CString sFile;
        ASSERT_TRUE(CMasterUnitBillboard::PicturePath("Models/Knight/", "Knight", 3, c.nKind, c.nFrame, c.bNormal,
                                                      c.nView, c.bWriter, sFile));
        EXPECT_EQ(std::string(sFile.GetString()), c.pszFile);
    }
    CCurrentLogScope log;
    // One character more than the longest name allowed, to test the limit itself.
    const std::string sLong(CMasterUnitBillboard::MAX_NAME_LENGTH + 1, 'k');
    // The names try to climb out of the folder, to start at a root or a drive, to be empty or to
    // be too long. Each has to be refused, since the name becomes part of a path that is written
    // to.
    for (const char* pszName : {"../../etc/passwd", "/abs", "a\\..\\b", "C:x", "..", "", sLong.c_str()})
    {
        // The text set beforehand shows that a refused call leaves its output as it was.
        CString sFile = "kept";
        EXPECT_FALSE(CMasterUnitBillboard::PicturePath("Models/Knight/", pszName, 3, IDLE, 0, false, 0, true, sFile))
            << pszName;
        EXPECT_EQ(std::string(sFile.GetString()), "kept");
    }
    EXPECT_NE(ReadSystemLog().find("cannot name a cache file"), std::string::npos);
    // Each row is just outside one range: idle has only frame 0, moving has frames 0 to 9, the
    // views go from 0 to 3 and the kinds from 0 to 4.
    const struct
    {
        int nKind;
        int nFrame;
        int nView;
    } OUTSIDE[] = {{IDLE, 1, 0}, {MOVING, 10, 0}, {MOVING, -1, 0}, {IDLE, 0, 4}, {5, 0, 0}};
    CString sFile;
    for (const auto& c : OUTSIDE)
        EXPECT_FALSE(CMasterUnitBillboard::PicturePath("", "Knight", 0, c.nKind, c.nFrame, false, c.nView, true, sFile))
            << c.nKind << " " << c.nFrame << " " << c.nView;
}

TEST_F(BillboardSheets, ARangeInsideASetBuildsNothingAndAWiderOneASecondSet)
{
    CNamedMasterUnit master;
    // Start 8 and count 8 cover the materials 8 to 15.
    master.InitializeDependencies(8, 8, 3);
    ASSERT_EQ(master.GetBillboardSetCount(), 1);
    EXPECT_EQ(FilesIn("Cache/BillBoard/Diffuse"), PICTURES_WITHOUT_SHOOT);
    const int nClears = PictureClears();
    // 10 to 14 lie within 8 to 15, so the first set serves this range as well.
    master.InitializeDependencies(10, 5, 3);
    EXPECT_EQ(master.GetBillboardSetCount(), 1);
    EXPECT_EQ(PictureClears(), nClears) << "nothing rendered";
    // 10 to 16 go one past the end of the first set, so a second one is built from material 10.
    master.InitializeDependencies(10, 7, 3);
    ASSERT_EQ(master.GetBillboardSetCount(), 2);
    EXPECT_EQ(master.GetBillboardSet(1)->GetMaterialStart(), 10u);
    // Both sets keep their pictures in one folder. The material start in the names keeps them
    // apart, which gives 2 × 88 = 176 files.
    EXPECT_EQ(FilesIn("Cache/BillBoard/Diffuse"), 2 * PICTURES_WITHOUT_SHOOT);
    EXPECT_TRUE(fs::exists("Cache/BillBoard/Diffuse/Double10Idle_00_A.bmp"));
    EXPECT_TRUE(fs::exists("Cache/BillBoard/Diffuse/Double8Idle_00_A.bmp"));
}

namespace
{
// The positions of the quads an instance wrote (without vertex shading: template corners moved
// by the world matrix), read from a buffer.
D3DXVECTOR3 VertexPosition(const IDirect3DVertexBuffer9& buffer, size_t nVertex)
{
    // The vertex number counts from the start of the buffer, across all frames. The position is
    // the first 12 bytes of a vertex, three floats, copied out because the buffer is only a row of
    // bytes.
    D3DXVECTOR3 v;
    std::memcpy(&v.x, buffer.GetBytes().data() + nVertex * CMasterUnitBillboard::INSTANCE_STRIDE, 12);
    return v;
}

// Moves along x alone, so the x of a vertex tells which instance wrote it.
D3DXMATRIX Moved(float x)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, 0.0f, 0.0f);
    return m;
}
} // namespace

TEST_F(BillboardSheets, InstanceBuffersGrowByFiftyAndKeepEveryFramesInstancesInPlace)
{
    CNamedMasterUnit master;
    CMasterUnitBillboard set(&master, 0, 4, 3);
    // The buffers read below exist only after Prepare.
    ASSERT_TRUE(set.Prepare());
    const size_t nCapacity = CMasterUnitBillboard::DEFAULT_CAPACITY;
    ASSERT_NE(set.GetInstanceBuffer(MOVING, true), nullptr);
    // The moving sheet has room for the full capacity in each of its ten frames, the idle sheet in
    // its single one.
    EXPECT_EQ(set.GetInstanceBuffer(MOVING, true)->GetBytes().size(), nCapacity * 10 * CMasterUnitBillboard::INSTANCE_BYTES);
    EXPECT_EQ(set.GetInstanceBuffer(IDLE, false)->GetBytes().size(), nCapacity * CMasterUnitBillboard::INSTANCE_BYTES);
    // Ten marked soldiers in frames 5 and 2, each moved along x by its number.
    for (int i = 0; i < 10; ++i)
    {
        const D3DXMATRIX m = Moved(100.0f * static_cast<float>(i));
        // The frame comes from the time within the length: 550 of 1000 over ten frames gives frame
        // 5, and 200 gives frame 2. Soldiers 0, 2, 4, 6 and 8 thus go to frame 5, the odd ones to
        // frame 2.
        set.AddInstance(MOVING, &m, 1, 0.0f, i % 2 == 0 ? 550 : 200, 1000, true);
    }
    // An instance takes 12 vertices, so frame 5 starts at vertex 5 × 10 × 12 = 600. The corner is
    // kept to compare it with the same corner after the growth.
    const D3DXVECTOR3 vCorner0 = VertexPosition(*set.GetInstanceBuffer(MOVING, true), 5 * nCapacity * 12);
    EXPECT_EQ(set.GetCapacity(MOVING), 10);
    const D3DXMATRIX mLast = Moved(5000.0f);
    // Frame 2 holds only five instances so far, yet this eleventh one makes the buffers grow: the
    // capacity is measured against the instances of all frames together.
    set.AddInstance(MOVING, &mLast, 1, 0.0f, 200, 1000, true);
    const size_t nGrown = nCapacity + CMasterUnitBillboard::CAPACITY_GROWTH;
    ASSERT_EQ(set.GetCapacity(MOVING), static_cast<int>(nGrown));
    EXPECT_EQ(set.GetCapacity(DYING), static_cast<int>(nGrown)) << "every sheet grows";
    // Taken only now, because a vertex buffer cannot be resized: growing means a new buffer, and a
    // reference from before would be stale.
    const IDirect3DVertexBuffer9& grown = *set.GetInstanceBuffer(MOVING, true);
    ASSERT_EQ(grown.GetBytes().size(), nGrown * 10 * CMasterUnitBillboard::INSTANCE_BYTES);
    EXPECT_EQ(set.GetInstanceBuffer(IDLE, false)->GetBytes().size(), nGrown * CMasterUnitBillboard::INSTANCE_BYTES);
    EXPECT_EQ(set.GetFrameInstanceCount(MOVING, true, 5), 5);
    EXPECT_EQ(set.GetFrameInstanceCount(MOVING, true, 2), 6);
    // Gives the first vertex of a quad. A frame's part is 12 vertices times the capacity: first
    // the front quads of all slots, then their side quads, six vertices each. As the capacity is a
    // factor, growth shifts each frame but the first, and the instances must be moved along.
    const auto Quad = [&](int nFrame, int nQuad, int nSlot) {
        return static_cast<size_t>(nFrame) * nGrown * 12 + static_cast<size_t>(nQuad) * nGrown * 6 +
               static_cast<size_t>(nSlot) * 6;
    };
    // The first of frame 5 is soldier 0, its fourth soldier 6; frame 2's sixth is the last one.
    EXPECT_EQ(VertexPosition(grown, Quad(5, 0, 0)), vCorner0);
    EXPECT_FLOAT_EQ(VertexPosition(grown, Quad(5, 0, 3)).x - vCorner0.x, 600.0f);
    EXPECT_FLOAT_EQ(VertexPosition(grown, Quad(2, 0, 5)).x - vCorner0.x, 5000.0f);
    // Side quads lie in the plane x = 0 before they are moved.
    EXPECT_FLOAT_EQ(VertexPosition(grown, Quad(5, 1, 3)).x, 600.0f);
    // Slot 0 of frame 2 belongs to soldier 1, the first odd number, hence 100.
    EXPECT_FLOAT_EQ(VertexPosition(grown, Quad(2, 1, 0)).x, 100.0f);

    // Losing the device drops the buffers and the instances with them; until the restore, new
    // instances are ignored.
    static_cast<CDeviceRestorable&>(set).OnLostDevice();
    EXPECT_EQ(set.GetInstanceBuffer(MOVING, true), nullptr);
    EXPECT_EQ(set.GetInstanceCount(), 0);
    set.AddInstance(MOVING, &mLast, 1, 0.0f, 0, 1000, true);
    EXPECT_EQ(set.GetInstanceCount(), 0) << "no buffer, no instance";
    static_cast<CDeviceRestorable&>(set).OnRestoreDevice();
    // The restored buffers have the default capacity again; the earlier growth is not kept.
    EXPECT_EQ(set.GetCapacity(MOVING), 10);
    EXPECT_EQ(set.GetInstanceBuffer(MOVING, true)->GetBytes().size(), nCapacity * 10 * CMasterUnitBillboard::INSTANCE_BYTES);
}

TEST_F(BillboardSheets, EachSheetFrameAndGroupIsDrawnInFourSidesWithTheStencilOnlyForTheMarked)
{
    CNamedMasterUnit master;
    CMasterUnitBillboard set(&master, 0, 4, 3);
    ASSERT_TRUE(set.Prepare());
    const struct
    {
        bool bMarking;
        int nShading;
    } CASES[] = {{true, 0}, {false, 0}, {true, 2}};
    for (const auto& c : CASES)
    {
        core.SetUnitStencilMarking(c.bMarking);
        gEngineDrawState.m_nShadingLevel = c.nShading;
        // Values that Draw would not leave behind by itself, so the checks at the end show that it
        // puts the old ones back.
        device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device.SetRenderState(D3DRS_ALPHAREF, 7);
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        // The times 550 and 540 of 1000 both give frame 5, so the two marked instances share a
        // draw. The idle instance is unmarked.
        set.AddInstance(MOVING, &m, 2, 0.0f, 550, 1000, true);
        set.AddInstance(MOVING, &m, 2, 0.0f, 540, 1000, true);
        set.AddInstance(IDLE, &m, 2, 0.0f, 0, 0, false);
        // Calls before this index belong to the setup and are left out.
        const size_t nFirst = backend.GetCalls().size();
        set.MarkUsed();
        set.Draw();
        std::vector<SD3DCall> aDraws;
        bool bStencilOnBeforeFirst = false;
        // 99 is neither TRUE nor FALSE, so the check fails if the fifth draw never comes.
        DWORD dwStencilAtIdle = 99;
        DWORD dwStencil = 0;
        std::vector<DWORD> aCulls;
        DWORD dwCull = 0;
        // Replays the recorded calls and remembers the latest stencil and cull values, so that
        // each draw is seen with the states in force when it was made.
        for (size_t i = nFirst; i < backend.GetCalls().size(); ++i)
        {
            const SD3DCall& call = backend.GetCalls()[i];
            if (call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_STENCILENABLE)
                dwStencil = call.nValue;
            if (call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_CULLMODE)
                dwCull = call.nValue;
            if (call.eKind != SD3DCall::DRAW_PRIMITIVE)
                continue;
            if (aDraws.empty())
                bStencilOnBeforeFirst = dwStencil == TRUE;
            // Four draws are already stored, so this is the fifth, the first one of the idle
            // sheet.
            if (aDraws.size() == 4)
                dwStencilAtIdle = dwStencil;
            aDraws.push_back(call);
            aCulls.push_back(dwCull);
        }
        ASSERT_EQ(aDraws.size(), 8u) << "two sheets with instances, four sides each";
        // Frame 5 of the moving sheet: its front quads, then its side quads.
        const UINT nPart = 5 * 10 * 12;
        // Front quads start at 600 and side quads 10 × 6 = 60 vertices later. Each start appears
        // twice, once per cull mode; the idle sheet has one frame and begins at 0.
        const std::vector<UINT> aStarts = {nPart, nPart, nPart + 60, nPart + 60, 0, 0, 60, 60};
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ(aDraws[i].nState, static_cast<DWORD>(D3DPT_TRIANGLELIST));
            EXPECT_EQ(static_cast<UINT>(aDraws[i].nBaseVertex), aStarts[i]) << i;
            // A quad is two triangles: two moving instances give 4 per draw, the single idle one
            // gives 2.
            EXPECT_EQ(aDraws[i].nValue, i < 4 ? 4u : 2u) << i;
        }
        EXPECT_EQ(aCulls, (std::vector<DWORD>{D3DCULL_CCW, D3DCULL_CW, D3DCULL_CCW, D3DCULL_CW, D3DCULL_CCW,
                                              D3DCULL_CW, D3DCULL_CCW, D3DCULL_CW}));
        // The stencil depends on both the core's marking switch and the instance's mark. The
        // unmarked idle instance is drawn without it even while marking is on.
        EXPECT_EQ(bStencilOnBeforeFirst, c.bMarking);
        EXPECT_EQ(dwStencilAtIdle, static_cast<DWORD>(FALSE));
        DWORD dw = 0;
        device.GetRenderState(D3DRS_CULLMODE, &dw);
        EXPECT_EQ(dw, D3DCULL_NONE) << "the kept cull mode";
        device.GetRenderState(D3DRS_ALPHAREF, &dw);
        EXPECT_EQ(dw, 7u) << "the kept alpha reference";
        EXPECT_FALSE(set.IsUsed());
        // Without this the next case would add to the instances of this one, and the triangle
        // counts would no longer fit.
        set.ClearInstances();
    }
}

TEST_F(BillboardSheets, TheBillboardRunFillsTheCacheOfEveryTypeWithAModelAndKeepsNoMasterUnit)
{
    // Unit type 10's model on the full skeleton; every other type has no model file here.
    fs::create_directories("Models/Vassals");
    fs::copy_file("Models/Footman/Footman.KMF", "Models/Vassals/Vassals.KMF");
    fs::copy_file("Models/Footman/Sword.KMF", "Models/Vassals/Sword.KMF");
    CSkeletonStore store;
    store.Load("Models/FullSkeleton/", CSkeletonStore::MAN_FILE);
    gpSkeletonStoreMan = &store;
    // Runs even when an assertion leaves the test early. It is declared after the store and so is
    // destroyed before it: the global is cleared and the common store released while the skeletons
    // still exist.
    struct SStoreScope
    {
        ~SStoreScope()
        {
            gpSkeletonStoreMan = nullptr;
            CCommonObjStore::ReleaseInstance();
        }
    } scope;
    // The run may work with a render core of its own, but afterwards the global has to hold this
    // one again.
    C_RenderCore* pKept = gpRenderCore;
    int nPumps = 0;
    CCurrentLogScope log;
    const int nLoaded = RunUnitBillboardGeneration([&] { ++nPumps; });
    // The callback runs once per unit type and one more time, whether or not the type has a model
    // file.
    EXPECT_EQ(nPumps, C_RenderCore::UNIT_MODEL_TYPES + 1);
    EXPECT_GT(nLoaded, 0);
    EXPECT_EQ(gpRenderCore, pKept);
    EXPECT_EQ(FilesIn("Models/Vassals/Cache/BillBoard/Diffuse"), PICTURES_WITHOUT_SHOOT);
    EXPECT_EQ(FilesIn("Models/Vassals/Cache/BillBoard/Normal"), PICTURES_WITHOUT_SHOOT);
    EXPECT_FALSE(CCommonObjStore::GetInstance()->Contains(7, 10)) << "each master unit is dropped at once";
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("0.0% Done"), std::string::npos);
    EXPECT_NE(sLog.find("100.0% Done"), std::string::npos);
}
