/*
 * Exercises the battle net's section format and its "Net CF" import by writing bytes to a
 * temporary section file, loading them into a C_Halo and comparing the result. FillNet and
 * SectionBytes serve the round trips at version 125, while WriteOldSection lays out by hand the
 * bytes of a chosen version, with SOldSection supplying the parts a test varies. WriteNetCF does
 * the same for the import. Byte offsets used for patching and cutting follow from these layouts,
 * so a change in field order or size has to be carried into them. The scene net is state shared
 * between the tests, and the fixture clears it after each one.
 */
#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/Logger.h"
#include "platform/mfc/FileException.h"
#include "tests/support/SectionFile.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

// Writes the net at version 125 and returns the whole section. Left() is taken before the first
// read, while it still equals the full length, so the buffer holds exactly what was written. Two
// nets can then be compared by comparing their vectors.
std::vector<BYTE> SectionBytes(const C_Halo& net)
{
    std::vector<BYTE> bytes;
    CSectionFile file([&net](CCryptedFile& out) { net.Write(out, 125); });
    bytes.resize(file.Left());
    file.File().Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A net holding something of every record the section carries.
void FillNet(C_Halo& net)
{
    // Heights run from 0 to 5 * 3 + 4 = 19 and differ along both axes: cell (2, 1) gets 7 and cell
    // (1, 2) gets 5. Rows and columns swapped on load would therefore show.
    MakeRegularNet(net, 6, 5, 50.0f, [](int c, int r) { return static_cast<short>(c * 3 + r); });
    net.GetCellAtColRow(2, 2)->flags |= MovementVertex::FLAG_BYPASS_ROAD;
    net.GetCellAtColRow(3, 1)->spare = 0x5A;
    net.SetPickStep(7);
    net.SetActiveRect(10.0f, 20.0f, 200.0f, 180.0f);

    // The id is set before the road is handed over with std::move, after which the local pointer
    // is empty. Road 7 goes in ahead of road 3 on purpose for the order check: the read-back test
    // expects 3 at index 0.
    auto pRoad = std::make_unique<CByPassRoad>(&net);
    pRoad->SetId(7);
    // The percent sign and the backslash come back unchanged only if the name is carried as plain
    // text and never taken for a format string. The set and zone names below hold such characters
    // for the same reason.
    pRoad->SetName("road %s \\ 1");
    pRoad->SetClosed(true);
    // Position -1 appends: the cell inserted second is the one the round-trip test finds at index
    // 1.
    pRoad->Insert(net.GetCellAtColRow(1, 1), -1);
    pRoad->Insert(net.GetCellAtColRow(2, 1), -1);
    net.AddByPassRoad(std::move(pRoad));
    auto pSecond = std::make_unique<CByPassRoad>(&net);
    pSecond->SetId(3);
    net.AddByPassRoad(std::move(pSecond));

    net.AddVictoryLocationSet(4, "set %d \\n");
    net.AddVictoryLocationSet(9, "second");
    net.SetActiveVictoryLocationSet(9);
    SVictoryLocation location;
    location.m_nKind = 5;
    location.m_vPosition = VECTOR(100, 50, 0);
    // The look-up result is used directly, so set 9 has to be added before this line.
    net.FindVictoryLocationSet(9)->m_aLocations.Add(location);

    CDeployZone zone(1);
    zone.SetName("zone 100%");
    zone.SetId(4);
    zone.AddCell(3);
    zone.AddCell(8);
    net.AddDeployZone(1, zone);
    CDeployZone other(2);
    other.SetId(9);
    other.AddCell(12);
    net.AddDeployZone(2, other);

    SDefensiblePoint point;
    point.m_fX = 75.0f;
    point.m_fY = 25.0f;
    SDefensePosition position;
    // A position holds a pointer to a cell of this net, not an index. After a load it must point
    // into the loading net, which the round-trip test checks by comparing addresses.
    position.m_pCell = net.GetCellAtColRow(4, 3);
    position.m_aTactics.Add(2);
    point.m_aPositions.Add(position);
    net.GetDefensiblePoints().Add(point);

    SHidedPathToVL path;
    path.m_nTarget = 0;
    // Refers to set 9, the one added above with a location in it.
    path.m_nSetId = 9;
    path.m_aPoints.Add(D3DXVECTOR2(1, 2));
    net.GetHiddenPaths().Add(path);

    net.GetPoints().Add(VECTOR(1, 2, 3));
    net.SetValue(2.5f);
    net.GetMapProperties().Add(6);
    net.GetIntListA().Add(-4);
    net.GetIntListB().Add(11);
    net.SetRetreatPoint(false, VECTOR(5, 6, 7));
    net.SetRetreatPoint(true, VECTOR(8, 9, 10));

    STerepSounds sound;
    sound.m_nSound = 301;
    sound.m_vPosition = VECTOR(60, 60, 0);
    // The height the reader will give it: the ground plus 10.
    sound.m_vPosition.z = net.GetHeightClamped(60, 60) + 10.0f;
    sound.m_nValue1 = 7;
    sound.m_nValue2 = 8;
    net.GetTerrainSounds().Add(sound);
}

class NetSectionTest : public ::testing::Test
{
protected:
    // The nets are locals of the test bodies and are gone by now. Clearing here also covers a test
    // that an ASSERT leaves early, so the next test does not start with a pointer to a destroyed
    // net.
    void TearDown() override { SetSceneNet(nullptr); }
};

// Round trip of a filled net. The bytes are compared by writing the copy again, which covers
// fields without a getter check here; the checks after that make sure that reader and writer do
// not merely share a mistake.
TEST_F(NetSectionTest, WrittenAndReadBackByteForByte)
{
    C_Halo source;
    FillNet(source);
    SetSceneNet(&source);
    const std::vector<BYTE> bytes = SectionBytes(source);

    C_Halo copy;
    SetSceneNet(&copy);
    // The writer makes source the scene net for its own Write. That undoes the call above, so copy
    // has to be set again before the Read.
    CSectionFile file([&source](CCryptedFile& out) { SetSceneNet(&source); source.Write(out, 125); });
    SetSceneNet(&copy);
    ASSERT_TRUE(copy.Read(file.File(), 125));
    // Nothing may be left over: a reader that stops early would put whatever follows the section
    // out of step.
    EXPECT_EQ(file.Left(), 0u);
    EXPECT_EQ(SectionBytes(copy), bytes);

    // What the bytes stand for came back too.
    EXPECT_EQ(copy.GetWidth(), 6);
    EXPECT_EQ(copy.GetCellAtColRow(3, 1)->spare, 0x5A);
    ASSERT_EQ(copy.GetByPassRoadCount(), 2);
    // Road 3 was added after road 7 and still comes first, so the place in the list follows the id
    // and not the order of adding.
    EXPECT_EQ(copy.GetByPassRoad(0)->GetId(), 3u);
    CByPassRoad* pRoad = nullptr;
    ASSERT_TRUE(copy.FindByPassRoad(7, pRoad));
    EXPECT_EQ(pRoad->GetName(), CString("road %s \\ 1"));
    EXPECT_TRUE(pRoad->IsClosed());
    // Compares addresses: the road must hold the copy's own cells, not those of source, which is
    // still alive and has equal values.
    EXPECT_EQ(pRoad->GetCell(1), copy.GetCellAtColRow(2, 1));
    EXPECT_EQ(copy.GetVictoryLocationSetNames()[4].m_sName, CString("set %d \\n"));
    EXPECT_EQ(copy.GetDeployZone(1, 0)->GetName(), CString("zone 100%"));
    EXPECT_EQ(copy.GetActiveVictoryLocationSet(), 9);
    EXPECT_EQ(copy.GetDefensiblePoint(0)->m_aPositions[0].m_pCell, copy.GetCellAtColRow(4, 3));
    // One property list, not the new net's leading 0 in front of the file's.
    ASSERT_EQ(copy.GetMapProperties().GetCount(), 2);
    EXPECT_EQ(copy.GetMapProperties()[1], 6);
}

// A net without cells must load, even though BadSizesAndCountsFail expects a 2 x 0 net to be
// refused. The size check therefore has to let the empty net through.
TEST_F(NetSectionTest, EmptyNetRoundTrips)
{
    C_Halo source;
    // Every load names at least one set.
    source.AddVictoryLocationSet(0, "0");
    const std::vector<BYTE> bytes = SectionBytes(source);
    C_Halo copy;
    CSectionFile file([&source](CCryptedFile& out) { source.Write(out, 125); });
    ASSERT_TRUE(copy.Read(file.File(), 125));
    EXPECT_EQ(copy.GetCellCount(), 0);
    EXPECT_EQ(SectionBytes(copy), bytes);
}

// The pieces of an older section that a test varies; the rest is empty lists.
struct SOldSection
{
    // The default 2 x 2 net has cell indexes 0 to 3, which is why the road tests use 4 as the
    // first index outside it.
    int nWidth = 2;
    int nHeight = 2;
    float fCellWidth = 12.7f;
    // Left empty, this makes WriteOldSection write eight zero bytes per cell. A function set here
    // must write the cells in full, width * height records of eight bytes, or the fields after
    // them shift.
    std::function<void(CCryptedFile&)> cells;
    std::function<void(CCryptedFile&)> roads = [](CCryptedFile& f) { f.WriteInt(0); };
    std::function<void(CCryptedFile&)> defensible = [](CCryptedFile& f) { f.WriteInt(0); };
    std::function<void(CCryptedFile&)> sounds = [](CCryptedFile& f) { f.WriteInt(0); };
};

// Writes a section as version v lays it out, in the exact order the reader takes it. The version
// gates below decide which fields exist, so the tests can check with Left() == 0 that the reader
// consumed neither more nor less. The callbacks in s stand in for the parts under test and must
// write their own counts.
void WriteOldSection(CCryptedFile& f, BYTE v, const SOldSection& s)
{
    f.WriteInt(s.nWidth);
    f.WriteInt(s.nHeight);
    f.WriteVector(VECTOR(0, 0, 0));
    f.WriteVector(VECTOR(100, 0, 0));
    f.WriteVector(VECTOR(0, 100, 0));
    f.WriteVector(VECTOR(100, 100, 0));
    // Width and depth of the area, then the lowest and highest x, then the lowest and highest y.
    // WriteNetCF uses the same order: 300, 200, 10, 310, 20, 220.
    for (float x : {100.0f, 100.0f, 0.0f, 100.0f, 0.0f, 100.0f})
        f.WriteFloat(x);
    // The spacing is stored twice, first cut to a whole number and then as a float: 12.7 goes out
    // as 12 here and as 12.7 below.
    f.WriteDWord(static_cast<DWORD>(s.fCellWidth));
    f.WriteDWord(static_cast<DWORD>(s.fCellWidth));
    f.WriteDWord(3);
    f.WriteFloat(s.fCellWidth);
    f.WriteFloat(s.fCellWidth);
    if (s.cells)
        s.cells(f);
    else
        for (int i = 0; i < s.nWidth * s.nHeight; ++i)
            for (int b = 0; b < 8; ++b)
                f.WriteChar(0);
    s.roads(f);
    // One zone count of 0 for each of the three sides.
    for (int side = 0; side < 3; ++side)
        f.WriteInt(0);
    s.defensible(f);
    // Versions below 50 carry three more integers at this place. Leaving them out would shift the
    // fields that follow.
    if (v < 50)
    {
        f.WriteInt(1);
        f.WriteInt(0);
        f.WriteInt(0);
    }
    f.WriteInt(0);
    f.WriteFloat(1.0f);
    for (int i = 0; i < 3; ++i)
        f.WriteInt(0);
    // Versions below 22 end here, without the active rectangle or anything after it.
    if (v < 22)
        return;
    for (float x : {0.0f, 0.0f, 100.0f, 100.0f})
        f.WriteFloat(x);
    // Versions 60 and up have three integers here, 45 to 59 have two, and 44 and older have none.
    // Version 44 thus stores no victory location sets, and VersionGates relies on that.
    if (v >= 60)
    {
        f.WriteInt(0);
        f.WriteInt(0);
        f.WriteInt(0);
    }
    else if (v >= 45)
    {
        f.WriteInt(0);
        f.WriteInt(0);
    }
    if (v >= 50)
        f.WriteInt(0);
    if (v >= 56)
    {
        f.WriteVector(VECTOR());
        f.WriteVector(VECTOR());
    }
    // Sounds come last and start at version 77. Below that the callback is not called, so setting
    // it has no effect on the file.
    if (v >= 77)
        s.sounds(f);
}

// Feeds the same eight-byte cell in several versions and checks the flags it turns into. In the
// result the ground code sits from bit 3 up and the marks in bits 1 and 2: code 7 with the first
// mark gives 7 * 8 + 2 = 0x3A. The last case, version 72, is already in that form and is taken
// over with its spare byte.
TEST_F(NetSectionTest, OldCellLayoutsConvert)
{
    struct SCase
    {
        BYTE nVersion;
        BYTE b6;
        BYTE b7;
        BYTE nFlags;
        BYTE nSpare;
    };
    // In 40 and 51 the last two bytes form one little-endian word with the code from bit 11 up:
    // 0x3803 >> 11 = 7, and marks in bits 0 and 1 move to 1 and 2, giving 0x38 + 0x06 = 0x3E. In
    // 52 and 60 the sixth byte alone counts, so 0x77 in the seventh must vanish and leave a spare
    // of 0.
    const SCase aCases[] = {
        {60, 0x1D, 0x77, 0x3A, 0}, // code 7 in bits 2-6, mark bit 0 -> flags 0x3A
        {52, 0x1D, 0x00, 0x3A, 0},
        {40, 0x03, 0x38, 0x3E, 0}, // word 0x3803: code 7 and both marks
        {51, 0x01, 0x10, 0x12, 0}, // word 0x1001: code 2, first mark
        {72, 0x3A, 0x55, 0x3A, 0x55},
    };
    for (const SCase& c : aCases)
    {
        SOldSection s;
        s.cells = [&c](CCryptedFile& f)
        {
            for (int i = 0; i < 4; ++i)
            {
                f.WriteShort(static_cast<short>(i * 10));
                f.WriteShort(20);
                f.WriteShort(-5);
                f.WriteChar(static_cast<char>(c.b6));
                f.WriteChar(static_cast<char>(c.b7));
            }
        };
        CSectionFile file([&](CCryptedFile& out) { WriteOldSection(out, c.nVersion, s); });
        C_Halo net;
        ASSERT_TRUE(net.Read(file.File(), c.nVersion)) << int(c.nVersion);
        EXPECT_EQ(file.Left(), 0u) << int(c.nVersion);
        // The last cell is checked because its x, 3 * 10 = 30, is right only if the three records
        // before it were read at their full eight bytes.
        const MovementVertex* pCell = net.GetCellByIndex(3);
        EXPECT_EQ(pCell->x, 30);
        EXPECT_EQ(pCell->y, 20);
        EXPECT_EQ(pCell->height, -5);
        EXPECT_EQ(pCell->flags, c.nFlags) << int(c.nVersion);
        EXPECT_EQ(pCell->spare, c.nSpare) << int(c.nVersion);
    }
}

// The stored spacing is written truncated, read back as it was, then replaced from the bounds.
TEST_F(NetSectionTest, CellSpacingRule)
{
    C_Halo net;
    MakeRegularNet(net, 3, 5, 50.0f);
    net.SetCellSpacing(12.7f, 30.25f);
    const std::vector<BYTE> bytes = SectionBytes(net);
    DWORD nWidth = 0;
    float fWidth = 0.0f;
    // Offset 80: 8 bytes of size, 48 of corners and 24 of area floats. The two whole numbers and
    // one more DWORD take 12 bytes, which puts the float width at 92.
    std::memcpy(&nWidth, &bytes[8 + 48 + 24], 4);
    std::memcpy(&fWidth, &bytes[8 + 48 + 24 + 12], 4);
    EXPECT_EQ(nWidth, 12u);
    EXPECT_EQ(fWidth, 12.7f);

    C_Halo copy;
    CSectionFile file([&net](CCryptedFile& out) { net.Write(out, 125); });
    ASSERT_TRUE(copy.Read(file.File(), 125));
    // A 3 x 5 net at spacing 50 spans 100 by 200, and the loaded spacing divides that by the gaps
    // between cells, 2 and 4, not by the cell counts. The stored 12.7 and 30.25 do not survive the
    // load.
    EXPECT_EQ(copy.GetCellWidth(), 100.0f / 2.0f);
    EXPECT_EQ(copy.GetCellDepth(), 200.0f / 4.0f);
}

// Checks three versions on both sides of a format change. Each section must be consumed to its
// last byte, which fails if the reader's gate lies one version away from the writer's.
TEST_F(NetSectionTest, VersionGates)
{
    // 44: an active rectangle, no sets: the load names set 0 "0".
    {
        CSectionFile file([](CCryptedFile& out) { WriteOldSection(out, 44, SOldSection()); });
        C_Halo net;
        ASSERT_TRUE(net.Read(file.File(), 44));
        EXPECT_EQ(file.Left(), 0u);
        EXPECT_EQ(net.GetActiveRect().m_fMaxX, 100.0f);
        ASSERT_EQ(net.GetVictoryLocationSetCount(), 1);
        EXPECT_EQ(net.GetVictoryLocationSetId(0), 0);
        EXPECT_EQ(net.GetVictoryLocationSetNames()[0].m_sName, CString("0"));
    }
    // 21 stores defensible points with their positions, 20 only x and y.
    for (BYTE v : {BYTE(20), BYTE(21)})
    {
        SOldSection s;
        s.defensible = [v](CCryptedFile& f)
        {
            f.WriteInt(1);
            f.WriteFloat(3.0f);
            f.WriteFloat(4.0f);
            // These four numbers make up the one position expected below. For version 20 they are
            // absent, and a reader that asked for them would take the integers that follow and
            // lose its place.
            if (v >= 21)
            {
                f.WriteDWord(1);
                f.WriteDWord(2);
                f.WriteDWord(1);
                f.WriteDWord(6);
            }
        };
        CSectionFile file([&](CCryptedFile& out) { WriteOldSection(out, v, s); });
        C_Halo net;
        SetSceneNet(&net);
        ASSERT_TRUE(net.Read(file.File(), v));
        EXPECT_EQ(file.Left(), 0u);
        ASSERT_EQ(net.GetDefensiblePointCount(), 1);
        EXPECT_EQ(net.GetDefensiblePoint(0)->m_fY, 4.0f);
        EXPECT_EQ(net.GetDefensiblePoint(0)->m_aPositions.GetCount(), v >= 21 ? 1 : 0);
        // Below 22 the section ends before the sets: none is made.
        EXPECT_EQ(net.GetVictoryLocationSetCount(), v >= 22 ? 1 : 0);
        // The net ends with this pass of the loop, so the scene net is cleared first.
        SetSceneNet(nullptr);
    }
}

// A sound takes its height from the ground, 10 above it; its two values exist from 112 on.
TEST_F(NetSectionTest, TerrainSounds)
{
    for (BYTE v : {BYTE(77), BYTE(112)})
    {
        SOldSection s;
        // The four cells are the corners of a flat 100 by 100 square at height 40, so the ground
        // under a sound at (50, 50) is 40 however the heights are blended.
        s.cells = [](CCryptedFile& f)
        {
            for (int i = 0; i < 4; ++i)
            {
                f.WriteShort(static_cast<short>((i % 2) * 100));
                f.WriteShort(static_cast<short>((i / 2) * 100));
                f.WriteShort(40);
                f.WriteChar(0);
                f.WriteChar(0);
            }
        };
        s.sounds = [v](CCryptedFile& f)
        {
            f.WriteInt(1);
            // The stored height 500 must be ignored: the expected z is 40 + 10 = 50.
            f.WriteVector(VECTOR(50, 50, 500));
            f.WriteDWord(12);
            if (v >= 112)
            {
                f.WriteInt(1);
                f.WriteInt(2);
            }
        };
        CSectionFile file([&](CCryptedFile& out) { WriteOldSection(out, v, s); });
        C_Halo net;
        ASSERT_TRUE(net.Read(file.File(), v));
        EXPECT_EQ(file.Left(), 0u);
        ASSERT_EQ(net.GetTerrainSounds().GetCount(), 1);
        const STerepSounds& sound = net.GetTerrainSounds()[0];
        EXPECT_EQ(sound.m_nSound, 12u);
        EXPECT_FLOAT_EQ(sound.m_vPosition.z, 50.0f);
        // Below version 112 the values are not in the file and the sound keeps 100 and 300.
        EXPECT_EQ(sound.m_nValue1, v >= 112 ? 1 : 100);
        EXPECT_EQ(sound.m_nValue2, v >= 112 ? 2 : 300);
    }
}

// Old roads: no id but their place, indexes taken as absolute values, outside ones skipped.
TEST_F(NetSectionTest, OldRoadRecords)
{
    SOldSection s;
    s.roads = [](CCryptedFile& f)
    {
        f.WriteInt(2);
        for (int r = 0; r < 2; ++r)
        {
            f.Printf("old%d", r);
            f.WriteChar(static_cast<char>(r));
            // Three indexes are announced, but two cells end up in the road: -2 counts as 2, 4
            // lies outside the four cells and is dropped, and 1 is kept. The order of the
            // remaining cells stays as stored.
            f.WriteInt(3);
            f.WriteInt(-2);
            f.WriteInt(4);
            f.WriteInt(1);
        }
    };
    CSectionFile file([&](CCryptedFile& out) { WriteOldSection(out, 39, s); });
    C_Halo net;
    ASSERT_TRUE(net.Read(file.File(), 39));
    EXPECT_EQ(file.Left(), 0u);
    ASSERT_EQ(net.GetByPassRoadCount(), 2);
    CByPassRoad* pRoad = nullptr;
    // The second road has no id in the file and is found under 1, its place counted from 0. Its
    // closed byte is r, so this one is closed and the first is open.
    ASSERT_TRUE(net.FindByPassRoad(1, pRoad));
    EXPECT_EQ(pRoad->GetName(), CString("old1"));
    EXPECT_TRUE(pRoad->IsClosed());
    ASSERT_EQ(pRoad->GetCount(), 2);
    EXPECT_EQ(pRoad->GetCell(0), net.GetCellByIndex(2));
    EXPECT_EQ(pRoad->GetCell(1), net.GetCellByIndex(1));
}

// Writes a road record with its id in it: name, id, closed byte (0, open), cell count, cell
// indexes. Unlike the records in OldRoadRecords, the id stands between the name and the closed
// byte.
void WriteRoad(CCryptedFile& f, const char* pszName, DWORD nId, std::initializer_list<DWORD> cells)
{
    f.Printf("%s", pszName);
    f.WriteDWord(nId);
    f.WriteChar(0);
    f.WriteDWord(static_cast<DWORD>(cells.size()));
    for (DWORD c : cells)
        f.WriteDWord(c);
}

// A second road of one id replaces the first, which is freed; the counter passes the read ids.
TEST_F(NetSectionTest, RoadIdsFromTheFile)
{
    SOldSection s;
    s.roads = [](CCryptedFile& f)
    {
        f.WriteInt(2);
        WriteRoad(f, "first", 41, {0, 1, 0xFFFFFFFFu});
        WriteRoad(f, "second", 41, {3, 4});
    };
    CSectionFile file([&](CCryptedFile& out) { WriteOldSection(out, 125, s); });
    C_Halo net;
    ASSERT_TRUE(net.Read(file.File(), 125));
    ASSERT_EQ(net.GetByPassRoadCount(), 1);
    EXPECT_EQ(net.GetByPassRoad(0)->GetName(), CString("second"));
    // Cell 4 is outside the 2 x 2 net.
    EXPECT_EQ(net.GetByPassRoad(0)->GetCount(), 1);
    // A lower bound, not an exact value: the counter belongs to the class, and roads made by other
    // tests in the same run may have pushed it further.
    EXPECT_GE(CByPassRoad::GetIdCounter(), 42u);
    CByPassRoad road(&net);
    EXPECT_GE(road.GetId(), 42u);
}

// Sizes and counts that do not fit the data fail the load, logged, without a crash.
TEST_F(NetSectionTest, BadSizesAndCountsFail)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(SOldSection&)> change;
    };
    // The sizes are chosen for the arithmetic. -3 * -3 is a harmless-looking 9, so the signs need
    // their own check. 40000 * 40000 is 1.6 billion cells and fits in 32 bits, but times 8 bytes
    // it does not. 0x10000 * 0x10001 wraps to 65536 in 32 bits.
    const SCase aCases[] = {
        {"width 1", [](SOldSection& s) { s.nWidth = 1; }},
        {"height 0", [](SOldSection& s) { s.nHeight = 0; }},
        {"negative width", [](SOldSection& s) { s.nWidth = -3; s.nHeight = -3; }},
        {"cells past the data", [](SOldSection& s) { s.nWidth = 40000; s.nHeight = 40000; }},
        {"product past 32 bits", [](SOldSection& s) { s.nWidth = 0x10000; s.nHeight = 0x10001; }},
        {"road count past the data", [](SOldSection& s) { s.roads = [](CCryptedFile& f) { f.WriteInt(1000000); }; }},
        {"negative road count", [](SOldSection& s) { s.roads = [](CCryptedFile& f) { f.WriteInt(-1); }; }},
        {"road cells past the data",
         [](SOldSection& s)
         {
             s.roads = [](CCryptedFile& f)
             {
                 f.WriteInt(1);
                 f.Printf("r");
                 f.WriteDWord(1);
                 f.WriteChar(0);
                 // At four bytes per index this count comes to exactly 2^32, which wraps to 0 in
                 // 32 bits and would pass for a list that fits.
                 f.WriteDWord(0x40000000u);
             };
         }},
        {"defensible count past the data",
         [](SOldSection& s) { s.defensible = [](CCryptedFile& f) { f.WriteInt(0x7FFFFFFF); }; }},
        {"sound count past the data", [](SOldSection& s) { s.sounds = [](CCryptedFile& f) { f.WriteInt(50); }; }},
    };
    for (const SCase& c : aCases)
    {
        SOldSection s;
        c.change(s);
        // For these sizes one integer replaces the cells: the default writer would loop over the
        // product, which for the large cases means billions of bytes or an int overflow. The
        // product is taken as long long for the same reason.
        if (static_cast<long long>(s.nWidth) * s.nHeight > 4 || s.nWidth < 2 || s.nHeight < 2)
            s.cells = [](CCryptedFile& f) { f.WriteInt(0); };
        CSectionFile file([&](CCryptedFile& out) { WriteOldSection(out, 125, s); });
        C_Halo net;
        // Starts as true, so a Read that throws also fails the check after the catch.
        bool bRead = true;
        try
        {
            bRead = net.Read(file.File(), 125);
        }
        catch (const CFileException&)
        {
            ADD_FAILURE() << c.pszName << ": the count should be refused before the data runs out";
        }
        EXPECT_FALSE(bRead) << c.pszName;
    }
}

