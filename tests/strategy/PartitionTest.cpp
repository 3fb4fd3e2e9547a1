// Partitions: the map-file record at every map version that changes it, framed by its length in
// the map file, and the state record with its markers, rings, rulers and owned records.

#include "StrategyFixture.h"

#include "system/campaign/strategy/Disease.h"
#include "system/campaign/strategy/Partition.h"
#include "system/campaign/strategy/RoyalCity.h"
#include "system/campaign/strategy/Ruler.h"
#include "system/campaign/strategy/Stronghold.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/SectionFile.h"

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// What a map-file record holds, written by the record's table for a map version.
struct SRecord
{
    std::string sName = "Kelet";
    // The digit in a member's name is the number GetDesignerValue takes for it, and the members
    // stand in the order of the record. The values all differ and the signed ones are negative, so
    // a swapped slot or a lost sign shows.
    UINT nD6 = 11;
    int nD7 = -12;
    ULONG nD4 = 13;
    int nD8 = -14;
    ULONG nD3 = 15;
    std::vector<DWORD> aReferences = {1, 2};
    ULONG nD1 = 16;
    int nD2 = -17;
    std::vector<int> aSecond = {4, 9};
    std::vector<int> aInts = {5, 6, 7};
    UINT nD5 = 18;
    std::vector<std::pair<ULONG, float>> aFactors = {{3, 0.5f}, {8, 2.0f}};
    ULONG nD9 = 19;
    std::vector<UINT> aUnitTypes = {13, 42};
    std::vector<std::string> aTexts = {"a", "bc"};
    std::string sDescription = "Leiras";
};

// The elements go out as raw four-byte blocks behind an unsigned count, so T must be a plain type
// of exactly four bytes, such as DWORD, int or UINT.
template <typename T> void PutList(CSLBuffer& out, const std::vector<T>& aValues)
{
    out.PutUInt(static_cast<UINT>(aValues.size()));
    for (const T& value : aValues)
        out.PutBlock(&value, 4);
}

// Without the tail, the record stops before the texts.
std::vector<BYTE> WriteRecord(const SRecord& r, int v, bool bTail = true)
{
    // The order of the calls is the layout of the record, and each version test adds or drops a
    // part in the middle. Version 43, for instance, has the extra word, the float list and the
    // ints, but goes from there straight to the end.
    CSLMemBuffer out(true, false);
    out.PutString(r.sName.c_str());
    out.PutUInt(r.nD6);
    out.PutInt(r.nD7);
    out.PutULong(r.nD4);
    out.PutInt(r.nD8);
    out.PutULong(r.nD3);
    PutList(out, r.aReferences);
    out.PutULong(r.nD1);
    // Records below version 111 carry one more word here. The loader has to step over it;
    // otherwise the next value, -17, would be read as 777.
    if (v < 111)
        out.PutUInt(777);
    out.PutInt(r.nD2);
    // The position of the main field; -1 means that there is none.
    out.PutInt(-1);
    if (v >= 93)
    {
        out.PutInt(static_cast<int>(r.aSecond.size()));
        for (int n : r.aSecond)
            out.PutInt(n);
    }
    // Only versions 29 to 83 have this float list. The loaded partition is not asked for it, but a
    // reader that missed it would take its count of 2 for the count of the ints.
    if (v >= 29 && v < 84)
    {
        out.PutInt(2);
        out.PutFloat(1.5f);
        out.PutFloat(2.5f);
    }
    if (v >= 29)
        PutList(out, r.aInts);
    if (v >= 44)
    {
        // This block came in as a whole with version 44: one value, the factors as pairs of key
        // and float, and one more value.
        out.PutUInt(r.nD5);
        out.PutInt(static_cast<int>(r.aFactors.size()));
        for (auto [nKey, fFactor] : r.aFactors)
        {
            out.PutULong(nKey);
            out.PutFloat(fFactor);
        }
        out.PutULong(r.nD9);
    }
    if (v >= 82)
        PutList(out, r.aUnitTypes);
    // Leaving out the tail lets a test put its own damaged texts and description behind an
    // otherwise sound record.
    if (v >= 90 && bTail)
    {
        out.PutInt(static_cast<int>(r.aTexts.size()));
        for (const std::string& s : r.aTexts)
            out.PutString(s.c_str());
    }
    if (v >= 101 && bTail)
        out.PutString(r.sDescription.c_str());
    out.Flush();
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}

