// The map file: what a save writes and a load reads back, the old layouts at their version
// gates, the loader's set-up of the octree and the physics, and bad files.

#include "engine/effects/Clouds.h"
#include "engine/effects/EffectManager.h"
#include "engine/effects/Sky.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/scene/CameraLock.h"
#include "engine/scene/Selector.h"
#include "engine/scene/TexLoader.h"
#include "engine/terrain/LevelDescriptor.h"
#include "engine/terrain/OctTree.h"
#include "engine/terrain/TerrainSceneSections.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/HexaHalo.h"
#include "system/battlenet/Rock.h"
#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/strategy/Partition.h"
#include "system/core/GameShell.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/Logger.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StrategicScreen.h"
#include "tests/terrain/TerrainFixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
// Copies the value's bytes as they lie in memory, so the type decides the width in the file.
// Callers name it when it matters: Put<BYTE>(file, 1) stores one byte, where a deduced int would
// store four.
template <typename T> void Put(CCryptedFile& file, T value)
{
    file.Write(&value, sizeof(T));
}

// The closing zero byte goes to the file as well, so "five" takes five bytes.
void PutText(CCryptedFile& file, const char* psz)
{
    file.Write(psz, static_cast<UINT>(std::strlen(psz)) + 1);
}

// A ground object: one box submesh, one cast at the origin.
CTerrainMesh* MakeGround(float fSize = 10000.0f)
{
    // The default size gives the octree test its numbers: sides of 10000 run from -5000 to 5000
    // round the origin.
    auto* pGround = new CTerrainMesh();
    CHierarchyMesh* pModel = MakeBoxModel(fSize, fSize, 200.0f);
    pModel->SetNames("Terrain Plane", "");
    pGround->Attach(pModel);
    PlaceCast(*pGround, 0, 0);
    return pGround;
}

// Casts stand in a row 200 apart at y 500, starting at x -1000: cast 2 is at 200 * 2 - 1000 =
// -600, the number the physics test expects for "house-2".
CTerrainMesh* MakeObject(const char* pszName, int nCasts, int nActors = 0, int nCloths = 0)
{
    auto* pObject = new CTerrainMesh();
    CHierarchyMesh* pModel = MakeBoxModel(100, 100, 300);
    pModel->SetNames(pszName, "");
    pObject->Attach(pModel);
    for (int i = 0; i < nCasts; ++i)
        PlaceCast(*pObject, 200.0f * static_cast<float>(i) - 1000.0f, 500.0f);
    // With neither actors nor cloths the object carries no physics object at all, which is how
    // "plain" and the trees stay out of the physics store.
    if (nActors || nCloths)
    {
        auto* pPhysics = new CPhysicsObjectBase();
        for (int i = 0; i < nActors; ++i)
            pPhysics->AddActor(new CPhysicsActor());
        for (int i = 0; i < nCloths; ++i)
            pPhysics->AddCloth(new CPhysicsCloth());
        pObject->AttachPhysicsObject(pPhysics);
    }
    return pObject;
}

CObstacle MakeSquareObstacle(float x, float y)
{
    CObstacle obstacle;
    AArray<D3DXVECTOR2> aPoints;
    // The corners follow the edge of a 100 by 100 square in turn, so the outline does not cross
    // itself.
    for (const D3DXVECTOR2& p : {D3DXVECTOR2(x, y), D3DXVECTOR2(x + 100, y), D3DXVECTOR2(x + 100, y + 100), D3DXVECTOR2(x, y + 100)})
        aPoints.Add(p);
    obstacle.SetOutline(aPoints);
    return obstacle;
}

// Points the engine's globals and the core at objects the fixture owns. They live for the whole
// test, so what Fill or a load puts into the sky, weather or effects stays there when the terrain
// goes, and a test that checks a load has to reset them first.
class TerrainFile : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        gpWeatherSystem = &weather;
        gpEffectManager = &effects;
        gpTexLoader = &textures;
        core.m_pSky = &sky;
        core.m_pHalo = &net;
        core.m_pRock = &rock;
    }
    void TearDown() override
    {
        gpWeatherSystem = nullptr;
        gpEffectManager = nullptr;
        gpTexLoader = nullptr;
        // Not set in SetUp: the physics test points it at a handler on its own stack. That handler
        // is gone by now, even when an ASSERT ended the test early, so the pointer must not
        // survive.
        gpPhysicsHandler = nullptr;
        SceneTest::TearDown();
    }

    // A terrain with a value in every kept field.
    void Fill(CTerrain& terrain)
    {
        // The ground goes in first because the tests expect it at index 0, and InitFromContent
        // runs once both meshes are in. A save without a ground object is refused.
        terrain.AddMesh(MakeGround());
        terrain.AddMesh(MakeObject("tree", 3));
        terrain.InitFromContent();
        terrain.SetHeaderText("a header");
        terrain.GetTextTable()[-4] = "minus four";
        // The line feed at the end selects the second way of storing a text; "minus four" above
        // takes the plain one with a zero byte.
        terrain.GetTextTable()[7] = "seven\n";
        terrain.GetNumberTable()[9] = 90;
        terrain.GetNumberTable()[1] = 10;
        // Eleven different values, 0.5 to 10.5, so two swapped slots would show. Halves are exact
        // in a float, which lets the tests compare with EXPECT_EQ.
        for (int i = 0; i < 11; ++i)
            terrain.GetKeptValues()[i] = static_cast<float>(i) + 0.5f;
        terrain.SetKeptFlag(true);
        terrain.SetWaterColor(0.5f, 0.25f, 0.0f, 1.0f);
        terrain.SetInnerAreaHalfSize(D3DXVECTOR2(3000, 4000));
        terrain.SetGroundShaderValues(0.1f, 0.2f, 0.3f, 0.4f);
        terrain.SetColorizationStrength(0.75f);
        terrain.SetWaterValues(2.0f, 30.0f);
        terrain.SetExtraText("extra");
        // Four bytes are too few for a camera movement archive. The block is still kept byte for
        // byte, and its presence makes the load apply the eye and target.
        terrain.SetStartCamera(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 5, 6), {9, 8, 7, 6});
        terrain.GetObstacles().Add(MakeSquareObstacle(100, 100));
        // The look-at point must be set before StoreSlot, which takes the camera's present view:
        // the reloaded slot is expected to hold (7, 8, 9).
        camera.SetLookAt(7, 8, 9);
        terrain.GetCameraLock().StoreSlot(6);
        // The clouds, weather and effects sections get different bytes, and the weather another
        // length, so a section read into the wrong owner is noticed.
        terrain.GetClouds()->GetSection().m_aBytes = {4};
        // From here on the values go into the fixture's shared objects and not into the terrain;
        // Save collects them from there.
        sky.m_fHeightOffset = 12.5f;
        sky.m_fRotation = 0.25f;
        weather.GetSection().m_aBytes = {5, 5};
        effects.GetSection().m_aBytes = {6};
    }

    C_WeatherSystem weather;
    CEffectManager effects;
    C_TexLoader textures;
    C_Sky sky;
    C_Halo net;
    CRock rock;
};
} // namespace

