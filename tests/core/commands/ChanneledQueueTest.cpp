/*
 * Checks two fixed-size ring queues: a keyed one that holds command items and a plain one that
 * holds numbers. The tests drive a queue through adds and pops, then compare what comes out, the
 * head and tail slots, and the lines written to the test world's logger. Items are told apart by
 * nSeconds. Some tests first move the head far along the ring, because wrapping past the last
 * slot, closing gaps and storing a moved queue depend on where the head stands.
 */
#include "system/core/commands/ChanneledQueue.h"
#include "system/core/commands/Queue.h"

#include "tests/core/commands/CommandTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ChanneledQueueTest : public ::testing::Test
{
protected:
    // An item that says which one it is by its seconds.
    static CCommandItem Numbered(int n)
    {
        CCommandItem item;
        item.nSeconds = n;
        return item;
    }

    CCommandWorld m_world;
};

// Restarts the search one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::string::size_type Count(const std::string& sText, const std::string& sPart)
{
    std::string::size_type n = 0;
    for (auto pos = sText.find(sPart); pos != std::string::npos; pos = sText.find(sPart, pos + 1))
        ++n;
    return n;
}
} // namespace

TEST_F(ChanneledQueueTest, TwoHundredItemsFitAndTheNextIsRefusedWithItsLine)
{
    ChanneledQueue queue(200, &m_world.Logger(), "CommandQueue");
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(queue.Add(static_cast<ULONG>(i), Numbered(i))) << i;
    // 200 items fill all 200 slots, so head and tail meet again and cannot alone tell a full queue
    // from an empty one. The refused item must leave neither a count nor a key behind.
    EXPECT_FALSE(queue.Add(999, Numbered(999)));
    EXPECT_EQ(queue.GetCount(), 200);
    EXPECT_EQ(queue.CountKey(999), 0);
    const std::string sLog = m_world.LogText();
    EXPECT_EQ(Count(sLog, "[ChanneledQueue: CommandQueue] Egy uj elem hozzaadasa a varakozasi sorhoz nem sikerult."), 1u);
    EXPECT_NE(sLog.find("[ChanneledQueue: CommandQueue] Elindult a szolgaltatas."), std::string::npos);
}

TEST_F(ChanneledQueueTest, StatisticsLineGivesFillLevelAndCountBeforeEachAddAndPop)
{
    ChanneledQueue queue(200, &m_world.Logger(), "CommandQueue");
    // The line is written before the add takes effect, so these 100 adds report 0 to 99 items.
    for (int i = 0; i < 100; ++i)
        queue.Add(5, Numbered(i));
    CCommandItem out;
    queue.PopByKey(5, out);
    queue.Add(5, Numbered(100));
    // The last two lines alternate with the two before them: the logger counts them as a pair.
    const std::string sLog = ExpandRepeatedLines(m_world.LogText(), &m_world.Logger());
    // The pop reports the 100 items it finds, 100 of 200 or 50%. A count of 99 comes up twice, at
    // the hundredth add and at the add after the pop, and its 49.5% is cut to 49%. In total that
    // is 100 adds + 1 pop + 1 add = 102 lines.
    EXPECT_EQ(Count(sLog, "[ChanneledQueue: CommandQueue] Statisztika: 50% (100 elem)\n"), 1u);
    EXPECT_EQ(Count(sLog, "[ChanneledQueue: CommandQueue] Statisztika: 49% (99 elem)\n"), 2u);
    EXPECT_EQ(Count(sLog, "Statisztika"), 102u);
}

TEST_F(ChanneledQueueTest, QueueWithoutLoggerWritesNothing)
{
    {
        // The inner block destroys the queue before the log is read, so a line written at its end
        // would be caught as well.
        ChanneledQueue queue(2, "CommandQueue");
        queue.Add(1, Numbered(1));
        queue.Add(1, Numbered(2));
        EXPECT_FALSE(queue.Add(1, Numbered(3)));
    }
    EXPECT_EQ(m_world.LogText().find("ChanneledQueue"), std::string::npos);
}