TEST_F(NetSectionTest, BadCountIsLogged)
{
    SOldSection s;
    s.roads = [](CCryptedFile& f) { f.WriteInt(1000000); };
    // The file's folder is the working folder while it lives: the log goes there.
    CSectionFile file([&](CCryptedFile& out) { WriteOldSection(out, 125, s); });
    CLogAllScope logAll;
    // Static, so that the lambda below can use it without a capture.
    static CLogger* pLogger = nullptr;
    CLogger logger;
    pLogger = &logger;
    CLogger::SetCurrentLoggerHook([]() { return pLogger; });
    C_Halo net;
    EXPECT_FALSE(net.Read(file.File(), 125));
    // The hook is removed before the local logger goes out of scope, so later log calls cannot
    // reach it.
    CLogger::SetCurrentLoggerHook(nullptr);
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("Battle net: road count 1000000 does not fit the data of"), std::string::npos) << sLog;
}

// A far-cell list longer than the zone's points fails the load.
TEST_F(NetSectionTest, ZoneWithMoreFarCellsThanPointsFails)
{
    // The net's own writer, then one number patched.
    CSectionFile bad(
        [](CCryptedFile& f)
        {
            C_Halo net;
            MakeRegularNet(net, 2, 2, 100.0f);
            CDeployZone zone(0);
            zone.AddCell(1);
            net.AddDeployZone(0, zone);
            net.Write(f, 125);
        });
    // Patch the far-cell count (after the 2 x 2 net's header, cells, road and zone counts, the
    // zone's name, id, point count and point) from 1 to 2.
    std::vector<BYTE> bytes(bad.Left());
    bad.File().Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // Adds up to 163: 100 bytes of header and spacing, 32 for four cells, 4 for the road count, 4
    // for side 0's zone count, 11 for the zone's name as stored, then 4 each for id, point count
    // and the point. A change to the zone's default name moves the offset.
    const size_t nFar = 8 + 48 + 24 + 20 + 32 + 4 + 4 + 11 + 4 + 4 + 4;
    DWORD nStored = 0;
    std::memcpy(&nStored, &bytes[nFar], 4);
    // Guards the offset: if the layout shifts, the test stops here instead of patching some other
    // field.
    ASSERT_EQ(nStored, 1u);
    nStored = 2;
    std::memcpy(&bytes[nFar], &nStored, 4);
    CSectionFile patched([&bytes](CCryptedFile& f) { f.Write(bytes.data(), static_cast<UINT>(bytes.size())); });
    C_Halo net;
    EXPECT_FALSE(net.Read(patched.File(), 125));
}