TEST_F(TerrainFile, SaveLoadsBackEveryKeptValue)
{
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    // These objects still hold what Fill gave them. Without the reset the checks below would pass
    // even if the load skipped their sections.
    sky = C_Sky();
    weather.GetSection().Clear();
    effects.GetSection().Clear();

    CTerrain terrain;
    ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
    EXPECT_EQ(terrain.GetHeaderText(), "a header");
    // A text that ends in a line feed is stored without its zero byte and read without the feed.
    const std::map<int, CString> texts{{-4, "minus four"}, {7, "seven"}};
    EXPECT_EQ(terrain.GetTextTable(), texts);
    EXPECT_EQ(terrain.GetNumberTable(), (std::map<DWORD, DWORD>{{1, 10}, {9, 90}}));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(terrain.GetKeptValues()[i], static_cast<float>(i) + 0.5f) << i;
    EXPECT_TRUE(terrain.GetKeptFlag());
    EXPECT_EQ(terrain.GetWaterColor()[0], 0.5f);
    EXPECT_EQ(terrain.GetWaterColor()[3], 1.0f);
    EXPECT_EQ(terrain.GetInnerAreaHalfSize(), D3DXVECTOR2(3000, 4000));
    EXPECT_EQ(terrain.GetGroundShaderValues()[3], 0.4f);
    EXPECT_EQ(terrain.GetColorizationStrength(), 0.75f);
    EXPECT_EQ(terrain.GetWaterBumpiness(), 2.0f);
    EXPECT_EQ(terrain.GetWaterTextureTiling(), 30.0f);
    EXPECT_EQ(terrain.GetExtraText(), "extra");
    EXPECT_EQ(terrain.GetStartEye(), D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(terrain.GetStartLookAt(), D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(terrain.GetStartCameraBlock(), (std::vector<BYTE>{9, 8, 7, 6}));
    // The start camera is applied when a block is there.
    EXPECT_EQ(camera.GetEye(), D3DXVECTOR3(1, 2, 3));
    // The fixed slots and the one stored beyond them.
    const CCameraLock& slots = terrain.GetCameraLock();
    // Four fixed slots and one stored slot make five. The number passed to StoreSlot is no index:
    // slot 6 lands at index 4 and keeps its number in its name.
    ASSERT_EQ(slots.GetSlotCount(), 5);
    EXPECT_EQ(slots.GetSlot(3).m_sName, "Empty");
    EXPECT_EQ(slots.GetSlot(4).m_sName, "Camera Slot 6");
    EXPECT_EQ(slots.GetSlot(4).m_vLookAt, D3DXVECTOR3(7, 8, 9));
    EXPECT_EQ(terrain.GetClouds()->GetSection().m_aBytes, (std::vector<BYTE>{4}));
    EXPECT_EQ(weather.GetSection().m_aBytes, (std::vector<BYTE>{5, 5}));
    EXPECT_EQ(effects.GetSection().m_aBytes, (std::vector<BYTE>{6}));
    EXPECT_EQ(sky.m_fHeightOffset, 12.5f);
    EXPECT_EQ(sky.m_fRotation, 0.25f);
    ASSERT_EQ(terrain.GetObstacles().GetCount(), 1);
    // The obstacle is also handed to the rock object the core points at, once.
    EXPECT_EQ(rock.GetObstacleCount(), 1);
    ASSERT_EQ(terrain.GetMeshCount(), 2);
    EXPECT_EQ(terrain.GetGroundObject(), terrain.GetMeshAt(0));
    EXPECT_EQ(terrain.GetMeshAt(1)->GetCastCount(), 3);
    // The link has to name the terrain that did the loading, since the one that was saved no
    // longer exists.
    EXPECT_EQ(terrain.GetMeshAt(1)->GetTerrain(), &terrain);
    // The map directory and file are kept; the weather was reset before the read.
    EXPECT_EQ(terrain.GetMapFileName(), "map.KTF");
    EXPECT_EQ(weather.GetResetCount(), 1);

    // What was loaded saves to a file that loads and saves to itself (the loader gives the
    // casts their sway phases, so the first file differs there).
    ASSERT_TRUE(terrain.Save("", "again.KTF", TERRAIN_LOAD_FULL));
    CTerrain third;
    ASSERT_TRUE(third.Load("", "again.KTF", TERRAIN_LOAD_FULL));
    ASSERT_TRUE(third.Save("", "third.KTF", TERRAIN_LOAD_FULL));
    // Both files are opened unpacked, so the comparison is between payloads and does not depend on
    // how the packing turns out on disk.
    CCryptedFile a, b;
    ASSERT_TRUE(a.Open("again.KTF", 1, 1, 1));
    ASSERT_TRUE(b.Open("third.KTF", 1, 1, 1));
    std::vector<BYTE> aa(a.GetSize()), bb(b.GetSize());
    a.Read(aa.data(), a.GetSize());
    b.Read(bb.data(), b.GetSize());
    // Comparing whole payloads also covers stored bytes that no check above reads through an
    // accessor.
    EXPECT_EQ(aa, bb);
}

TEST_F(TerrainFile, PayloadStartsWithTheMarkerTheVersionAndTheMarkerAndIsPackedOnDisk)
{
    CTerrain terrain;
    Fill(terrain);
    ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    CCryptedFile file;
    ASSERT_TRUE(file.Open("map.KTF", 1, 1, 1));
    std::string sStart(28, '\0');
    file.Read(sStart.data(), 28);
    // The marker with its zero byte takes 13 bytes, the version one and the second marker 13 more:
    // 27. Byte 28 is the first letter of "a header". The length is passed to std::string because
    // the zero bytes inside would otherwise end the text early.
    EXPECT_EQ(sStart, std::string("??@_VTID_@??\0\x7D??@_VTID_@??\0", 27) + "a");
    // On disk the payload is zipped and enciphered: the marker cannot be seen.
    std::ifstream disk("map.KTF", std::ios::binary);
    const std::string sDisk((std::istreambuf_iterator<char>(disk)), std::istreambuf_iterator<char>());
    EXPECT_EQ(sDisk.find("VTID"), std::string::npos);
    // An empty or unopened file would pass the search above without proving anything.
    EXPECT_GT(sDisk.size(), 0u);
}

TEST_F(TerrainFile, PlainPayloadIsReadAsWell)
{
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    // Unpack the file and store the payload as it is.
    CCryptedFile packed;
    ASSERT_TRUE(packed.Open("map.KTF", 1, 1, 1));
    std::vector<BYTE> aPayload(packed.GetSize());
    packed.Read(aPayload.data(), packed.GetSize());
    // Opened with 0 and no further arguments, the file takes the payload unpacked. Load gets no
    // hint of this and has to tell the two forms apart by itself.
    CCryptedFile plain;
    ASSERT_TRUE(plain.Open("plain.KTF", 0));
    plain.Write(aPayload.data(), static_cast<UINT>(aPayload.size()));
    ASSERT_TRUE(plain.Close());

    CTerrain terrain;
    ASSERT_TRUE(terrain.Load("", "plain.KTF", TERRAIN_LOAD_FULL));
    EXPECT_EQ(terrain.GetHeaderText(), "a header");
    EXPECT_EQ(terrain.GetMeshCount(), 2);
}

TEST_F(TerrainFile, HeaderPhaseReadsOnlyTheHeaderTextAndTheTextTable)
{
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    CTerrain terrain;
    // Put in before the load to show that the header phase leaves existing meshes alone.
    terrain.AddMesh(MakeObject("kept", 1));
    ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_HEADER));
    EXPECT_EQ(terrain.GetHeaderText(), "a header");
    EXPECT_EQ(terrain.GetTextTable().size(), 2u);
    ASSERT_EQ(terrain.GetMeshCount(), 1);
    EXPECT_EQ(terrain.GetMeshAt(0)->GetMesh()->GetName(), "kept");
    // The number table lies behind the text table in the file. Fill stored two entries, so an
    // empty table means the read stopped before it.
    EXPECT_TRUE(terrain.GetNumberTable().empty());
    EXPECT_EQ(terrain.GetOctTree(), nullptr);
}

