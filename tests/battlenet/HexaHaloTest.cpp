/*
 * Exercises a net of hexagonal fields laid over a battle net: the geometry a field derives from
 * its radius, saving and loading, and the links to a strategic map. Most tests fill a CHexaHalo
 * from MakeField, write it to an in-memory section file and read it back under a chosen version
 * number, then compare the fields and count the bytes left. The fixture supplies the ground net
 * and registers it as the scene net while a test runs. The last test pairs nets and maps of
 * different sizes and follows the hexagon texture through the loss of the device.
 */
#include "system/battlenet/HexaHalo.h"
#include "system/battlenet/SceneNet.h"
#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/HexaMap.h"
#include "tests/support/SectionFile.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/StrategicScreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Gives a field values that differ from a new one's in the parts a record stores, so a value
// skipped on saving or loading shows up.
std::unique_ptr<SHexaHaloField> MakeField(float x, float y, float r)
{
    auto pField = std::make_unique<SHexaHaloField>(x, y, r);
    pField->m_anNeighbours[2] = 1;
    pField->m_aPartitions.Add(0);
    pField->m_aPartitions.Add(3);
    pField->m_bFlag = true;
    // The percent sign and the backslash must come back as they are; used as a format string, the
    // name would change.
    pField->m_sName = "FIELD_%s\\1";
    pField->m_anSettings[0] = 7;
    // 200 does not fit a signed byte: read as one it would come back as -56.
    pField->m_anSettings[1] = 200;
    pField->m_mapRuinLevels[2].Add(static_cast<ERuinLevel>(1));
    pField->m_mapRuinLevels[2].Add(static_cast<ERuinLevel>(3));
    // Indexing alone creates the entry, so the map holds key -5 with an empty list, which must be
    // saved as well.
    pField->m_mapRuinLevels[-5];
    return pField;
}

// Reads from the file's current position to its end, so it gives the whole content only for a file
// nothing has read from yet.
std::vector<BYTE> Bytes(CSectionFile& file)
{
    std::vector<BYTE> bytes(file.Left());
    file.File().Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

class HexaHaloTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeRegularNet(m_net, 11, 11, 100.0f, [](int c, int r) { return static_cast<short>(c * 10 + r); });
        SetSceneNet(&m_net);
    }
    // The scene net is a global pointer to m_net, which dies with the fixture, so it must not
    // outlast the test.
    void TearDown() override { SetSceneNet(nullptr); }
    C_Halo m_net;
    CHexaMap m_map;
};

TEST_F(HexaHaloTest, FieldFromARadius)
{
    const SHexaHaloField field(100.0f, 200.0f, 10.0f);
    // Corners go round in steps of 60 degrees from the positive x axis: corner 0 is at 100 + 10,
    // corner 1 at 100 + 10 * 0.5 and 200 + 10 * 0.866.
    EXPECT_FLOAT_EQ(field.m_afCorners[0][0], 110.0f);
    EXPECT_FLOAT_EQ(field.m_afCorners[1][0], 105.0f);
    EXPECT_FLOAT_EQ(field.m_afCorners[1][1], 200.0f + 8.660254f);
    // The last edge closes the ring from corner 5 back to corner 0: (105 + 110) / 2 = 107.5.
    EXPECT_FLOAT_EQ(field.m_afEdgeMidpoints[5][0], (field.m_afCorners[5][0] + 110.0f) * 0.5f);
    EXPECT_FLOAT_EQ(field.m_fApothem, 8.660254f);
    EXPECT_FLOAT_EQ(field.m_fWidthAcrossFlats, 17.320508f);
    EXPECT_EQ(field.m_fWidthAcrossCorners, 20.0f);
    EXPECT_EQ(field.m_nCornerCount, 6);
    // -1 stands for no neighbour, since 0 is a valid field index.
    EXPECT_EQ(field.m_anNeighbours[3], -1);
}

