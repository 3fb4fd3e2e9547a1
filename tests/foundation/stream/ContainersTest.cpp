/*
 * Checks AArray, AMap and CRing, both as plain containers and through their stream form. The
 * stream tests put into a storing CSLMemBuffer, hand it to Reopen for a loading buffer over the
 * same bytes, and compare what comes back. Of and Items turn lists into arrays and arrays into
 * vectors, so order and repeats are compared exactly. Two helper classes count their live objects
 * to show what an owning-pointer load leaves behind. The ring tests run seeded pseudo-random
 * steps, so a failing seed and step can be repeated.
 */
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/Ring.h"

#include <deque>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Fills by Add, so a list of two or more comes out flagged unsorted even when its values ascend; a
// list of one stays flagged sorted. The flag tests below count on both.
AArray<int> Of(std::initializer_list<int> values)
{
    AArray<int> a;
    for (int v : values)
        a.Add(v);
    return a;
}

// Copies in storage order, so a comparison also shows where each element stands.
std::vector<int> Items(const AArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// Gives a new loading buffer at the first bit on each call, so one stored stream can be read
// several times. The packing mode is taken from the writer, because the bytes do not say which
// mode made them.
std::unique_ptr<CSLMemBuffer> Reopen(CSLMemBuffer& out)
{
    // Bits of an unfinished byte are not in GetLength until the flush, so without it a packed
    // stream would lose its end.
    out.Flush();
    auto pIn = std::make_unique<CSLMemBuffer>(false, out.IsPacked());
    pIn->SetData(out.GetData(), out.GetLength());
    return pIn;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// AArray

TEST(AArray, SortedFlagFollowsAddInsertAndRemove)
{
    AArray<int> a;
    // With no element or one there is nothing out of order, so the flag is set.
    EXPECT_TRUE(a.IsSorted());
    EXPECT_EQ(a.Add(7), 0);
    EXPECT_TRUE(a.IsSorted());
    EXPECT_EQ(a.Add(9), 1);
    EXPECT_FALSE(a.IsSorted()); // cleared even though 7, 9 happens to be ascending
    // Leaves one element, 9, which sets the flag again without a Sort.
    a.RemoveAt(0);
    EXPECT_TRUE(a.IsSorted());
    // Gives 3, 9: ascending again, yet an insert by position clears the flag just as Add does.
    EXPECT_EQ(a.InsertAt(0, 3), 0);
    EXPECT_FALSE(a.IsSorted());
    a.Sort();
    EXPECT_TRUE(a.IsSorted());
    a.RemoveAll();
    EXPECT_TRUE(a.IsSorted());
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(AArray, AddUniqueAndRemove)
{
    AArray<int> a = Of({4, 5, 4});
    // A value already held gives -1 and adds nothing; a new one gives the index it was put at,
    // here 3.
    EXPECT_EQ(a.AddUnique(5), -1);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.AddUnique(6), 3);
    // Takes out the first match and leaves later ones: 4, 5, 4, 6 becomes 5, 4, 6.
    a.Remove(4);
    EXPECT_EQ(Items(a), (std::vector<int>{5, 4, 6}));
    // Removing a value that is not held changes nothing.
    a.Remove(42);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(AArray<int>().Find(1), -1);
    EXPECT_FALSE(AArray<int>().Contains(1));
}

TEST(AArray, AppendDropsRepeatsOnlyOnceNonEmpty)
{
    AArray<int> empty;
    // With false, repeats are to be dropped, but an empty target takes the source as it stands,
    // both 1s included.
    empty.Append(Of({1, 1, 2}), false);
    EXPECT_EQ(Items(empty), (std::vector<int>{1, 1, 2}));

    AArray<int> some = Of({1});
    // Each value is checked against what the array holds by then: 2 goes in, the second 2 and the
    // 1 are dropped, 3 goes in.
    some.Append(Of({2, 2, 1, 3}), false);
    EXPECT_EQ(Items(some), (std::vector<int>{1, 2, 3}));

    AArray<int> dups = Of({1});
    // With true, repeats are kept whatever the target holds.
    dups.Append(Of({1, 1}), true);
    EXPECT_EQ(Items(dups), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(dups.IsSorted());
}

TEST(AArray, CopyTakesTheSourceFlag)
{
    AArray<int> unsorted = Of({5, 6});
    // One element, so flagged sorted: the assignment has to overwrite the flag and not just the
    // elements.
    AArray<int> assigned = Of({1});
    assigned = unsorted;
    EXPECT_FALSE(assigned.IsSorted());
    EXPECT_TRUE(assigned == unsorted);
    EXPECT_FALSE(AArray<int>(unsorted).IsSorted());

    AArray<int> sorted = Of({6, 5});
    sorted.Sort();
    // Here the flag goes the other way: the copy may be searched by halving without a Sort of its
    // own.
    AArray<int> copy;
    copy = sorted;
    EXPECT_TRUE(copy.IsSorted());
    EXPECT_EQ(Items(copy), (std::vector<int>{5, 6}));
}

TEST(AArray, SwapExchangesElementsAndFlagsWithoutCopies)
{
    AArray<int> unsorted = Of({5, 4, 6});
    AArray<int> sorted = Of({1, 2});
    sorted.Sort();
    // Taken before the swap: finding this address in the other array afterwards shows that the
    // storage moved and no element was copied.
    const int* pUnsortedData = &unsorted[0];
    unsorted.Swap(sorted);
    EXPECT_EQ(Items(unsorted), (std::vector<int>{1, 2}));
    EXPECT_TRUE(unsorted.IsSorted());
    EXPECT_EQ(Items(sorted), (std::vector<int>{5, 4, 6}));
    EXPECT_FALSE(sorted.IsSorted());
    // The storage itself changed hands.
    EXPECT_EQ(&sorted[0], pUnsortedData);
    // Both keep working as arrays, and an empty one swaps like any other.
    sorted.Add(7);
    // The flag that came with the storage is clear here, so Find and Add work on the three
    // elements received plus the new 7.
    EXPECT_EQ(sorted.GetCount(), 4);
    EXPECT_EQ(sorted.Find(7), 3);
    AArray<int> empty;
    // The array left with nothing has to behave like a new one: count 0, nothing found, flagged
    // sorted.
    empty.Swap(unsorted);
    EXPECT_EQ(unsorted.GetCount(), 0);
    EXPECT_EQ(unsorted.Find(1), -1);
    EXPECT_TRUE(unsorted.IsSorted());
    EXPECT_EQ(Items(empty), (std::vector<int>{1, 2}));
}

TEST(AArray, RemoveRangeTakesEitherOrder)
{
    AArray<int> a = Of({0, 1, 2, 3, 4, 5});
    // The lower bound is included and the upper is not: 4, 1 means indices 1 to 3, which leaves 0,
    // 4, 5.
    a.RemoveRange(4, 1);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 4, 5}));
    // Equal bounds make an empty range, so nothing goes.
    a.RemoveRange(2, 2);
    EXPECT_EQ(a.GetCount(), 3);
}

