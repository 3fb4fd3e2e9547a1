/*
 * Runs the constant table against real ini files written to a temporary folder, and checks which
 * lines reach a slot, how the text is converted and which file wins. Constructing a CConstArray
 * already reads gpConstArray.ini and its category variants, so a test that wants those files seen
 * writes them before it creates the table. Later loads go through ReadIniFile or through
 * LoadConfigConstFile, which takes the ini name from a cfg file. The tests on bad input also keep
 * a CLoggingCore alive, because they read the error lines back from its log.
 */
#include "system/foundation/constants/ConstArray.h"

#include "tests/foundation/constants/ConstTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
const char* const kSigned = "FORM_AUTOMATIC_RETARGET_TIME_MSEC"; // signed, slot 41
const char* const kUnsigned = "FORM_AAR_TIME_MSEC";              // unsigned, slot 187
const char* const kFloat = "FORM_DEFAULT_SIZE_UNIT";             // float, slot 2191

class ConstArrayIni : public ::testing::Test
{
protected:
    CTempDir m_dir;
};
} // namespace

// The suffix goes in at the last dot, so "level.v2.ini" keeps its inner dot and becomes
// "level.v2_BattleAI.ini". A name without a dot gets the suffix at its end, and one that ends in a
// dot keeps that dot last.
TEST(ConstVariantFileName, CategoryGoesBeforeTheLastDot)
{
    const struct
    {
        const char* pszBase;
        int nCategory;
        const char* pszExpected;
    } aCases[] = {
        {"gpConstArray.ini", CONSTCAT_SPELL, "gpConstArray_Spell.ini"},
        {"gpConstArray.ini", CONSTCAT_MANAGEMENT, "gpConstArray_Management.ini"},
        {"consts", CONSTCAT_FORM, "consts_Form"},
        {"Configuration/level.v2.ini", CONSTCAT_BATTLEAI, "Configuration/level.v2_BattleAI.ini"},
        {"a.", CONSTCAT_VL, "a_VL."},
    };
    for (const auto& item : aCases)
        EXPECT_STREQ(CConstArray::MakeVariantFileName(item.pszBase, item.nCategory), item.pszExpected);
}

// Blanks around the number and the case of the "0x" prefix do not matter. Junk is treated
// differently by base: "12abc" keeps the digits before the junk and gives 12, while "0x1G" gives 0
// as a whole. A minus sign wraps around, so "-1" is 4294967295.
TEST(ParseConstNumber, HexadecimalDecimalAndJunk)
{
    const struct
    {
        const char* pszText;
        unsigned int uExpected;
    } aCases[] = {
        {" 0XfF ", 255u},
        {"0x10", 16u},
        {"0x1G", 0u},
        {"0x", 0u},
        {"12abc", 12u},
        {"-1", 4294967295u},
        {"abc", 0u},
        {"", 0u},
        {"0x123456789", 0x23456789u}, // digits past the eighth push the highest out
        {"4294967295", 4294967295u},
        {"\t42\r\n", 42u},
    };
    for (const auto& item : aCases)
        EXPECT_EQ(ParseConstNumber(item.pszText), item.uExpected) << item.pszText;
}

// The kind of the slot picks the conversion, not the look of the text: the same "0x10" is 0 in a
// signed slot and 16 in an unsigned one. A float accepts leading blanks and an exponent and
// ignores what follows, so "  2.5e1xyz" is 25.
TEST_F(ConstArrayIni, ValuesConvertBySlotKind)
{
    WriteTextFile("gpConstArray.ini", std::string(kSigned) + "=0x10\n" + kUnsigned + "=0x10\n" + kFloat +
                                          "=  2.5e1xyz\r\n" + "FORM_IJASZAT_TALALATI_RANGE=-7 apples\n" +
                                          "FORM_AUTO_REARRANGE_TIME_MSEC=-1\n");
    CConstArray table;
    EXPECT_EQ(table.GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), 0); // atol stops at the "x"
    EXPECT_EQ(table.GetUInt(FORM_AAR_TIME_MSEC), 16u);
    EXPECT_FLOAT_EQ(table.GetFloat(FORM_DEFAULT_SIZE_UNIT), 25.0f);
    EXPECT_EQ(table.GetInt(FORM_IJASZAT_TALALATI_RANGE), -7);
    EXPECT_EQ(table.GetUInt(FORM_AUTO_REARRANGE_TIME_MSEC), 4294967295u);
    // The construction-time load leaves every slot unlocked.
    EXPECT_FALSE(table.GetSlot(FORM_AAR_TIME_MSEC).m_bLocked);
}