TEST_F(HexaHaloTest, RoundTrip)
{
    CHexaHalo source(&m_net, &m_map);
    source.AddField(MakeField(300.0f, 400.0f, 50.0f));
    source.AddField(MakeField(350.0f, 450.0f, 50.0f));
    CSectionFile file([&source](CCryptedFile& out) { source.Write(out); });
    CHexaHalo copy(&m_net, &m_map);
    ASSERT_TRUE(copy.Read(file.File(), 125));
    EXPECT_EQ(file.Left(), 0u);
    ASSERT_EQ(copy.GetFieldCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const SHexaHaloField& a = *source.GetField(i);
        const SHexaHaloField& b = *copy.GetField(i);
        EXPECT_EQ(b.m_nIndex, i);
        EXPECT_EQ(b.m_fRadius, a.m_fRadius);
        EXPECT_EQ(b.m_afCentre[0], a.m_afCentre[0]);
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(b.m_afCorners[k][0], a.m_afCorners[k][0]);
            EXPECT_EQ(b.m_afCorners[k][1], a.m_afCorners[k][1]);
            // Heights come anew from the ground.
            EXPECT_FLOAT_EQ(b.m_afCorners[k][2], m_net.GetHeightClamped(a.m_afCorners[k][0], a.m_afCorners[k][1]));
            EXPECT_EQ(b.m_anNeighbours[k], a.m_anNeighbours[k]);
        }
        EXPECT_FLOAT_EQ(b.m_fCentreHeight, m_net.GetHeightClamped(a.m_afCentre[0], a.m_afCentre[1]));
        EXPECT_EQ(b.m_fWidthAcrossFlats, a.m_fWidthAcrossFlats);
        EXPECT_EQ(b.m_aPartitions.GetCount(), 2);
        EXPECT_EQ(b.m_aPartitions[1], 3);
        EXPECT_TRUE(b.m_bFlag);
        EXPECT_EQ(b.m_sName, a.m_sName);
        EXPECT_EQ(b.m_anSettings[1], 200);
        ASSERT_EQ(b.m_mapRuinLevels.size(), 2u);
        EXPECT_EQ(b.m_mapRuinLevels.at(2).GetCount(), 2);
        EXPECT_EQ(b.m_mapRuinLevels.at(2)[1], 3);
        // Made only from a radius.
        EXPECT_EQ(b.m_fApothem, 0.0f);
    }
    // Comparing whole files also covers what the loop above leaves out. The source is written anew
    // because reading has used up the first file. The apothem is 0 in the copy but not in the
    // source, so equal bytes also show that it is not stored.
    CSectionFile again([&copy](CCryptedFile& out) { copy.Write(out); });
    CSectionFile first([&source](CCryptedFile& out) { source.Write(out); });
    EXPECT_EQ(Bytes(again), Bytes(first));
}

// Before version 85 a record ends after its flag.
TEST_F(HexaHaloTest, Version84RecordsEndAtTheFlag)
{
    CHexaHalo source(&m_net, &m_map);
    source.AddField(MakeField(300.0f, 400.0f, 50.0f));
    CSectionFile file([&source](CCryptedFile& out) { source.Write(out); });
    CHexaHalo copy(&m_net, &m_map);
    // The file is in the current form but read as version 84, so the newer tail of the record
    // stays unread and can be measured.
    ASSERT_TRUE(copy.Read(file.File(), 84));
    // Left: the name with its NUL, two settings, the entry count, entries 2 and -5.
    EXPECT_EQ(file.Left(), 11u + 2 + 4 + (4 + 4 + 2) + (4 + 4));
    const SHexaHaloField& field = *copy.GetField(0);
    EXPECT_TRUE(field.m_sName.IsEmpty());
    EXPECT_EQ(field.m_anSettings[0], 0);
    EXPECT_TRUE(field.m_mapRuinLevels.empty());
    EXPECT_TRUE(field.m_bFlag);
}