// Loads the map-file record; the bits it left unread.
std::uint64_t LoadRecord(CPartition& partition, const std::vector<BYTE>& aBytes, int v)
{
    CSLMemBuffer in(false, false);
    in.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    partition.Serialize(in, true, static_cast<BYTE>(v));
    // 0 means that the loader used up the record exactly; a part skipped or read in the wrong
    // width would leave bits over.
    return in.GetRemainingBits();
}

std::vector<BYTE> StoreRecord(CPartition& partition)
{
    // Always writes the current form, whatever version the partition was loaded from.
    CSLMemBuffer out(true, false);
    partition.Serialize(out, true, CPartition::CURRENT_MAP_VERSION);
    out.Flush();
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}

TEST_F(StrategyTest, NewPartitionsRecordIsEightyBytes)
{
    CPartition partition;
    // The 80 bytes are twenty words: the empty name's length, five values, the reference count,
    // two values, the main field position, the counts of the second fields and of the ints, one
    // value, the factor count with one pair of two words, one value, and the counts or lengths of
    // unit types, texts and description.
    EXPECT_EQ(StoreRecord(partition).size(), 80u);
    CSectionFile file([&partition](CCryptedFile& out) { partition.SaveToMapFile(out, 125); });
    // In the map file the record is preceded by its length in four bytes, and that length does not
    // count itself: 4 + 80 = 84.
    EXPECT_EQ(file.Left(), 84u);
    DWORD nLength = 0;
    file.File().ReadDWord(nLength);
    EXPECT_EQ(nLength, 80u);

    // Its values as the table gives them.
    EXPECT_EQ(partition.GetDesignerValue(1), 2u);
    EXPECT_EQ(partition.GetDesignerValue(4), 1u);
    EXPECT_EQ(partition.GetDesignerValue(5), 20000u);
    EXPECT_EQ(partition.GetDesignerValue(6), 10000u);
    EXPECT_EQ(partition.GetDesignerValue(9), 1u);
    // A new partition does not start with an empty table: it has one factor, 1.0 under key 0,
    // which makes up 8 of the 80 bytes.
    ASSERT_EQ(partition.GetFactors().size(), 1u);
    EXPECT_EQ(partition.GetFactors().at(0), 1.0f);
    EXPECT_EQ(partition.GetStoredMainFieldPosition(), -1);
    // Game values are kept as plain DWORDs. Signed ones need a cast and float ones a bit_cast,
    // because converting the number itself would give another value.
    EXPECT_EQ(static_cast<int>(partition.GetGameValue(15)), -1);
    EXPECT_EQ(partition.GetGameValue(21), 100u);
    EXPECT_EQ(std::bit_cast<float>(partition.GetGameValue(51)), 0.95f);
    EXPECT_EQ(partition.GetGameValue(56), 1u);
    EXPECT_EQ(static_cast<int>(partition.GetGameValue(59)), -1);
    // A new partition has neither fields nor a main field, so the search finds nothing and gives
    // -1.
    EXPECT_EQ(partition.IndexOfField(partition.GetMainField()), -1);
}