// The terrain section of an old version: T3 to T7, then what the version has.
void PutOldSection(CCryptedFile& file, BYTE v)
{
    Put<DWORD>(file, 0); // placed objects
    Put<DWORD>(file, 1); // number table
    Put<DWORD>(file, 3);
    Put<DWORD>(file, 33);
    // Each float equals its position in the file, so a value found later tells which position it
    // was read from. The first eleven are the kept values, the last four the water colour.
    for (int i = 0; i < 15; ++i)
        Put<float>(file, static_cast<float>(i));
    Put<BYTE>(file, 1);
    if (v >= 24)
    {
        Put<float>(file, 111.0f);
        Put<float>(file, 222.0f);
    }
    Put<DWORD>(file, 0); // camera slots
    // In this layout only version 18 has its header text and text table here. The version 0 file
    // puts its text in front of the section instead.
    if (v == 18)
    {
        PutText(file, "old header");
        Put<DWORD>(file, 1);
        Put<int>(file, 5);
        PutText(file, "five");
    }
}

TEST_F(TerrainFile, Version18CarriesItsHeaderAfterTheCameraSlotsAndNoShaderValues)
{
    CCryptedFile out;
    ASSERT_TRUE(out.Open("v18.bin", 0));
    PutOldSection(out, 18);
    ASSERT_TRUE(out.Close());

    CTerrain terrain;
    CCryptedFile in;
    ASSERT_TRUE(in.Open("v18.bin", 1));
    // The section is read directly and the version passed by hand, because this file has no marker
    // for Load to find it in.
    terrain.Open("", in, 18, TERRAIN_LOAD_FULL);
    // Reaching the end shows that the reader took every field the writer put down; a field left
    // unread would leave bytes over.
    EXPECT_TRUE(in.IsEOF());
    EXPECT_EQ(terrain.GetHeaderText(), "old header");
    EXPECT_EQ(terrain.GetTextTable().at(5), "five");
    EXPECT_EQ(terrain.GetNumberTable().at(3), 33u);
    // Kept value 4 comes first in the file.
    EXPECT_EQ(terrain.GetKeptValues()[3], 0.0f);
    // Position 0 went to index 3 and position 1 to index 0, so the file's order is not the order
    // in memory.
    EXPECT_EQ(terrain.GetKeptValues()[0], 1.0f);
    // Water colour as alpha, red, green, blue.
    EXPECT_EQ(terrain.GetWaterColor()[3], 11.0f);
    // Positions 11 to 14 hold the colour: alpha at 11 goes to index 3, red at 12 to index 0.
    EXPECT_EQ(terrain.GetWaterColor()[0], 12.0f);
    // This size and the shader values below are not in the file. They are what the terrain holds
    // when the version has no such fields.
    EXPECT_EQ(terrain.GetInnerAreaHalfSize(), D3DXVECTOR2(20000, 20000));
    EXPECT_EQ(terrain.GetGroundShaderValues()[0], 0.7f);
    EXPECT_EQ(terrain.GetGroundShaderValues()[3], 0.9f);
    EXPECT_TRUE(terrain.GetColorizationName(0).IsEmpty());
}

