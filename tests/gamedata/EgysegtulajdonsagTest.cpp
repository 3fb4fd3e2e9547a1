// The unit-type property record: its stream form in both modes, the older layouts behind the
// version gates, the failures of a broken stream, and deep copies.

#include "GameDataTestSupport.h"

#include "system/core/Core.h"
#include "system/gamedata/UnitTemplates.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Ways to break the written layout: a scale block of another size, a forged first list count.
struct SBrokenLayout
{
    // 12 is the full size of a vector of three floats; another value makes the written block
    // differ from the one the reader asks for.
    UINT nScaleBlockSize = 12;
    // -1 writes the true count. Zero or more replaces the count alone, and the real entries still
    // follow it.
    int nFirstListCount = -1;
};

// The layout as a save of the given version holds it, written item by item independently of the
// record's own Serialize.
void WriteLayout(CSLBuffer& b, const CEgysegtulajdonsag& r, int nVersion, const SBrokenLayout& broken = {})
{
    // The items carry no names, so order and width are all that ties a value to its field. One
    // item too many, too few or of another type shifts everything after it, which the closing
    // marker is there to reveal.
    b.PutULong(CSLBuffer::SERIALIZE_MARKER);
    b.PutULong(r.m_eType);
    b.PutULong(r.m_nSoundClass);
    b.PutULong(r.m_nNationCode);
    b.PutULong(r.m_nRank);
    b.PutBool(r.m_bSharedModel);
    b.PutBool(r.m_bSingleSoldier);
    b.PutInt(r.m_nDefence);
    b.PutInt(r.m_nHitPoints);
    b.PutFloat(r.m_fSpeed);
    b.PutInt(r.m_nMorale);
    b.PutInt(r.m_nMana);
    b.PutInt(r.m_nSiegeValue);
    b.PutULong(r.m_nFightKind);
    b.PutULong(r.m_nBannerStyle);
    b.PutULong(r.m_eCategory);
    b.PutInt(r.m_nFormShare);
    b.PutFloat(r.m_fRadius);
    for (int n : {r.m_nSightRange, r.m_nExtra1, r.m_nExtra2, r.m_nExtra3})
        b.PutInt(n);
    for (float f : {r.m_fHalfWidth, r.m_fRadiusSquared, r.m_fMinSlopeFactor, r.m_fMaxSlopeFactor})
        b.PutFloat(f);
    b.PutULong(r.m_nBattleRole);
    // Written as a word between floats and ints; storing it as an int would change the width and
    // shift the rest.
    b.PutWord(r.m_wExtra4);
    for (int n : {r.m_nExperienceValue, r.m_nExperience, r.m_nExtra5, r.m_nExtra6, r.m_nExtra7, r.m_nPrice,
                  r.m_nSoldiers, r.m_nArcheryStrength, r.m_nStrength, r.m_nExtra8})
        b.PutInt(n);
    b.PutFloat(r.m_fRankFactor4);
    b.PutFloat(r.m_fRankFactor10);
    // A forged count does not change the loop below, which writes the entries the list really has.
    b.PutInt(broken.nFirstListCount >= 0 ? broken.nFirstListCount : r.m_aFormations.GetCount());
    for (FORMTYPE e : r.m_aFormations)
        b.PutULong(static_cast<UINT>(e));
    b.PutInt(r.m_aFormations2.GetCount());
    for (FORMTYPE e : r.m_aFormations2)
        b.PutULong(static_cast<UINT>(e));
    b.PutInt(r.m_aUnitTypes.GetCount());
    for (EGYSEGTIPUS e : r.m_aUnitTypes)
        b.PutULong(e);
    // The gates follow the version handed in, not the one set in the core. A version 17 layout
    // goes from the unit-type list straight to the closing marker, and 18 to 127 add just these
    // two items.
    if (nVersion >= 18)
    {
        b.PutBool(r.m_bExtra9);
        b.PutULong(r.m_nTrampleClass);
    }
    if (nVersion >= 128)
    {
        b.PutInt(r.m_nCondition);
        // Takes the first nScaleBlockSize bytes of the vector, so the size must not exceed 12; 8
        // covers x and y.
        b.PutBlock(&r.m_vMinScale, broken.nScaleBlockSize);
        b.PutBlock(&r.m_vMaxScale, 12);
        b.PutFloat(r.m_fExtra10);
        b.PutFloat(r.m_fExtra11);
        for (int n : {r.m_nDefenceRating, r.m_nAttackRating, r.m_nShootingRating, r.m_nExtra12, r.m_nExtra13})
            b.PutInt(n);
    }
    b.PutULong(CSLBuffer::SERIALIZE_MARKER);
}