TEST_F(StrategyTest, MapRecordAtEachVersion)
{
    const SRecord record;
    // Each version at which WriteRecord changes the layout is in the list and is followed by a
    // lower one, so both sides of each change are loaded.
    for (int v : {125, 111, 110, 101, 100, 93, 90, 89, 84, 82, 44, 43, 29, 28, 23})
    {
        SCOPED_TRACE(v);
        CPartition partition;
        EXPECT_EQ(LoadRecord(partition, WriteRecord(record, v), v), 0u) << "the record is read whole";
        EXPECT_EQ(partition.GetName(), CString("Kelet"));
        EXPECT_EQ(partition.GetDesignerValue(6), 11u);
        EXPECT_EQ(static_cast<int>(partition.GetDesignerValue(7)), -12);
        EXPECT_EQ(partition.GetDesignerValue(4), 13u);
        EXPECT_EQ(static_cast<int>(partition.GetDesignerValue(8)), -14);
        EXPECT_EQ(partition.GetDesignerValue(3), 15u);
        ASSERT_EQ(partition.GetReferenceBases().GetCount(), 2);
        EXPECT_EQ(partition.GetReferenceBases()[1], 2u);
        EXPECT_EQ(partition.GetDesignerValue(1), 16u);
        EXPECT_EQ(static_cast<int>(partition.GetDesignerValue(2)), -17);
        // The load fills game value 3 from designer value 2, although the map-file record has no
        // game values of its own.
        EXPECT_EQ(static_cast<int>(partition.GetGameValue(3)), -17) << "the second designer value is copied";
        // The second fields arrive as numbers in a pending list and not yet as links to fields.
        EXPECT_EQ(partition.GetPendingSecondFields().GetCount(), v >= 93 ? 2 : 0);
        EXPECT_EQ(partition.GetDesignerInts().GetCount(), v >= 29 ? 3 : 0);
        // A part that the version lacks leaves the value the partition was built with: 20000 here
        // and 1 for value 9.
        EXPECT_EQ(partition.GetDesignerValue(5), v >= 44 ? 18u : 20000u);
        EXPECT_EQ(partition.GetDesignerValue(9), v >= 44 ? 19u : 1u);
        // From version 44 the stored factors replace the starting one; key 0 must be gone and not
        // stand beside 3 and 8.
        const std::map<ULONG, float> factors =
            v >= 44 ? std::map<ULONG, float>{{3, 0.5f}, {8, 2.0f}} : std::map<ULONG, float>{{0, 1.0f}};
        EXPECT_EQ(partition.GetFactors(), factors);
        EXPECT_EQ(partition.GetUnitTypes().GetCount(), v >= 82 ? 2 : 0);
        ASSERT_EQ(partition.GetTexts().GetCount(), v >= 90 ? 2 : 0);
        if (v >= 90)
        {
            EXPECT_EQ(partition.GetTexts()[1], CString("bc"));
        }
        EXPECT_EQ(partition.GetDescription(), CString(v >= 101 ? "Leiras" : ""));
    }

    // Stored again, a record of an older file takes the current form: no extra word of
    // version 110, and the second field list of the partition itself (none).
    CPartition old;
    // Version 110 is below 111 but above 101, so this record has the extra word as well as the
    // texts and the description.
    LoadRecord(old, WriteRecord(record, 110), 110);
    old.SetDescription("Leiras");
    SRecord current = record;
    current.aSecond.clear();
    EXPECT_EQ(StoreRecord(old), WriteRecord(current, 125));
}

TEST_F(StrategyTest, TextListFailureEndsTheListOnly)
{
    // A text count that cannot be there: no texts, and the description behind it is read.
    {
        CSLMemBuffer out(true, false);
        const std::vector<BYTE> aHead = WriteRecord(SRecord{}, 125, false);
        // WriteBits counts in bits, hence the size times 8.
        out.WriteBits(aHead.data(), static_cast<UINT>(aHead.size() * 8));
        // Behind the count stand only a length and six letters, far too little for 1000 texts. The
        // reader must give up the texts without moving on, since the description starts right
        // after the count.
        out.PutInt(1000);
        out.PutString("Leiras");
        CPartition partition;
        LoadRecord(partition, Bytes(out), 125);
        EXPECT_EQ(partition.GetTexts().GetCount(), 0);
        EXPECT_EQ(partition.GetDescription(), CString("Leiras"));
    }
    // A text that runs past the data ends the list after the texts before it.
    {
        CSLMemBuffer out(true, false);
        const std::vector<BYTE> aHead = WriteRecord(SRecord{}, 125, false);
        out.WriteBits(aHead.data(), static_cast<UINT>(aHead.size() * 8));
        out.PutInt(2);
        out.PutString("a");
        // The second text claims a length of over two billion bytes with nothing behind it. The
        // first text stays, and as no data is left the description stays empty.
        out.PutUInt(0x7FFFFFFF);
        CPartition partition;
        LoadRecord(partition, Bytes(out), 125);
        ASSERT_EQ(partition.GetTexts().GetCount(), 1);
        EXPECT_EQ(partition.GetTexts()[0], CString("a"));
        EXPECT_TRUE(partition.GetDescription().IsEmpty());
    }
}