TEST(AArray, FindSortedNeverSortsAndFallsBackToLinear)
{
    AArray<int> a = Of({5, 1, 3});
    // The flag is clear, so halving could miss the value; the linear search finds 3 at index 2 and
    // leaves the order alone.
    EXPECT_EQ(a.FindSorted(3), 2);
    EXPECT_EQ(Items(a), (std::vector<int>{5, 1, 3}));
    a.Sort();
    // Sorted to 1, 3, 5, so the same value now stands at index 1.
    EXPECT_EQ(a.FindSorted(3), 1);
    // The misses cover a gap between elements, a value below the first and one above the last,
    // where a halving search has its edge cases.
    EXPECT_EQ(a.FindSorted(4), -1);
    EXPECT_EQ(a.FindSorted(0), -1);
    EXPECT_EQ(a.FindSorted(9), -1);
    EXPECT_EQ(AArray<int>().FindSorted(1), -1);
}

TEST(AArray, FindInsertPosAndInsertSorted)
{
    AArray<int> a = Of({10, 20, 30, 40});
    // The values ascend already, but Of left the flag clear; the Sort sets it.
    a.Sort();
    // An element equal to some goes after them.
    const std::pair<int, int> aCases[] = {{5, 0}, {10, 1}, {15, 1}, {20, 2}, {25, 2}, {35, 3}, {40, 4}, {99, 4}};
    // 20 gives 2, just after the equal element at index 1, and 99 gives 4, the count, which means
    // the end.
    for (const auto& [nValue, nPos] : aCases)
        EXPECT_EQ(a.FindInsertPos(nValue), nPos) << nValue;

    AArray<int> b = Of({3, 1, 2});
    // The array goes from 3, 1, 2 to 1, 2, 3 before the place of 0 is looked for.
    EXPECT_EQ(b.InsertSorted(0), 0); // sorts first
    EXPECT_EQ(Items(b), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(b.IsSorted());
    // Returns -1 and inserts nothing when the value is held; otherwise returns the index used, as
    // 4 for the 5 that goes last.
    EXPECT_EQ(b.InsertSortedUnique(2), -1);
    EXPECT_EQ(b.InsertSortedUnique(5), 4);
    EXPECT_EQ(Items(b), (std::vector<int>{0, 1, 2, 3, 5}));
}

// Ordered by one field, equal by another: the searches must still behave as written.
struct SNode
{
    // The order looks at this field alone, so different nodes may tie.
    int nCost;
    // Equality looks at this field alone, so two nodes may be equal and yet order differently.
    int nId;
    bool operator<(const SNode& o) const { return nCost < o.nCost; }
    bool operator==(const SNode& o) const { return nId == o.nId; }
};

TEST(AArray, SearchesUseTheElementsOwnEqualityAndOrder)
{
    AArray<SNode> open;
    // Inserted by cost, the nodes stand as cost 3 with id 2, cost 5 with id 1, cost 8 with id 3.
    open.InsertSorted({5, 1});
    open.InsertSorted({3, 2});
    open.InsertSorted({8, 3});
    EXPECT_EQ(open.GetAt(0).nId, 2);
    EXPECT_EQ(open.GetAt(2).nId, 3);
    // A node of another cost with id 1 is found by halving where the costs lead.
    EXPECT_EQ(open.FindSorted({5, 1}), 1);
    // Find goes by equality only, so cost 0 does not matter and id 3 is found at index 2.
    EXPECT_EQ(open.Find({0, 3}), 2);
    // Of the nodes of one cost, the one with the id is found wherever it stands among them,
    // and a new one goes after them.
    EXPECT_EQ(open.InsertSorted({5, 4}), 2);
    // The ids now run 2, 1, 4, 5, 3 with costs 3, 5, 5, 5, 8, so the search has to look through
    // all three nodes of cost 5.
    EXPECT_EQ(open.InsertSorted({5, 5}), 3);
    EXPECT_EQ(open.FindSorted({5, 5}), 3);
    EXPECT_EQ(open.FindSorted({5, 1}), 1);
    // Id 3 is in the array, but under cost 8; a search among the nodes of cost 5 must not find it.
    EXPECT_EQ(open.FindSorted({5, 3}), -1);
}

TEST(AArray, SortUniqueKeepsTheFirstOfEachGroup)
{
    AArray<int> a = Of({3, 1, 3, 2, 1, 3});
    // The repeats need not be neighbours beforehand: sorting gives 1, 1, 2, 3, 3, 3 and then one
    // of each group stays.
    a.SortUnique();
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(a.IsSorted());
}

TEST(AArray, EqualityAndSameElements)
{
    EXPECT_TRUE(Of({1, 2}) == Of({1, 2}));
    // Equality compares position by position, while HasSameElements below ignores the order but
    // not a differing count.
    EXPECT_FALSE(Of({1, 2}) == Of({2, 1}));
    EXPECT_TRUE(Of({1, 2}).HasSameElements(Of({2, 1})));
    EXPECT_FALSE(Of({1, 2}).HasSameElements(Of({1, 2, 3})));
}

TEST(AArray, PointerArraysGiveNullOutsideTheRange)
{
    int n = 0;
    AArray<int*> a;
    a.Add(&n);
    EXPECT_EQ(a.GetAtOrNull(0), &n);
    // One below the first index and one past the last, the two nearest places outside the range.
    EXPECT_EQ(a.GetAtOrNull(-1), nullptr);
    EXPECT_EQ(a.GetAtOrNull(1), nullptr);
}

TEST(AArraySerialize, PlainValuesAreCountAndBlocks)
{
    CSLMemBuffer out(true, false);
    Of({7, 8, 9}).Serialize(out);
    out.Flush();
    // count 3, then three blocks each of a 4-byte count and 4 bytes
    ASSERT_EQ(out.GetLength(), 4u + 3 * 8u);
    const BYTE* p = out.GetData();
    // Integers are stored lowest byte first: byte 0 is the count 3, byte 4 the size of the first
    // block, byte 8 the first value, 7.
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[4], 4);
    EXPECT_EQ(p[8], 7);

    // Starts longer than the stored array, so leftovers would show if the load added to the old
    // elements or overwrote just some.
    AArray<int> loaded = Of({1, 1, 1, 1, 1});
    loaded.Serialize(*Reopen(out));
    EXPECT_EQ(Items(loaded), (std::vector<int>{7, 8, 9}));
}