// The parameter selects the packed or the unpacked buffer mode. Store, Load and WriteByHand all
// pass it on, so bytes are read in the mode they were written in.
class EgysegtulajdonsagTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Serialize receives only the buffer, so the save version reaches it through the global
        // core. The pointer refers to a member of the fixture and is cleared in TearDown before
        // that member is destroyed.
        gpCore = &m_core;
        BuildRuleTables();
    }
    void TearDown() override { gpCore = nullptr; }

    // A record unlike any template in the fields that the templates keep constant.
    static CEgysegtulajdonsag MakeSource()
    {
        // Works on a copy, so the changes below leave the shared template of type 1 as it is.
        CEgysegtulajdonsag r = *GetUnitTypeProperties(1);
        r.m_nRank = 7;
        r.m_fRadiusSquared = 36.0f;
        r.m_nExperience = 4321;
        r.m_nCondition = -17;
        // Sets all 16 bits of the word, so losing any of them in the stream shows up.
        r.m_wExtra4 = 0xFFFF;
        r.m_vMinScale = VECTOR(0.5f, -2.0f, 1e-3f);
        r.m_fExtra11 = -0.25f;
        r.m_nExtra13 = 99;
        // The lists now differ from one another, {4, 0} from the template, {9, 3} and {120}, so
        // reading them in the wrong order cannot go unnoticed.
        r.m_aFormations2.Add(9);
        r.m_aFormations2.Add(3);
        r.m_aUnitTypes.Add(120);
        return r;
    }

    // The record is not const because the same Serialize both stores and loads; the first argument
    // of the buffer picks the direction.
    std::vector<BYTE> Store(CEgysegtulajdonsag& r)
    {
        CSLMemBuffer buffer(true, GetParam());
        r.Serialize(buffer);
        return StreamBytes(buffer);
    }

    // Loads with the given save version; the thrown failure text, or empty on success.
    CString Load(const std::vector<BYTE>& aBytes, CEgysegtulajdonsag& r, int nVersion = CCore::SAVE_VERSION)
    {
        // Has to be set before Serialize, which decides by it which items to expect in the stream.
        m_core.SetSaveVersion(nVersion);
        CSLMemBuffer buffer(false, GetParam());
        LoadFromBytes(buffer, aBytes);
        // A failed load is not undone: r keeps whatever was read before the throw, and several
        // tests look at exactly that. m_nBitsLeft is not updated in this case.
        try
        {
            r.Serialize(buffer);
        }
        catch (const CString& sText)
        {
            return sText;
        }
        m_nBitsLeft = buffer.GetRemainingBits();
        return CString();
    }

    // Makes the bytes without going through Serialize, which lets a test produce older versions
    // and broken layouts that Store cannot.
    std::vector<BYTE> WriteByHand(const CEgysegtulajdonsag& r, int nVersion, const SBrokenLayout& broken = {})
    {
        CSLMemBuffer buffer(true, GetParam());
        WriteLayout(buffer, r, nVersion, broken);
        return StreamBytes(buffer);
    }

    CCore m_core;
    // Holds the unread rest after a successful Load; after a failed one it still has its earlier
    // value.
    std::uint64_t m_nBitsLeft = 0;
};

