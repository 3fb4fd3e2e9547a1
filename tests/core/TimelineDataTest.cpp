// The movie tools' key-frame records: their defaults, copies and field-by-field equality.

#include "system/core/TimelineData.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// An entry with something in every array, so that a change to any one field shows.
CTimelineData FilledEntry()
{
    // Every row of changes further down must differ from what is set here: the key value 3 becomes
    // 4, for instance. Changing a value here can make such a row change nothing.
    CTimelineData data;
    data.SetKeyValue(3);
    data.GetEye()[0] = 10.0f;
    SUnitFrameData frame;
    frame.afPosition[1] = 2.0f;
    frame.nAnimationType = 1;
    data.AddUnitFrame(frame);
    // A second frame with default values, so that changes can also be made at index 1. A
    // comparison that stops after the first element would miss them.
    data.AddUnitFrame(SUnitFrameData());
    SUnitContentData content;
    content.nUnitType = 7;
    data.AddUnitContent(content);
    data.AddUnitContent(content);
    data.AddPathPoint(VECTOR(1.0f, 2.0f, 0.0f));
    return data;
}
} // namespace

TEST(TimelineDataTest, Defaults)
{
    const CTimelineData data;
    EXPECT_EQ(data.GetKeyValue(), 0);
    // The getters return bare pointers to three floats. Copying them into vectors compares the
    // values, where comparing the pointers would compare addresses.
    EXPECT_EQ(std::vector<float>(data.GetEye(), data.GetEye() + 3), (std::vector<float>{0, 0, 0}));
    // With the eye at the origin this looks along the y axis, with z pointing up.
    EXPECT_EQ(std::vector<float>(data.GetLookAt(), data.GetLookAt() + 3), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(std::vector<float>(data.GetUp(), data.GetUp() + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(data.GetFov(), 3.1415927f);
    EXPECT_EQ(data.GetFrameCount(), 0);
    // An entry without frames gives null even for index 0.
    EXPECT_EQ(data.GetUnitFrame(0), nullptr);

    const SUnitFrameData frame;
    EXPECT_EQ(frame.nAnimationType, 255);
    EXPECT_EQ(frame.nAnimationVariant, 255);
    EXPECT_EQ(frame.nAnimationTime, 0u);
    const SUnitContentData content;
    EXPECT_EQ(content.nUnitType, -1);
    EXPECT_EQ(content.nMaterialVariant, 0);
    EXPECT_EQ(content.afScale[2], 1.0f);
    for (int nEquipment : content.anEquipment)
        EXPECT_EQ(nEquipment, -1);
    const SWeatherInterpolateData weather;
    EXPECT_EQ(weather.nFromPreset, 0);
    EXPECT_EQ(weather.fFactor, 0.0f);
    // Two fresh entries can be relied on to be equal only if every compared field is given a
    // starting value.
    EXPECT_EQ(CTimelineData(), CTimelineData());
}

TEST(TimelineDataTest, IndexedAccessIsBoundedAndCopiesAreDeep)
{
    CTimelineData data = FilledEntry();
    EXPECT_EQ(data.GetFrameCount(), 2);
    // With two elements the valid indexes are 0 and 1. -1 and 2 are the nearest on either side and
    // give null.
    EXPECT_EQ(data.GetUnitFrame(-1), nullptr);
    EXPECT_EQ(data.GetUnitFrame(2), nullptr);
    EXPECT_EQ(data.GetUnitContent(2), nullptr);
    ASSERT_NE(data.GetUnitFrame(0), nullptr);
    EXPECT_EQ(data.GetUnitFrame(0)->afPosition[1], 2.0f);

    // Copy construction and assignment are separate functions. The entry below is created first
    // and assigned afterwards, because an initialisation with = would call the copy constructor
    // again.
    CTimelineData copy(data);
    EXPECT_EQ(copy, data);
    CTimelineData assigned;
    assigned = data;
    EXPECT_EQ(assigned, data);
    // The copy owns its own elements.
    copy.GetUnitFrame(0)->nAnimationTime = 5;
    EXPECT_FALSE(copy == data);
    // Had the copy shared its frames, this would read 5, and the two entries would still compare
    // as equal.
    EXPECT_EQ(data.GetUnitFrame(0)->nAnimationTime, 0u);
}

TEST(TimelineDataTest, ChangingAnyOneFieldMakesEntriesUnequal)
{
    // Each row changes one thing and names it for the failure message. Nothing notices a field
    // that has no row, so a new field in these records needs one here.
    const std::vector<std::pair<const char*, std::function<void(CTimelineData&)>>> kChanges = {
        {"key value", [](CTimelineData& d) { d.SetKeyValue(4); }},
        {"eye", [](CTimelineData& d) { d.GetEye()[2] = 1.0f; }},
        {"look-at", [](CTimelineData& d) { d.GetLookAt()[0] = 1.0f; }},
        {"up", [](CTimelineData& d) { d.GetUp()[1] = 1.0f; }},
        {"field of view", [](CTimelineData& d) { d.SetFov(1.0f); }},
        {"a frame's rotation", [](CTimelineData& d) { d.GetUnitFrame(1)->afRotation[0] = 0.5f; }},
        {"a frame's position", [](CTimelineData& d) { d.GetUnitFrame(1)->afPosition[2] = 0.5f; }},
        {"a frame's animation type", [](CTimelineData& d) { d.GetUnitFrame(0)->nAnimationType = 2; }},
        {"a frame's variant", [](CTimelineData& d) { d.GetUnitFrame(0)->nAnimationVariant = 0; }},
        {"a frame's time", [](CTimelineData& d) { d.GetUnitFrame(0)->nAnimationTime = 1; }},
        {"one more frame", [](CTimelineData& d) { d.AddUnitFrame(SUnitFrameData()); }},
        {"a content's type", [](CTimelineData& d) { d.GetUnitContent(1)->nUnitType = 8; }},
        {"a content's scale", [](CTimelineData& d) { d.GetUnitContent(1)->afScale[1] = 2.0f; }},
        {"a content's material", [](CTimelineData& d) { d.GetUnitContent(0)->nMaterialVariant = 1; }},
        {"one equipment choice", [](CTimelineData& d) { d.GetUnitContent(1)->anEquipment[67] = 3; }},
        {"the spare equipment entry", [](CTimelineData& d) { d.GetUnitContent(0)->anEquipment[68] = 0; }},
        {"one more content", [](CTimelineData& d) { d.AddUnitContent(SUnitContentData()); }},
        {"a path point", [](CTimelineData& d) { d.AddPathPoint(VECTOR()); }},
    };
    const CTimelineData original = FilledEntry();
    for (const auto& [pszName, change] : kChanges)
    {
        // A fresh entry for each row keeps the changes from adding up, as an earlier one would
        // hide that a later one is not compared.
        CTimelineData changed = FilledEntry();
        // Checked first, because an entry that differed from the start would pass the tests below
        // without its change being noticed.
        ASSERT_EQ(changed, original) << pszName;
        change(changed);
        // Both directions are tried. With "one more frame" the sides have 3 and 2 frames, and a
        // comparison that follows only the left side's count could miss the extra one in one
        // direction.
        EXPECT_FALSE(changed == original) << pszName;
        EXPECT_FALSE(original == changed) << pszName;
    }
}

TEST(TimelineDataTest, WeatherKeysCompareEveryField)
{
    // Each unequal row differs from the base in a single field. 0.5 and 0.25 are exact in binary,
    // so no rounding takes part in the comparison.
    const SWeatherInterpolateData base{1, 2, 0.5f};
    EXPECT_EQ(base, (SWeatherInterpolateData{1, 2, 0.5f}));
    EXPECT_FALSE(base == (SWeatherInterpolateData{0, 2, 0.5f}));
    EXPECT_FALSE(base == (SWeatherInterpolateData{1, 3, 0.5f}));
    EXPECT_FALSE(base == (SWeatherInterpolateData{1, 2, 0.25f}));
}
