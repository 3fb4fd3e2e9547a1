/*
 * Checks a store of two price factors per unit type: its defaults, its stream form and its
 * handling of damaged saves. A fresh store holds the keys 0 to 120, but a load replaces them with
 * just the entries of the stream, so a loaded store may hold fewer. Reset brings back the full set
 * with factors of 1.0.
 */
#include "system/gamedata/UnitDataStore.h"
#include "tests/gamedata/RecordStreamSupport.h"

#include <gtest/gtest.h>

namespace
{
// A store's stream form with one entry per given key, each with the factors 2 and 3.
std::vector<BYTE> StoreWithKeys(std::initializer_list<int> keys)
{
    // These bytes are raw, so they must be loaded with the packed flag off.
    CSLMemBuffer out(true, false);
    out.PutUInt(static_cast<UINT>(keys.size()));
    for (int nKey : keys)
    {
        // The key goes out as a block, which puts its length in front of it; a plain integer would
        // lack those four bytes and shift everything after it.
        out.PutBlock(&nKey, sizeof(nKey));
        out.PutFloat(2.0f);
        out.PutFloat(3.0f);
    }
    return StreamBytes(out);
}
} // namespace

TEST(UnitDataStore, AFreshStoreHoldsEveryTypeWithDefaultFactors)
{
    CUnitDataStore store;
    EXPECT_EQ(store.GetCount(), 121);
    for (int t = 0; t <= 120; ++t)
    {
        const CUnitData* pData = store.GetUnitData(t);
        ASSERT_NE(pData, nullptr) << t;
        EXPECT_EQ(pData->GetRecruitPriceFactor(), 1.0f);
        EXPECT_EQ(pData->GetReplenishPriceFactor(), 1.0f);
    }
    EXPECT_EQ(store.GetUnitData(121), nullptr);
    EXPECT_EQ(store.GetUnitData(-1), nullptr);
    EXPECT_EQ(store.GetCount(), 121); // asking did not insert
}

class UnitDataStoreStream : public testing::TestWithParam<bool>
{
};

TEST_P(UnitDataStoreStream, StoredFactorsComeBackForTheirTypesOnly)
{
    CUnitDataStore source;
    // Factors other than 1.0 only come from a save: load one into type 5.
    {
        CSLMemBuffer out(true, GetParam());
        // A single record's stream is just its two factors, recruit before replenish, without a
        // key.
        out.PutFloat(1.5f);
        out.PutFloat(0.5f);
        Load(*source.GetUnitData(5), StreamBytes(out), GetParam());
    }
    CUnitDataStore target;
    RoundTrip(source, target, GetParam());
    EXPECT_EQ(target.GetCount(), 121);
    EXPECT_EQ(target.GetUnitData(5)->GetRecruitPriceFactor(), 1.5f);
    EXPECT_EQ(target.GetUnitData(5)->GetReplenishPriceFactor(), 0.5f);
    EXPECT_EQ(target.GetUnitData(6)->GetRecruitPriceFactor(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(BothModes, UnitDataStoreStream, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Packed" : "Raw"; });

TEST(UnitDataStore, EachKeyIsAFourByteBlockAfterTheCount)
{
    CUnitDataStore store;
    const std::vector<BYTE> aBytes = Store(store, false);
    // count, then per entry: block length 4, key 4, two floats.
    ASSERT_EQ(aBytes.size(), 4u + 121u * 16u);
    // Bytes 4 to 11 are the first entry's block length 4 and its key 0.
    const std::vector<BYTE> aFirst(aBytes.begin() + 4, aBytes.begin() + 12);
    EXPECT_EQ(aFirst, (std::vector<BYTE>{4, 0, 0, 0, 0, 0, 0, 0}));
    // Entries take 16 bytes, so entry 120 starts at 4 + 120 * 16 = 1924 and its key at 1928, after
    // the block length.
    EXPECT_EQ(aBytes[4 + 120 * 16 + 4], 120);
}

TEST(UnitDataStore, BrokenSavesLeaveNoStrayEntries)
{
    CUnitDataStore store;
    // An empty stream does not throw, but the default entries are gone afterwards.
    Load(store, std::vector<BYTE>(), false);
    EXPECT_EQ(store.GetCount(), 0); // the count could not be read

    CUnitDataStore outOfRange;
    // Key 3 is valid, but 4000 lies beyond the last type and fails the whole load.
    EXPECT_THROW(Load(outOfRange, StoreWithKeys({3, 4000}), false), CString);

    std::vector<BYTE> aCut = StoreWithKeys({1, 2, 3});
    // Three bytes less leaves the last factor of key 3 incomplete.
    aCut.resize(aCut.size() - 3);
    CUnitDataStore cut;
    EXPECT_THROW(Load(cut, aCut, false), CString);

    CUnitDataStore reset;
    Load(reset, StoreWithKeys({9}), false);
    EXPECT_EQ(reset.GetCount(), 1);
    EXPECT_EQ(reset.GetUnitData(9)->GetReplenishPriceFactor(), 3.0f);
    reset.Reset();
    EXPECT_EQ(reset.GetCount(), 121);
    EXPECT_EQ(reset.GetUnitData(9)->GetReplenishPriceFactor(), 1.0f);
}