// A section cut anywhere throws the stream's end-of-data failure or reports false.
// A stream that ends inside the corners or between the two spacing values leaves them as they
// were, never half replaced: the net's kept look-ups rest on the whole geometry and its serial.
TEST_F(NetSectionTest, StreamEndingInsideCornersOrSpacingLeavesThem)
{
    C_Halo source;
    MakeRegularNet(source, 3, 5, 50.0f);
    source.SetCorner(0, VECTOR(7.0f, 9.0f, 1.0f));
    source.SetCellSpacing(12.7f, 30.25f);
    const std::vector<BYTE> bytes = SectionBytes(source);
    // The corners start right after width and height; the float spacing starts at 8 + 48 + 24 + 12
    // = 92.
    constexpr size_t CORNERS = 8;
    constexpr size_t WIDTH = 8 + 48 + 24 + 12;
    struct SCase
    {
        size_t nBytes;
        bool bCornersRead;
    };
    // Cuts at byte 12, after the x of corner 0; at 40, after the x and y of corner 2; at 92,
    // before the first float; and at 96, between the two floats. In the last two the corners are
    // complete and must be the new ones, while the spacing must still be the old one.
    for (const SCase& c : {SCase{CORNERS + 4, false}, SCase{CORNERS + 12 * 2 + 8, false}, SCase{WIDTH, true},
                           SCase{WIDTH + 4, true}})
    {
        C_Halo net;
        MakeRegularNet(net, 4, 4, 40.0f);
        net.SetCorner(2, VECTOR(-3.0f, 120.0f, 2.0f));
        net.SetCellSpacing(41.0f, 39.0f);
        CSectionFile file([&](CCryptedFile& f) { f.Write(bytes.data(), static_cast<UINT>(c.nBytes)); });
        EXPECT_THROW(net.Read(file.File(), 125), CFileException) << c.nBytes;
        for (int i = 0; i < 4; ++i)
        {
            // The old net is 4 x 4 at spacing 40 and spans 3 * 40 = 120. Bit 0 of the corner index
            // selects the far x and bit 1 the far y; corner 2 was moved by hand above.
            const VECTOR& vExpected = c.bCornersRead ? source.GetCorner(i)
                                                     : (i == 2 ? VECTOR(-3.0f, 120.0f, 2.0f)
                                                               : VECTOR(i & 1 ? 120.0f : 0.0f, i & 2 ? 120.0f : 0.0f, 0.0f));
            EXPECT_EQ(net.GetCorner(i), vExpected) << c.nBytes << " corner " << i;
        }
        EXPECT_EQ(net.GetCellWidth(), 41.0f) << c.nBytes;
        EXPECT_EQ(net.GetCellDepth(), 39.0f) << c.nBytes;
    }
}