TEST_F(ChanneledQueueTest, KeysAreFoundCountedAndPoppedInAddedOrder)
{
    ChanneledQueue queue(200, "CommandQueue");
    ULONG nKey = 0;
    EXPECT_FALSE(queue.MinKey(nKey));
    queue.Add(12, Numbered(1));
    queue.Add(10, Numbered(2));
    queue.Add(12, Numbered(3));
    ASSERT_TRUE(queue.MinKey(nKey));
    EXPECT_EQ(nKey, 10u);
    EXPECT_EQ(queue.CountKey(12), 2);
    CCommandItem out;
    ASSERT_TRUE(queue.PopByKey(12, out));
    EXPECT_EQ(out.nSeconds, 1);
    ASSERT_TRUE(queue.PopByKey(12, out));
    EXPECT_EQ(out.nSeconds, 3);
    // A failed pop leaves out as it was, so the 3 from the last good pop is still there.
    EXPECT_FALSE(queue.PopByKey(12, out));
    EXPECT_EQ(out.nSeconds, 3);
    ASSERT_TRUE(queue.PopByKey(10, out));
    EXPECT_EQ(out.nSeconds, 2);
    EXPECT_FALSE(queue.PopByKey(10, out));
    EXPECT_FALSE(queue.MinKey(nKey));

    // Keys compare as unsigned numbers.
    queue.Add(0x80000000u, Numbered(4));
    queue.Add(7, Numbered(5));
    ASSERT_TRUE(queue.MinKey(nKey));
    // Taken as signed, 0x80000000 would be negative and come out below 7.
    EXPECT_EQ(nKey, 7u);
}

TEST_F(ChanneledQueueTest, RemovalFromTheMiddleClosesTheGapAndTailWrapsBack)
{
    ChanneledQueue queue(200, "CommandQueue");
    // Move head and tail to slot 198 and 0 by adding and popping.
    for (int i = 0; i < 198; ++i)
    {
        queue.Add(1, Numbered(i));
        CCommandItem out;
        queue.PopByKey(1, out);
    }
    ASSERT_EQ(queue.GetHead(), 198);
    // These two fill slots 198 and 199, and the tail wraps to 0.
    queue.Add(1, Numbered(10));
    queue.Add(2, Numbered(11));
    ASSERT_EQ(queue.GetTail(), 0);
    CCommandItem out;
    ASSERT_TRUE(queue.PopByKey(2, out)); // the last live item: tail moves back from 0 to 199
    EXPECT_EQ(queue.GetTail(), 199);
    queue.Add(2, Numbered(11));
    queue.Add(3, Numbered(12));
    queue.Add(4, Numbered(13));
    // Keys 1, 2, 3 and 4 now lie in slots 198, 199, 0 and 1, with the tail at 2. Taking key 2 out
    // of slot 199 shifts key 3 from 0 to 199 and key 4 from 1 to 0, and the tail drops to 1.
    ASSERT_TRUE(queue.PopByKey(2, out));
    EXPECT_EQ(out.nSeconds, 11);
    EXPECT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetHead(), 198);
    EXPECT_EQ(queue.GetTail(), 1);
    const int aExpected[] = {10, 12, 13};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queue.GetItemAt((198 + i) % 200).nSeconds, aExpected[i]);
    // Keys must shift together with their items.
    EXPECT_EQ(queue.GetKeyAt(199), 3u);

    // Removing the head only moves the head.
    queue.RemoveAt(198);
    EXPECT_EQ(queue.GetHead(), 199);
    EXPECT_EQ(queue.GetCount(), 2);
    // A slot that holds no live item is left alone.
    queue.RemoveAt(150);
    queue.RemoveAt(-1);
    EXPECT_EQ(queue.GetCount(), 2);
}

