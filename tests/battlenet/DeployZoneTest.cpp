/*
 * Builds deploy zones on a small regular net and checks their records, their point lookups and the
 * markers placed on them. Records are written through a lambda into a section file and read back
 * with a version number, which decides the fields expected. Marker tests hook a fake loader into
 * the global pointer, load the models, then build or render; the fakes log paths, so a test sees
 * which model was drawn. The scene net, loader and models are shared state outside the zones, so
 * the fixture resets them after each test.
 */
#include "system/battlenet/DeployZone.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/SectionFile.h"
#include "tests/support/NetFixtures.h"

#include "platform/mfc/FileException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// A 20 x 20 net, spacing 50, registered as the scene's net before any zone is made.
class DeployZoneTest : public ::testing::Test
{
protected:
    // The ground rises by 1 per column and 10 per row, so a cell's height tells where it is: cell
    // (4, 3) lies at 34.
    void SetUp() override
    {
        MakeRegularNet(m_net, 20, 20, 50.0f, [](int c, int r) { return static_cast<short>(c + 10 * r); });
        SetSceneNet(&m_net);
    }
    // The models and both net pointers outlive a test body, while the loader is a local of that
    // body. Without this reset the next test would start with a pointer to a destroyed loader.
    void TearDown() override
    {
        CDeployZone::ReleaseMarkerModels();
        gpDeployMarkerModelLoader = nullptr;
        SetSceneNet(nullptr);
        gpDeployNet = nullptr;
    }
    // Cells are numbered row by row: Cell(5, 2) is 2 * 20 + 5 = 45. The last valid index is 399.
    static int Cell(int c, int r) { return r * 20 + c; }
    C_Halo m_net;
};

TEST_F(DeployZoneTest, RecordRoundTrip)
{
    CDeployZone zone(1);
    // The percent sign and backslash would come back changed if the name were treated as a format
    // or an escape sequence.
    zone.SetName("Left 100% \\ bank");
    zone.SetId(4);
    zone.AddCell(Cell(1, 1));
    zone.AddCell(Cell(5, 2));
    zone.GetPoint(0).m_nFarCell = Cell(4, 5);
    zone.GetPoint(0).m_fRoom = 250.0f;
    zone.GetPoint(1).m_nFarCell = -1;
    zone.GetVector(0) = VECTOR(1, 2, 3);
    zone.GetVector(1) = VECTOR(-4, 5.5f, 6);
    zone.GetMarkerCells().Add(Cell(2, 2));
    zone.GetMarkerCells().Add(Cell(7, 3));

    CSectionFile file([&zone](CCryptedFile& out) { zone.Write(out); });
    // Made with side 0 while the written zone has side 1, so the last check can tell which of the
    // two survives reading.
    CDeployZone copy(0);
    ASSERT_TRUE(copy.Read(file.File(), 125));
    EXPECT_EQ(file.Left(), 0u);
    EXPECT_EQ(copy.GetName(), "Left 100% \\ bank");
    EXPECT_EQ(copy.GetId(), 4);
    ASSERT_EQ(copy.GetPointCount(), 2);
    EXPECT_EQ(copy.GetPoint(0), zone.GetPoint(0));
    EXPECT_EQ(copy.GetPoint(1), zone.GetPoint(1));
    EXPECT_EQ(copy.GetVector(1), VECTOR(-4, 5.5f, 6));
    EXPECT_EQ(copy.GetMarkerCells().GetCount(), 2);
    EXPECT_EQ(copy.GetMarkerCells()[1], Cell(7, 3));
    // The side is the zone's own, not the record's.
    EXPECT_EQ(copy.GetSide(), 0);
}

