// The strategic core and the small records of the strategic layer: layouts, buildings,
// strongholds, bride lists and journals.

#include "StrategyFixture.h"

#include "system/campaign/strategy/BLayout.h"
#include "system/campaign/strategy/Bride.h"
#include "system/campaign/strategy/BrideContainer.h"
#include "system/campaign/strategy/Building.h"
#include "system/campaign/strategy/Journal.h"
#include "system/campaign/strategy/Partition.h"
#include "system/campaign/strategy/Sereg.h"
#include "system/campaign/strategy/SeregForm.h"
#include "system/campaign/strategy/StrategyCore.h"
#include "system/campaign/strategy/Stronghold.h"

#include <cstring>

namespace
{

TEST_F(StrategyTest, CoreStartsEmptyAndAnswersNone)
{
    CStrategyCore core;
    EXPECT_FALSE(core.IsRunning());
    EXPECT_EQ(core.GetRulerById(0), nullptr);
    EXPECT_EQ(core.GetRulerById(7), nullptr);
    EXPECT_EQ(core.GetSeregByIndex(SSeregIndex{0, 0}), nullptr);
    EXPECT_EQ(core.GetInfoPanelCurrent(), -1);
    EXPECT_EQ(core.GetInfoPanelCount(), 0);
    EXPECT_EQ(core.GetScalarSum(), 0u);
    // The eight counts are checked as one sum, so a failure tells that some list is not empty but
    // not which one.
    EXPECT_EQ(core.GetRulerCount() + core.GetRuinCount() + core.GetFieldCount() + core.GetSeregCount() +
                  core.GetCommandCount() + core.GetScriptCount() + core.GetEventCount() + core.GetHasabCount(),
              0);
    EXPECT_TRUE(core.GetSpheres().GetCount() == 0 && core.GetDiplomacy().IsEmpty());
    // The cast fixes the argument's type as a pointer to a unit, so the call does not depend on
    // what a bare nullptr would match.
    EXPECT_EQ(GetNullRuler(static_cast<const CUnit*>(nullptr)), nullptr);
    const CSereg sereg;
    EXPECT_EQ(sereg.GetField(), nullptr);
    EXPECT_EQ(sereg.GetFormCount(), 0);
    EXPECT_EQ(sereg.GetForm(0), nullptr);
    EXPECT_FALSE(CSeregForm().IsMarked());

    // The event list stores its count; a stored event of any kind cannot be read past.
    const std::vector<BYTE> aEmpty = Store(static_cast<CEventHolder&>(core));
    // Through the CEventHolder reference only the event list is stored, and without events its
    // record is just the four-byte count.
    EXPECT_EQ(aEmpty.size(), 4u);
    EXPECT_EQ(LoadFailure(static_cast<CEventHolder&>(core), aEmpty), "");
    // Read as little-endian integers, these bytes are a count of 1 and then the kind 3. The load
    // must stop at the kind, because it has no way to tell how long such an event's data is.
    std::vector<BYTE> aOne = {1, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(LoadFailure(static_cast<CEventHolder&>(core), aOne), "EventHolder: event kind 3 has no class");
}

TEST_F(StrategyTest, LayoutRecord)
{
    CBLayout layout;
    layout.Resize(2, 3);
    layout.SetCell(1, 2, 9);
    layout.SetCell(0, 0, 0);
    layout.SetOrigin(-1, 4);
    const std::vector<BYTE> aBytes = Store(layout);
    // Four integers lead the record: width 3, origin -1 and 4, and the row count 2. One byte for
    // each of the 2 * 3 cells follows, which gives 16 + 6 = 22 bytes.
    ASSERT_EQ(aBytes.size(), 4u * 4u + 6u);
    const int anHead[4] = {3, -1, 4, 2};
    EXPECT_EQ(std::memcmp(aBytes.data(), anHead, sizeof(anHead)), 0);
    // Cells are stored row by row, so cell (1, 2) lies at 1 * 3 + 2 = 5 behind the head. It was
    // set to 9 and is stored as 1: a cell keeps only whether it is set.
    EXPECT_EQ(aBytes[16 + 5], 1);

    CBLayout copy;
    // The copy starts with a different size, so the checks below pass only if loading replaces
    // both dimensions.
    copy.Resize(5, 5);
    Load(copy, aBytes);
    EXPECT_EQ(copy.GetRowCount(), 2);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetOriginX(), -1);
    EXPECT_EQ(copy.GetCell(1, 2), 1);
    EXPECT_EQ(copy.GetCell(1, 1), 0);
    EXPECT_EQ(Store(copy), aBytes);

    // A layout without rows still remembers its width.
    copy.Resize(0, 4);
    EXPECT_EQ(copy.GetRowCount(), 0);
    EXPECT_EQ(copy.GetWidth(), 4);
    // Rows that cannot be in the data.
    const int anHostile[4] = {0x10000, 0, 0, 0x10000};
    // The width and the row count are both 65536, whose product 2^32 wraps to 0 in 32 bits. No
    // cell bytes follow the head, so a size check made on the wrapped product would wrongly find
    // enough data.
    const std::vector<BYTE> aHostile(reinterpret_cast<const BYTE*>(anHostile),
                                     reinterpret_cast<const BYTE*>(anHostile) + sizeof(anHostile));
    EXPECT_EQ(LoadFailure(copy, aHostile), "BLayout: a count runs past the data");
}

// A building kind of the test's own, counting its serializations.
class CTestBuilding : public CBuilding
{
public:
    CTestBuilding() : CBuilding(4) {}
    // Serialize serves both directions, so this counts stores as well as loads; the test expects
    // one call for each.
    void OnSerialized() override { ++m_nSerialized; }
    void Act() override {}
    int m_nSerialized = 0;
};

TEST_F(StrategyTest, BuildingRecord)
{
    CTestBuilding building;
    // The default layout is a single set cell, which is why the footprint takes 16 + 1 bytes in
    // the record below.
    building.SetDefaultLayout();
    ASSERT_EQ(building.GetLayout().GetRowCount(), 1);
    EXPECT_EQ(building.GetLayout().GetCell(0, 0), 1);
    const std::vector<BYTE> aAlone = Store(building);
    // The footprint (16 + 1), kind, B1, two empty texts, B2 to B4, the flag and a field count 0.
    ASSERT_EQ(aAlone.size(), 17u + 4 + 4 + 4 + 12 + 4 + 1 + 4);
    EXPECT_EQ(std::memcmp(&aAlone[aAlone.size() - 4], "\0\0\0\0", 4), 0);
    EXPECT_EQ(building.m_nSerialized, 1);

    // The net must have its cells before BuildMap, which makes the map's fields from them.
    MakeRow(3);
    BuildMap();
    building.AddField(m_map.GetField(2));
    const std::vector<BYTE> aOnField = Store(building);
    CTestBuilding copy;
    Load(copy, aOnField);
    ASSERT_EQ(copy.GetFields().GetCount(), 1);
    // The loaded building must refer to the very field object of the current map, not to a copy of
    // it. Loading also sets the field's own link, which now names the copy.
    EXPECT_EQ(copy.GetFields()[0], m_map.GetField(2));
    EXPECT_EQ(m_map.GetField(2)->GetBuilding(), &copy);
    EXPECT_EQ(copy.m_nSerialized, 1);
}

TEST_F(StrategyTest, StrongholdAttachment)
{
    // The row links field 0 to 1 and 1 to 2, so field 0 has one neighbour and field 2 lies two
    // steps from it.
    MakeRow(3);
    BuildMap();
    CPartition partition;
    CStronghold alone;
    // A null field is accepted and leaves the stronghold without a centre.
    alone.AttachToField(nullptr);
    EXPECT_EQ(alone.GetCentreField(), nullptr);
    // A field without partition: only the centre.
    alone.AttachToField(m_map.GetField(1));
    EXPECT_EQ(alone.GetCentreField(), m_map.GetField(1));
    EXPECT_EQ(m_map.GetField(1)->GetStronghold(), nullptr);
    // On the map's edge only the neighbour that exists is marked.
    m_map.GetField(0)->SetPartition(&partition);
    CStronghold edge;
    edge.AttachToField(m_map.GetField(0));
    EXPECT_EQ(partition.GetStronghold(), &edge);
    EXPECT_EQ(m_map.GetField(0)->GetStronghold(), &edge);
    EXPECT_EQ(m_map.GetField(1)->GetStronghold(), &edge);
    // Field 2 is no neighbour of the centre, so marking must stop before it.
    EXPECT_EQ(m_map.GetField(2)->GetStronghold(), nullptr);

    // Not attached, it stores no centre, and loads to none.
    CStronghold loose;
    loose.SetName("Kint");
    const std::vector<BYTE> aLoose = Store(loose);
    CStronghold copy;
    EXPECT_EQ(LoadFailure(copy, aLoose), "");
    EXPECT_EQ(copy.GetCentreField(), nullptr);
    EXPECT_EQ(copy.GetName(), CString("Kint"));
    std::vector<BYTE> aBroken = Store(edge);
    // The exclusive or flips one bit, so this byte is sure to differ from the stored one whatever
    // its value was. The load has to notice the damage and throw.
    aBroken[1] ^= 0x10;
    EXPECT_EQ(LoadFailure(copy, aBroken), "Stronghold 353 line");
}

TEST_F(StrategyTest, BrideListAndJournal)
{
    CBrideContainer brides;
    auto* pBride = new CBride();
    pBride->SetTexts("Ilona", "Second");
    pBride->SetValue(-3);
    pBride->SetKindValue(4);
    pBride->GetAbilities().Add(17);
    brides.Add(pBride);
    // The second bride keeps its defaults; the kind value 11 expected of it after the load is the
    // one a new bride starts with.
    brides.Add(new CBride());
    const std::vector<BYTE> aBytes = Store(brides);
    CBrideContainer copy;
    // The bride already in the copy must go: a load that appended would give 3 instead of 2.
    copy.Add(new CBride());
    Load(copy, aBytes);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(0)->GetFirstText(), CString("Ilona"));
    EXPECT_EQ(copy.GetAt(0)->GetValue(), -3);
    EXPECT_EQ(copy.GetAt(0)->GetKindValue(), 4u);
    EXPECT_EQ(copy.GetAt(0)->GetAbilities()[0], 17u);
    EXPECT_EQ(copy.GetAt(1)->GetKindValue(), 11u);
    // Storing the copy again also covers what is not compared singly, such as the second text.
    EXPECT_EQ(Store(copy), aBytes);
    // Local containers must not register themselves as the game's bride container.
    EXPECT_EQ(gpBrideContainer, nullptr);

    CJournal journal;
    journal.Add(CJournalLogItem("first", 1));
    // The largest 32-bit value shows that the number comes back unsigned and with all its bits.
    journal.Add(CJournalLogItem("second", 0xFFFFFFFF));
    const std::vector<BYTE> aJournal = Store(journal);
    CJournal journalCopy;
    // As with the brides, the old entry must be replaced by the two loaded ones.
    journalCopy.Add(CJournalLogItem("old", 0));
    Load(journalCopy, aJournal);
    ASSERT_EQ(journalCopy.GetCount(), 2);
    EXPECT_EQ(journalCopy.GetAt(1).GetText(), CString("second"));
    EXPECT_EQ(journalCopy.GetAt(1).GetValue(), 0xFFFFFFFFu);
}

} // namespace