TEST(AArraySerialize, RecordsStoreThemselves)
{
    AArray<SUnitFormPlayerIndex> a;
    a.Add(SUnitFormPlayerIndex(1, 2, 3));
    // The default record holds -1 in its fields, so negative values go through both modes too.
    a.Add(SUnitFormPlayerIndex());
    for (bool bPacked : {false, true})
    {
        CSLMemBuffer out(true, bPacked);
        a.Serialize(out);
        AArray<SUnitFormPlayerIndex> b;
        b.Serialize(*Reopen(out));
        EXPECT_TRUE(a == b);
    }
}

namespace
{
// A persistent class with a marker before its value, so that a load from wrong bytes throws. The
// constructor and destructor keep a count of live objects.
struct CPersistent : ISerializable
{
    // Back to 0 once the objects made by a test and by its loads are deleted.
    static int s_nLive;
    int m_nValue = 0;
    CPersistent() { ++s_nLive; }
    ~CPersistent() override { --s_nLive; }
    void Serialize(CSLBuffer& buffer) override
    {
        // Turns what the body throws into a CString, the type the broken-element test expects.
        GuardSerialize(__FILE__, "CPersistent::Serialize", [&] {
            if (buffer.IsStoring())
            {
                // The marker goes first because the load checks it before reading the value.
                WriteSerializeMarker(buffer);
                buffer.PutInt(m_nValue);
                return;
            }
            CHECK_SERIALIZE_MARKER(buffer);
            buffer.GetInt(m_nValue);
        });
    }
};
int CPersistent::s_nLive = 0;

// Deletes the objects and then empties the array, so no pointer to a deleted object stays in it.
// The tests call this for arrays they filled and for arrays a load filled.
void DeleteAll(AArray<CPersistent*>& a)
{
    for (CPersistent* p : a)
        delete p;
    a.RemoveAll();
}
} // namespace