TEST_F(StrategyTest, HostileRecordsInTheMapFile)
{
    SRecord huge;
    huge.aReferences.clear();
    std::vector<BYTE> aHostile = WriteRecord(huge, 125);
    // The reference-base count, after the name (4 + 5 bytes) and five words.
    const UINT nCount = 0x10000000;
    // The count sits at byte 29. It claims 0x10000000 entries of four bytes, which is 1 GB, so the
    // loader must compare it with the data left before it makes room for them.
    std::memcpy(&aHostile[9 + 20], &nCount, 4);
    struct
    {
        // The length written to the file is kept apart from the bytes, so that a case can state a
        // false one: the first claims 1000 with 10 bytes behind it, the second is true to its size
        // and fails inside the record.
        DWORD nLength;
        std::vector<BYTE> aBytes;
        const char* pszLine;
    } cases[] = {
        {1000, std::vector<BYTE>(10, 0), "Partition: record length 1000 runs past the end"},
        {static_cast<DWORD>(aHostile.size()), aHostile, "Partition reference bases: a count runs past the data"},
    };
    for (const auto& c : cases)
    {
        {
            CSectionFile file([&c](CCryptedFile& out) {
                out.WriteDWord(c.nLength);
                out.Write(c.aBytes.data(), static_cast<UINT>(c.aBytes.size()));
            });
            CPartition partition;
            EXPECT_FALSE(partition.LoadFromMapFile(file.File(), 125)) << c.pszLine;
        }
        EXPECT_NE(ReadSystemLog().find(c.pszLine), std::string::npos) << c.pszLine;
    }
    // A record read through its length leaves the file behind it, however much was understood.
    CSectionFile file([](CCryptedFile& out) {
        const std::vector<BYTE> aBytes = WriteRecord(SRecord{}, 28);
        // The length takes in the two zero words that follow, 8 bytes the version 28 reader knows
        // nothing of. The load still succeeds and must leave the file at the last word, not at the
        // zeros.
        out.WriteDWord(static_cast<DWORD>(aBytes.size() + 8));
        out.Write(aBytes.data(), static_cast<UINT>(aBytes.size()));
        out.WriteDWord(0);
        out.WriteDWord(0);
        out.WriteDWord(0x5A5A5A5A);
    });
    CPartition partition;
    ASSERT_TRUE(partition.LoadFromMapFile(file.File(), 28));
    DWORD nNext = 0;
    file.File().ReadDWord(nNext);
    EXPECT_EQ(nNext, 0x5A5A5A5Au);
}

TEST_F(StrategyTest, PartitionsAndDiseasesDrawOffTheSimulation)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // The seeds must be set before the two objects are made, because their constructors do the
    // drawing. The simulation channel must still stand at its seed afterwards, or making a
    // partition would change the course of the game.
    random.SetSeed(RANDOM_SIMULATION, 1234);
    random.SetSeed(RANDOM_VISUALS, 99);
    random.SetSeed(RANDOM_DISEASES, 5);
    CPartition partition;
    CDisease disease;
    EXPECT_EQ(random.GetState(RANDOM_SIMULATION), 1234);

    // The same seed again replays the draws of the partition's constructor: red from 128, then
    // green and blue from 256.
    random.SetSeed(RANDOM_VISUALS, 99);
    // Each draw has its own statement, since the order in which C++ evaluates the operands of one
    // expression is not fixed and the colours could change places.
    const DWORD nRed = static_cast<DWORD>(random.RandInt(RANDOM_VISUALS, 128, "", 0));
    const DWORD nGreen = static_cast<DWORD>(random.RandInt(RANDOM_VISUALS, 256, "", 0));
    const DWORD nBlue = static_cast<DWORD>(random.RandInt(RANDOM_VISUALS, 256, "", 0));
    EXPECT_EQ(partition.GetColour(), 0x5F000000u | nRed << 16 | nGreen << 8 | nBlue);

    // The disease draws twice on its channel: the first number picks the kind, the second is drawn
    // from that kind's range and added to its base. Asking for them in another order would give
    // other values.
    random.SetSeed(RANDOM_DISEASES, 5);
    const int r = random.RandInt(RANDOM_DISEASES, 57, "", 0);
    const BYTE nKind = CDisease::KindForDraw(r);
    const SDiseaseKind& kind = gDiseaseTable.m_aKinds[nKind];
    EXPECT_EQ(disease.GetKind(), nKind);
    EXPECT_EQ(disease.GetDrawnValue(), kind.m_nBase + random.RandInt(RANDOM_DISEASES, kind.m_nRange, "", 0));
    EXPECT_EQ(disease.GetTableValue(), kind.m_nTableValue);
}