// A net section without cells in the layout before version 22.
void PutOldEmptyNet(CCryptedFile& file)
{
    // With all its record counts at zero the section consists of fixed fields alone, 152 bytes.
    // The order and widths must match the reader exactly, since a slip of one field would shift
    // the hex net, weather and sky behind it.
    Put<int>(file, 0);
    Put<int>(file, 0);
    for (int i = 0; i < 12 + 6; ++i)
        Put<float>(file, 0.0f);
    for (int i = 0; i < 3; ++i)
        Put<DWORD>(file, 0);
    Put<float>(file, 1.0f);
    Put<float>(file, 1.0f);
    Put<int>(file, 0); // roads
    for (int i = 0; i < 3; ++i)
        Put<int>(file, 0); // zones
    Put<int>(file, 0);     // defensible points
    for (int v : {1, 0, 0, 0})
        Put<int>(file, v);
    Put<float>(file, 1.0f);
    for (int i = 0; i < 3; ++i)
        Put<int>(file, 0);
}

TEST_F(TerrainFile, FileWithoutTheMarkerIsVersionZero)
{
    CCryptedFile out;
    ASSERT_TRUE(out.Open("v0.KTF", 0));
    // This text stands where a marker would begin. The loader finds no marker, takes the file as
    // version 0, steps over the text and keeps no header from it.
    PutText(out, "An old map");
    PutOldSection(out, 0);
    PutOldEmptyNet(out);
    // The sections follow one another in the order the loader reads them. None can be left out, or
    // the sky height would be read from the wrong place.
    WriteHexNetSection(nullptr, out);
    C_WeatherSystem().Write(out, 0);
    Put<float>(out, 7.5f); // sky height; no rotation before version 32
    ASSERT_TRUE(out.Close());

    // A value the file does not contain: it must still be there after the load, because version 0
    // has no rotation to replace it.
    sky.m_fRotation = 3.0f;
    CTerrain terrain;
    ASSERT_TRUE(terrain.Load("", "v0.KTF", TERRAIN_LOAD_FULL));
    EXPECT_TRUE(terrain.GetHeaderText().IsEmpty());
    EXPECT_EQ(terrain.GetNumberTable().at(3), 33u);
    EXPECT_EQ(sky.m_fHeightOffset, 7.5f);
    EXPECT_EQ(sky.m_fRotation, 3.0f);
}

TEST_F(TerrainFile, MapWithoutSkyReadsAndDropsTheSkyValues)
{
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    // Cleared after the save, so the file does hold a height and a rotation. The load must still
    // step over them and succeed with nowhere to put them.
    core.m_pSky = nullptr;
    CTerrain terrain;
    EXPECT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
    EXPECT_EQ(sky.m_fHeightOffset, 12.5f); // the object itself was not touched by the load
}