TEST(AArraySerialize, OwningPointersAreCreatedAndLoaded)
{
    AArray<CPersistent*> a;
    for (int i = 0; i < 3; ++i)
    {
        a.Add(new CPersistent);
        a.GetAt(i)->m_nValue = 10 * i;
    }
    CSLMemBuffer out(true, true);
    a.Serialize(out);
    AArray<CPersistent*> b;
    // The array starts empty, so the load has to make the three objects itself before it can load
    // them.
    b.Serialize(*Reopen(out));
    ASSERT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b.GetAt(2)->m_nValue, 20);
    DeleteAll(a);
    DeleteAll(b);
    // Three stored and three loaded objects have been deleted; anything else made during the load
    // would still be counted.
    EXPECT_EQ(CPersistent::s_nLive, 0);
}

TEST(AArraySerialize, HostileCountsStopAtTheEndOfTheStream)
{
    // A count of 2^31 - 1 with nothing after it: the loads stop instead of spinning or
    // reserving gigabytes.
    CSLMemBuffer out(true, false);
    out.PutUInt(0x7FFFFFFF);
    const auto pIn = Reopen(out);
    AArray<int> plain;
    plain.Serialize(*pIn);
    EXPECT_EQ(plain.GetCount(), 0);

    // A new reader is needed, as the first load has used up the count.
    const auto pIn2 = Reopen(out);
    AArray<SFormPlayerIndex> records;
    records.Serialize(*pIn2);
    EXPECT_EQ(records.GetCount(), 0);

    // A count past the end with a few bits left, fewer than one element needs: the load stops.
    CSLMemBuffer few(true, false);
    few.PutUInt(0x7FFFFFFF);
    // Eight bits remain after the count, while the 4-byte size before a plain value needs 32 in
    // this mode.
    few.PutByte(1);
    const auto pIn4 = Reopen(few);
    AArray<int> plainFew;
    plainFew.Serialize(*pIn4);
    EXPECT_EQ(plainFew.GetCount(), 0);
    const auto pIn5 = Reopen(few);
    AArray<SFormPlayerIndex> recordsFew;
    recordsFew.Serialize(*pIn5);
    EXPECT_EQ(recordsFew.GetCount(), 0);
    const auto pIn6 = Reopen(few);
    AMap<int, int, int> mapFew;
    mapFew.Serialize(*pIn6);
    EXPECT_EQ(mapFew.GetCount(), 0);

    // An owning-pointer load that meets a broken element throws its failure text; what was
    // made so far is in the array for its owner to delete.
    CSLMemBuffer bad(true, false);
    bad.PutUInt(5);
    // Stands where the first element's marker should be, so the check throws at once.
    bad.PutInt(1);
    const auto pIn3 = Reopen(bad);
    AArray<CPersistent*> owned;
    EXPECT_THROW(owned.Serialize(*pIn3), CString);
    // The object is in the array although its own load threw; otherwise nobody could reach it to
    // delete it.
    EXPECT_EQ(owned.GetCount(), 1);
    DeleteAll(owned);
}

