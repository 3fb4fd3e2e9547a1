/*
 * Reaches CConstArray's slots by constant name instead of index, through typed getters, overloaded
 * setters and console lines. Each test gets a new table, and CLoggingCore supplies the log in
 * which complaints about unknown names are looked for. Values set by name are read back by index
 * to show that both ways lead to the same slot.
 */
#include "system/foundation/constants/ConstArray.h"

#include "tests/foundation/constants/ConstTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class ConstArrayByName : public ::testing::Test
{
protected:
    CTempDir m_dir;
    // Declared before the table, so logging is set up before the table is built and outlasts it.
    CLoggingCore m_core;
    std::unique_ptr<CConstArray> m_pTable = std::make_unique<CConstArray>();
};
} // namespace

TEST_F(ConstArrayByName, GettersReadEachKind)
{
    EXPECT_EQ(m_pTable->IndexOf("FORM_DEFAULT_SIZE_UNIT"), 2191);
    EXPECT_TRUE(m_pTable->Exists("FORM_DEFAULT_SIZE_UNIT"));
    EXPECT_EQ(m_pTable->GetKindByName("FORM_DEFAULT_SIZE_UNIT"), CONSTKIND_FLOAT);
    EXPECT_EQ(m_pTable->GetKindByName("FORM_AAR_TIME_MSEC"), CONSTKIND_UINT);
    EXPECT_EQ(m_pTable->GetKindByName("FORM_IJASZAT_HIBA_RANGE"), CONSTKIND_INT);
    EXPECT_FLOAT_EQ(m_pTable->GetFloatByName("FORM_DEFAULT_SIZE_UNIT"), 6.0f);
    EXPECT_EQ(m_pTable->GetUIntByName("LOCATION_TINTAGEL"), 1966u);
    EXPECT_EQ(m_pTable->GetIntByName("FORM_IJASZAT_HIBA_RANGE"), 80);
    EXPECT_EQ(m_core.Log(), ""); // registered names log nothing
}

TEST_F(ConstArrayByName, UnknownNamesAreLoggedOnTheKernelChannel)
{
    const CString sMissing = "TEREP_61_NEV";
    EXPECT_EQ(m_pTable->IndexOf(sMissing), -1);
    EXPECT_FALSE(m_pTable->Exists(sMissing));
    // Names are compared with case.
    EXPECT_EQ(m_pTable->IndexOf("form_default_size_unit"), -1);
    EXPECT_EQ(m_core.Log(), ""); // IndexOf and Exists are silent

    // Moves the current channel away from the kernel, so the check after the next call proves that
    // the complaint itself went there.
    m_core.Logger().Log(LOG_NET, 0, "before");
    EXPECT_EQ(m_pTable->GetUIntByName(sMissing), 0u);
    EXPECT_EQ(m_core.Logger().GetCurrentChannel(), LOG_KERNEL);
    EXPECT_EQ(m_pTable->GetIntByName(sMissing), 0);
    EXPECT_EQ(m_pTable->GetFloatByName(sMissing), 0.0f);
    EXPECT_STREQ(m_pTable->GetStringByName(sMissing), "");
    // An unknown name also gives a valid kind, so only Exists or IndexOf can tell whether a name
    // is registered.
    EXPECT_EQ(m_pTable->GetKindByName(sMissing), CONSTKIND_FLOAT);
    // The argument's type picks the overload: int, unsigned, float and text each have to log the
    // unknown name.
    m_pTable->SetByName(sMissing, 5);
    m_pTable->SetByName(sMissing, 5u);
    m_pTable->SetByName(sMissing, 5.0f);
    m_pTable->SetByName(sMissing, "five");

    const std::string sLog = m_core.Log();
    const std::string sLine = "ConstArray: HIBA! Nem letezo konstansnev: TEREP_61_NEV";
    size_t nLines = 0;
    for (size_t nAt = sLog.find(sLine); nAt != std::string::npos; nAt = sLog.find(sLine, nAt + 1))
        ++nLines;
    // Five getters and four setters, one line each.
    EXPECT_EQ(nLines, 9u);
}