TEST_F(TerrainFile, SaveWithoutGroundObjectIsRefusedAndAFailedWriteKeepsTheOldFile)
{
    CCurrentLogScope log;
    CTerrain empty;
    // There is a mesh here but no ground object, so the refusal is about the ground and not about
    // an empty terrain.
    empty.AddMesh(MakeObject("tree", 1));
    EXPECT_FALSE(empty.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    EXPECT_FALSE(std::filesystem::exists("map.KTF"));
    EXPECT_NE(ReadSystemLog().find("no ground object"), std::string::npos);

    // The target is a folder that holds a file: the new map cannot take its place.
    std::filesystem::create_directory("taken.KTF");
    // The file makes the folder non-empty, so it cannot be deleted by a plain remove, and its
    // content shows afterwards whether the failed save touched it.
    std::ofstream("taken.KTF/inside") << "old";
    CTerrain terrain;
    Fill(terrain);
    EXPECT_FALSE(terrain.Save("", "taken.KTF", TERRAIN_LOAD_FULL));
    std::ifstream inside("taken.KTF/inside");
    std::string s;
    inside >> s;
    EXPECT_EQ(s, "old");
    // No temporary file stays behind.
    int nEntries = 0;
    // Counting every entry catches a leftover under any name. The first, refused save must not
    // have added one either.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
        ++nEntries;
    EXPECT_EQ(nEntries, 2); // taken.KTF and the log folder
}

TEST_F(TerrainFile, BadFilesFailTheLoadAndLeaveAnEmptyTerrain)
{
    CCurrentLogScope log;
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    // The damage is done to the unpacked payload, where the offsets are known. The loader accepts
    // plain payloads, so the failures below come from the content and not from the packing.
    CCryptedFile packed;
    ASSERT_TRUE(packed.Open("map.KTF", 1, 1, 1));
    std::vector<BYTE> aPayload(packed.GetSize());
    packed.Read(aPayload.data(), packed.GetSize());

    // Zero switches a field off, so a case either cuts the payload or patches it, and offset 0
    // itself cannot be patched.
    struct SCase
    {
        const char* pszName;
        size_t nCut;      // keep this many bytes (0: all)
        size_t nPatchAt;  // overwrite four bytes with 0xFFFFFFFF (0: none)
    };
    // Offset 27 + 9 + 4 + 11 + 4 + 6 is the placed-object count behind the text table.
    const size_t nObjectCount = 27 + 9 + 4 + 4 + 11 + 4 + 6;
    // The patch offset comes to 65: 27 bytes of markers and version, 9 for "a header", 4 for the
    // text count, 4 + 11 for the key and text of "minus four", 4 + 6 for those of "seven" with its
    // line feed. A cut at 20 falls inside the second marker, one at 200 behind the object count.
    const SCase cases[] = {{"cut in the header", 20, 0},
                           {"cut in the objects", 200, 0},
                           {"cut before the sky", aPayload.size() - 4, 0},
                           {"object count past the end", 0, nObjectCount}};
    for (const SCase& c : cases)
    {
        std::vector<BYTE> a = aPayload;
        if (c.nCut)
            a.resize(c.nCut);
        if (c.nPatchAt)
            std::memset(&a[c.nPatchAt], 0xFF, 4);
        CCryptedFile out;
        ASSERT_TRUE(out.Open("bad.KTF", 0));
        out.Write(a.data(), static_cast<UINT>(a.size()));
        ASSERT_TRUE(out.Close());
        // A new terrain for each case, so nothing from an earlier load can hide or cause a result.
        CTerrain terrain;
        EXPECT_FALSE(terrain.Load("", "bad.KTF", TERRAIN_LOAD_FULL)) << c.pszName;
        EXPECT_EQ(terrain.GetMeshCount(), 0) << c.pszName;
        // The pointer must be cleared along with the meshes, or it would be left pointing at a
        // deleted ground object.
        EXPECT_EQ(terrain.GetGroundObject(), nullptr) << c.pszName;
    }
    CTerrain terrain;
    EXPECT_FALSE(terrain.Load("", "missing.KTF", TERRAIN_LOAD_FULL));
    // The name is kept even though the load failed.
    EXPECT_EQ(terrain.GetMapFileName(), "missing.KTF");
    EXPECT_NE(ReadSystemLog().find("Cannot load Terrain"), std::string::npos);
}

TEST_F(TerrainFile, OctreeSpansTheGroundBoxWithItsMarginsAndTheSoleGroundMeshStaysVisible)
{
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    CTerrain terrain;
    ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
    const COctTreeSegment* pTree = terrain.GetOctTree();
    ASSERT_NE(pTree, nullptr);
    // Ground box: 10000 x 10000 x 200 around (0, 0, 100).
    EXPECT_EQ(pTree->GetCorner(0), D3DXVECTOR3(-5000, -5000, -500));
    // The box reaches from z 0 to 200, and the tree adds 500 below and above: -500 and 700.
    // Sideways it gets no margin.
    EXPECT_EQ(pTree->GetCorner(7), D3DXVECTOR3(5000, 5000, 700));
    // 341 = 1 + 4 + 16 + 64 + 256: a root and four levels, each node split in four.
    EXPECT_EQ(pTree->CountNodes(), 341);
    ASSERT_EQ(terrain.GetGroundMeshEntryCount(), 1);
    EXPECT_TRUE(terrain.GetGroundMeshEntry(0)->IsVisible());
    // The mesh hangs in no segment, so no segment's visibility decides over it.
    EXPECT_EQ(terrain.GetGroundMeshEntry(0)->GetSegment(), nullptr);
}

TEST_F(TerrainFile, PhysicsKindFollowsTheActorsAndClothAndBigObjectsAreSplitPerCast)
{
    // Declared before the terrains, so it is destroyed after them and the global pointer is still
    // good while they release their physics.
    CPhysicsHandler physics;
    ASSERT_TRUE(physics.Init());
    gpPhysicsHandler = &physics;
    {
        CTerrain terrain;
        terrain.AddMesh(MakeGround());
        // These objects lie on either side of the splitting rule. Two actors leave "fence" whole
        // with its two casts, three split "house" into one object per cast, and a cloth splits
        // "flag" although it has one cast and one actor.
        terrain.AddMesh(MakeObject("fence", 2, 2, 0));
        terrain.AddMesh(MakeObject("house", 4, 3, 0));
        terrain.AddMesh(MakeObject("flag", 1, 1, 1));
        terrain.AddMesh(MakeObject("plain", 1));
        terrain.InitFromContent();
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    CTerrain terrain;
    ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
    std::vector<CString> aNames;
    for (int i = 0; i < terrain.GetMeshCount(); ++i)
        aNames.push_back(terrain.GetMeshAt(i)->GetMesh()->GetName());
    // The parts take the place of the object they came from, which moves the later ones up:
    // "house-2" is at index 4 and "plain" at 7.
    EXPECT_EQ(aNames, (std::vector<CString>{"Terrain Plane", "fence", "house-0", "house-1", "house-2", "house-3",
                                            "flag-0", "plain"}));
    const CTerrainMesh* pHouse2 = terrain.GetMeshAt(4);
    ASSERT_EQ(pHouse2->GetCastCount(), 1);
    EXPECT_FALSE(pHouse2->IsModelSpaceVertices());
    // The part's model sits where the cast stood; its own cast is at the origin.
    EXPECT_EQ(pHouse2->GetCast(0)->m_vPos, D3DXVECTOR3(0, 0, 0));
    // The third cast stood at 200 * 2 - 1000 = -600. That offset is now in the model itself.
    EXPECT_FLOAT_EQ(pHouse2->GetMesh()->GetBoxCentre().x, -600.0f);
    // _41 is the x shift of a Direct3D matrix. The bake keeps the old place, which the cast's own
    // position no longer tells.
    EXPECT_FLOAT_EQ(pHouse2->GetCast(0)->m_mBake._41, -600.0f);
    // The part's model is a copy of the read model's frame tree, its mesh moved with it.
    ASSERT_NE(pHouse2->GetMesh()->GetRoot(), nullptr);
    ASSERT_EQ(pHouse2->GetMesh()->GetMeshCount(), 1);
    EXPECT_FLOAT_EQ(pHouse2->GetMesh()->GetMesh(0)->m_vCenter.x, -600.0f);
    // Each part needs a mesh of its own: were it shared, moving one part's vertices would move
    // them all.
    EXPECT_NE(pHouse2->GetMesh()->GetMesh(0), terrain.GetMeshAt(3)->GetMesh()->GetMesh(0));

    // Two objects come from the casts of "fence" and four from the parts of "house", in mesh
    // order, so indices 0 and 1 are the fence and 2 to 5 the house. "plain" has no physics to add.
    const CPhysicsObjectBaseStore* pStore = physics.GetLevelObjectStore();
    // The flag's cloth has no cooked mesh, so its object cannot enter the scene and is dropped.
    ASSERT_EQ(pStore->GetObjectCount(), 2 + 4);
    EXPECT_EQ(pStore->GetObject(0)->GetKind(), CPhysicsObjectBase::KIND_TERRAIN_PIECE);
    EXPECT_EQ(pStore->GetObject(1)->GetKind(), CPhysicsObjectBase::KIND_TERRAIN_PIECE);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(pStore->GetObject(i)->GetKind(), CPhysicsObjectBase::KIND_BUILDING) << i;
    // Mesh 1 is "fence". The physics object points back to the cast it stands for and shares that
    // cast's template.
    EXPECT_EQ(pStore->GetObject(0)->GetOwnerLink(), terrain.GetMeshAt(1)->GetCast(0));
    EXPECT_EQ(pStore->GetObject(0)->GetTemplate(), terrain.GetMeshAt(1)->GetCast(0)->m_pPhysics);
    // Loaded map objects go to the level store; none may wait in the queue of the dynamic one.
    EXPECT_TRUE(physics.GetDynamicObjectStore()->GetAddQueue().empty());
}

TEST_F(TerrainFile, StartCameraBlockLoadsIntoTheCamerasMovementObject)
{
    // The state a map tool stored.
    CCameraMovement stored;
    // The values differ from those of a fresh movement object, so a field the load skipped would
    // show.
    stored.m_nMode = 3;
    stored.m_fYaw = 1.25f;
    stored.m_vShownEye = D3DXVECTOR3(10, 20, 30);
    stored.m_vShownUp = D3DXVECTOR3(0, 1, 0);
    stored.m_fFollowPitch = 42.0f;
    stored.m_bPathActive = true;
    stored.m_fZoom = 0.75f;
    stored.m_nZoomSteps = 7;
    stored.m_fInputLock = 1.0f;
    CMemFile out;
    CArchive store(&out, CArchive::store);
    ASSERT_TRUE(stored.SerializeArchive(store));
    // Fixes the exact length of a full block; the second map below is saved with one byte less.
    ASSERT_EQ(out.GetLength(), CCameraMovement::ARCHIVE_BYTES);
    {
        CTerrain terrain;
        terrain.AddMesh(MakeGround());
        terrain.InitFromContent();
        terrain.SetStartCamera(D3DXVECTOR3(100, 0, 50), D3DXVECTOR3(0, 0, 0), out.GetData());
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
        // Same eye and target as before, with the last byte of the block left off, so any
        // difference after loading is due to the length.
        terrain.SetStartCamera(D3DXVECTOR3(100, 0, 50), D3DXVECTOR3(0, 0, 0),
                               std::vector<BYTE>(out.GetData().begin(), out.GetData().end() - 1));
        ASSERT_TRUE(terrain.Save("", "short.KTF", TERRAIN_LOAD_FULL));
    }
    CTerrain terrain;
    ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
    EXPECT_EQ(camera.GetEye(), D3DXVECTOR3(100, 0, 50));
    EXPECT_EQ(camera.GetLookAt(), D3DXVECTOR3(0, 0, 0));
    const CCameraMovement& movement = camera.GetMovement();
    EXPECT_EQ(movement.m_nMode, 3);
    EXPECT_EQ(movement.m_fYaw, 1.25f);
    EXPECT_EQ(movement.m_vShownEye, D3DXVECTOR3(10, 20, 30));
    EXPECT_EQ(movement.m_vShownUp, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(movement.m_fFollowPitch, 42.0f);
    EXPECT_TRUE(movement.m_bPathActive);
    EXPECT_EQ(movement.m_fZoom, 0.75f);
    EXPECT_EQ(movement.m_nZoomSteps, 7u);
    EXPECT_EQ(movement.m_fInputLock, 1.0f);

    // A block one byte short is refused whole: the movement object keeps the view the map's eye
    // and target gave it.
    camera.GetMovement() = CCameraMovement();
    CTerrain shortBlock;
    // A refused block does not fail the map; the load goes on with eye and target alone.
    ASSERT_TRUE(shortBlock.Load("", "short.KTF", TERRAIN_LOAD_FULL));
    EXPECT_EQ(camera.GetMovement().m_nMode, 0);
    EXPECT_EQ(camera.GetMovement().m_vEye, D3DXVECTOR3(100, 0, 50));
    // Heading from the eye towards the target: the look-at point lies that way at the mode's reach.
    EXPECT_LT(camera.GetMovement().m_vLookAt.x, 100.0f);
    // The eye is at (100, 0, 50) and the target at the origin, so the heading is along negative x.
    // The height stays at the eye's 50 and does not drop to the target's 0: only the direction on
    // the ground counts.
    EXPECT_FLOAT_EQ(camera.GetMovement().m_vLookAt.y, 0.0f);
    EXPECT_FLOAT_EQ(camera.GetMovement().m_vLookAt.z, 50.0f);
    // The shown eye is set by the block alone, so it is still at zero and not at (10, 20, 30).
    EXPECT_EQ(camera.GetMovement().m_vShownEye, D3DXVECTOR3(0, 0, 0));
}

TEST_F(TerrainFile, DragSelectionGetsItsOwnCopyOfTheLoadedGroundAndTheNet)
{
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    // Lives outside the block below so that it can be looked at once the terrain is destroyed. The
    // global must be set before the load, which hands over the ground through it.
    C_Selector selector{nullptr};
    gpSelector = &selector;
    {
        CTerrain terrain;
        ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
        const CMesh* pGround = terrain.GetGroundObject()->GetMesh()->GetFirstMesh();
        ASSERT_NE(selector.GetGroundMesh(), nullptr);
        EXPECT_NE(selector.GetGroundMesh(), pGround);
        EXPECT_EQ(selector.GetGroundMesh()->m_aLODs[0].m_iVertexCount, pGround->m_aLODs[0].m_iVertexCount);
        // The same vertex count in a different buffer means a real copy; a shared buffer would tie
        // the selection to the life of the map.
        EXPECT_NE(selector.GetGroundMesh()->m_aLODs[0].m_pVB, pGround->m_aLODs[0].m_pVB);
    }
    gpSelector = nullptr;
    // The copy outlives the map it came from.
    EXPECT_EQ(selector.GetGroundMesh()->m_aLODs[0].m_iVertexCount, 10);
    EXPECT_EQ(selector.GetNet(), &net);
}

TEST_F(TerrainFile, PlantObjectsGetTheirBillboardSetsWhenLoaded)
{
    {
        CTerrain terrain;
        terrain.AddMesh(MakeGround());
        CTerrainMesh* pGrass = MakeObject("grass", 3);
        // The kind is set on the submesh before the save, as the billboard set is built by the
        // load from what the file says.
        pGrass->GetMesh()->GetMesh(0)->m_iRenderKind = 2;
        CTerrainMesh* pBush = MakeObject("bush", 1);
        pBush->GetMesh()->GetMesh(0)->m_iRenderKind = 1;
        // A second submesh of kind 0 makes the bush a mixed model, which must not be replaced by
        // billboards although its first submesh is of a plant kind.
        auto* pTrunk = new CMesh();
        pTrunk->m_iRenderKind = 0;
        pBush->GetMesh()->AddMesh(pTrunk);
        terrain.AddMesh(pGrass);
        terrain.AddMesh(pBush);
        terrain.AddMesh(MakeObject("house", 1));
        terrain.InitFromContent();
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    CTerrain terrain;
    ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
    ASSERT_EQ(terrain.GetMeshCount(), 4);
    const CHierarchyMeshBillboard* pGrassSet = terrain.GetMeshAt(1)->GetMesh()->GetBillboard();
    ASSERT_NE(pGrassSet, nullptr);
    // Three casts and two places to spare.
    EXPECT_EQ(pGrassSet->GetCapacity(), 3 + 2);
    // A trunk that is no plant, the house and the ground keep their models.
    EXPECT_EQ(terrain.GetMeshAt(2)->GetMesh()->GetBillboard(), nullptr);
    EXPECT_EQ(terrain.GetMeshAt(3)->GetMesh()->GetBillboard(), nullptr);
    EXPECT_EQ(terrain.GetMeshAt(0)->GetMesh()->GetBillboard(), nullptr);
}

TEST_F(TerrainFile, ColourisationNamesThatClimbOutOfTheMapFolderAreRefused)
{
    CCurrentLogScope log;
    std::filesystem::create_directory("maps");
    std::filesystem::create_directory("outside");
    // Both images exist and are well formed, so a texture that does not load was turned down for
    // its path and not for its content.
    WriteFileBytes("maps/inner.tga", MakeTgaImage(2, 2, 0xFF808080u));
    WriteFileBytes("outside/outer.tga", MakeTgaImage(2, 2, 0xFF808080u));
    CTerrain terrain;
    // An empty name gives no texture, and neither an absolute path nor one that leaves the folder
    // is followed. "sub/../inner.tga" is accepted although no folder "sub" is made here: what
    // counts is where the name ends up, not that it contains "..".
    struct SCase
    {
        const char* pszInner;
        const char* pszOuter;
        bool bInner;
        bool bOuter;
    } cases[] = {{"inner.tga", "../outside/outer.tga", true, false},
                 {"", "inner.tga", false, true},
                 {"/etc/passwd", "", false, false},
                 {"sub/../inner.tga", "missing.tga", true, false}};
    for (const SCase& c : cases)
    {
        terrain.SetColorizationNames(c.pszInner, c.pszOuter);
        // The same terrain serves all cases, so a reload must also drop the old textures: the
        // inner one loads in the first case and has to be gone in the second.
        terrain.ReLoadColorizationTextures("maps/");
        EXPECT_EQ(terrain.GetColorizationTexture(0) != nullptr, c.bInner) << c.pszInner;
        EXPECT_EQ(terrain.GetColorizationTexture(1) != nullptr, c.bOuter) << c.pszOuter;
    }
    EXPECT_NE(ReadSystemLog().find("climbs out"), std::string::npos);
}

TEST_F(TerrainFile, CommittedDemoBattlefieldLoadsWithItsNetObjectsAndDescriptor)
{
    const std::string sFolder = std::string(VARANDELS_TEST_DATA) + "/../../../data/MAPS/Demo/";
    // A net of its own keeps the counts below to what this map brings. It is declared before the
    // terrain and therefore outlives it.
    C_Halo demoNet;
    core.m_pHalo = &demoNet;
    CTerrain terrain;
    ASSERT_TRUE(terrain.Load(sFolder.c_str(), "Demo.KTF", TERRAIN_LOAD_FULL));
    EXPECT_EQ(terrain.GetHeaderText(), "Demo battlefield");
    ASSERT_EQ(terrain.GetMeshCount(), 3);
    EXPECT_EQ(terrain.GetGroundObject(), terrain.GetMeshAt(0));
    EXPECT_EQ(terrain.GetMeshAt(1)->GetCastCount(), 3);
    EXPECT_EQ(terrain.GetMeshAt(2)->GetCastCount(), 2);
    // The two halves of the wall and the two houses, each with the bypass road the net built
    // round it.
    ASSERT_EQ(terrain.GetObstacles().GetCount(), 4);
    EXPECT_EQ(demoNet.GetByPassRoadCount(), 4);
    for (const CObstacle& obstacle : terrain.GetObstacles())
    {
        CByPassRoad* pRoad = nullptr;
        // The obstacle holds just the number of its road, so each number has to lead to a road in
        // the net.
        EXPECT_TRUE(demoNet.FindByPassRoad(obstacle.GetRoadId(), pRoad));
    }
    EXPECT_EQ(demoNet.GetCellAt(900.0f, 500.0f)->GetGroundCode(), TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(demoNet.GetCellAt(-900.0f, -500.0f)->GetGroundCode(), TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(demoNet.GetWidth(), 321);
    EXPECT_EQ(demoNet.GetHeight(), 321);
    EXPECT_EQ(demoNet.GetCellAt(1500.0f, 1500.0f)->GetGroundCode(), TEREPTIPUS_SEKELY_VIZ);
    // The wall is broken where the road crosses it: the passage between its halves.
    EXPECT_EQ(demoNet.GetCellAt(-600.0f, 0.0f)->GetGroundCode(), TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(demoNet.GetCellAt(600.0f, 0.0f)->GetGroundCode(), TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(demoNet.GetCellAt(0.0f, 0.0f)->GetGroundCode(), TEREPTIPUS_FOLDUT);
    // At x 200 the way is still open and at 600 the wall stands, so the passage is wider than the
    // single cell in its middle.
    EXPECT_NE(demoNet.GetCellAt(200.0f, 0.0f)->GetGroundCode(), TEREPTIPUS_FORM_AKADALY);
    // One set of four locations: a side wins by holding three.
    EXPECT_EQ(demoNet.GetVictoryLocationSetCount(), 1);
    EXPECT_EQ(demoNet.GetVictoryLocationCount(0), 4);
    EXPECT_EQ(demoNet.GetDeployZoneCount(0), 1);
    EXPECT_EQ(demoNet.GetDeployZoneCount(1), 1);
    EXPECT_GT(demoNet.GetDeployPointCount(0), 0);

    CKLDDataIO descriptor((sFolder + "Level.KLD").c_str(), true, true, true, 0);
    CString sTitle;
    descriptor.GetTitleKey(sTitle);
    // The descriptor holds the key of a text, not the title a player reads.
    EXPECT_EQ(sTitle, "TXT_DEMO_LEVEL_TITLE");
}

TEST_F(TerrainFile, StrategicMapTakesThePartitionsOnlyFromAStrategicMapCore)
{
    CCurrentLogScope log;
    // The saved map's partitions; the net of three cells lists them.
    CHexaMap saved;
    // The partitions are put into one map and loaded into another, so those found in the second
    // can have come from the file alone.
    saved.AddPartition(new CPartition());
    saved.AddPartition(new CPartition());
    saved.GetPartition(0)->SetName("North");
    saved.GetPartition(1)->SetName("South");
    CHexaMap loaded;
    CHexaHalo hexNet(&net, &loaded);
    // The first list names the neighbour cell on each of six sides, -1 for none: cell 0 has cell 1
    // on side 0, and cell 1 has cell 0 on the opposite side 3. The second list names the
    // partitions, so cell 0 belongs to "North" and cells 1 and 2 to "South".
    hexNet.AddField(MakeStrategicCell(0, 0, 50.0f, {1, -1, -1, -1, -1, -1}, {0}));
    hexNet.AddField(MakeStrategicCell(100, 0, 50.0f, {-1, -1, -1, 0, -1, -1}, {1}));
    hexNet.AddField(MakeStrategicCell(200, 0, 50.0f, {}, {1}));
    core.m_pHexaHalo = &hexNet;
    gpHexaMap = &saved;
    {
        CTerrain terrain;
        Fill(terrain);
        ASSERT_TRUE(terrain.Save("", "map.KTF", TERRAIN_LOAD_FULL));
    }
    // Switched between save and load: the save takes the partitions from the first map, the load
    // fills the second.
    gpHexaMap = &loaded;
    // The map is built when the core is a strategic one and the shell does not come from a battle.
    // The case that builds stands last, since the others expect an empty map and the checks after
    // the loop need the filled one.
    struct
    {
        int nCoreType;
        int nPreviousMode;
        bool bBuilt;
    } cases[] = {{ICoreFrameServices::CORE_TYPE_MENU, GSM_MAINMENU, false},
                 {ICoreFrameServices::CORE_TYPE_STRATEGIC_MAP, GSM_BATTLE, false},
                 {ICoreFrameServices::CORE_TYPE_STRATEGIC_MAP, GSM_MAINMENU, true}};
    for (const auto& c : cases)
    {
        CStrategicScreen screen(&hexNet, c.nCoreType);
        // Two changes in a row, because the shell's previous mode is what matters: the first sets
        // it, the second makes the strategy mode current.
        m_pShell->SetMode(c.nPreviousMode);
        m_pShell->SetMode(GSM_STRATEGY);
        CTerrain terrain;
        ASSERT_TRUE(terrain.Load("", "map.KTF", TERRAIN_LOAD_FULL));
        // The net gets its three cells in every case; what depends on the core and the mode is the
        // map built from them.
        EXPECT_EQ(hexNet.GetFieldCount(), 3);
        EXPECT_EQ(loaded.GetFieldCount(), c.bBuilt ? 3 : 0) << c.nCoreType;
        ASSERT_EQ(loaded.GetPartitionCount(), c.bBuilt ? 2 : 0) << c.nCoreType;
    }
    EXPECT_EQ(loaded.GetPartition(1)->GetName(), CString("South"));
    ASSERT_EQ(loaded.GetPartition(1)->GetFieldCount(), 2);
    // The partition's second field is cell 2, as the same object the map holds and not a copy.
    EXPECT_EQ(loaded.GetPartition(1)->GetField(1), loaded.GetField(2));
    EXPECT_EQ(loaded.GetPartition(1)->GetArea(), 400.0f);
    // The stored neighbour index 0 has become a pointer to the field itself.
    EXPECT_EQ(loaded.GetField(1)->GetNeighbour(3), loaded.GetField(0));

    // A record length past the data fails the section, and the map load with it.
    CCryptedFile packed;
    ASSERT_TRUE(packed.Open("map.KTF", 1, 1, 1));
    std::vector<BYTE> aPayload(packed.GetSize());
    packed.Read(aPayload.data(), packed.GetSize());
    const char acName[] = "North";
    // The search leaves out the zero byte of the name, and the check below must come before the
    // step back of eight bytes.
    const auto it = std::search(aPayload.begin(), aPayload.end(), acName, acName + 5);
    ASSERT_NE(it, aPayload.end());
    // The record length begins eight bytes in front of the name. Filled with 0xF0 it reads
    // 0xF0F0F0F0, far more than the payload holds.
    std::memset(&*(it - 8), 0xF0, 4);
    CCryptedFile out;
    ASSERT_TRUE(out.Open("bad.KTF", 0));
    out.Write(aPayload.data(), static_cast<UINT>(aPayload.size()));
    ASSERT_TRUE(out.Close());
    CTerrain terrain;
    EXPECT_FALSE(terrain.Load("", "bad.KTF", TERRAIN_LOAD_FULL));
    EXPECT_NE(ReadSystemLog().find("Partition: record length"), std::string::npos);
    // Both pointers lead to objects on this test's stack and must be cleared before those go.
    core.m_pHexaHalo = nullptr;
    gpHexaMap = nullptr;
}
