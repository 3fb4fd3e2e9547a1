/*
 * Checks the notice time of an event, which is looked up by kind in the global constant table, and
 * the getters of an event record.
 */
#include "system/gamedata/EventInfo.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(EventInfo, NoticeTimesComeFromTheConstantsOfTheirKind)
{
    // A null table is allowed and gives 0.
    EXPECT_EQ(GetEventNoticeTime(0), 0u); // no constant table yet
    CTempDir dir;
    CConstArray constants;
    gpConstArray = &constants;
    // Nothing was set by hand yet, so this value comes from the table as constructed.
    EXPECT_EQ(GetEventNoticeTime(CEventInfo::KIND_STORYLINE), 60000u);
    constants.SetByName("STRATEGYINFO_CATEGORY_TIME_DIPLOMACY", 4500u);
    EXPECT_EQ(GetEventNoticeTime(CEventInfo::KIND_DIPLOMACY), 4500u);
    // A kind without a constant gives 0 even though the table exists.
    EXPECT_EQ(GetEventNoticeTime(2), 0u);
    // The table is a local object, so the global must be cleared before it goes out of scope.
    gpConstArray = nullptr;
}

TEST(EventInfo, GettersReturnTheRecordsFields)
{
    const CEventInfo info(7, CEventInfo::KIND_DIPLOMACY, "Envoy", "An envoy", "Details", -3);
    EXPECT_EQ(info.GetId(), 7u);
    EXPECT_EQ(info.GetKind(), 1u);
    EXPECT_EQ(info.GetCaption(), "Envoy");
    EXPECT_EQ(info.GetDetailTitle(), "An envoy");
    EXPECT_EQ(info.GetDetailText(), "Details");
    EXPECT_EQ(info.GetDetailNumber(), -3);
}