// The older layouts: before 69 the rooms are computed from the far cells, before 67 there are
// no marker cells, before 60 no id.
TEST_F(DeployZoneTest, OlderRecordsComputeRoomsAndKeepDefaults)
{
    struct SCase
    {
        BYTE nVersion;
        bool bId, bRooms, bMarkers;
    };
    // Versions 68, 66 and 59 each sit just below a layout change, and 69 is the first that stores
    // rooms.
    const SCase aCases[] = {{69, true, true, true}, {68, true, false, true}, {66, true, false, false},
                            {59, false, false, false}};
    for (const SCase& c : aCases)
    {
        CSectionFile file([&c](CCryptedFile& out) {
            out.Write("Old", 3);
            out.WriteChar('\0');
            if (c.bId)
                out.WriteInt(2);
            out.WriteInt(2);
            out.WriteInt(Cell(0, 0));
            out.WriteInt(Cell(1, 1));
            out.WriteInt(2);
            out.WriteInt(Cell(3, 4)); // 150 x 200 away: room 250
            if (c.bRooms)
                out.WriteFloat(77.0f);
            out.WriteInt(-1);
            if (c.bRooms)
                out.WriteFloat(88.0f);
            // Two points with a vector of three floats each.
            for (int i = 0; i < 6; ++i)
                out.WriteFloat(1.0f);
            if (c.bMarkers)
            {
                out.WriteInt(1);
                out.WriteInt(Cell(9, 9));
            }
        });
        CDeployZone zone(0);
        ASSERT_TRUE(zone.Read(file.File(), c.nVersion)) << int(c.nVersion);
        // Nothing left over shows that the reader skipped exactly the fields this version lacks;
        // one field too many or too few would shift all that follows.
        EXPECT_EQ(file.Left(), 0u) << int(c.nVersion);
        EXPECT_EQ(zone.GetId(), c.bId ? 2 : -1);
        EXPECT_FLOAT_EQ(zone.GetPointRoom(0), c.bRooms ? 77.0f : 250.0f);
        // The second point's far cell is -1, so a computed room is 0.
        EXPECT_FLOAT_EQ(zone.GetPointRoom(1), c.bRooms ? 88.0f : 0.0f);
        EXPECT_EQ(zone.GetMarkerCells().GetCount(), c.bMarkers ? 1 : 0);
    }
}

TEST_F(DeployZoneTest, MalformedRecordsFailWithoutWritingPastThePoints)
{
    // Writes the claimed count but at most four cells, so a huge count promises far more data than
    // the stream holds, and -1 is followed by none.
    const auto Header = [](CCryptedFile& out, int nPoints) {
        out.Write("Bad", 3);
        out.WriteChar('\0');
        out.WriteInt(0);
        out.WriteInt(nPoints);
        for (int i = 0; i < nPoints && i < 4; ++i)
            out.WriteInt(i);
    };
    {
        // More far cells than points.
        CSectionFile file([&Header](CCryptedFile& out) {
            Header(out, 1);
            out.WriteInt(3);
            for (int i = 0; i < 3; ++i)
            {
                out.WriteInt(5);
                out.WriteFloat(1.0f);
            }
            // Keeps data coming after the surplus far cells, so that the refusal is due to their
            // count. Running out of data would throw instead of returning false.
            for (int i = 0; i < 7; ++i)
                out.WriteInt(0);
        });
        CDeployZone zone;
        EXPECT_FALSE(zone.Read(file.File(), 125));
    }
    // A negative count, one beyond the data, and the largest int, whose size in bytes no longer
    // fits in 32 bits. All must return false, not throw.
    for (int nCount : {-1, 1000000, 0x7FFFFFFF})
    {
        CSectionFile file([&Header, nCount](CCryptedFile& out) { Header(out, nCount); });
        CDeployZone zone;
        EXPECT_FALSE(zone.Read(file.File(), 125)) << nCount;
    }
    {
        // Cut inside the vectors: the stream's own end-of-data failure.
        CSectionFile file([&Header](CCryptedFile& out) {
            Header(out, 1);
            out.WriteInt(0);
            out.WriteFloat(1.0f);
        });
        CDeployZone zone;
        EXPECT_THROW(zone.Read(file.File(), 125), CFileException);
    }
}

