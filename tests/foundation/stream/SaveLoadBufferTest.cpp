/*
 * Pins the bit format of CSLBuffer and CSLMemBuffer to exact bytes and checks round trips, files,
 * bounds and the failure convention. Most tests put fields into a storing buffer, close it with
 * Flushed, and read the bytes back through Loading. The reader must be given the writer's packing
 * mode, since the bytes do not carry it. Files add a length header before the payload, and the
 * file tests look at that layout directly. The marker tests nest one persistent record in another
 * to follow a failure outwards through GuardSerialize.
 */
#include "system/foundation/stream/SaveLoadBuffer.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

// Pads and hands over the last partial byte first, then copies, so the bytes remain usable when
// the buffer is gone.
Bytes Flushed(CSLMemBuffer& buffer)
{
    buffer.Flush();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// The bytes one put gives on a fresh, byte-aligned stream.
Bytes BytesOf(bool bPacked, const std::function<void(CSLBuffer&)>& put)
{
    CSLMemBuffer buffer(true, bPacked);
    put(buffer);
    return Flushed(buffer);
}

// The mode is the caller's choice and must be the one the bytes were written in, unless a test
// switches it on the way.
std::unique_ptr<CSLMemBuffer> Loading(const Bytes& bytes, bool bPacked)
{
    auto pBuffer = std::make_unique<CSLMemBuffer>(false, bPacked);
    pBuffer->SetData(bytes.data(), static_cast<ULONG>(bytes.size()));
    return pBuffer;
}

Bytes ReadFile(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    // Braces for the second iterator give the end-of-stream one. A file that cannot be opened
    // gives no bytes.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& sPath, const Bytes& bytes)
{
    std::ofstream out(sPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The bit format, byte for byte

struct SFormatCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* pszName;
    bool bPacked;
    std::function<void(CSLBuffer&)> put;
    Bytes expected;
};

class StreamFormat : public ::testing::TestWithParam<SFormatCase>
{
};

TEST_P(StreamFormat, GivesTheFixedBytes)
{
    EXPECT_EQ(BytesOf(GetParam().bPacked, GetParam().put), GetParam().expected);
}

// In the packed rows an integer is three tag bits, a flag bit, then the value with its lowest byte
// first, and bits fill each byte from the top. So 300, which is 0x012C, is 0011, 0x2C, 0x01:
// twenty bits that are padded to 0x32, 0xC0, 0x10.
INSTANTIATE_TEST_SUITE_P(
    Fields, StreamFormat,
    ::testing::Values(
        SFormatCase{"PackedInt5", true, [](CSLBuffer& b) { b.PutInt(5); }, {0x10, 0x50}},
        SFormatCase{"PackedUInt200", true, [](CSLBuffer& b) { b.PutUInt(200); }, {0x0C, 0x80}},
        SFormatCase{"PackedInt300", true, [](CSLBuffer& b) { b.PutInt(300); }, {0x32, 0xC0, 0x10}},
        SFormatCase{"PackedIntMinus1", true, [](CSLBuffer& b) { b.PutInt(-1); }, {0x1F, 0xF0}},
        SFormatCase{"PackedIntMinus200", true, [](CSLBuffer& b) { b.PutInt(-200); }, {0x33, 0x8F, 0xF0}},
        SFormatCase{"PackedUInt40000", true, [](CSLBuffer& b) { b.PutUInt(40000); }, {0x24, 0x09, 0xC0}},
        SFormatCase{"PackedMarker",
                    true,
                    [](CSLBuffer& b) { WriteSerializeMarker(b); },
                    {0x6B, 0xBE, 0xFF, 0xEA, 0xA0}},
        // The signed class is tested first, also for unsigned puts.
        SFormatCase{"PackedUInt5TakesSignedClass", true, [](CSLBuffer& b) { b.PutUInt(5); }, {0x10, 0x50}},
        SFormatCase{
            "PackedWordZeroExtended", true, [](CSLBuffer& b) { b.PutWord(0xFFFF); }, {0x2F, 0xFF, 0xF0}},
        SFormatCase{"PackedBoolsOneBitEach",
                    true,
                    [](CSLBuffer& b)
                    {
                        // The three bits 101 stand at the top of the byte, and zero padding makes
                        // it 0xA0.
                        b.PutBool(true);
                        b.PutBool(false);
                        b.PutBool(true);
                    },
                    {0xA0}},
        SFormatCase{"PackedStringAbc",
                    true,
                    [](CSLBuffer& b) { b.PutString("abc"); },
                    {0x10, 0x36, 0x16, 0x26, 0x30}},
        SFormatCase{"PackedByteIsRaw", true, [](CSLBuffer& b) { b.PutByte(0x5A); }, {0x5A}},
        SFormatCase{
            "PackedFloatIsRaw", true, [](CSLBuffer& b) { b.PutFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        SFormatCase{"UnpackedInt5", false, [](CSLBuffer& b) { b.PutInt(5); }, {0x05, 0x00, 0x00, 0x00}},
        SFormatCase{
            "UnpackedMarker", false, [](CSLBuffer& b) { WriteSerializeMarker(b); }, {0xBB, 0xEF, 0xFE, 0xAA}},
        SFormatCase{"UnpackedBools",
                    false,
                    [](CSLBuffer& b)
                    {
                        // Without packing a boolean fills a whole byte, and true is 0xFF, not 1.
                        b.PutBool(true);
                        b.PutBool(false);
                    },
                    {0xFF, 0x00}},
        SFormatCase{"UnpackedWord", false, [](CSLBuffer& b) { b.PutWord(0x1234); }, {0x34, 0x12}},
        SFormatCase{"UnpackedString",
                    false,
                    [](CSLBuffer& b) { b.PutString("ab"); },
                    {0x02, 0x00, 0x00, 0x00, 'a', 'b'}},
        SFormatCase{"UnpackedBlock",
                    false,
                    [](CSLBuffer& b)
                    {
                        // The byte count is stored before the data, which is what lets GetBlock
                        // compare it with the size asked for.
                        const BYTE aData[3] = {1, 2, 3};
                        b.PutBlock(aData, 3);
                    },
                    {0x03, 0x00, 0x00, 0x00, 1, 2, 3}},
        SFormatCase{"UnpackedVector",
                    false,
                    [](CSLBuffer& b) { b.PutVector(VECTOR(1.0f, 0.0f, -2.0f)); },
                    {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}},
        // Switching modes takes effect from the next field: packed 5 (12 bits), then a raw
        // 32-bit 1 straddling the byte boundary, then a one-bit true.
        SFormatCase{"ModeSwitchedMidway",
                    true,
                    [](CSLBuffer& b)
                    {
                        b.PutInt(5);
                        b.SetPackedMode(false);
                        b.PutInt(1);
                        b.SetPackedMode(true);
                        b.PutBool(true);
                    },
                    {0x10, 0x50, 0x10, 0x00, 0x00, 0x08}}),
    [](const ::testing::TestParamInfo<SFormatCase>& info) { return info.param.pszName; });

// Every row of the packed-integer class table: the tag, the flag and the number of value bits.
struct SPackedClass
{
    std::int64_t nValue;
    BYTE nTagAndFlag; // top four bits of the first byte
    // Without the four tag and flag bits, so a row of 8 takes 12 bits in the stream.
    int nValueBits;
};

TEST(StreamPackedInteger, ChoosesTheFirstClassThatHoldsTheValue)
{
    // The rows are the borders of the classes. For each width the signed class is tried before the
    // unsigned one, and both before the next width: 127 is signed 8 bits, 128 unsigned 8 bits, and
    // -128 still fits the first.
    const SPackedClass aCases[] = {
        {-128, 0x10, 8},
        {127, 0x10, 8},
        {128, 0x00, 8},
        {255, 0x00, 8},
        {-32768, 0x30, 16},
        {32767, 0x30, 16},
        {32768, 0x20, 16},
        {65535, 0x20, 16},
        {-2147483648LL, 0x70, 32},
        {2147483647LL, 0x70, 32},
        {2147483648LL, 0x60, 32},
        {4294967295LL, 0x60, 32},
        {4294967296LL, 0xF0, 64},
        {-2147483649LL, 0xF0, 64},
        {INT64_MIN, 0xF0, 64},
    };
    for (const SPackedClass& c : aCases)
    {
        SCOPED_TRACE(c.nValue);
        const Bytes bytes = BytesOf(true, [&](CSLBuffer& b) { EXPECT_TRUE(b.PutPacked(c.nValue)); });
        // Rounds up to whole bytes: 4 + 8 = 12 bits give 2 bytes, 4 + 64 = 68 bits give 9.
        ASSERT_EQ(bytes.size(), static_cast<size_t>((4 + c.nValueBits + 7) / 8));
        EXPECT_EQ(bytes[0] & 0xF0, c.nTagAndFlag);

        auto pin = Loading(bytes, true);
        CSLMemBuffer& in = *pin;
        std::int64_t nRead = 0;
        ASSERT_TRUE(in.GetPacked(nRead));
        EXPECT_EQ(nRead, c.nValue);
    }
}

TEST(StreamPackedInteger, NarrowGettersKeepTheLowBits)
{
    CSLMemBuffer out(true, true);
    // Each value is read back below through a getter of another type or width. The top unsigned
    // value becomes -1 as an int, and -70000 becomes 4294897296 as a UINT.
    out.PutUInt(0xFFFFFFFFu);
    out.PutInt(-70000);
    out.PutWord(65535);
    const Bytes bytes = Flushed(out);

    auto pin = Loading(bytes, true);
    CSLMemBuffer& in = *pin;
    int nInt = 0;
    UINT nUInt = 0;
    WORD nWord = 0;
    EXPECT_TRUE(in.GetInt(nInt));
    EXPECT_EQ(nInt, -1);
    EXPECT_TRUE(in.GetUInt(nUInt));
    EXPECT_EQ(nUInt, static_cast<UINT>(-70000));
    EXPECT_TRUE(in.GetWord(nWord));
    EXPECT_EQ(nWord, 65535);
}

TEST(StreamPackedInteger, NeverWrittenTagsReadAsZeroWithoutValueBits)
{
    // Tags 010, 100, 101 and 110 with flag 0, each followed by a 4-bit nibble, then 5 packed.
    for (BYTE nTag : {0x40, 0x80, 0xA0, 0xC0})
    {
        SCOPED_TRACE(static_cast<int>(nTag));
        // The tag fills the upper half of the first byte. The remaining bits 0001 0000 0101 are a
        // complete packed 5, which can be read correctly only if the tag took four bits and no
        // more.
        const Bytes bytes = {static_cast<BYTE>(nTag | 0x01), 0x05, 0x00};
        auto pin = Loading(bytes, true);
        CSLMemBuffer& in = *pin;
        // Not 0, so the test sees that the getter really stores a zero.
        int nValue = 99;
        ASSERT_TRUE(in.GetInt(nValue));
        EXPECT_EQ(nValue, 0);
        // Three bytes are 24 bits, less the four used.
        EXPECT_EQ(in.GetRemainingBits(), 20u);
        // The next field starts right after the four tag and flag bits: tag 000, flag 1, 5.
        ASSERT_TRUE(in.GetInt(nValue));
        EXPECT_EQ(nValue, 5);
    }
}

// ---------------------------------------------------------------------------------------------
// Round trips

// Writes one of every field, preceded by nLeadBits booleans so that the fields land on
// unaligned positions in packed mode, then reads everything back.
void RoundTripAllFields(CSLBuffer& out, const std::function<std::unique_ptr<CSLBuffer>()>& reopen,
                        int nLeadBits)
{
    // The reopen function is called after the flush, when the written bytes are complete. A failed
    // ASSERT leaves just this helper, so the calling test has nothing after the call that depends
    // on it.
    const BYTE aBlock[5] = {9, 8, 7, 6, 5};
    for (int i = 0; i < nLeadBits; ++i)
        ASSERT_TRUE(out.PutBool(i % 2 == 0));
    ASSERT_TRUE(WriteSerializeMarker(out));
    ASSERT_TRUE(out.PutBool(true));
    ASSERT_TRUE(out.PutByte(0xC3));
    ASSERT_TRUE(out.PutWord(54321));
    ASSERT_TRUE(out.PutInt(-123456789));
    ASSERT_TRUE(out.PutLong(2147483647));
    ASSERT_TRUE(out.PutUInt(4000000000u));
    ASSERT_TRUE(out.PutULong(7));
    ASSERT_TRUE(out.PutFloat(-3.25f));
    ASSERT_TRUE(out.PutVector(VECTOR(1.5f, -2.5f, 1e9f)));
    ASSERT_TRUE(out.PutString("árvíztűrő tükörfúrógép"));
    ASSERT_TRUE(out.PutString(""));
    ASSERT_TRUE(out.PutBlock(aBlock, 5));
    // Below the range of 32 bits, so it needs the 64-bit class.
    ASSERT_TRUE(out.PutPacked(-5000000000LL));
    ASSERT_TRUE(WriteSerializeMarker(out));
    out.Flush();
    ASSERT_TRUE(out.Succeeded());

    std::unique_ptr<CSLBuffer> in = reopen();
    for (int i = 0; i < nLeadBits; ++i)
    {
        bool b = false;
        ASSERT_TRUE(in->GetBool(b));
        EXPECT_EQ(b, i % 2 == 0);
    }
    bool bValue = false;
    BYTE nByte = 0;
    WORD nWord = 0;
    int nInt = 0;
    LONG nLong = 0;
    UINT nUInt = 0;
    ULONG nULong = 0;
    float fValue = 0;
    VECTOR vValue;
    // Starts with a text, so that reading an empty string has to clear it.
    CString sText, sEmpty = "x";
    BYTE aRead[5] = {};
    std::int64_t nPacked = 0;
    // From here the gets must follow the order of the puts exactly: apart from the markers the
    // stream holds nothing that tells one field from another.
    EXPECT_TRUE(CheckSerializeMarker(*in));
    EXPECT_TRUE(in->GetBool(bValue) && bValue);
    EXPECT_TRUE(in->GetByte(nByte) && nByte == 0xC3);
    EXPECT_TRUE(in->GetWord(nWord) && nWord == 54321);
    EXPECT_TRUE(in->GetInt(nInt) && nInt == -123456789);
    EXPECT_TRUE(in->GetLong(nLong) && nLong == 2147483647);
    EXPECT_TRUE(in->GetUInt(nUInt) && nUInt == 4000000000u);
    EXPECT_TRUE(in->GetULong(nULong) && nULong == 7u);
    EXPECT_TRUE(in->GetFloat(fValue) && fValue == -3.25f);
    EXPECT_TRUE(in->GetVector(vValue) && vValue == VECTOR(1.5f, -2.5f, 1e9f));
    EXPECT_TRUE(in->GetString(sText) && sText == "árvíztűrő tükörfúrógép");
    EXPECT_TRUE(in->GetString(sEmpty) && sEmpty.IsEmpty());
    EXPECT_TRUE(in->GetBlock(aRead, 5) && std::equal(aRead, aRead + 5, aBlock));
    EXPECT_TRUE(in->GetPacked(nPacked) && nPacked == -5000000000LL);
    EXPECT_TRUE(CheckSerializeMarker(*in));
    // What is left can only be the padding of the last byte; a whole byte more would mean that a
    // field was read too short.
    EXPECT_LT(in->GetRemainingBits(), 8u);
}

// The parameters are the packing mode and the number of booleans put first. In packed mode those
// shift the fields off the byte border; without packing they take whole bytes.
class StreamRoundTrip : public ::testing::TestWithParam<std::tuple<bool, int>>
{
};

TEST_P(StreamRoundTrip, ThroughMemory)
{
    const auto [bPacked, nLeadBits] = GetParam();
    CSLMemBuffer out(true, bPacked);
    RoundTripAllFields(
        out,
        [&, bPacked = bPacked]() -> std::unique_ptr<CSLBuffer>
        {
            auto in = std::make_unique<CSLMemBuffer>(false, bPacked);
            // Evaluated when the helper asks for the reader, so pointer and length are those after
            // the flush and not of the empty buffer.
            in->SetData(out.GetData(), out.GetLength());
            return in;
        },
        nLeadBits);
}

TEST_P(StreamRoundTrip, ThroughAFile)
{
    const auto [bPacked, nLeadBits] = GetParam();
    // Declared before the stream so that it is destroyed after it, as the stream's destructor may
    // still write.
    CTempDir dir;
    CSLBuffer out("fields.sav", true, bPacked);
    // The writer is still alive when the file is opened for reading, so Flush alone has to
    // complete the file.
    RoundTripAllFields(
        out, [bPacked = bPacked]() { return std::make_unique<CSLBuffer>("fields.sav", false, bPacked); },
        nLeadBits);
}

// Two modes by four shifts, so each of the two tests runs eight times.
INSTANTIATE_TEST_SUITE_P(Modes, StreamRoundTrip,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1, 3, 7)));

// ---------------------------------------------------------------------------------------------
// Files

TEST(StreamFile, LayoutIsLengthThenZeroPaddedPayload)
{
    CTempDir dir;
    {
        CSLBuffer out("a.sav", true, true);
        out.PutInt(5);
        out.PutBool(true);
        // No Flush: the destructor still writes the partial byte and the length header.
    }
    // The header 2 counts the payload only, lowest byte first. The payload is 13 bits, the packed
    // 5 and a one, padded with three zeros: 0x10, 0x58.
    EXPECT_EQ(ReadFile("a.sav"), (Bytes{0x02, 0x00, 0x00, 0x00, 0x10, 0x58}));
}

TEST(StreamFile, PutsAfterFlushFail)
{
    CTempDir dir;
    CSLBuffer out("a.sav", true, false);
    EXPECT_TRUE(out.PutInt(1));
    // Ends the stream: the length header is now settled, so a later put must fail and not change
    // the file.
    out.Flush();
    EXPECT_FALSE(out.PutInt(2));
    // Four bytes of header and the four of the first integer; the refused 2 left no trace.
    EXPECT_EQ(ReadFile("a.sav").size(), 8u);
}

TEST(StreamFile, BadFilesGiveAnEmptyStream)
{
    CTempDir dir;
    // In turn: a header that claims 9 bytes where 3 follow, one that claims nearly 4 GB, one cut
    // after two bytes, and a file with no header at all.
    const std::vector<std::pair<const char*, Bytes>> aFiles = {
        {"header-too-large.sav", {0x09, 0x00, 0x00, 0x00, 1, 2, 3}},
        {"huge-header.sav", {0xFF, 0xFF, 0xFF, 0xFF, 1}},
        {"truncated-header.sav", {0x01, 0x00}},
        {"empty.sav", {}},
    };
    for (const auto& [pszName, bytes] : aFiles)
    {
        SCOPED_TRACE(pszName);
        WriteFile(pszName, bytes);
        CSLBuffer in(pszName, false, false);
        // A value the files do not hold, to show that a failed get leaves its target as it was.
        BYTE nByte = 0x77;
        EXPECT_EQ(in.GetLength(), 0u);
        EXPECT_FALSE(in.GetByte(nByte));
        EXPECT_EQ(nByte, 0x77);
        EXPECT_FALSE(CheckSerializeMarker(in));
    }
    // A file that cannot be opened behaves the same way: the constructor does not throw, and the
    // first get fails.
    CSLBuffer missing("missing.sav", false, false);
    int nValue = 0;
    EXPECT_FALSE(missing.GetInt(nValue));
}

TEST(StreamFile, WrongDirectionPutsAndGetsFail)
{
    CTempDir dir;
    CSLBuffer out("a.sav", true, false);
    int nValue = 0;
    EXPECT_FALSE(out.GetInt(nValue));
    out.PutInt(3);
    out.Flush();
    CSLBuffer in("a.sav", false, false);
    // The refused put must not disturb the reading position, so the 3 is still the next value.
    EXPECT_FALSE(in.PutInt(4));
    EXPECT_TRUE(in.GetInt(nValue));
    EXPECT_EQ(nValue, 3);
}

TEST(StreamFile, AFailedWriteKeepsTheOldFileAndReportsFailure)
{
    CTempDir dir;
    // A valid old save: length 1 and one byte of payload.
    WriteFile("keep.sav", {0x01, 0x00, 0x00, 0x00, 0x2A});
    // The file-size limit makes the writes fail part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Only the soft limit is lowered, so it can be raised again below. With the signal ignored, a
    // write past 4096 bytes returns an error and does not end the process.
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    {
        // The inner scope makes the destructor run while the limit still holds, so a last attempt
        // to write from there cannot succeed either.
        CSLBuffer out("keep.sav", true, false);
        std::vector<BYTE> aBig(100000, 0xAB);
        // 100000 bytes are far above the limit, so the failure comes in the middle of the data,
        // after some of it was accepted.
        EXPECT_FALSE(out.PutBlock(aBig.data(), static_cast<UINT>(aBig.size())));
        out.Flush();
        EXPECT_FALSE(out.Succeeded());
    }
    // The limit applies to the whole process, so it is lifted before anything else is done with
    // files.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(ReadFile("keep.sav"), (Bytes{0x01, 0x00, 0x00, 0x00, 0x2A}));
    // The new data goes to a file beside the old one, and after a failure neither that file nor a
    // change to the old one may remain.
    EXPECT_FALSE(std::ifstream("keep.sav.tmp").good());
}

// ---------------------------------------------------------------------------------------------
// Memory streams

TEST(StreamMemory, PendingBitsAreNotCountedUntilFlushed)
{
    CSLMemBuffer out(true, true);
    out.PutBool(true);
    // One bit does not fill a byte, so it is pending and not yet in the data; the flush pads it to
    // 0x80.
    EXPECT_EQ(out.GetLength(), 0u);
    out.Flush();
    EXPECT_EQ(out.GetLength(), 1u);
    EXPECT_EQ(out.GetData()[0], 0x80);
}

TEST(StreamMemory, GrowsByItsStep)
{
    CSLMemBuffer out(true, false);
    std::vector<BYTE> aBytes(1020, 1);
    // Fills the first step exactly, so the capacity must not have grown yet; the next byte takes
    // it to two steps.
    out.PutBlock(aBytes.data(), static_cast<UINT>(aBytes.size())); // 4 + 1020 bytes
    EXPECT_EQ(out.GetCapacity(), 1024u);
    out.PutByte(2);
    EXPECT_EQ(out.GetCapacity(), 2048u);

    CSLMemBuffer save(true, false);
    // Set before the first put, so that the first allocation uses the larger step: four bytes of
    // data already give 131072 of capacity.
    save.SetGrowStep(CSLMemBuffer::SAVE_GROW_STEP);
    save.PutInt(1);
    EXPECT_EQ(save.GetCapacity(), 131072u);
}

// A sink that refuses bytes once a budget is spent, as a block that cannot grow does.
class CRefusingMemBuffer : public CSLMemBuffer
{
public:
    explicit CRefusingMemBuffer(UINT nBudget) : CSLMemBuffer(true, true), m_nBudget(nBudget) {}

protected:
    // Refuses a call as a whole when it does not fit the rest of the budget, and otherwise charges
    // it and passes it on.
    bool Write(const BYTE* pData, UINT nCount) override
    {
        if (nCount > m_nBudget)
            return false;
        m_nBudget -= nCount;
        return CSLMemBuffer::Write(pData, nCount);
    }

private:
    // Bytes that may still be accepted; it only goes down.
    UINT m_nBudget;
};

TEST(StreamMemory, AWriteThatCannotGrowTheBlockIsAFailure)
{
    CRefusingMemBuffer out(2);
    EXPECT_TRUE(out.PutInt(5));    // 12 bits: one byte handed over
    EXPECT_FALSE(out.PutInt(300)); // 20 more bits: the second byte fits, the third is refused
    EXPECT_FALSE(out.PutString("too long for the budget"));
    // The failure is remembered, so a writer can make many puts and ask once at the end.
    EXPECT_FALSE(out.Succeeded());
}

TEST(StreamMemory, ArchiveRoundTrip)
{
    CSLMemBuffer out(true, false);
    out.PutInt(42);
    out.PutString("replay");
    // The archive gets the finished bytes, so the flush comes before SerializeArchive.
    out.Flush();
    CMemFile file;
    CArchive store(&file, CArchive::store);
    ASSERT_TRUE(out.SerializeArchive(store));

    // After storing, the position is at the end of the file; without going back there would be
    // nothing to load.
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    CSLMemBuffer in(false, false);
    ASSERT_TRUE(in.SerializeArchive(load));
    int nValue = 0;
    CString sText;
    EXPECT_TRUE(in.GetInt(nValue) && nValue == 42);
    EXPECT_TRUE(in.GetString(sText) && sText == "replay");
}

TEST(StreamMemory, ArchiveWithALengthPastItsEndFails)
{
    // The first four bytes are the length, lowest byte first: 2^31 - 1, with three bytes behind
    // it.
    CMemFile file(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    CArchive load(&file, CArchive::load);
    CSLMemBuffer in(false, false);
    EXPECT_FALSE(in.SerializeArchive(load));
    int nValue = 0;
    // The failed load leaves no data that a get could take.
    EXPECT_FALSE(in.GetInt(nValue));
}

// ---------------------------------------------------------------------------------------------
// Reads past the end

TEST(StreamBounds, AGetWithTooFewBitsConsumesNothing)
{
    // 31 bits left after one consumed bit: an unpacked GetInt fails and the bits stay.
    auto pin = Loading({0xFF, 0x00, 0x00, 0x01}, false);
    CSLMemBuffer& in = *pin;
    // In packed mode a boolean takes one bit and not a byte, which puts the next read at an odd
    // position.
    in.SetPackedMode(true);
    bool bFirst = false;
    ASSERT_TRUE(in.GetBool(bFirst));
    in.SetPackedMode(false);
    int nValue = 12345;
    EXPECT_FALSE(in.GetInt(nValue));
    // The bits and the target are both left alone, so the caller still has its old value.
    EXPECT_EQ(nValue, 12345);
    EXPECT_EQ(in.GetRemainingBits(), 31u);
}

// No value of a battle is infinite, no number, or beyond a billion: such a float fails the
// whole stream, so the class reading it reports its failure at its next check. A block of
// vectors or floats goes through the same check by its type; a block of other bytes does not.
TEST(StreamBounds, AFloatThatIsNotLoadableFailsTheStream)
{
    // Both infinities, no number, and two finite values beyond a billion, one on each side.
    // Exactly 1e9 is accepted, as the round trips above show.
    for (const float fBad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 1e30f, -2e9f})
    {
        const VECTOR vBad(1.0f, fBad, 2.0f);
        CSLMemBuffer blocks(true, false);
        // Three equal blocks for three reads: as raw bytes, as floats, and once more after the
        // stream has failed.
        blocks.PutBlock(&vBad, sizeof(VECTOR));
        blocks.PutBlock(&vBad, sizeof(VECTOR));
        blocks.PutBlock(&vBad, sizeof(VECTOR));
        auto pBlocks = Loading(Flushed(blocks), false);
        BYTE aRaw[sizeof(VECTOR)] = {};
        EXPECT_TRUE(pBlocks->GetBlock(aRaw, sizeof(aRaw))) << "bytes are bytes";
        float afRead[3] = {9.0f, 9.0f, 9.0f};
        EXPECT_FALSE(pBlocks->GetBlock(afRead, sizeof(afRead)));
        // The block is checked before it is handed over, so the target keeps its old values.
        EXPECT_EQ(afRead[1], 9.0f);
        EXPECT_TRUE(pBlocks->RefusedAFloat());
        VECTOR vRead(9.0f, 9.0f, 9.0f);
        EXPECT_FALSE(pBlocks->GetBlock(&vRead, sizeof(VECTOR))) << "a failed stream gives nothing more";


        CSLMemBuffer out(true, false);
        out.PutFloat(1.5f);
        out.PutFloat(fBad);
        // Good data behind the bad float, there to show that a failed stream does not go on to the
        // next field.
        out.PutInt(7);
        out.PutVector(VECTOR(1.0f, fBad, 2.0f));
        auto pin = Loading(Flushed(out), false);
        CSLMemBuffer& in = *pin;
        float fValue = 0.0f;
        EXPECT_TRUE(in.GetFloat(fValue));
        EXPECT_EQ(fValue, 1.5f);
        EXPECT_FALSE(in.GetFloat(fValue));
        // Still the value of the get before; the refused one was not stored.
        EXPECT_EQ(fValue, 1.5f);
        int nValue = 0;
        EXPECT_FALSE(in.GetInt(nValue)) << "a failed stream gives nothing more";
        EXPECT_FALSE(in.Succeeded());

        CSLMemBuffer vector(true, false);
        vector.PutVector(VECTOR(1.0f, fBad, 2.0f));
        auto pVector = Loading(Flushed(vector), false);
        VECTOR v(9.0f, 9.0f, 9.0f);
        EXPECT_FALSE(pVector->GetVector(v));
        // The x in the stream is a good 1.0, but a vector is taken whole or not at all.
        EXPECT_EQ(v.x, 9.0f);
    }
}

TEST(StreamBounds, GetBlockWithAnotherSizeConsumesOnlyTheCount)
{
    CSLMemBuffer out(true, false);
    const BYTE aEight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    out.PutBlock(aEight, 8);
    auto pin = Loading(Flushed(out), false);
    CSLMemBuffer& in = *pin;
    BYTE aFour[4] = {};
    EXPECT_FALSE(in.GetBlock(aFour, 4));
    // 12 bytes were stored: the 32 bits of the count are used up and the 64 of the data remain.
    EXPECT_EQ(in.GetRemainingBits(), 64u);
}

TEST(StreamBounds, LengthsPastTheEndFailWithoutReading)
{
    // A packed string length of 2^31 - 1 followed by three bytes of text.
    CSLMemBuffer out(true, true);
    out.PutUInt(0x7FFFFFFF);
    out.PutByte('a');
    out.PutByte('b');
    out.PutByte('c');
    const Bytes bytes = Flushed(out);
    auto pin = Loading(bytes, true);
    CSLMemBuffer& in = *pin;
    CString sText = "kept";
    EXPECT_FALSE(in.GetString(sText));
    EXPECT_EQ(sText, "kept");
    // The length was read in order to be judged, and the position then went back to before it, so
    // nothing counts as consumed.
    EXPECT_EQ(in.GetRemainingBits(), 8u * bytes.size());

    auto pblock = Loading(bytes, true);
    CSLMemBuffer& block = *pblock;
    BYTE aTarget[4] = {};
    // The size asked for equals the stored count, so that comparison passes and the bits left have
    // to stop the read before it writes past the four bytes of the target.
    EXPECT_FALSE(block.GetBlock(aTarget, 0x7FFFFFFF));
}

TEST(StreamBounds, TruncatedPackedValuesFail)
{
    // Above 2^31 - 1, so it takes the unsigned 32-bit class: 36 bits in 5 bytes.
    const Bytes bytes = BytesOf(true, [](CSLBuffer& b) { b.PutUInt(4000000000u); });
    // From no byte to four. With four there are 32 bits, still four short, so tag and flag are
    // readable but the value is not.
    for (size_t nKeep = 0; nKeep < bytes.size(); ++nKeep)
    {
        auto pin = Loading(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(nKeep)), true);
        CSLMemBuffer& in = *pin;
        UINT nValue = 1;
        EXPECT_FALSE(in.GetUInt(nValue));
        EXPECT_EQ(nValue, 1u);
    }
}

// ---------------------------------------------------------------------------------------------
// Markers and the failure convention

TEST(StreamMarker, AWrongMarkerFailsTheCheck)
{
    // The unpacked marker with its last byte one too high, so a check that looked at fewer than
    // four bytes would pass it.
    auto pin = Loading({0xBB, 0xEF, 0xFE, 0xAB}, false);
    CSLMemBuffer& in = *pin;
    EXPECT_FALSE(CheckSerializeMarker(in));
    // With no data there is no marker either, and that must also count as a failed check.
    CSLMemBuffer empty(false, false);
    EXPECT_FALSE(CheckSerializeMarker(empty));
}

namespace
{
// Set by SInner while it loads, just before its second check, and read by the test after that
// check has failed. It holds 0 until then.
int gnSecondMarkerLine = 0;

// A persistent record in the system's convention, with a nested one inside.
struct SInner : ISerializable
{
    int m_nValue = 0;
    // Makes Serialize throw before it touches the buffer, in either direction.
    bool m_bThrowRecord = false;
    void Serialize(CSLBuffer& buffer) override
    {
        // The guard wraps the whole body, so a failure in the storing branch is turned into a text
        // as well.
        GuardSerialize(__FILE__, "SInner::Serialize",
                       [&]
                       {
                           if (m_bThrowRecord)
                               throw 3.5; // not a line number, not a text
                           if (buffer.IsStoring())
                           {
                               // One marker on each side of the value, so a load that read too
                               // much or too little in between fails at the second.
                               WriteSerializeMarker(buffer);
                               buffer.PutInt(m_nValue);
                               WriteSerializeMarker(buffer);
                               return;
                           }
                           CHECK_SERIALIZE_MARKER(buffer);
                           buffer.GetInt(m_nValue);
                           // Names the line directly below, so the check must stay there with
                           // nothing put in between, or the expected text no longer matches.
                           gnSecondMarkerLine = __LINE__ + 1;
                           CHECK_SERIALIZE_MARKER(buffer);
                       });
    }
};

// Has a guard of its own around the nested record, so that a failure inside passes through two
// guards.
struct SOuter : ISerializable
{
    SInner m_inner;
    void Serialize(CSLBuffer& buffer) override
    {
        GuardSerialize(__FILE__, "SOuter::Serialize", [&] { m_inner.Serialize(buffer); });
    }
};

// Catches CString only: a failure that comes out as another type passes through and fails the
// test.
CString FailureText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return "no failure";
}
} // namespace

TEST(StreamMarker, FailureTextsFollowTheConvention)
{
    // A bad marker names the source file and the line of the check: here the second one.
    SOuter outer;
    // A good marker and the value 9, then 0 where the closing marker should be, so the first check
    // passes and the second one fails.
    CSLMemBuffer out1(true, false);
    WriteSerializeMarker(out1);
    out1.PutInt(9);
    out1.PutInt(0);
    auto pbad = Loading(Flushed(out1), false);
    CSLMemBuffer& bad = *pbad;
    const CString sText = FailureText([&] { outer.Serialize(bad); });
    CString sExpected;
    // The text has the bare file name without its directory, then two colons and the line.
    sExpected.Format("SaveLoadBufferTest.cpp::%d", gnSecondMarkerLine);
    EXPECT_EQ(sText, sExpected);

    // Anything else becomes the text of the innermost class; the outer passes it unchanged.
    outer.m_inner.m_bThrowRecord = true;
    CSLMemBuffer out(true, false);
    // The thrown 3.5 says nothing about its place, so the guard nearest to it supplies the name;
    // the outer one must not put its own there.
    EXPECT_EQ(FailureText([&] { outer.Serialize(out); }), "Unexpected exception in SInner::Serialize");
}

TEST(StreamMarker, ARecordRoundTripsInsideItsMarkers)
{
    SOuter outer;
    outer.m_inner.m_nValue = -77;
    CSLMemBuffer out(true, true);
    outer.Serialize(out);
    SOuter read;
    // Loaded in the packed mode it was stored in; with the other mode the first marker would
    // already fail.
    auto pin = Loading(Flushed(out), true);
    CSLMemBuffer& in = *pin;
    // Returns without a throw only if both markers are found around the value.
    read.Serialize(in);
    EXPECT_EQ(read.m_inner.m_nValue, -77);
}
