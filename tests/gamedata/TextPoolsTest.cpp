/*
 * Checks that the text pools leave out blank texts and that pool 1 keeps one position entry for
 * each text it holds.
 */
#include "system/gamedata/TextPools.h"

#include <gtest/gtest.h>

TEST(TextPools, BlankTextsAreSkippedAndPoolZeroStaysEmpty)
{
    const CTextPools pools;
    ASSERT_NE(pools.GetTexts(1), nullptr);
    EXPECT_EQ(pools.GetTexts(0)->GetCount(), 0);
    EXPECT_EQ(pools.GetPositions(0)->GetCount(), 0);
    const AMap<int, int>& positions = *pools.GetPositions(1);
    // Positions 0, 4 and 49 hold a single blank.
    for (int p : {0, 4, 49})
        EXPECT_EQ(positions.Find(p), positions.end()) << p;
    EXPECT_EQ(pools.GetTexts(1)->GetCount(), positions.GetCount());
    for (const CString& sText : *pools.GetTexts(1))
        EXPECT_FALSE(sText.IsEmpty());
    // Pool 0 exists and is empty, while an index past the last pool gives null, so callers have to
    // check the pointer.
    EXPECT_EQ(pools.GetTexts(2), nullptr);
}

TEST(TextPools, TheNumberedTextsOfTheRangeFillThePool)
{
    const CTextPools pools;
    const AMap<int, int>& positions = *pools.GetPositions(1);
    // Positions count from text 2395.
    for (unsigned int nText : {2433u, 2434u, 2441u, 2442u, 2443u})
        EXPECT_NE(positions.Find(static_cast<int>(nText - 2395u)), positions.end()) << nText;
    const AArray<CString, const CString&>& texts = *pools.GetTexts(1);
    EXPECT_GE(texts.Find(CString("Nízké")), 0);
    EXPECT_GE(texts.Find(CString("Vysoké")), 0);
}