TEST_F(StrategyTest, DiseaseKindsByDraw)
{
    // The pairs are the first and last draw of each kind. The kinds cover 7, 6, 15 and 29 draws,
    // together the 57 that the constructor draws from.
    for (auto [r, nKind] : {std::pair{0, 0}, {6, 0}, {7, 1}, {12, 1}, {13, 2}, {27, 2}, {28, 3}, {56, 3}})
        EXPECT_EQ(CDisease::KindForDraw(r), nKind) << r;
}

// A partition with a value in every part of its state record.
class PartitionStateTest : public StrategyTest
{
protected:
    void SetUp() override
    {
        StrategyTest::SetUp();
        MakeRow(3);
        BuildMap();
        // An index other than 0, so that the number in the failure texts can be told from a
        // default.
        m_source.SetIndex(3);
        for (int i = 0; i < 2; ++i)
        {
            m_source.AddField(m_map.GetField(i));
            // The link goes both ways: the partition lists the field, and the field must name the
            // partition.
            m_map.GetField(i)->SetPartition(&m_source);
        }
        // Odd numbers get 1 and even ones 0, so neighbouring values differ and a shift by one
        // place shows. Three of them get larger values below, one of them the bits of a float.
        for (int g = 1; g <= CPartition::GAME_VALUE_COUNT; ++g)
            m_source.SetGameValue(g, static_cast<DWORD>(g) * 3 % 2);
        m_source.SetGameValue(22, 250);
        m_source.SetGameValue(25, std::bit_cast<DWORD>(2.5f));
        m_source.SetGameValue(57, 123456);
        m_source.SetArea(600.0f);
        m_source.GetTemporalBonuses().Add({{1, 2, 3}});
        m_source.GetTemporalBonuses().Add({{4, 5, 6}});
        // A ring holds ten values with the newest at 0. After thirteen pushes 0, 1 and 2 have
        // dropped out, and positions 0 to 9 hold 12 down to 3.
        for (DWORD i = 0; i < 13; ++i)
            m_source.GetRing(1).Push(i);
        m_source.GetRing(4).Push(77);
        // Exactly ten pushes fill this ring without losing one: 2.25 ends at position 0 and the
        // first value, 0.0, at position 9.
        for (int i = 0; i < 10; ++i)
            m_source.GetFloatRing().Push(static_cast<float>(i) * 0.25f);
        AArray<CRuler*> aRulers;
        aRulers.Add(&m_ruler7);
        aRulers.Add(&m_ruler8);
        // Ruler 5 is the owner, there is no second ruler, and 7 and 8 form the list.
        m_source.SetRulers(&m_ruler5, nullptr, aRulers);
    }

    // A fresh partition at index 3 that the fields belong to.
    void TakeFields(CPartition& target)
    {
        // The fields are not added to the target here: its field list has to come from the record.
        // The index is set because the failure texts name the target's index.
        target.SetIndex(3);
        for (int i = 0; i < 2; ++i)
            m_map.GetField(i)->SetPartition(&target);
    }

    CPartition m_source;
    CRuler m_ruler5{5};
    CRuler m_ruler7{7};
    CRuler m_ruler8{8};
};

