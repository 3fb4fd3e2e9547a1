/*
 * Checks how a partition container saves and loads its section, gives up a partition, and rebuilds
 * the partitions' field lists from a hexa halo. The file tests write a section through a lambda,
 * load it into another container and use the bytes left over to see where reading stopped. The
 * relink test first builds a map's fields, then lets a second halo's fields name partitions by
 * index, and RelinkFields joins the two.
 */
#include "engine/terrain/PartitionContainer.h"
#include "system/battlenet/HexaHalo.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/strategy/Partition.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/support/SectionFile.h"
#include "tests/support/StrategicScreen.h"

#include <gtest/gtest.h>

namespace
{

TEST(PartitionContainerTest, SectionRoundTrip)
{
    CPartitionContainer source;
    source.AddNew()->SetName("North");
    CPartition* pSecond = nullptr;
    source.AddNew(&pSecond);
    // The "%d" would come back changed if the name were ever used as a format string.
    pSecond->SetName("South %d");
    CSectionFile file([&source](CCryptedFile& out) {
        source.Save(out, 125);
        // These four bytes follow the section. Finding exactly four left after Load proves that it
        // read the whole section and nothing more.
        out.WriteInt(99);
    });
    CPartitionContainer copy;
    // Load must replace this partition rather than add to it, or the count would be 3.
    copy.AddNew()->SetName("old");
    ASSERT_TRUE(copy.Load(file.File(), 125));
    EXPECT_EQ(file.Left(), 4u);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(0)->GetName(), CString("North"));
    EXPECT_EQ(copy.GetAt(1)->GetName(), CString("South %d"));
}

TEST(PartitionContainerTest, EmptyAndBadSections)
{
    // A count of 0 (or less) reads nothing more.
    for (int nCount : {0, -4})
    {
        CSectionFile file([nCount](CCryptedFile& out) {
            out.WriteInt(nCount);
            out.WriteInt(5);
        });
        CPartitionContainer container;
        ASSERT_TRUE(container.Load(file.File(), 125));
        EXPECT_EQ(file.Left(), 4u);
        EXPECT_EQ(container.GetCount(), 0);
    }
    // An empty record makes a default partition.
    {
        CSectionFile file([](CCryptedFile& out) {
            out.WriteInt(1);
            out.WriteDWord(0);
        });
        CPartitionContainer container;
        ASSERT_TRUE(container.Load(file.File(), 125));
        ASSERT_EQ(container.GetCount(), 1);
        EXPECT_TRUE(container.GetAt(0)->GetName().IsEmpty());
    }
    // In the first case the file ends after one empty record out of 1000 announced. In the second,
    // the only record claims 2147483647 bytes that are not there.
    for (auto [nCount, nLength] : {std::pair{1000, 0u}, std::pair{1, 0x7FFFFFFFu}})
    {
        // Copies: clang 14 cannot capture a structured binding.
        CSectionFile file([nCountCopy = nCount, nLengthCopy = nLength](CCryptedFile& out) {
            out.WriteInt(nCountCopy);
            out.WriteDWord(nLengthCopy);
        });
        CPartitionContainer container;
        EXPECT_FALSE(container.Load(file.File(), 125)) << nCount;
    }
}

TEST(PartitionContainerTest, RemoveAtHandsThePartitionOver)
{
    CPartitionContainer container;
    CPartition* pPartition = container.AddNew();
    // Index 1 is one past the end: the call gives null and leaves the partition in place for the
    // next line.
    EXPECT_EQ(container.RemoveAt(1), nullptr);
    std::unique_ptr<CPartition> pTaken(container.RemoveAt(0));
    EXPECT_EQ(pTaken.get(), pPartition);
    EXPECT_EQ(container.GetCount(), 0);
}

TEST(PartitionContainerTest, RelinkFields)
{
    CHexaMap map;
    {
        CHexaHalo cells(nullptr, &map);
        for (int i = 0; i < 3; ++i)
            cells.AddField(std::make_unique<SHexaHaloField>());
        CStrategicScreen screen(&cells);
        // Takes no arguments, so the cells and the screen must already exist. The map's three
        // fields remain in use after both are gone.
        map.BuildFieldsFromHexNet();
    }
    ASSERT_EQ(map.GetFieldCount(), 3);
    CHexaHalo hexa(nullptr, &map);
    // Each list holds the partitions named by one field. Read the other way, partition 0 gets
    // fields 1 and 3, partition 1 gets fields 0, 1 and 2, and partition 2 gets none.
    for (std::initializer_list<int> lists : {std::initializer_list<int>{1}, {0, 1}, {1}, {0}})
    {
        auto pField = std::make_unique<SHexaHaloField>();
        for (int n : lists)
            pField->m_aPartitions.Add(n);
        hexa.AddField(std::move(pField));
    }
    CPartitionContainer container;
    container.AddNew();
    container.AddNew();
    container.AddNew();
    // An old link that relinking must drop, since field 2 names only partition 1.
    container.GetAt(0)->AddField(map.GetField(2));
    container.RelinkFields(hexa);
    // Field 3 has no strategic field in the map.
    ASSERT_EQ(container.GetAt(0)->GetFieldCount(), 1);
    EXPECT_EQ(container.GetAt(0)->GetField(0), map.GetField(1));
    ASSERT_EQ(container.GetAt(1)->GetFieldCount(), 3);
    EXPECT_EQ(container.GetAt(1)->GetField(2), map.GetField(2));
    EXPECT_EQ(container.GetAt(1)->GetMainField(), map.GetField(2));
    EXPECT_EQ(container.GetAt(2)->GetFieldCount(), 0);
}

} // namespace