namespace
{
// A persistent class whose load may read nothing at all, as a lenient Serialize can.
struct CLenient : ISerializable
{
    static int s_nLive;
    CLenient() { ++s_nLive; }
    ~CLenient() override { --s_nLive; }
    // Writes no marker and ignores whether GetInt succeeded, so a load that runs out of bits
    // returns as if all were well. The array has to notice by itself that no bits were used.
    void Serialize(CSLBuffer& buffer) override
    {
        int nValue = 0;
        if (buffer.IsStoring())
            buffer.PutInt(nValue);
        else
            buffer.GetInt(nValue);
    }
};
int CLenient::s_nLive = 0;

// A record that likewise reads nothing when its field does not fit.
struct SLenient
{
    int m_nValue = 0;
    void Serialize(CSLBuffer& buffer)
    {
        if (buffer.IsStoring())
            buffer.PutInt(m_nValue);
        else
            buffer.GetInt(m_nValue);
    }
    bool operator==(const SLenient&) const = default;
};
} // namespace

TEST(AArraySerialize, AnElementThatConsumesNothingEndsTheLoad)
{
    // A huge count, then three bits: too few for an int, so every element would read nothing.
    CSLMemBuffer out(true, true);
    // The count takes 36 bits packed and the booleans three more; the flush pads these 39 to 40.
    out.PutUInt(0x7FFFFFFF);
    out.PutBool(true);
    out.PutBool(true);
    out.PutBool(true);
    const auto pIn = Reopen(out);
    AArray<CLenient*> owned;
    EXPECT_FALSE(owned.Load(*pIn));
    EXPECT_EQ(owned.GetCount(), 0);
    // An object made for an element that read nothing must not outlive the load.
    EXPECT_EQ(CLenient::s_nLive, 0);

    const auto pIn2 = Reopen(out);
    AArray<SLenient> records;
    EXPECT_FALSE(records.Load(*pIn2));
    EXPECT_EQ(records.GetCount(), 0);
}

TEST(AArraySerialize, LoadSaysWhetherTheWholeCountCame)
{
    AArray<int> a = Of({4, 5, 6});
    CSLMemBuffer out(true, false);
    a.Serialize(out);
    out.Flush();
    // 28 bytes: the count and three blocks of 8. The loop loads all of them, then 27, which cuts
    // the last value, then 4, which leaves the count alone.
    const std::vector<BYTE> whole(out.GetData(), out.GetData() + out.GetLength());
    for (size_t nLength : {whole.size(), whole.size() - 1, size_t{4}})
    {
        CSLMemBuffer in(false, false);
        in.SetData(whole.data(), static_cast<ULONG>(nLength));
        AArray<int> b;
        // Load returns true only for the uncut stream, so a caller can tell a short array from a
        // whole one.
        EXPECT_EQ(b.Load(in), nLength == whole.size()) << nLength;
    }
}

// ---------------------------------------------------------------------------------------------
// AMap