TEST_F(ChanneledQueueTest, MovedQueueStoresInOrderAndReloadsFromSlotZero)
{
    ChanneledQueue queue(200, "CommandQueue");
    for (int i = 0; i < 150; ++i)
    {
        queue.Add(1, Numbered(i));
        CCommandItem out;
        queue.PopByKey(1, out);
    }
    CCommandItem full = MakeFullItem(m_world);
    // With the head at 150, items 0 to 49 go to slots 150 to 199 and items 50 to 59 to slots 0 to
    // 9.
    for (int i = 0; i < 60; ++i) // wraps past slot 199
    {
        full.nSeconds = i;
        queue.Add(static_cast<ULONG>(1000 + i % 7), full);
    }
    ASSERT_EQ(queue.GetHead(), 150);

    auto pLoad = StoreToMemory(queue);
    ChanneledQueue loaded(200, "CommandQueue");
    loaded.Add(5, Numbered(5)); // emptied by the load
    loaded.Serialize(*pLoad);
    ASSERT_EQ(loaded.GetCount(), 60);
    // The stream holds the items in queue order and not their slots, so the loaded queue starts at
    // 0 wherever the stored one stood.
    EXPECT_EQ(loaded.GetHead(), 0);
    EXPECT_EQ(loaded.GetTail(), 60);
    for (int i = 0; i < 60; ++i)
    {
        EXPECT_EQ(loaded.GetKeyAt(i), static_cast<ULONG>(1000 + i % 7));
        full.nSeconds = i;
        ExpectSameItem(loaded.GetItemAt(i), full);
    }
}

TEST_F(ChanneledQueueTest, CorruptItemEndsTheLoadAndKeepsTheItemsBeforeIt)
{
    ChanneledQueue queue(200, "CommandQueue");
    for (int i = 0; i < 3; ++i)
        queue.Add(static_cast<ULONG>(i), Numbered(i));
    CSLMemBuffer store(true, false);
    queue.Serialize(store);
    store.Flush();
    std::vector<BYTE> aBytes(store.GetData(), store.GetData() + store.GetLength());
    aBytes.resize(aBytes.size() - 10); // the third item loses its end
    CSLMemBuffer load(false, false);
    load.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    ChanneledQueue loaded(200, "CommandQueue");
    // The two whole items are in the queue before the third one fails, and the exception does not
    // take them out again.
    EXPECT_THROW(loaded.Serialize(load), CString);
    EXPECT_EQ(loaded.GetCount(), 2);

    CSLMemBuffer empty(false, false);
    // A stream without data loads as an empty queue: nothing is thrown, and the two items left
    // from the failed load go.
    loaded.Serialize(empty);
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(FrameTimeQueue, PushesAndPopsInOrderAcrossTheWrapAndRefusesWhenFull)
{
    Queue queue(200, nullptr, "gpCore->m_qFrameTimes");
    ULONG nValue = 77;
    EXPECT_FALSE(queue.Pop(nValue));
    EXPECT_EQ(nValue, 77u);
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.GetHead(), 0);
    // Moves head and tail to 150, so that the 200 pushes below run over the end of the ring and
    // fill it completely.
    for (ULONG i = 0; i < 150; ++i)
        queue.Push(i);
    for (ULONG i = 0; i < 150; ++i)
        ASSERT_TRUE(queue.Pop(nValue) && nValue == i);
    for (ULONG i = 0; i < 200; ++i)
        ASSERT_TRUE(queue.Push(1000 + i));
    EXPECT_FALSE(queue.Push(5));
    for (ULONG i = 0; i < 200; ++i)
        ASSERT_TRUE(queue.Pop(nValue) && nValue == 1000 + i);
    EXPECT_FALSE(queue.Pop(nValue));
}

TEST_F(ChanneledQueueTest, FrameTimeQueueWritesItsLinesOnceGivenALogger)
{
    {
        Queue queue(2, nullptr, "gpCore->m_qFrameTimes");
        // The logger arrives after construction, so no start line is written. The stop line comes
        // when the block ends and the queue is destroyed.
        queue.SetLogger(&m_world.Logger());
        queue.Push(1);
        queue.Push(2);
        EXPECT_FALSE(queue.Push(3));
    }
    const std::string sLog = m_world.LogText();
    EXPECT_EQ(sLog.find("Elindult"), std::string::npos);
    EXPECT_NE(sLog.find("[Queue: gpCore->m_qFrameTimes] Statisztika: 50% (1 elem)"), std::string::npos);
    EXPECT_NE(sLog.find("[Queue: gpCore->m_qFrameTimes] Egy uj elem hozzaadasa a varakozasi sorhoz nem sikerult."),
              std::string::npos);
    EXPECT_NE(sLog.find("[Queue: gpCore->m_qFrameTimes] Leallt a szolgaltatas."), std::string::npos);
}
