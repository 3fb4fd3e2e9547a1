/*
 * Checks how mission descriptions and their objectives start out, look up their texts and pass
 * through the save stream, raw and packed. Descriptions built in memory go through the Store, Load
 * and RoundTrip helpers, while the older layouts are written field by field. What a load expects
 * depends on the save version held by the mission manager, so the stream tests run in a fixture
 * that first installs a manager through the global pointer.
 */
#include "system/gamedata/MissionDesc.h"
#include "system/campaign/MissionManager.h"
#include "tests/gamedata/RecordStreamSupport.h"

#include <gtest/gtest.h>

namespace
{
CMissionDesc TwoObjectivesThreeMarkers()
{
    // States 2 and 3 give title ids 1714 and 1715, description ids 102 and 103, and first points
    // (20, -40) and (30, -60), so the two objectives differ in every saved field.
    CMissionDesc desc;
    desc.SetTitleId(3061);
    desc.SetDescriptionId(3062);
    desc.SetMaxFormCount(8);
    for (int nState : {2, 3})
    {
        CMissionObjective objective;
        objective.SetState(nState);
        objective.SetTitleId(1712 + static_cast<UINT>(nState));
        objective.SetDescriptionId(100 + static_cast<UINT>(nState));
        objective.AddPoint(10 * nState, -20 * nState);
        objective.AddPoint(300, 400);
        // World points are filled in so that the round trip can show that they are not saved: a
        // loaded objective must have none.
        AArray<D3DXVECTOR2> aWorld;
        aWorld.Add(D3DXVECTOR2(1.0f, 2.0f));
        objective.SetWorldPoints(aWorld);
        objective.GetTextList().Add("kept in memory only");
        desc.AddObjective(objective);
    }
    // The third call repeats the values of the first. The round trip compares the loaded list with
    // the one that results here and does not assert its length.
    desc.AddMapInfo(15, 25, 1716, false, 0.0f, 0.0f);
    desc.AddMapInfo(0, 0, 1717, true, 1234.5f, -99.25f);
    desc.AddMapInfo(15, 25, 1716, false, 0.0f, 0.0f);
    return desc;
}

// The stream form of a description as an older campaign save wrote it.
std::vector<BYTE> OlderSave(bool bTextsAsStrings, bool bWithMarkers)
{
    // The buffer is packed, so these bytes must also be loaded with the packed flag set.
    CSLMemBuffer out(true, true);
    if (bTextsAsStrings)
    {
        out.PutString("Old title");
        out.PutString("Old description");
    }
    else
    {
        out.PutUInt(11);
        out.PutUInt(12);
    }
    out.PutInt(5);
    // The objective count must match the single objective written next, or the reader would take
    // the marker data for objectives.
    out.PutInt(1);
    CMissionObjective objective;
    objective.SetState(2);
    objective.Serialize(out);
    // Without markers not even a zero count is written, so the stream ends right after the
    // objective.
    if (bWithMarkers)
    {
        out.PutInt(1);
        SMapInfo info(1, 2, 3, false, 0.0f, 0.0f);
        info.Serialize(out);
    }
    return StreamBytes(out);
}

// The parameter chooses between the packed and the raw stream. The global manager pointer is set
// for the life of one test and cleared before the manager member is destroyed, so it never dangles
// into the next test.
class MissionDescTest : public testing::TestWithParam<bool>
{
protected:
    MissionDescTest() { gpMissionManager = &m_manager; }
    ~MissionDescTest() override { gpMissionManager = nullptr; }

    CMissionManager m_manager;
};
} // namespace

TEST(MissionDesc, ANewDescriptionIsEmpty)
{
    const CMissionDesc desc;
    EXPECT_EQ(desc.GetTitle(), "");
    EXPECT_EQ(desc.GetDescription(), "");
    EXPECT_EQ(desc.GetObjectiveCount(), 0);
    EXPECT_EQ(desc.GetMapInfos().GetCount(), 0);
    EXPECT_EQ(desc.GetMaxFormCount(), -1);
    const CMissionObjective objective;
    EXPECT_EQ(objective.GetState(), CMissionObjective::STATE_OPEN);
}

TEST(MissionDesc, TextsComeFromTheStringTable)
{
    CMissionDesc desc;
    desc.SetTitleId(3061);
    EXPECT_EQ(desc.GetTitle(), "Seldžucká lehká jízda");
    CMissionObjective objective;
    // An id without a text gives an empty string instead of failing.
    objective.SetDescriptionId(999999);
    EXPECT_EQ(objective.GetDescription(), "");
}

