/*
 * Checks the text hash and the shared object store, which owns its entries and finds them by a
 * pair of numbers. The fixture takes the single store before each test and releases it afterwards,
 * while logging items write their ids into a list as they are destroyed, so ownership and order
 * can be read from that list. The tests follow an entry from adding through counted lookups to
 * replacement, removal or clearing. They also cover adding from two threads, destructors that call
 * back into the store, COM references and the library's unload.
 */
#include "engine/scene/CommonObjStore.h"
#include "engine/scene/HeadlessPresentation.h"
#include "system/core/GamePresentation.h"
#include "system/core/LibraryEntry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Records its destruction in a shared log, so that tests see what was destroyed and when.
class CLoggedItem : public CCommonObjStoreItem
{
public:
    // The item keeps a reference to the log, so the log must outlive every item that writes to it.
    CLoggedItem(std::vector<int>& aLog, int nId) : m_aLog(aLog), m_nId(nId) {}
    ~CLoggedItem() override { m_aLog.push_back(m_nId); }

private:
    std::vector<int>& m_aLog;
    int m_nId;
};

// Looks up and removes store entries from its destructor, as a scene object that owns another.
class CReentrantItem : public CCommonObjStoreItem
{
public:
    explicit CReentrantItem(bool& bRan) : m_bRan(bRan) {}
    ~CReentrantItem() override
    {
        CCommonObjStore* pStore = CCommonObjStore::GetInstance();
        pStore->Find(9, 9, false);
        pStore->Remove(9, 9);
        // Set last, so it also tells that both calls into the store returned while the store was
        // still destroying this item.
        m_bRan = true;
    }

private:
    bool& m_bRan;
};

class CommonObjStoreTest : public testing::Test
{
protected:
    void SetUp() override { m_pStore = CCommonObjStore::GetInstance(); }
    // Runs before the fixture's members are destroyed, so items left in the store can still write
    // to m_aDestroyed.
    void TearDown() override { CCommonObjStore::ReleaseInstance(); }

    CCommonObjStore* m_pStore = nullptr;
    std::vector<int> m_aDestroyed;
};
} // namespace

TEST(HashStringTest, KnownTexts)
{
    EXPECT_EQ(HashString(""), 0);
    EXPECT_EQ(HashString("abc"), 807794786);
    // The result is a signed number and can be negative.
    EXPECT_EQ(HashString("Terrain Plane"), -1490439567);
    // Bytes above 127 count as unsigned.
    EXPECT_EQ(HashString("\xff"), 255);
}

TEST_F(CommonObjStoreTest, SingletonIsMadeOnceAndReleasedToNull)
{
    ASSERT_NE(m_pStore, nullptr);
    EXPECT_EQ(CCommonObjStore::GetInstance(), m_pStore);
    EXPECT_EQ(g_pCommonObjStore, m_pStore);
    CCommonObjStore::ReleaseInstance();
    EXPECT_EQ(g_pCommonObjStore, nullptr);
    // Releasing when there is no store is allowed and does nothing.
    CCommonObjStore::ReleaseInstance();
    // The old pointer is dead after the release, so the store is fetched again before it is used.
    m_pStore = CCommonObjStore::GetInstance();
    EXPECT_EQ(m_pStore->GetCount(), 0);
}