// Each line misses the key by one detail: case, a blank after it, a blank before it, or a leading
// "#". The five values differ from each other and from the default 1500, so a failure shows which
// line got through.
TEST_F(ConstArrayIni, KeysMustMatchExactly)
{
    WriteTextFile("gpConstArray.ini", std::string("form_aar_time_msec=1\n") + kUnsigned + " =2\n" + " " +
                                          kUnsigned + "=3\n" + "# " + kUnsigned + "=4\n" + "#" + kUnsigned +
                                          "=5\n");
    CConstArray table;
    EXPECT_EQ(table.GetUInt(FORM_AAR_TIME_MSEC), 1500u);
}

TEST_F(ConstArrayIni, CategoryFilesFollowTheBaseAndTheLastWins)
{
    WriteTextFile("gpConstArray.ini", std::string(kUnsigned) + "=1\n" + kSigned + "=1\n");
    WriteTextFile("gpConstArray_Spell.ini", std::string(kUnsigned) + "=2\n" + kSigned + "=2\n");
    WriteTextFile("gpConstArray_Form.ini", std::string(kUnsigned) + "=3\n");
    WriteTextFile("gpConstArray_Management.ini", std::string(kFloat) + "=4\n");
    // This file must not be picked up by the load: its 99 would replace the 3 from the Form file
    // and the default 2448 of TEREP_01_NEV.
    WriteTextFile("gpConstArray_NoSaveLoad.ini", std::string(kUnsigned) + "=99\nTEREP_01_NEV=99\n");
    CConstArray table;
    // The base sets 1, Spell sets 2 and Form sets 3, so the result shows that Form is read after
    // Spell.
    EXPECT_EQ(table.GetUInt(FORM_AAR_TIME_MSEC), 3u);
    EXPECT_EQ(table.GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), 2); // a Form constant from the Spell file
    EXPECT_FLOAT_EQ(table.GetFloat(FORM_DEFAULT_SIZE_UNIT), 4.0f);
    EXPECT_EQ(table.GetUInt(TEREP_01_NEV), 2448u);
}

TEST_F(ConstArrayIni, NamedBaseFileAndTheConfigurationsConstFile)
{
    // The table is built before any file exists, so it starts from the defaults and each later
    // change comes from LoadConfigConstFile.
    CConstArray table;
    const int nDefault = table.GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC);
    WriteTextFile("level.ini", std::string(kSigned) + "=11\n");
    WriteTextFile("level_Form.ini", std::string(kUnsigned) + "=12\n");
    // The commented line comes first, so a search that merely looked for "ConstFile=" inside the
    // text would pick other.ini.
    WriteTextFile("startup.cfg", "#ConstFile=other.ini\nConstFile=level.ini\nMusic=1\n");
    WriteTextFile("empty.cfg", "ConstFile=\n");

    EXPECT_FALSE(table.LoadConfigConstFile("empty.cfg"));
    EXPECT_FALSE(table.LoadConfigConstFile("missing.cfg"));
    EXPECT_EQ(table.GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), nDefault);

    EXPECT_TRUE(table.LoadConfigConstFile("startup.cfg"));
    EXPECT_EQ(table.GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), 11);
    // The 12 stands in level_Form.ini, so a base file named by the configuration brings its
    // category files along too.
    EXPECT_EQ(table.GetUInt(FORM_AAR_TIME_MSEC), 12u);
}

// ReadIniFile answers false both for a file that is not there and for one without a single
// key=value line. The slot stays unlocked although the flag is false, because a lock comes with a
// value that was set.
TEST_F(ConstArrayIni, MissingOrEmptyFileYieldsNothing)
{
    CConstArray table;
    WriteTextFile("comments.ini", "# nothing here\n\nno equals sign\n");
    EXPECT_FALSE(table.ReadIniFile("missing.ini", false));
    EXPECT_FALSE(table.ReadIniFile("comments.ini", false));
    EXPECT_FALSE(table.GetSlot(FORM_AAR_TIME_MSEC).m_bLocked);
}

// A load with the leave-unlocked flag false locks what it sets: the setters by index and by name
// leave the slot alone, the next ini load and the next loaded stream do not.
TEST_F(ConstArrayIni, LockedSlotsIgnoreTheSettersOnly)
{
    CConstArray table;
    WriteTextFile("lock.ini", std::string(kSigned) + "=7\n");
    ASSERT_TRUE(table.ReadIniFile("lock.ini", false));
    EXPECT_TRUE(table.GetSlot(FORM_AUTOMATIC_RETARGET_TIME_MSEC).m_bLocked);

    table.SetIntByIndex(FORM_AUTOMATIC_RETARGET_TIME_MSEC, 8);
    table.SetByName(kSigned, 9);
    EXPECT_EQ(table.GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), 7);

    WriteTextFile("again.ini", std::string(kSigned) + "=10\n");
    // With the flag true the load writes through the lock and also clears it, so 7 becomes 10 and
    // the setters work on the slot again.
    ASSERT_TRUE(table.ReadIniFile("again.ini", true));
    EXPECT_EQ(table.GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), 10);
    EXPECT_FALSE(table.GetSlot(FORM_AUTOMATIC_RETARGET_TIME_MSEC).m_bLocked);
}