TEST_F(DeployZoneTest, PointLookups)
{
    CDeployZone zone(0);
    zone.AddCell(Cell(3, 3));
    // Adding does not check the index: the point exists, but its cell is looked up as null.
    zone.AddCell(400); // outside the net
    zone.AddCell(Cell(3, 3));
    EXPECT_TRUE(zone.ContainsCell(Cell(3, 3)));
    EXPECT_FALSE(zone.ContainsCell(Cell(3, 4)));
    // The cell was added twice; the first index is the answer.
    EXPECT_EQ(zone.IndexOfCell(m_net.GetCellAtColRow(3, 3)), 0);
    EXPECT_EQ(zone.IndexOfCell(m_net.GetCellAtColRow(4, 3)), -1);
    EXPECT_EQ(zone.IndexOfCell(nullptr), -1);
    EXPECT_EQ(zone.GetPointCell(0), m_net.GetCellAtColRow(3, 3));
    EXPECT_EQ(zone.GetPointCell(1), nullptr);
    EXPECT_EQ(zone.GetPointCell(3), nullptr);
    EXPECT_EQ(zone.GetPointCell(-1), nullptr);
    EXPECT_EQ(zone.GetPointRoom(7), 0.0f);

    zone.GetPoint(0).m_nFarCell = -1;
    zone.GetPoint(1).m_nFarCell = Cell(0, 0);
    zone.GetPoint(2).m_nFarCell = Cell(6, 7);
    zone.ComputeRooms();
    EXPECT_EQ(zone.GetPointRoom(0), 0.0f);
    EXPECT_EQ(zone.GetPointRoom(1), 0.0f);
    // From (3, 3) to (6, 7) is 150 by 200 units, hence 250. The two points before it get 0, one
    // for lack of a far cell, the other because its own cell is off the net.
    EXPECT_FLOAT_EQ(zone.GetPointRoom(2), 250.0f);
}

// Marker models of the scene: a bottom and a record of what was drawn.
class CFakeMarkerModel : public IDeployMarkerModel
{
public:
    CFakeMarkerModel(float fBottom, std::vector<CString>& aDrawn, CString sPath)
        : m_fBottom(fBottom), m_aDrawn(aDrawn), m_sPath(std::move(sPath))
    {
    }
    float GetBottom() const override { return m_fBottom; }
    // Logs the path once per matrix, so the length of the list is the number of markers drawn.
    void DrawInstances(const AArray<D3DXMATRIX>& aMatrices) override
    {
        for (int i = 0; i < aMatrices.GetCount(); ++i)
            m_aDrawn.push_back(m_sPath);
    }

private:
    float m_fBottom;
    // Refers to the loader's list, so the loader must still exist whenever a model draws.
    std::vector<CString>& m_aDrawn;
    CString m_sPath;
};

class CFakeMarkerLoader : public IDeployMarkerModelLoader
{
public:
    explicit CFakeMarkerLoader(float fBottom) : m_fBottom(fBottom) {}
    IDeployMarkerModel* LoadMarkerModel(const CString& sPath) override
    {
        m_aLoaded.push_back(sPath);
        // The number after # is the load order, counted from 1 because the path is stored first.
        return new CFakeMarkerModel(m_fBottom, m_aDrawn, sPath + "#" + CString(std::to_string(m_aLoaded.size())));
    }
    float m_fBottom;
    std::vector<CString> m_aLoaded;
    std::vector<CString> m_aDrawn;
};

TEST_F(DeployZoneTest, MarkersKeepTheirSpacing)
{
    CFakeMarkerLoader loader(0.0f);
    gpDeployMarkerModelLoader = &loader;
    CDeployZone::LoadMarkerModels(100.0f, 0.0f, 0.0f);
    ASSERT_EQ(loader.m_aLoaded.size(), 3u);
    EXPECT_EQ(loader.m_aLoaded[0], "./ui/pile/pile_ellen.kmf");
    EXPECT_EQ(loader.m_aLoaded[1], "./ui/pile/pile_sajat.kmf");

    // Same height: cells 100 apart both get a marker, 99 apart (a cell moved by one unit) only
    // the first.
    C_Halo flat;
    // On the fixture's net the two marker cells would differ in height by 2, and their distance
    // would not be exactly 100.
    MakeRegularNet(flat, 20, 20, 50.0f);
    SetSceneNet(&flat);
    CDeployZone apart(0);
    apart.AddCell(0);
    apart.GetMarkerCells().Add(Cell(0, 0));
    apart.GetMarkerCells().Add(Cell(2, 0));
    ASSERT_TRUE(apart.BuildMarkers());
    EXPECT_EQ(apart.GetMarkerMatrices().GetCount(), 2);

    flat.GetCellAtColRow(2, 0)->x = 99;
    // Building again replaces the earlier matrices; otherwise there would be three.
    ASSERT_TRUE(apart.BuildMarkers());
    ASSERT_EQ(apart.GetMarkerMatrices().GetCount(), 1);

    // With tilt and jitter 0 a marker stands upright on its cell, turned about z only.
    const D3DXMATRIX& m = apart.GetMarkerMatrices()[0];
    EXPECT_FLOAT_EQ(m._33, 1.0f);
    EXPECT_FLOAT_EQ(m._13, 0.0f);
    EXPECT_FLOAT_EQ(m._23, 0.0f);
    EXPECT_FLOAT_EQ(m._41, 0.0f);
    EXPECT_FLOAT_EQ(m._42, 0.0f);
}