TEST_F(ConstArrayByName, SettersWriteTheNamedSlot)
{
    // The literal's type matters here too: 7.5f, 3000u and -4 match the kinds of their slots.
    m_pTable->SetByName("FORM_DEFAULT_SIZE_UNIT", 7.5f);
    m_pTable->SetByName("FORM_AAR_TIME_MSEC", 3000u);
    m_pTable->SetByName("FORM_IJASZAT_HIBA_RANGE", -4);
    EXPECT_FLOAT_EQ(m_pTable->GetFloat(FORM_DEFAULT_SIZE_UNIT), 7.5f);
    EXPECT_EQ(m_pTable->GetUInt(FORM_AAR_TIME_MSEC), 3000u);
    EXPECT_EQ(m_pTable->GetInt(FORM_IJASZAT_HIBA_RANGE), -4);

    // Either name of a shared slot writes the one slot.
    m_pTable->SetByName("BATTLEAI_IMPORTANCE_ATTACKENEMYVL_GUARDED", 9);
    EXPECT_EQ(m_pTable->GetIntByName("BATTLEAI_IMPORTANCE_ATTACKENEMYVL_UNGUARDED"), 9);

    // The text overload keeps 399 characters whatever the slot's kind.
    const std::string sLong(500, 'x');
    m_pTable->SetByName("MULTIPLAYER_MAP0_NAME", sLong.c_str());
    EXPECT_EQ(std::string(m_pTable->GetStringByName("MULTIPLAYER_MAP0_NAME")), std::string(399, 'x'));

    m_pTable->SetIntByIndex(CM_STARTTYPEINDEX, 2);
    EXPECT_EQ(m_pTable->GetUInt(CM_STARTTYPEINDEX), 2u);
}

TEST_F(ConstArrayByName, ConsoleLineSetsOrShows)
{
    // The rows run in order on one table, so the second shows what the first has set. -1 wraps to
    // 4294967295 in an unsigned slot, "0x20" stops at the x and gives 0, and a value too large for
    // an int is held at 2147483647.
    const struct
    {
        const char* pszLine;
        const char* pszShown;
    } aCases[] = {
        {"FORM_DEFAULT_SIZE_UNIT=2.5", "FORM_DEFAULT_SIZE_UNIT=2.5"},
        {"FORM_DEFAULT_SIZE_UNIT", "FORM_DEFAULT_SIZE_UNIT=2.5"},
        {"FORM_AAR_TIME_MSEC=-1", "FORM_AAR_TIME_MSEC=4294967295"},
        {"FORM_AAR_TIME_MSEC=0x20", "FORM_AAR_TIME_MSEC=0"}, // the console reads integers with atol
        {"FORM_IJASZAT_HIBA_RANGE=12abc", "FORM_IJASZAT_HIBA_RANGE=12"},
        {"FORM_IJASZAT_HIBA_RANGE=99999999999", "FORM_IJASZAT_HIBA_RANGE=2147483647"},
    };
    for (const auto& item : aCases)
    {
        CString sShown;
        EXPECT_TRUE(m_pTable->ApplyConsoleLine(item.pszLine, sShown)) << item.pszLine;
        EXPECT_STREQ(sShown, item.pszShown);
    }
    CString sShown = "untouched";
    EXPECT_FALSE(m_pTable->ApplyConsoleLine("NO_SUCH_CONSTANT=1", sShown));
    // The name runs up to the equals sign, blank included, so it matches no constant.
    EXPECT_FALSE(m_pTable->ApplyConsoleLine("FORM_AAR_TIME_MSEC =1", sShown));
    EXPECT_STREQ(sShown, "untouched");
    // Still the 0 from the "0x20" row: the refused line has written nothing.
    EXPECT_EQ(m_pTable->GetUInt(FORM_AAR_TIME_MSEC), 0u);
}