TEST_F(CommonObjStoreTest, UseCountsAcrossAddAndFind)
{
    struct SCase
    {
        const char* pszName;
        int nFindsWithUse;
        int nFindsWithoutUse;
        bool bReplace;
        bool bResetUses;
        int nExpectedUses;
    };
    // Adding counts as one use and each Find with true adds one. Replacing adds one more to the
    // old count, 1 + 2 + 1 = 4, unless the reset flag starts it again at 1.
    const SCase aCases[] = {
        {"fresh entry", 0, 0, false, false, 1},
        {"find without use", 0, 3, false, false, 1},
        {"find with use, once per call", 2, 1, false, false, 3},
        {"replace continues the count", 2, 0, true, false, 4},
        {"replace with reset starts at one", 2, 0, true, true, 1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The Clear at the end of the previous row logged its objects too, so the log starts empty
        // for each row.
        m_aDestroyed.clear();
        auto* pFirst = new CLoggedItem(m_aDestroyed, 1);
        m_pStore->Add(0, 0, 0, pFirst, false);
        for (int i = 0; i < c.nFindsWithUse; ++i)
            EXPECT_EQ(m_pStore->Find(0, 0, true), pFirst);
        for (int i = 0; i < c.nFindsWithoutUse; ++i)
            EXPECT_EQ(m_pStore->Find(0, 0, false), pFirst);
        if (c.bReplace)
        {
            auto* pSecond = new CLoggedItem(m_aDestroyed, 2);
            // The middle number differs from the first Add, yet the entry is replaced: the first
            // and third numbers alone form the key. The old object is destroyed within this call.
            m_pStore->Add(0, 2, 0, pSecond, c.bResetUses);
            EXPECT_EQ(m_aDestroyed, std::vector<int>{1});
            EXPECT_EQ(m_pStore->Find(0, 0, false), pSecond);
            EXPECT_EQ(m_pStore->GetCount(), 1);
        }
        EXPECT_EQ(m_pStore->GetUseCount(0, 0), c.nExpectedUses);
        m_pStore->Clear();
    }
}

TEST_F(CommonObjStoreTest, LookupsOfAbsentPairsAreNeutral)
{
    // Stored under the pair (0, 6). The order matters: (6, 0) is a different pair and is not
    // found.
    m_pStore->Add(0, 0, 6, new CLoggedItem(m_aDestroyed, 1), false);
    EXPECT_EQ(m_pStore->Find(0, 7, true), nullptr);
    EXPECT_EQ(m_pStore->Find(6, 0, true), nullptr);
    EXPECT_FALSE(m_pStore->Contains(6, 0));
    EXPECT_TRUE(m_pStore->Contains(0, 6));
    // An absent pair gives -1, which cannot be mistaken for the count of a present entry, as that
    // starts at 1.
    EXPECT_EQ(m_pStore->GetUseCount(6, 0), -1);
    m_pStore->Remove(6, 0);
    EXPECT_EQ(m_pStore->GetCount(), 1);
    EXPECT_TRUE(m_aDestroyed.empty());
}

// The use count does not protect an entry: one Remove destroys it at a count of 3, and pointers
// obtained earlier from Find are dead from then on.
TEST_F(CommonObjStoreTest, RemoveDestroysWhateverTheUseCount)
{
    m_pStore->Add(2, 0, 2, new CLoggedItem(m_aDestroyed, 7), false);
    m_pStore->Find(2, 2, true);
    m_pStore->Find(2, 2, true);
    ASSERT_EQ(m_pStore->GetUseCount(2, 2), 3);
    m_pStore->Remove(2, 2);
    EXPECT_EQ(m_aDestroyed, std::vector<int>{7});
    EXPECT_FALSE(m_pStore->Contains(2, 2));
}

TEST_F(CommonObjStoreTest, ClearDestroysNewestFirstAndReleasingClears)
{
    for (int i = 1; i <= 4; ++i)
        m_pStore->Add(i, 0, 0, new CLoggedItem(m_aDestroyed, i), false);
    // A removal moves the later entries up; the order of the rest is kept.
    m_pStore->Remove(2, 0);
    m_pStore->Clear();
    // Removing 2 leaves 1, 3, 4 in the order they were added, and Clear then goes from the back:
    // 4, 3, 1.
    EXPECT_EQ(m_aDestroyed, (std::vector<int>{2, 4, 3, 1}));
    EXPECT_EQ(m_pStore->GetCount(), 0);

    m_aDestroyed.clear();
    m_pStore->Add(5, 0, 0, new CLoggedItem(m_aDestroyed, 5), false);
    m_pStore->Add(6, 0, 0, new CLoggedItem(m_aDestroyed, 6), false);
    CCommonObjStore::ReleaseInstance();
    EXPECT_EQ(m_aDestroyed, (std::vector<int>{6, 5}));
}

TEST_F(CommonObjStoreTest, AddIfAbsentLeavesThePresentEntryAndTheOfferToTheCaller)
{
    auto* pFirst = new CLoggedItem(m_aDestroyed, 1);
    // Lives on the stack, so the store must neither keep nor delete it when it refuses the offer.
    CLoggedItem second(m_aDestroyed, 2);
    EXPECT_TRUE(m_pStore->AddIfAbsent(0, 0, 0, pFirst));
    m_pStore->Find(0, 0, true);
    EXPECT_FALSE(m_pStore->AddIfAbsent(0, 2, 0, &second));
    EXPECT_EQ(m_pStore->Find(0, 0, false), pFirst);
    // One use from adding and one from Find; the refused offer adds none.
    EXPECT_EQ(m_pStore->GetUseCount(0, 0), 2);
    EXPECT_EQ(m_pStore->GetCount(), 1);
    EXPECT_TRUE(m_aDestroyed.empty());
    // Only the stored object goes with the store; the refused one stays the caller's.
    m_pStore->Clear();
    EXPECT_EQ(m_aDestroyed, std::vector<int>{1});
}

TEST_F(CommonObjStoreTest, AddIfAbsentFromTwoThreadsAddsExactlyOnce)
{
    for (int nRound = 0; nRound < 50; ++nRound)
    {
        std::atomic<int> nAdded{0};
        // Holds both threads back until both have been created, so that their calls are more
        // likely to meet.
        std::atomic<bool> bGo{false};
        std::vector<CLoggedItem*> apOffers = {new CLoggedItem(m_aDestroyed, 1), new CLoggedItem(m_aDestroyed, 2)};
        // One plain bool each: a vector<bool> packs both threads' answers into one word, and
        // two threads writing it at once could lose one and delete the object the store kept.
        bool abAdded[2] = {false, false};
        std::vector<std::thread> aThreads;
        for (int t = 0; t < 2; ++t)
            aThreads.emplace_back([&, t] {
                while (!bGo)
                    std::this_thread::yield();
                // The round number is part of the key, so the pair is absent at the start of each
                // round and the entries add up to 50.
                abAdded[t] = m_pStore->AddIfAbsent(7, 0, nRound, apOffers[t]);
                nAdded += abAdded[t] ? 1 : 0;
            });
        bGo = true;
        for (std::thread& thread : aThreads)
            thread.join();
        ASSERT_EQ(nAdded, 1);
        // The refused offer still belongs to the test. It is deleted after the join, on this
        // thread, because its destructor writes to a log that has no lock.
        for (int t = 0; t < 2; ++t)
            if (!abAdded[t])
                delete apOffers[t];
    }
    EXPECT_EQ(m_pStore->GetCount(), 50);
}

TEST_F(CommonObjStoreTest, DestructorMayCallTheStore)
{
    bool bRan = false;
    // This is the entry that the other item's destructor looks up and removes, so the 9 in the log
    // proves that the nested Remove took effect.
    m_pStore->Add(9, 0, 9, new CLoggedItem(m_aDestroyed, 9), false);
    m_pStore->Add(1, 0, 1, new CReentrantItem(bRan), false);
    m_pStore->Remove(1, 1);
    EXPECT_TRUE(bRan);
    EXPECT_EQ(m_aDestroyed, std::vector<int>{9});
    bRan = false;
    // This time the pair (9, 9) is already gone, so the destructor's calls meet an absent entry in
    // the middle of Clear.
    m_pStore->Add(1, 0, 1, new CReentrantItem(bRan), false);
    m_pStore->Clear();
    EXPECT_TRUE(bRan);
}

TEST_F(CommonObjStoreTest, ComObjectsAreReleased)
{
    IDirect3DDevice9 device;
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    ASSERT_EQ(device.CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &pBuffer, nullptr), S_OK);
    // The buffer now has two references. The store takes over one and gives it up in Remove; the
    // refused second offer changes nothing, so the test's own Release brings the count to 0.
    pBuffer->AddRef();
    EXPECT_TRUE(m_pStore->AddComObjectIfAbsent(5, 0, 4, pBuffer));
    EXPECT_FALSE(m_pStore->AddComObjectIfAbsent(5, 0, 4, pBuffer));
    EXPECT_EQ(m_pStore->Find(5, 4, false), pBuffer);
    m_pStore->Remove(5, 4);
    // Our own reference is the last one left.
    EXPECT_EQ(pBuffer->Release(), 0u);
}