TEST_F(PartitionStateTest, RoundTrip)
{
    // The partition owns what it is given here, so the test does not delete the disease, the city
    // or the stronghold.
    m_source.SetDisease(new CDisease());
    m_source.SetRoyalCity(new CRoyalCity());
    auto* pStronghold = new CStronghold();
    pStronghold->SetName("Var");
    pStronghold->GetValues()[4] = 5;
    m_source.SetOwnStronghold(pStronghold);
    pStronghold->AttachToField(m_map.GetField(0));
    const std::vector<BYTE> aBytes = Store(m_source);

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Seeded just before the load, so that a state other than 77 afterwards shows that reading a
    // disease makes a draw.
    random.SetSeed(RANDOM_DISEASES, 77);
    CPartition copy;
    TakeFields(copy);
    ASSERT_EQ(LoadFailure(copy, aBytes), "");
    ASSERT_EQ(copy.GetFieldCount(), 2);
    EXPECT_EQ(copy.GetField(1), m_map.GetField(1));
    for (int g = 1; g <= CPartition::GAME_VALUE_COUNT; ++g)
        EXPECT_EQ(copy.GetGameValue(g), m_source.GetGameValue(g)) << g;
    // The copy drew a colour of its own when it was made; the record has to replace it.
    EXPECT_EQ(copy.GetColour(), m_source.GetColour());
    EXPECT_EQ(copy.GetArea(), 600.0f);
    ASSERT_EQ(copy.GetTemporalBonuses().GetCount(), 2);
    EXPECT_EQ(copy.GetTemporalBonuses()[1], (CPartition::STemporalBonus{{4, 5, 6}}));
    ASSERT_EQ(copy.GetRing(1).GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(copy.GetRing(1).GetAt(i), static_cast<DWORD>(12 - i)) << i;
    EXPECT_EQ(copy.GetRing(2).GetCount(), 0);
    EXPECT_EQ(copy.GetRing(4).GetAt(0), 77u);
    EXPECT_EQ(copy.GetFloatRing().GetAt(0), 2.25f);
    EXPECT_EQ(copy.GetFloatRing().GetAt(9), 0.0f);
    // Rulers stay as their ids.
    ASSERT_EQ(copy.GetPendingRulerIds().GetCount(), 2);
    EXPECT_EQ(copy.GetPendingRulerIds()[1], 8);
    EXPECT_EQ(copy.GetPendingOwnerRulerId(), 5);
    // The second ruler was null when stored, and a missing ruler is written as an id of its own.
    EXPECT_EQ(copy.GetPendingSecondRulerId(), CRuler::NO_RULER);
    // The disease is drawn anew on its own channel; the city and the stronghold are new ones.
    ASSERT_NE(copy.GetDisease(), nullptr);
    EXPECT_NE(copy.GetDisease(), m_source.GetDisease());
    EXPECT_NE(random.GetState(RANDOM_DISEASES), 77);
    ASSERT_NE(copy.GetRoyalCity(), nullptr);
    EXPECT_EQ(copy.GetRoyalCity()->GetBuildRounds(), 5u);
    CStronghold* pLoaded = copy.GetOwnStronghold();
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetName(), CString("Var"));
    EXPECT_EQ(pLoaded->GetValues().at(4), 5u);
    EXPECT_EQ(pLoaded->GetCentreField(), m_map.GetField(0));
    EXPECT_EQ(pLoaded->GetPartition(), &copy);
    EXPECT_EQ(copy.GetStronghold(), pLoaded);
    // Loading the stronghold also attaches it to the map: its centre field and the fields next to
    // that must point to the new one and no longer to the source's.
    EXPECT_EQ(m_map.GetField(0)->GetStronghold(), pLoaded);
    EXPECT_EQ(m_map.GetField(1)->GetStronghold(), pLoaded) << "the neighbour that exists";

    // Loading again replaces what the first load made.
    ASSERT_EQ(LoadFailure(copy, aBytes), "");
    EXPECT_NE(copy.GetOwnStronghold(), nullptr);
    // Still two and not four: the second load clears the field list before it fills it.
    EXPECT_EQ(copy.GetFieldCount(), 2);
}

// The offsets of the markers in a stored record, in order.
std::vector<size_t> MarkerOffsets(const std::vector<BYTE>& aBytes)
{
    const BYTE aMarker[4] = {0xBB, 0xEF, 0xFE, 0xAA};
    std::vector<size_t> aOffsets;
    // The search goes byte by byte because names of any length may come before a marker. Adding 4
    // on the left keeps the test right for records shorter than a marker, where size() - 4 would
    // wrap round.
    for (size_t i = 0; i + 4 <= aBytes.size(); ++i)
        if (std::memcmp(&aBytes[i], aMarker, 4) == 0)
            aOffsets.push_back(i);
    return aOffsets;
}