TEST_F(NetSectionTest, TruncatedSectionNeverReadsPastTheData)
{
    C_Halo source;
    FillNet(source);
    SetSceneNet(&source);
    const std::vector<BYTE> bytes = SectionBytes(source);
    // A step of 7 shares no factor with the four- and eight-byte fields, so the cuts fall at
    // varying places inside them. The full length is left out because that section would load.
    for (size_t n = 0; n < bytes.size(); n += 7)
    {
        CSectionFile file([&](CCryptedFile& f) { f.Write(bytes.data(), static_cast<UINT>(n)); });
        C_Halo net;
        SetSceneNet(&net);
        bool bRead = true;
        try
        {
            bRead = net.Read(file.File(), 125);
        }
        catch (const CFileException&)
        {
            bRead = false;
        }
        EXPECT_FALSE(bRead) << n;
    }
}

// ---------------------------------------------------------------------------------------------
// "Net CF" import

void WriteNetCF(CCryptedFile& f, const char* pszHeader, int nWidth, int nHeight)
{
    f.Printf("%s\n", pszHeader);
    f.WriteInt(nWidth);
    f.WriteInt(nHeight);
    for (float x : {300.0f, 200.0f, 10.0f, 310.0f, 20.0f, 220.0f})
        f.WriteFloat(x);
    f.WriteShort(1);
    f.WriteShort(2);
    f.WriteShort(9);
    f.WriteVector(VECTOR(10, 20, 0));
    f.WriteVector(VECTOR(310, 20, 0));
    f.WriteVector(VECTOR(10, 220, 0));
    f.WriteVector(VECTOR(310, 220, 0));
    for (int i = 0; i < nWidth * nHeight; ++i)
    {
        f.WriteShort(static_cast<short>(100 + i));
        // The second half of the cell record must not reach the net: ImportNetCF expects the fixed
        // ground code and no mark bits despite this value.
        f.WriteShort(0x7777);
    }
    // One road: cells 0, width x height (skipped) and 5; then closed.
    f.WriteDWord(1);
    f.Printf("Road one\n");
    f.WriteDWord(3);
    f.WriteDWord(0);
    f.WriteDWord(static_cast<DWORD>(nWidth * nHeight));
    f.WriteDWord(5);
    f.WriteChar(1);
    f.WriteDWord(1);
    f.Printf("Mud\n");
    f.WriteChar(9);
    // Side 0: two cells; side 1: none.
    f.WriteDWord(2);
    f.WriteDWord(1);
    f.WriteDWord(2);
    f.WriteDWord(0);
}