TEST_F(HexaHaloTest, Headers)
{
    for (const char* pszHeader : {"HexaHalo CF", "Hexa", "HexaHalo2"})
    {
        CSectionFile file([pszHeader](CCryptedFile& out) {
            out.Printf("%s", pszHeader);
            out.WriteInt(0);
            out.WriteInt(77);
        });
        CHexaHalo net(&m_net, &m_map);
        // A field put in beforehand shows that Read empties the net, even when it does not know
        // the header.
        net.AddField(MakeField(0, 0, 1));
        // An unknown header is no failure: Read returns true and leaves both ints, 8 bytes. After
        // the known one it takes the count of 0 and leaves only the 77.
        ASSERT_TRUE(net.Read(file.File(), 125));
        EXPECT_EQ(net.GetFieldCount(), 0);
        // Another header: only its line is taken.
        EXPECT_EQ(file.Left(), std::string(pszHeader) == "HexaHalo CF" ? 4u : 8u) << pszHeader;
    }
}

TEST_F(HexaHaloTest, BadCountsFail)
{
    // -1 and 1000000 are impossible counts for the 120 bytes that follow; 1 is plausible, so there
    // the failure has to come from inside the record.
    for (int nCount : {-1, 1, 1000000})
    {
        CSectionFile file([nCount](CCryptedFile& out) {
            out.Printf("HexaHalo");
            out.WriteInt(nCount);
            for (int i = 0; i < 30; ++i)
                out.WriteInt(-1);
        });
        CHexaHalo net(&m_net, &m_map);
        // One record of all ones: a partition count past the data.
        EXPECT_FALSE(net.Read(file.File(), 125)) << nCount;
    }
}

TEST_F(HexaHaloTest, StrategicFieldsAndTexture)
{
    // Strategic maps of one field and of three, each built from a net of as many cells.
    CHexaMap oneField;
    CHexaMap threeFields;
    for (auto [pMap, nCells] : {std::pair{&oneField, 1}, std::pair{&threeFields, 3}})
    {
        CHexaHalo cells(&m_net, pMap);
        for (int i = 0; i < nCells; ++i)
            cells.AddField(MakeField(0, 0, 1));
        // BuildFieldsFromHexNet is passed no net, so the screen holding the cells is set up first
        // and stays alive through the call.
        CStrategicScreen screen(&cells);
        pMap->BuildFieldsFromHexNet();
    }
    CHexaHalo net(&m_net, &oneField);
    net.AddField(MakeField(0, 0, 1));
    net.AddField(MakeField(0, 0, 1));
    // Without this check the next comparison would also pass with two null pointers.
    ASSERT_NE(oneField.GetField(0), nullptr);
    EXPECT_EQ(net.GetStrategicField(0), oneField.GetField(0));
    EXPECT_EQ(net.GetStrategicField(1), nullptr); // beyond the map's fields
    CHexaHalo second(&m_net, &threeFields);
    second.AddField(MakeField(0, 0, 1));
    second.AddField(MakeField(0, 0, 1));
    EXPECT_EQ(second.GetStrategicField(1), threeFields.GetField(1));
    EXPECT_EQ(second.GetStrategicField(2), nullptr); // the net's count
    EXPECT_EQ(second.GetStrategicField(-1), nullptr);

    // 64 x 64, white in the middle, black in the corners; gone while the device is lost.
    ASSERT_EQ(net.GetHexTexture().size(), 64u * 64u);
    EXPECT_EQ(net.GetHexTexture()[32 * 64 + 32], 255);
    // The hexagon has corners at the left and right edges, so the middle row is white from column
    // 0. Its height is only 0.866 of its width, about 55 of 64 rows, which leaves row 2 black even
    // in the middle column.
    EXPECT_EQ(net.GetHexTexture()[32 * 64 + 0], 255);
    EXPECT_EQ(net.GetHexTexture()[0], 0);
    EXPECT_EQ(net.GetHexTexture()[2 * 64 + 32], 0);
    net.OnLostDevice();
    EXPECT_TRUE(net.GetHexTexture().empty());
    net.OnRestoreDevice();
    EXPECT_EQ(net.GetHexTexture().size(), 64u * 64u);
}

} // namespace