// The library's unload empties the store the game's presentation holds; after the game's own
// release it makes an empty one for that.
TEST_F(CommonObjStoreTest, TheLibrarysUnloadEmptiesTheStoreAndMakesOneWhenReleased)
{
    IGamePresentation* pBefore = gpGamePresentation;
    gpGamePresentation = &HeadlessPresentation();
    m_pStore->Add(1, 0, 0, new CLoggedItem(m_aDestroyed, 1), false);
    m_pStore->Add(2, 0, 0, new CLoggedItem(m_aDestroyed, 2), false);
    LibraryProcessDetach();
    EXPECT_EQ(m_aDestroyed, (std::vector<int>{2, 1}));
    // The unload empties the store but keeps the instance, so the pointer stays valid.
    EXPECT_EQ(g_pCommonObjStore, m_pStore);
    EXPECT_EQ(m_pStore->GetCount(), 0);

    CCommonObjStore::ReleaseInstance();
    LibraryProcessDetach();
    // m_pStore is dead after the release, so the new store is reached through the global; TearDown
    // releases it.
    ASSERT_NE(g_pCommonObjStore, nullptr);
    EXPECT_EQ(g_pCommonObjStore->GetCount(), 0);
    // The presentation is a global shared with other tests, so the former one is put back.
    gpGamePresentation = pBefore;
}