TEST(MissionDesc, SetMapInfosKeepsDuplicates)
{
    AArray<SMapInfo> aInfos;
    const SMapInfo info(1, 2, 3, false, 0.0f, 0.0f);
    aInfos.Add(info);
    aInfos.Add(info);
    CMissionDesc desc;
    // This marker must be gone after SetMapInfos, which replaces the list: two entries are
    // expected, not three.
    desc.AddMapInfo(9, 9, 9, true, 1.0f, 1.0f);
    desc.SetMapInfos(aInfos);
    ASSERT_EQ(desc.GetMapInfos().GetCount(), 2);
    EXPECT_TRUE(desc.GetMapInfos()[1] == info);
}

TEST_P(MissionDescTest, RoundTripRestoresEverySavedField)
{
    CMissionDesc source = TwoObjectivesThreeMarkers();
    CMissionDesc target;
    // The target starts with a marker of its own, which the load must discard for the two lists to
    // compare equal.
    target.AddMapInfo(7, 7, 7, false, 0.0f, 0.0f);
    RoundTrip(source, target, GetParam());

    EXPECT_EQ(target.GetTitle(), "Seldžucká lehká jízda");
    EXPECT_EQ(target.GetMaxFormCount(), 8);
    // The count has to be asserted before the loop, which dereferences the objective pointers
    // without a null check.
    ASSERT_EQ(target.GetObjectiveCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const CMissionObjective& loaded = *target.GetObjective(i);
        const CMissionObjective& saved = *source.GetObjective(i);
        EXPECT_EQ(loaded.GetState(), saved.GetState());
        EXPECT_EQ(loaded.GetTitleId(), saved.GetTitleId());
        EXPECT_EQ(loaded.GetDescriptionId(), saved.GetDescriptionId());
        EXPECT_EQ(loaded.GetPoints(), saved.GetPoints());
        EXPECT_EQ(loaded.GetWorldPoints().GetCount(), 0);
    }
    // Fixed values back up the comparison with the source: state 3 gives the point (10 * 3, -20 *
    // 3).
    EXPECT_EQ(target.GetObjective(1)->GetState(), 3);
    EXPECT_EQ(target.GetObjective(1)->GetPoints()[0], CPoint(30, -60));
    EXPECT_EQ(target.GetMapInfos(), source.GetMapInfos());
}

TEST(MissionDesc, ObjectiveMapPointsAreEightByteBlocks)
{
    CMissionObjective objective;
    objective.AddPoint(-2, 7);
    const std::vector<BYTE> aBytes = Store(objective, false);
    // state, title, description, count, then block length 8 and the two coordinates.
    ASSERT_EQ(aBytes.size(), 4u * 4u + 4u + 8u);
    EXPECT_EQ(aBytes[16], 8);
    // In 32 bits, low byte first, -2 is FE FF FF FF; the second coordinate follows four bytes
    // later, at offset 24.
    EXPECT_EQ(aBytes[20], 0xFE);
    EXPECT_EQ(aBytes[24], 7);
}

TEST_P(MissionDescTest, OlderSavesAreReadByTheirVersion)
{
    CMissionDesc desc;
    desc.SetTitleId(5);
    // The stream does not carry its version, so the manager must be told before each load. Version
    // 15 has texts as strings plus markers, version 5 has strings and no markers, and version 16
    // has text ids plus markers.
    m_manager.SetSaveVersion(15);
    Load(desc, OlderSave(true, true), true);
    // A save with string texts brings no ids: the title reads as empty, neither as "Old title" nor
    // as the text of id 5 set above.
    EXPECT_EQ(desc.GetTitle(), "");
    EXPECT_EQ(desc.GetMaxFormCount(), 5);
    EXPECT_EQ(desc.GetMapInfos().GetCount(), 1);

    m_manager.SetSaveVersion(5);
    CMissionDesc old;
    Load(old, OlderSave(true, false), true);
    EXPECT_EQ(old.GetObjectiveCount(), 1);
    EXPECT_EQ(old.GetObjective(0)->GetState(), 2);
    EXPECT_EQ(old.GetMapInfos().GetCount(), 0);

    m_manager.SetSaveVersion(16);
    CMissionDesc current;
    Load(current, OlderSave(false, true), true);
    EXPECT_EQ(current.GetMapInfos().GetCount(), 1);
}

TEST_P(MissionDescTest, BrokenSavesFailTheLoad)
{
    CMissionDesc source = TwoObjectivesThreeMarkers();
    std::vector<BYTE> aBytes = Store(source, GetParam());
    aBytes.resize(aBytes.size() - 3);
    CMissionDesc cut;
    EXPECT_THROW(Load(cut, aBytes, GetParam()), CString);

    CSLMemBuffer out(true, GetParam());
    // Two text ids and the form limit come first, so that -7 lands where the objective count is
    // read.
    out.PutUInt(1);
    out.PutUInt(2);
    out.PutInt(3);
    out.PutInt(-7); // a negative objective count
    CMissionDesc negative;
    EXPECT_THROW(Load(negative, StreamBytes(out), GetParam()), CString);
}

INSTANTIATE_TEST_SUITE_P(BothModes, MissionDescTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Packed" : "Raw"; });