TEST_F(DeployZoneTest, MarkersNeedPointsAndSitOnTheModelBottom)
{
    CFakeMarkerLoader loader(-5.0f);
    gpDeployMarkerModelLoader = &loader;
    CDeployZone::LoadMarkerModels(100.0f, 10.0f, 0.0f);

    CDeployZone noMarkers(0);
    noMarkers.AddCell(Cell(1, 1));
    EXPECT_TRUE(noMarkers.BuildMarkers());
    EXPECT_EQ(noMarkers.GetMarkerMatrices().GetCount(), 0);

    CDeployZone noPoints(0);
    noPoints.GetMarkerCells().Add(Cell(1, 1));
    EXPECT_FALSE(noPoints.BuildMarkers());
    EXPECT_FALSE(noPoints.AreMarkersBuilt());

    CDeployZone zone(0);
    zone.AddCell(Cell(1, 1));
    zone.GetMarkerCells().Add(Cell(4, 3));
    zone.GetMarkerCells().Add(500); // outside the net: skipped
    // A fixed seed makes the random offset repeatable.
    CRandomGenerator::GetInstance().SetSeed(RANDOM_VISUALS, 7);
    ASSERT_TRUE(zone.BuildMarkers());
    ASSERT_EQ(zone.GetMarkerMatrices().GetCount(), 1);
    const D3DXMATRIX& m = zone.GetMarkerMatrices()[0];
    // The ground at (4, 3) is 34, and a model whose bottom is at -5 must be raised by 5 to stand
    // on it.
    EXPECT_FLOAT_EQ(m._43, 34.0f + 5.0f);
    // The cell is at (200, 150), and the offset of up to 10 is added to x and y, never subtracted.
    EXPECT_GE(m._41, 200.0f);
    EXPECT_LT(m._41, 210.0f);
    EXPECT_GE(m._42, 150.0f);
    EXPECT_LT(m._42, 160.0f);
}

TEST_F(DeployZoneTest, ViewingSideChoosesTheModel)
{
    CFakeMarkerLoader loader(0.0f);
    CDeployZone zoneOfSide0(0);
    zoneOfSide0.AddCell(0);
    zoneOfSide0.GetMarkerCells().Add(0);
    // Without models nothing is drawn, and nothing is built either.
    zoneOfSide0.RenderMarkers(1);
    EXPECT_FALSE(zoneOfSide0.AreMarkersBuilt());

    gpDeployMarkerModelLoader = &loader;
    CDeployZone::LoadMarkerModels(100.0f, 0.0f, 0.0f);
    CDeployZone zoneOfSide1(1);
    zoneOfSide1.AddCell(0);
    zoneOfSide1.GetMarkerCells().Add(0);
    // No explicit build comes first: rendering builds the markers once models are loaded. Side 1
    // looking at its own zone gets the second model loaded, and at the zone of side 0 the first.
    zoneOfSide1.RenderMarkers(1);
    zoneOfSide0.RenderMarkers(1);
    ASSERT_EQ(loader.m_aDrawn.size(), 2u);
    EXPECT_EQ(loader.m_aDrawn[0], "./ui/pile/pile_sajat.kmf#2");
    EXPECT_EQ(loader.m_aDrawn[1], "./ui/pile/pile_ellen.kmf#1");
}

} // namespace
