/*
 * Checks the watch's bookkeeping: creating an object through it raises the recorded count and
 * releasing that object lowers it again, while releasing an object it never recorded adds one
 * error and still clears the pointer. Counts are compared with those read at the start.
 */
#include "platform/engine/D3DWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(D3DWatch, GuardedObjectsAreRecordedAndUnknownOnesReported)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    DirectSoundSetLoopback(true);
    const int nRecorded = CD3DWatch::GetRecordedCount();
    const int nErrors = CD3DWatch::GetErrorCount();
    IDirectSound8* pDS = nullptr;
    ASSERT_EQ(CD3DWatch::SafeDirectSoundCreate8("test", __LINE__, nullptr, &pDS, nullptr), DS_OK);
    EXPECT_EQ(CD3DWatch::GetRecordedCount(), nRecorded + 1);

    // An object made without the watch is reported when it is released through it.
    IDirectSound8* pUnwatched = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &pUnwatched, nullptr), DS_OK);
    CD3DWatch::SafeRelease("test", __LINE__, &pUnwatched);
    EXPECT_EQ(pUnwatched, nullptr);
    EXPECT_EQ(CD3DWatch::GetErrorCount(), nErrors + 1);

    CD3DWatch::SafeRelease("test", __LINE__, &pDS);
    EXPECT_EQ(pDS, nullptr);
    EXPECT_EQ(CD3DWatch::GetRecordedCount(), nRecorded);
    EXPECT_EQ(CD3DWatch::GetErrorCount(), nErrors + 1);
    // pDS is already null here, so this covers a repeated release.
    CD3DWatch::SafeRelease("test", __LINE__, &pDS);
    DirectSoundSetLoopback(false);
}