TEST(AMap, SubscriptInsertsAndGetAtWalksInKeyOrder)
{
    AMap<int, int, int> m;
    // Reading an absent key by subscript inserts it with a zero value, which is why the count is 1
    // afterwards.
    EXPECT_EQ(m[4], 0);
    EXPECT_EQ(m.GetCount(), 1);
    m[2] = 20;
    m[9] = 90;
    int nKey = 0, nValue = 0;
    // Takes a position and not a key: the keys run 2, 4, 9, so position 0 is key 2 and position 2
    // is key 9.
    m.GetAt(0, nKey, nValue);
    EXPECT_EQ(nKey, 2);
    EXPECT_EQ(nValue, 20);
    m.GetAt(2, nKey, nValue);
    EXPECT_EQ(nKey, 9);
    EXPECT_TRUE(m.FindKeyByValue(90, nKey));
    EXPECT_EQ(nKey, 9);
    EXPECT_FALSE(m.FindKeyByValue(5, nKey));
    // Unlike the subscript, Find does not insert the key it misses.
    EXPECT_EQ(m.Find(3), m.end());
}

TEST(AMap, GetAtOnAnEmptyMapThrows)
{
    AMap<int, int, int> m;
    int nKey = 0, nValue = 0;
    try
    {
        // This failure is thrown as a plain C string, not as the CString that failed loads throw,
        // so it needs a handler of its own.
        m.GetAt(0, nKey, nValue);
        FAIL() << "no throw";
    }
    catch (const char* pszText)
    {
        EXPECT_STREQ(pszText, "AMap doesn't contain key");
    }
}

TEST(AMap, CopiesAndStoresInKeyOrder)
{
    AMap<int, int, int> m;
    m[3] = -3;
    m[1] = -1;
    AMap<int, int, int> copy(m);
    EXPECT_EQ(copy[1], -1);

    CSLMemBuffer out(true, true);
    m.Serialize(out);
    AMap<int, int, int> loaded;
    // Must be gone after the load, which replaces the content and does not merge into it.
    loaded[100] = 1;
    loaded.Serialize(*Reopen(out));
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded[3], -3);
    EXPECT_EQ(loaded.Find(100), loaded.end());
}

TEST(AMap, TextKeysAndRecordKeysOrderAsTheirTypes)
{
    AMap<CString, CString, CString> texts;
    texts["b"] = "2";
    texts["a"] = "1";
    CString sKey, sValue;
    texts.GetAt(0, sKey, sValue);
    EXPECT_EQ(sKey, "a");

    AMap<SFormPlayerIndex, float, float> distances;
    distances[SFormPlayerIndex(5, 1)] = 1.0f;
    // The higher form index still comes first, because the record order compares the player before
    // the form.
    distances[SFormPlayerIndex(9, 0)] = 2.0f;
    SFormPlayerIndex first;
    float fValue = 0;
    distances.GetAt(0, first, fValue);
    EXPECT_EQ(first, SFormPlayerIndex(9, 0));
}

// ---------------------------------------------------------------------------------------------
// CRing

TEST(CRing, KeepsTheLastTenNewestFirst)
{
    CRing<int, 10> ring;
    EXPECT_EQ(ring.GetCount(), 0);
    ring.Push(1);
    EXPECT_EQ(ring.GetAt(0), 1);
    // Twelve values pushed in all, so 1 and 2 have been overwritten and 12 down to 3 remain.
    for (int i = 2; i <= 12; ++i)
        ring.Push(i);
    EXPECT_EQ(ring.GetCount(), 10);
    EXPECT_EQ(ring.GetAt(0), 12);
    EXPECT_EQ(ring.GetAt(9), 3);
    // A position outside the held values gives a default value, here 0, on either side.
    EXPECT_EQ(ring.GetAt(10), 0);
    EXPECT_EQ(ring.GetAt(-1), 0);
}