TEST_F(NetSectionTest, ImportNetCF)
{
    CSectionFile file([](CCryptedFile& f) { WriteNetCF(f, "Net CF", 4, 3); });
    C_Halo net;
    SetSceneNet(&net);
    ASSERT_TRUE(net.ImportNetCF(file.File()));
    EXPECT_EQ(file.Left(), 0u);
    EXPECT_EQ(net.GetCellCount(), 12);
    EXPECT_EQ(net.GetPickStep(), 9u);
    // The spacing divides by the gaps, 300 / 3 and 200 / 2, while the cell positions checked next
    // divide by the counts, 4 and 3. The two rules differ, and both are pinned here.
    EXPECT_EQ(net.GetCellWidth(), 100.0f);
    EXPECT_EQ(net.GetCellDepth(), 100.0f);
    // Cell (column 3, row 2): x = 300 / 4 * 3 + 10, y = 200 / 3 * 2 + 20, truncated.
    const MovementVertex* pCell = net.GetCellAtColRow(3, 2);
    EXPECT_EQ(pCell->x, 235);
    EXPECT_EQ(pCell->y, 153);
    // Cell (3, 2) has index 2 * 4 + 3 = 11, so its stored height is 100 + 11.
    EXPECT_EQ(pCell->height, 111);
    EXPECT_EQ(pCell->GetGroundCode(), TEREPTIPUS_MEZO);
    EXPECT_EQ(pCell->flags & MovementVertex::MARK_BITS, 0);
    ASSERT_EQ(net.GetByPassRoadCount(), 1);
    const CByPassRoad* pRoad = net.GetByPassRoad(0);
    EXPECT_EQ(pRoad->GetName(), CString("Road one"));
    // Index 12 is one past the last of the 4 x 3 cells and is skipped, so cell 5 moves up to place
    // 1.
    ASSERT_EQ(pRoad->GetCount(), 2);
    EXPECT_EQ(pRoad->GetCell(1), net.GetCellByIndex(5));
    EXPECT_TRUE(pRoad->IsClosed());
    ASSERT_EQ(net.GetTerrainTypes().GetCount(), 1);
    EXPECT_EQ(net.GetTerrainTypes()[0].m_sName, CString("Mud"));
    EXPECT_EQ(net.GetTerrainTypes()[0].m_nCode, 9);
    EXPECT_EQ(net.GetDeployZoneCount(0), 1);
    EXPECT_EQ(net.GetDeployZone(0, 0)->GetPointCount(), 2);
    // A side with no cells gets no zone at all, rather than an empty one.
    EXPECT_EQ(net.GetDeployZoneCount(1), 0);
}

