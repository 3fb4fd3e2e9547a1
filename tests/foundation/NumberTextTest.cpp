/*
 * Checks that ParseDataFloat reads numbers from text with a decimal point whatever the C locale
 * says, first against a table of cases and then under a comma locale. The second test also sends
 * numbers through CConstArray's ini and console readers.
 */
#include "system/foundation/NumberText.h"

#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/constants/ConstCatalogue.h"
#include "tests/foundation/constants/ConstTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <memory>

TEST(NumberText, ReadsAsAtofDoesAndHoldsTheFloatRange)
{
    // Leading blanks and trailing text are allowed, and values beyond the float range are held at
    // FLT_MAX with their sign. A comma ends the number, so "1,5" gives 1.
    const struct
    {
        const char* pszText;
        bool bNumber;
        float fValue;
    } aCases[] = {
        {"1.5", true, 1.5f},
        {"  -2.25xyz", true, -2.25f},
        {"1e3", true, 1000.0f},
        {"1e39", true, FLT_MAX},
        {"-1e300", true, -FLT_MAX},
        {"1,5", true, 1.0f},
        {"abc", false, 7.0f},
        {"", false, 7.0f},
        {"nan", false, 7.0f},
    };
    for (const auto& c : aCases)
    {
        // The start value 7 shows that a failed parse leaves the target alone.
        float fValue = 7.0f;
        EXPECT_EQ(ParseDataFloat(c.pszText, fValue), c.bNumber) << c.pszText;
        EXPECT_EQ(fValue, c.fValue) << c.pszText;
    }
}

TEST(NumberText, ACommaLocaleChangesNothing)
{
    if (!UseCommaLocale())
        GTEST_SKIP() << "no comma locale can be made here";
    EXPECT_EQ(std::atof("1.5"), 1.0); // what the C library now does
    float fValue = 0.0f;
    EXPECT_TRUE(ParseDataFloat("1.5", fValue));
    EXPECT_EQ(fValue, 1.5f);

    // The constant table's ini files and console lines go the same way.
    CTempDir dir;
    WriteTextFile("gpConstArray.ini", "");
    WriteTextFile("numbers.ini", "FORM_DEFAULT_SIZE_UNIT=2.75\n");
    auto pTable = std::make_unique<CConstArray>();
    ASSERT_TRUE(pTable->ReadIniFile("numbers.ini", true));
    EXPECT_EQ(pTable->GetFloat(FORM_DEFAULT_SIZE_UNIT), 2.75f);
    CString sShown;
    ASSERT_TRUE(pTable->ApplyConsoleLine("FORM_DEFAULT_SIZE_UNIT=0.5", sShown));
    EXPECT_EQ(pTable->GetFloat(FORM_DEFAULT_SIZE_UNIT), 0.5f);
    // The C locale is shared by the whole process, so it is put back for later tests.
    UseCLocale();
}