// The visit newest first hands every value GetAt gives, in its order, whatever the head's
// place: before the ring fills, as it wraps, after emptying, and for rings of one and of a few.
template <int N> void ExpectVisitLikeGetAt(unsigned int nSeed)
{
    CRing<int, N> ring;
    unsigned int nState = nSeed;
    const auto next = [&nState] {
        // A linear congruential step: unsigned arithmetic wraps by definition, so the sequence is
        // the same on each run. The shift drops the low bits, which vary least, and leaves 24
        // bits, so the int is not negative and the remainders below are not either.
        nState = nState * 1664525u + 1013904223u;
        return static_cast<int>(nState >> 8);
    };
    for (int nStep = 0; nStep < 400; ++nStep)
    {
        // Empties the ring about once in 37 steps, often enough to restart it at various fill
        // levels and seldom enough for a ring of ten to fill and wrap.
        if (next() % 37 == 0)
            ring.RemoveAll();
        else
            ring.Push(next() % 1000);
        std::vector<int> expected;
        for (int i = 0; i < ring.GetCount(); ++i)
            expected.push_back(ring.GetAt(i));
        std::vector<int> visited;
        ring.VisitNewestFirst([&visited](int nValue) { visited.push_back(nValue); });
        ASSERT_EQ(visited, expected) << "ring of " << N << ", step " << nStep;
    }
}

TEST(CRing, VisitsNewestFirstAsGetAt)
{
    for (unsigned int nSeed = 1; nSeed <= 5; ++nSeed)
    {
        // A ring of one overwrites its single slot on each push, a ring of three wraps after a
        // few, and a ring of ten has long stretches partly filled.
        ExpectVisitLikeGetAt<1>(nSeed);
        ExpectVisitLikeGetAt<3>(nSeed);
        ExpectVisitLikeGetAt<10>(nSeed);
    }
}

// The ring against a plain list of what was pushed, newest first and cut to the capacity:
// every value GetAt and the visit give, for values of one word and of several, small rings and
// full ones, after emptying and refilling part way.
struct SRingTriple
{
    int a, b, c;
    // Compares all three fields, so a value copied in part is noticed.
    bool operator==(const SRingTriple&) const = default;
};

// The deque is the model: its front is the newest value. The make function turns a number from 0
// to 999 into the element type, so one walk serves floats and records alike.
template <typename TYPE, int N, typename MAKE> void ExpectRingLikeAList(unsigned int nSeed, MAKE make)
{
    CRing<TYPE, N> ring;
    std::deque<TYPE> list;
    unsigned int nState = nSeed;
    const auto next = [&nState] {
        nState = nState * 1664525u + 1013904223u;
        return static_cast<int>(nState >> 8);
    };
    for (int nStep = 0; nStep < 400; ++nStep)
    {
        if (next() % 29 == 0)
        {
            // Both sides are emptied in the same step; from here on they must agree again from
            // nothing.
            ring.RemoveAll();
            list.clear();
        }
        else
        {
            const TYPE value = make(next() % 1000);
            ring.Push(value);
            // Pushing in front and cutting the back at N gives the order and the loss of the
            // oldest that the ring has to show.
            list.push_front(value);
            if (static_cast<int>(list.size()) > N)
                list.pop_back();
        }
        // Compared first, since the loop below runs to the ring's own count and indexes the list
        // with it.
        ASSERT_EQ(ring.GetCount(), static_cast<int>(list.size())) << "ring of " << N << ", step " << nStep;
        for (int i = 0; i < ring.GetCount(); ++i)
            ASSERT_EQ(ring.GetAt(i), list[i]) << "ring of " << N << ", step " << nStep << ", value " << i;
        std::vector<TYPE> visited;
        ring.VisitNewestFirst([&visited](const TYPE& value) { visited.push_back(value); });
        ASSERT_EQ(visited, std::vector<TYPE>(list.begin(), list.end())) << "ring of " << N << ", step " << nStep;
    }
}

TEST(CRing, HoldsWhatWasPushedNewestFirst)
{
    // Quarters of small whole numbers are exact in a float, so plain equality is a fair
    // comparison.
    const auto asFloat = [](int n) { return static_cast<float>(n) * 0.25f; };
    // The fields differ for any n but 0, as 2 gives 2, -2, 14, so words that are swapped or left
    // stale show up.
    const auto asTriple = [](int n) { return SRingTriple{n, -n, n * 7}; };
    for (unsigned int nSeed = 1; nSeed <= 5; ++nSeed)
    {
        ExpectRingLikeAList<float, 1>(nSeed, asFloat);
        ExpectRingLikeAList<float, 2>(nSeed, asFloat);
        ExpectRingLikeAList<float, 10>(nSeed, asFloat);
        ExpectRingLikeAList<SRingTriple, 3>(nSeed, asTriple);
        ExpectRingLikeAList<SRingTriple, 10>(nSeed, asTriple);
    }
}