TEST_F(PartitionStateTest, EachMarkerFailsWithItsNumber)
{
    const std::vector<BYTE> aBytes = Store(m_source);
    const std::vector<size_t> aOffsets = MarkerOffsets(aBytes);
    // The numbers the loader reports for its markers, in stored order. The gaps belong to other
    // checks, such as 16, 26 and 31 for the ring counts tested further down.
    const int anNumbers[] = {1, 4, 6, 13, 21, 23, 25, 27, 29, 33, 35, 38};
    // Guards the pairing: if some value happened to look like a marker, the offsets and the
    // numbers would no longer match.
    ASSERT_EQ(aOffsets.size(), std::size(anNumbers));
    for (size_t k = 0; k < aOffsets.size(); ++k)
    {
        std::vector<BYTE> aBroken = aBytes;
        // A single flipped bit is enough. The markers before this one stay whole, so the load gets
        // exactly this far, and the next round starts from an intact copy.
        aBroken[aOffsets[k]] ^= 0x01;
        CPartition copy;
        TakeFields(copy);
        EXPECT_EQ(LoadFailure(copy, aBroken), "Partition " + std::to_string(anNumbers[k]) + " line, PartitionIndex: 3");
    }
}

void PutInt(std::vector<BYTE>& aBytes, size_t nOffset, int nValue)
{
    // Copied bytewise because the offset need not be a multiple of four. The caller sees to it
    // that four bytes are there.
    std::memcpy(&aBytes[nOffset], &nValue, 4);
}

// The first byte at which two records differ.
size_t FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // If one record is the start of the other, this is the length of the shorter one, so a caller
    // must check the result before using it as an offset.
    return i;
}

TEST_F(PartitionStateTest, RingCountsAndFacilitiesThatCannotBeRead)
{
    CPartition plain;
    const std::vector<BYTE> aPlain = Store(plain);
    struct
    {
        // Puts one value into the ring under test, which raises its stored count from 0 to 1.
        std::function<void(CPartition&)> fill;
        int nNumber;
    } rings[] = {
        {[](CPartition& p) { p.GetRing(1).Push(1); }, 16},
        {[](CPartition& p) { p.GetFloatRing().Push(1.0f); }, 26},
        {[](CPartition& p) { p.GetRing(5).Push(1); }, 31},
    };
    for (const auto& c : rings)
    {
        // Whatever the ring, the record differs first at its count: a count of 11 fails.
        CPartition filled;
        // Takes over the plain partition's values first, above all its randomly drawn colour;
        // otherwise the records could differ before the ring's count.
        Load(filled, aPlain);
        c.fill(filled);
        const std::vector<BYTE> aFilled = Store(filled);
        std::vector<BYTE> aBroken = aPlain;
        // The counts 0 and 1 differ in their lowest byte, which is stored first, so the offset is
        // also the start of the count.
        const size_t nOffset = FirstDifference(aPlain, aFilled);
        ASSERT_LT(nOffset, aPlain.size());
        // 11 is one more than a ring holds, and -1 would slip through a check of the upper limit
        // alone.
        for (int nCount : {11, -1})
        {
            PutInt(aBroken, nOffset, nCount);
            CPartition copy;
            TakeFields(copy);
            EXPECT_EQ(LoadFailure(copy, aBroken), "Partition " + std::to_string(c.nNumber) + " line, PartitionIndex: 3");
        }
    }
    // A facility of any kind: none has a class, so its record cannot be read past.
    std::vector<BYTE> aBroken = aPlain;
    // The facilities begin right behind the second marker, which is four bytes long. A 1 there
    // announces one, and the load must stop, since it cannot tell where that record would end.
    PutInt(aBroken, MarkerOffsets(aPlain)[1] + 4, 1);
    CPartition copy;
    TakeFields(copy);
    EXPECT_EQ(LoadFailure(copy, aBroken), "Partition 50 line, PartitionIndex: 3");
}

} // namespace
