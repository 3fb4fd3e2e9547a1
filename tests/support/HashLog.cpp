/*
 * Appends one line per state hash to the file the environment names, reopening it for each call.
 */
#include "tests/support/HashLog.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

void LogStateHash(int nFrame, std::uint64_t nHash, const char* pszWhat)
{
    const char* pszPath = std::getenv("VARANDELS_HASH_LOG");
    if (!pszPath || !*pszPath)
        return;
    // Null outside a running test; dashes then stand for the names.
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    std::FILE* pFile = std::fopen(pszPath, "a");
    if (!pFile)
    {
        ADD_FAILURE() << "cannot append to the hash log " << pszPath;
        return;
    }
    // Zero-padded to 16 digits: 255 gives 00000000000000ff.
    std::fprintf(pFile, "%s.%s %d %s %016" PRIx64 "\n", pTest ? pTest->test_suite_name() : "-",
                 pTest ? pTest->name() : "-", nFrame, pszWhat, nHash);
    std::fclose(pFile);
}