TEST_F(ConstArrayIni, BadLinesAreLoggedAndSkipped)
{
    // The core must exist before the tables load, since its constructor sets gpCore and attaches
    // the logger that receives the error lines.
    CLoggingCore core;
    std::string sContent;
    sContent += "NO_SUCH_CONSTANT=5\n";
    sContent += std::string(kSigned) + "=abc\n";
    // The text is checked before it is converted. ParseConstNumber alone would turn "0x1G" into 0,
    // and the slot would lose its default.
    sContent += std::string(kUnsigned) + "=0x1G\n";
    sContent += std::string(kFloat) + "=.e5\n";
    sContent += "FORM_AUTO_REARRANGE_TIME_MSEC=0x\n";
    // 3000 is three pieces of 999 plus 3, so the last piece reads "AAA=1" and is reported as the
    // unknown name AAA.
    sContent += std::string(3000, 'A') + "=1\n";
    sContent += std::string("\x01\xff\x7f\x80junk=\xfe\xfd\n", 13);
    sContent += std::string("FORM_AAR_TIME_MSEC_PLUSZMINUSZ=\x02\x03\n");
    sContent += "FORM_IJASZAT_TALALATI_RANGE=33\n"; // a good line among them still applies
    WriteTextFile("bad.ini", sContent);
    WriteTextFile("gpConstArray.ini", ""); // the construction reads an empty default file

    auto pTable = std::make_unique<CConstArray>();
    // The reference table does not load bad.ini, so it holds the values that each skipped line
    // must have left in place.
    auto pReference = std::make_unique<CConstArray>();
    // One applied line is enough for a true result, however many others were skipped.
    ASSERT_TRUE(pTable->ReadIniFile("bad.ini", false));

    EXPECT_EQ(pTable->GetInt(FORM_IJASZAT_TALALATI_RANGE), 33);
    // Comparing the whole table also catches a bad line that lands in a slot other than the one it
    // names.
    for (int nIndex = 0; nIndex < CConstArray::SLOT_COUNT; ++nIndex)
    {
        if (nIndex == FORM_IJASZAT_TALALATI_RANGE)
            continue;
        EXPECT_EQ(pTable->GetUInt(nIndex), pReference->GetUInt(nIndex)) << nIndex;
        EXPECT_FALSE(pTable->GetSlot(nIndex).m_bLocked) << nIndex;
    }

    const std::string sLog = core.Log();
    EXPECT_NE(sLog.find("ConstArray: HIBA! Nem letezo konstansnev: NO_SUCH_CONSTANT"), std::string::npos);
    EXPECT_NE(sLog.find("malformed number for FORM_AUTOMATIC_RETARGET_TIME_MSEC skipped: abc"),
              std::string::npos);
    EXPECT_NE(sLog.find("malformed number for FORM_AAR_TIME_MSEC skipped: 0x1G"), std::string::npos);
    EXPECT_NE(sLog.find("malformed number for FORM_DEFAULT_SIZE_UNIT skipped"), std::string::npos);
    EXPECT_NE(sLog.find("malformed number for FORM_AUTO_REARRANGE_TIME_MSEC skipped"), std::string::npos);
    EXPECT_NE(sLog.find("junk"), std::string::npos);
    // The overlong line is read in pieces of 999 characters; only its last piece holds a pair.
    EXPECT_NE(sLog.find("konstansnev: AAA\n"), std::string::npos);
}

TEST_F(ConstArrayIni, AConstFileNameFromDataMustStayInTheDataFolder)
{
    CLoggingCore core;
    WriteTextFile("gpConstArray.ini", "");
    WriteTextFile("level.ini", std::string(kSigned) + "=77\n");
    auto pTable = std::make_unique<CConstArray>();
    const int nBefore = pTable->GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC);
    // The absolute path names the level.ini written above, which exists, so its failure comes from
    // the form of the name and not from a missing file.
    const std::string sAbsolute = (std::filesystem::current_path() / "level.ini").string();
    for (const std::string& sName : {sAbsolute, std::string("..\\level.ini"), std::string("C:\\level.ini")})
    {
        SCOPED_TRACE(sName);
        WriteTextFile("startup.cfg", "ConstFile=" + sName + "\n");
        EXPECT_FALSE(pTable->LoadConfigConstFile("startup.cfg"));
        EXPECT_EQ(pTable->GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), nBefore);
        // The log grows over the rounds, so the search includes the name to tie the message to
        // this round.
        EXPECT_NE(core.Log().find("ConstFile=" + sName + " is refused"), std::string::npos);
    }
    // The same file under its plain relative name loads, which shows that the refusals did not
    // depend on its content.
    WriteTextFile("startup.cfg", "ConstFile=level.ini\n");
    EXPECT_TRUE(pTable->LoadConfigConstFile("startup.cfg"));
    EXPECT_EQ(pTable->GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC), 77);
}