// Positions past a cell's 16 bits are held at its ends.
TEST_F(NetSectionTest, ImportHoldsCellPositionsInRange)
{
    CSectionFile file([](CCryptedFile& f) { WriteNetCF(f, "Net CF", 4, 3); });
    std::vector<BYTE> bytes(file.Left());
    file.File().Read(bytes.data(), static_cast<UINT>(bytes.size()));
    const float fFar = 1.0e9f;
    // Byte 45 is the x of corner 0: 7 for the header line, 8 for the size, 24 for the floats and 6
    // for the shorts. Cell x values are counted from that corner, so they pass the limit of a
    // short.
    std::memcpy(&bytes[45], &fFar, 4);
    CSectionFile patched([&bytes](CCryptedFile& f) { f.Write(bytes.data(), static_cast<UINT>(bytes.size())); });
    C_Halo net;
    SetSceneNet(&net);
    ASSERT_TRUE(net.ImportNetCF(patched.File()));
    EXPECT_EQ(net.GetCellAtColRow(2, 1)->x, 32767);
}

TEST_F(NetSectionTest, ImportRefusesOtherHeadersAndBadSizes)
{
    C_Halo net;
    MakeRegularNet(net, 3, 3, 10.0f);
    for (const char* pszHeader : {"Net CF2", "net cf", ""})
    {
        CSectionFile file([pszHeader](CCryptedFile& f) { WriteNetCF(f, pszHeader, 4, 3); });
        EXPECT_FALSE(net.ImportNetCF(file.File())) << pszHeader;
        // Still the 3 x 3 net made above: a refused import must leave the existing cells in place.
        EXPECT_EQ(net.GetCellCount(), 9);
    }
    CLogAllScope log;
    for (auto [w, h] : {std::pair{1, 3}, std::pair{4, 0}, std::pair{30000, 30000}})
    {
        // Copies: clang 14 cannot capture a structured binding.
        CSectionFile file([nW = w, nH = h](CCryptedFile& f) {
            // For the 30000 case no cells are written and the size is patched in afterwards, so
            // the file stays small while claiming 900 million cells. The two other sizes pass
            // through as they are.
            WriteNetCF(f, "Net CF", nW > 100 ? 0 : nW, nH > 100 ? 0 : nH);
        });
        std::vector<BYTE> bytes(file.Left());
        file.File().Read(bytes.data(), static_cast<UINT>(bytes.size()));
        std::memcpy(&bytes[7], &w, 4);
        std::memcpy(&bytes[11], &h, 4);
        CSectionFile patched([&bytes](CCryptedFile& f) { f.Write(bytes.data(), static_cast<UINT>(bytes.size())); });
        EXPECT_FALSE(net.ImportNetCF(patched.File())) << w << " x " << h;
        EXPECT_EQ(net.GetCellCount(), 9);
    }
}

} // namespace