INSTANTIATE_TEST_SUITE_P(BothModes, EgysegtulajdonsagTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Packed" : "Unpacked"; });

TEST_P(EgysegtulajdonsagTest, RoundTripGivesTheSameRecordLastByteIncluded)
{
    CEgysegtulajdonsag source = MakeSource();
    const std::vector<BYTE> aBytes = Store(source);

    CEgysegtulajdonsag loaded;
    ASSERT_EQ(Load(aBytes, loaded), "");
    ExpectSameProperties(loaded, source);
    // Streams are cut to whole bytes, so up to 7 filler bits may remain after the last item. Eight
    // or more would mean that a whole byte was left unread.
    EXPECT_LT(m_nBitsLeft, 8u);
}

TEST_P(EgysegtulajdonsagTest, StoredItemsFollowTheSaveLayout)
{
    CEgysegtulajdonsag source = MakeSource();
    // Compares bytes with the independent writer. A round trip alone would still pass if storing
    // and loading swapped the same two fields.
    EXPECT_EQ(Store(source), WriteByHand(source, CCore::SAVE_VERSION));
}

// What each gate leaves out keeps the value the record held before the load.
TEST_P(EgysegtulajdonsagTest, OlderVersionsReadOnlyWhatTheyHold)
{
    struct SCase
    {
        int nVersion;
        bool bTrampleFields;
        bool bScaleAndRatings;
    };
    // The versions stand on both sides of each gate: 17 and 18 for the trample fields, 127 and 128
    // for the scales and ratings. An off-by-one in a comparison therefore fails one of the four
    // cases.
    for (const SCase& c :
         {SCase{17, false, false}, SCase{18, true, false}, SCase{127, true, false}, SCase{128, true, true}})
    {
        SCOPED_TRACE(c.nVersion);
        const CEgysegtulajdonsag source = MakeSource();
        const CEgysegtulajdonsag before = *GetUnitTypeProperties(8);
        // Starts from type 8 while the source comes from type 1, so a skipped field is told from a
        // loaded one by its value.
        CEgysegtulajdonsag loaded = before;
        ASSERT_EQ(Load(WriteByHand(source, c.nVersion), loaded, c.nVersion), "");

        EXPECT_EQ(loaded.m_nHitPoints, source.m_nHitPoints);
        EXPECT_EQ(loaded.m_nRank, source.m_nRank);
        EXPECT_EQ(loaded.m_fRankFactor10, source.m_fRankFactor10);
        EXPECT_EQ(ListOf(loaded.m_aFormations2), ListOf(source.m_aFormations2));
        EXPECT_EQ(ListOf(loaded.m_aUnitTypes), ListOf(source.m_aUnitTypes));

        // Picks the record whose value must be found after the load. For version 18 that is the
        // source here and the earlier content for the later group below.
        const CEgysegtulajdonsag& trample = c.bTrampleFields ? source : before;
        EXPECT_EQ(loaded.m_bExtra9, trample.m_bExtra9);
        EXPECT_EQ(loaded.m_nTrampleClass, trample.m_nTrampleClass);

        const CEgysegtulajdonsag& later = c.bScaleAndRatings ? source : before;
        EXPECT_EQ(loaded.m_nCondition, later.m_nCondition);
        ExpectSameVector(loaded.m_vMinScale, later.m_vMinScale);
        ExpectSameVector(loaded.m_vMaxScale, later.m_vMaxScale);
        EXPECT_EQ(loaded.m_fExtra11, later.m_fExtra11);
        EXPECT_EQ(loaded.m_nDefenceRating, later.m_nDefenceRating);
        EXPECT_EQ(loaded.m_nShootingRating, later.m_nShootingRating);
        EXPECT_EQ(loaded.m_nExtra13, later.m_nExtra13);
    }
}

TEST_P(EgysegtulajdonsagTest, CorruptOpeningMarkerFailsBeforeAnyFieldChanges)
{
    CEgysegtulajdonsag source = MakeSource();
    std::vector<BYTE> aBytes = Store(source);
    // Flips one bit in the second byte of the stream, which belongs to the marker because that is
    // the first item written.
    aBytes[1] ^= 0x10;

    const CEgysegtulajdonsag before = *GetUnitTypeProperties(50);
    CEgysegtulajdonsag loaded = before;
    const CString sFailure = Load(aBytes, loaded);
    // Find gives 0 only when the text begins with this prefix. Load returns an empty text on
    // success, which would give -1, so this also proves that the load failed.
    EXPECT_EQ(sFailure.Find("Alakzatok_ser.cpp::"), 0) << static_cast<const char*>(sFailure);
    // The marker is checked before the first field is assigned, so the record must be unchanged in
    // full.
    ExpectSameProperties(loaded, before);
}

TEST_P(EgysegtulajdonsagTest, StreamOutOfStepFailsAtTheClosingMarker)
{
    const CEgysegtulajdonsag source = MakeSource();
    // A scale block of 8 bytes leaves the vector as it was and puts the reader out of step.
    SBrokenLayout broken;
    broken.nScaleBlockSize = 8;
    CEgysegtulajdonsag loaded = *GetUnitTypeProperties(20);
    const CString sFailure = Load(WriteByHand(source, CCore::SAVE_VERSION, broken), loaded);
    EXPECT_EQ(sFailure.Find("Alakzatok_ser.cpp::"), 0) << static_cast<const char*>(sFailure);
    // The two checks show how far the load came: the scale kept its value from type 20, while the
    // hit points, which stand earlier in the stream, were already taken from the source.
    ExpectSameVector(loaded.m_vMinScale, GetUnitTypeProperties(20)->m_vMinScale);
    EXPECT_EQ(loaded.m_nHitPoints, source.m_nHitPoints);
}

TEST_P(EgysegtulajdonsagTest, TruncatedStreamFailsWithoutReadingPastItsEnd)
{
    CEgysegtulajdonsag source = MakeSource();
    const std::vector<BYTE> aBytes = Store(source);
    // From an empty stream to one that lacks its last byte. With 3 bytes the opening marker is
    // incomplete; with one byte missing the fields are still whole and it is the closing marker
    // that fails.
    for (size_t nKeep : {size_t{0}, size_t{3}, size_t{20}, aBytes.size() / 2, aBytes.size() - 1})
    {
        SCOPED_TRACE(nKeep);
        CEgysegtulajdonsag loaded;
        const std::vector<BYTE> aCut(aBytes.begin(), aBytes.begin() + static_cast<long>(nKeep));
        EXPECT_EQ(Load(aCut, loaded).Find("Alakzatok_ser.cpp::"), 0);
    }
}

// A list count from the stream is not trusted: the reader stops where the data ends.
TEST_P(EgysegtulajdonsagTest, HugeListCountStopsAtTheEndOfTheData)
{
    const CEgysegtulajdonsag source = MakeSource();
    SBrokenLayout broken;
    // The largest int, while the list of the source has just two entries. What follows them in the
    // stream is then read as further entries until the data runs out.
    broken.nFirstListCount = 0x7FFFFFFF;
    CSLMemBuffer buffer(true, GetParam());
    WriteLayout(buffer, source, CCore::SAVE_VERSION, broken);
    const std::vector<BYTE> aBytes = StreamBytes(buffer);

    CEgysegtulajdonsag loaded;
    EXPECT_EQ(Load(aBytes, loaded).Find("Alakzatok_ser.cpp::"), 0);
    // Entries read before the end may stay in the list, but they are bounded by the stream. A list
    // sized from the count up front would have 2147483647 of them.
    EXPECT_LT(static_cast<size_t>(loaded.m_aFormations.GetCount()), aBytes.size());
}

TEST(EgysegtulajdonsagCopy, CopiesAreDeepAndOutliveTheirSource)
{
    BuildRuleTables();
    // Kept on the heap so that it can be destroyed while the copies live on; a copy that shared
    // its list storage would then read freed memory.
    auto pSource = std::make_unique<CEgysegtulajdonsag>(*GetUnitTypeProperties(0));
    EXPECT_EQ(ListOf(pSource->m_aFormations), (std::vector<FORMTYPE>{1, 4}));
    EXPECT_EQ(pSource->m_aFormations2.GetCount(), 0);
    EXPECT_EQ(pSource->m_aUnitTypes.GetCount(), 0);
    pSource->m_aUnitTypes.Add(7);

    CEgysegtulajdonsag copy(*pSource);
    CEgysegtulajdonsag assigned;
    assigned = *pSource;
    // Added after both copies were made: if they shared the list, they would show {1, 4, 0} below.
    pSource->m_aFormations.Add(0);
    pSource.reset();

    for (const CEgysegtulajdonsag* p : {&copy, &assigned})
    {
        EXPECT_EQ(ListOf(p->m_aFormations), (std::vector<FORMTYPE>{1, 4}));
        EXPECT_EQ(ListOf(p->m_aUnitTypes), (std::vector<EGYSEGTIPUS>{7}));
        EXPECT_EQ(p->m_nHitPoints, 1000);
    }
    // The source was itself a copy of the template, so what was added to it must not appear in the
    // shared table.
    EXPECT_EQ(ListOf(GetUnitTypeProperties(0)->m_aFormations), (std::vector<FORMTYPE>{1, 4}));
}
// The value list names every field once; each value must land in the field it names, whatever
// the order of the fields in the record.
TEST(EgysegtulajdonsagValues, TheValueListFillsTheFieldItNames)
{
    // The values climb along the list, with a fraction in the float fields, so a value that lands
    // in a neighbouring field gives itself away. The flags cannot carry such a number and take 1,
    // 0 and 2. 0x1001C continues the run too: without its high bits it is 0x1C, which is 28,
    // between 27 and 29.
    const CEgysegtulajdonsag r(1, 2, 3, 4, 1, 0, 7, 8, 9.5f, 10, 11, 12, 13, 14, 15, 16, 17, 18.5f, 19, 20, 21, 22,
                               23.5f, 24.5f, 25.5f, 26.5f, 27, 0x1001C, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                               39.5f, 40.5f, 2, 42, VECTOR(43.0f, 43.5f, 44.0f), VECTOR(45.0f, 45.5f, 46.0f),
                               47.5f, 48.5f, 49, 50, 51, 52, 53);
    EXPECT_EQ(r.m_eType, 1u);
    EXPECT_EQ(r.m_nSoundClass, 2u);
    EXPECT_EQ(r.m_nNationCode, 3u);
    EXPECT_EQ(r.m_nRank, 4u);
    EXPECT_TRUE(r.m_bSharedModel);
    EXPECT_FALSE(r.m_bSingleSoldier);
    EXPECT_EQ(r.m_nDefence, 7);
    EXPECT_EQ(r.m_nHitPoints, 8);
    EXPECT_EQ(r.m_fSpeed, 9.5f);
    EXPECT_EQ(r.m_nMorale, 10);
    // Comes right after the morale in the value list, but much later in the stream, behind the
    // version 128 gate. The two orders must not be mixed up when a field is added.
    EXPECT_EQ(r.m_nCondition, 11);
    EXPECT_EQ(r.m_nMana, 12);
    EXPECT_EQ(r.m_nSiegeValue, 13);
    EXPECT_EQ(r.m_nFightKind, 14u);
    EXPECT_EQ(r.m_nBannerStyle, 15u);
    EXPECT_EQ(r.m_eCategory, 16u);
    EXPECT_EQ(r.m_nFormShare, 17);
    EXPECT_EQ(r.m_fRadius, 18.5f);
    EXPECT_EQ(r.m_nSightRange, 19);
    EXPECT_EQ(r.m_nExtra1, 20);
    EXPECT_EQ(r.m_nExtra2, 21);
    EXPECT_EQ(r.m_nExtra3, 22);
    EXPECT_EQ(r.m_fHalfWidth, 23.5f);
    EXPECT_EQ(r.m_fRadiusSquared, 24.5f);
    EXPECT_EQ(r.m_fMinSlopeFactor, 25.5f);
    EXPECT_EQ(r.m_fMaxSlopeFactor, 26.5f);
    EXPECT_EQ(r.m_nBattleRole, 27u);
    EXPECT_EQ(r.m_wExtra4, 0x001C); // a Word: the high bits of the full word are dropped
    EXPECT_EQ(r.m_nExperienceValue, 29);
    EXPECT_EQ(r.m_nExperience, 30);
    EXPECT_EQ(r.m_nExtra5, 31);
    EXPECT_EQ(r.m_nExtra6, 32);
    EXPECT_EQ(r.m_nExtra7, 33);
    EXPECT_EQ(r.m_nPrice, 34);
    EXPECT_EQ(r.m_nSoldiers, 35);
    EXPECT_EQ(r.m_nArcheryStrength, 36);
    EXPECT_EQ(r.m_nStrength, 37);
    EXPECT_EQ(r.m_nExtra8, 38);
    EXPECT_EQ(r.m_fRankFactor4, 39.5f);
    EXPECT_EQ(r.m_fRankFactor10, 40.5f);
    // Was given as 2: a value other than zero counts as true, not just 1.
    EXPECT_TRUE(r.m_bExtra9);
    EXPECT_EQ(r.m_nTrampleClass, 42u);
    EXPECT_EQ(r.m_vMinScale.y, 43.5f);
    EXPECT_EQ(r.m_vMinScale.z, 44.0f);
    EXPECT_EQ(r.m_vMaxScale.y, 45.5f);
    EXPECT_EQ(r.m_vMaxScale.z, 46.0f);
    EXPECT_EQ(r.m_fExtra10, 47.5f);
    EXPECT_EQ(r.m_fExtra11, 48.5f);
    EXPECT_EQ(r.m_nDefenceRating, 49);
    EXPECT_EQ(r.m_nAttackRating, 50);
    EXPECT_EQ(r.m_nShootingRating, 51);
    EXPECT_EQ(r.m_nExtra12, 52);
    EXPECT_EQ(r.m_nExtra13, 53);
}
} // namespace
