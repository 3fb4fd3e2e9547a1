/*
 * Sends the whole constant table from a host to a client through CSLMemBuffer and checks that the
 * values arrive bit for bit. The host is given values that differ from the defaults, is written
 * with Serialize and flushed, and the bytes are handed to a reading buffer that the client
 * serializes from. The same path covers locked slots and streams cut short.
 */
#include "system/foundation/constants/ConstArray.h"

#include "tests/foundation/constants/ConstTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ConstArrayStream : public ::testing::Test
{
protected:
    // Host and client hold the same registrations; the host's values differ in every kind.
    void SetUp() override
    {
        m_pHost->SetByName("FORM_DEFAULT_SIZE_UNIT", 9.25f);
        m_pHost->SetByName("FORM_AAR_TIME_MSEC", 0xFFFFFFF0u);
        m_pHost->SetByName("FORM_IJASZAT_HIBA_RANGE", -123456);
        m_pHost->SetByName("TEREP_48_LEIRAS", 77u);
    }

    void Store(CSLMemBuffer& buffer)
    {
        // The flush has to come before GetData and GetLength are used, so that the last bits
        // written are part of the data.
        m_pHost->Serialize(buffer);
        buffer.Flush();
        ASSERT_TRUE(buffer.Succeeded());
    }

    void ExpectEqualTables(const CConstArray& a, const CConstArray& b)
    {
        // GetUInt returns the raw 32 bits whatever the kind of the slot, so floats are compared
        // exactly too.
        for (int nIndex = 0; nIndex < CConstArray::SLOT_COUNT; ++nIndex)
            ASSERT_EQ(a.GetUInt(nIndex), b.GetUInt(nIndex)) << nIndex;
    }

    CTempDir m_dir;
    std::unique_ptr<CConstArray> m_pHost = std::make_unique<CConstArray>();
    std::unique_ptr<CConstArray> m_pClient = std::make_unique<CConstArray>();
};
} // namespace

TEST_F(ConstArrayStream, ClientReadsEveryValueOfTheHost)
{
    for (const bool bPacked : {true, false})
    {
        // A new client in each round starts from the defaults; otherwise the second round could
        // pass on the values of the first.
        m_pClient = std::make_unique<CConstArray>();
        CSLMemBuffer out(true, bPacked);
        Store(out);
        CSLMemBuffer in(false, bPacked);
        in.SetData(out.GetData(), out.GetLength());
        m_pClient->Serialize(in);
        ExpectEqualTables(*m_pHost, *m_pClient);
        EXPECT_EQ(in.GetRemainingBits(), 0u) << bPacked;
    }
    EXPECT_FLOAT_EQ(m_pClient->GetFloat(FORM_DEFAULT_SIZE_UNIT), 9.25f);
    EXPECT_EQ(m_pClient->GetInt(FORM_IJASZAT_HIBA_RANGE), -123456);
}

TEST_F(ConstArrayStream, UnpackedStreamHoldsExactly2400Values)
{
    CSLMemBuffer out(true, false);
    Store(out);
    // 2400 slots of 4 bytes make 9600, so empty slots are sent as well and there is no header.
    EXPECT_EQ(out.GetLength(), 2400u * 4u);
}

TEST_F(ConstArrayStream, LoadingOverwritesLockedSlots)
{
    WriteTextFile("lock.ini", "FORM_IJASZAT_HIBA_RANGE=5\n");
    ASSERT_TRUE(m_pClient->ReadIniFile("lock.ini", false));
    CSLMemBuffer out(true, true);
    Store(out);
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    m_pClient->Serialize(in);
    EXPECT_EQ(m_pClient->GetInt(FORM_IJASZAT_HIBA_RANGE), -123456);
    // The stream carries values but no locks, so the client keeps its own.
    EXPECT_TRUE(m_pClient->GetSlot(FORM_IJASZAT_HIBA_RANGE).m_bLocked);
}

// A packet cut short, empty or of another direction changes nothing and reports a text.
TEST_F(ConstArrayStream, ShortStreamLeavesTheTableAsItWas)
{
    CSLMemBuffer out(true, true);
    Store(out);
    auto pBefore = std::make_unique<CConstArray>();
    const ULONG nFull = out.GetLength();
    // Even one missing byte must leave the first slots untouched, so Serialize has to read
    // everything before it changes the table. For length 0 the buffer gets no data at all.
    for (const ULONG nLength : {ULONG(nFull - 1), ULONG(nFull / 2), ULONG(1), ULONG(0)})
    {
        CSLMemBuffer in(false, true);
        if (nLength > 0)
            in.SetData(out.GetData(), nLength);
        EXPECT_THROW(m_pClient->Serialize(in), CString) << nLength;
        ExpectEqualTables(*pBefore, *m_pClient);
    }
    try
    {
        CSLMemBuffer in(false, true);
        in.SetData(out.GetData(), 3);
        m_pClient->Serialize(in);
        FAIL();
    }
    catch (const CString& sText)
    {
        EXPECT_STREQ(sText, "ConstArray: the table stream ended before its last value");
    }
}
