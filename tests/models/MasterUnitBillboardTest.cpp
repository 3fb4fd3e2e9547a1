// The unit billboard sets: which animations a set needs and the lines a missing one logs, the
// sheets and their frame times, the shooting sheet only with a Shoot animation, the frame an
// instance shows, the picture size by aspect, the groups and the capacity growing by 50, and the
// kinds of master unit that build no set.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/MasterUnit.h"
#include "engine/models/MasterUnitBillboard.h"
#include "engine/models/MasterUnitCommonized.h"
#include "engine/models/SkeletonStore.h"
#include "platform/d3d9/Device.h"
#include "tests/support/AnimatedMasterUnit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Five animations give four sheets: the moving sheet takes its times from Run, yet Walk is
// demanded as well. Shoot is left out because it is optional and adds a fifth sheet.
const std::vector<ANIMTYPE> EVERY_SHEET = {ANIM_IDLE, ANIM_WALK, ANIM_RUN, ANIM_DEATH, ANIM_ATTACK};

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t CountOf(const std::string& sText, const std::string& sPart)
{
    size_t n = 0;
    for (size_t i = sText.find(sPart); i != std::string::npos; i = sText.find(sPart, i + 1))
        ++n;
    return n;
}
} // namespace

TEST(MasterUnitBillboard, WithoutShootFourSheetsAreBuiltAndAShootInstanceIsIgnored)
{
    CAnimatedMasterUnit master(EVERY_SHEET);
    master.InitializeDependencies(0, 4, 3);
    ASSERT_TRUE(master.HasBillboard());
    // A second set is built directly with the arguments given to InitializeDependencies, so that
    // its sheets can be inspected. It holds the master's address, so the master is declared first
    // and outlives it.
    CMasterUnitBillboard set(&master, 0, 4, 3);
    ASSERT_TRUE(set.Prepare());
    EXPECT_EQ(set.GetSheetCount(), 4);
    EXPECT_FALSE(set.HasSheet(CMasterUnitBillboard::SHEET_SHOOTING));
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // Material 1 lies inside the set's range of 0 to 3, so the absent sheet is what turns this
    // instance away.
    set.AddInstance(CMasterUnitBillboard::SHEET_SHOOTING, &m, 1, 0.0f, 10, 100, true);
    EXPECT_EQ(set.GetInstanceCount(), 0);
    // Run is 1200 long, Death 1400: the moving frames step by a tenth, the dying one is the end.
    const std::vector<unsigned long> aMoving = {0, 120, 240, 360, 480, 600, 720, 840, 960, 1080};
    // Ten frames at i * 1200 / 10 end at 1080. Time 1200 gets no frame of its own, because
    // FrameIndex wraps the tenth step back to frame 0.
    EXPECT_EQ(set.GetFrameTimes(CMasterUnitBillboard::SHEET_MOVING), aMoving);
    EXPECT_EQ(set.GetFrameTimes(CMasterUnitBillboard::SHEET_DYING), std::vector<unsigned long>{1400});
    EXPECT_EQ(set.GetFrameTimes(CMasterUnitBillboard::SHEET_IDLE), std::vector<unsigned long>{0});

    std::vector<ANIMTYPE> aWithShoot = EVERY_SHEET;
    aWithShoot.push_back(ANIM_SHOOT);
    CAnimatedMasterUnit shooter(aWithShoot);
    CMasterUnitBillboard shooting(&shooter, 0, 4, 3);
    ASSERT_TRUE(shooting.Prepare());
    EXPECT_EQ(shooting.GetSheetCount(), 5);
    EXPECT_EQ(shooting.GetFrameTimes(CMasterUnitBillboard::SHEET_SHOOTING).size(), 10u);
}

TEST(MasterUnitBillboard, AMissingAnimationLogsItsLineAndBuildsNoSet)
{
    const struct
    {
        ANIMTYPE eMissing;
        const char* pszLine;
    } CASES[] = {
        {ANIM_IDLE, "No Idle animation for Unit: Double.KMF"},     {ANIM_WALK, "No Walk animation for Unit: Double.KMF"},
        {ANIM_RUN, "No Run animation for Unit: Double.KMF"},       {ANIM_DEATH, "No Death animation for Unit: Double.KMF"},
        {ANIM_ATTACK, "No Attack animation for Unit: Double.KMF"},
    };
    for (const auto& c : CASES)
    {
        std::vector<ANIMTYPE> aTypes;
        for (ANIMTYPE eType : EVERY_SHEET)
            if (eType != c.eMissing)
                aTypes.push_back(eType);
        CCurrentLogScope log;
        // The log may already hold such lines, so each count is taken before and after the load
        // and the difference is checked.
        const std::string sBefore = ReadSystemLog();
        CAnimatedMasterUnit master(aTypes);
        master.InitializeDependencies(0, 4, 3);
        EXPECT_FALSE(master.HasBillboard()) << c.pszLine;
        EXPECT_EQ(master.GetBillboardSetCount(), 0) << c.pszLine;
        const std::string sLog = ReadSystemLog();
        EXPECT_EQ(CountOf(sLog, c.pszLine) - CountOf(sBefore, c.pszLine), 1u) << sLog;
        // Counting the part common to the five lines shows that the four animations still present
        // raise no line of their own.
        EXPECT_EQ(CountOf(sLog, "animation for Unit:") - CountOf(sBefore, "animation for Unit:"), 1u) << sLog;
    }
}

TEST(MasterUnitBillboard, TheTestSkeletonsUnitTypeLacksWalkAndRunAndAnOwnSkeletonBuildsNoSet)
{
    // The store is declared before the master that borrows its skeleton, so it is destroyed after
    // it.
    CSkeletonStore store;
    store.Load((std::string(VARANDELS_TEST_DATA) + "/Models/MainSkeleton/").c_str(), CSkeletonStore::MAN_FILE);
    CCurrentLogScope log;
    const std::string sBefore = ReadSystemLog();
    CMasterUnitCommonized commonized(nullptr, 3, &store);
    commonized.Load((std::string(VARANDELS_TEST_DATA) + "/Models/Footman/").c_str(), "Footman.KMF");
    commonized.InitializeDependencies(0, 100, 3);
    EXPECT_FALSE(commonized.HasBillboard());
    // Cutting off the old text relies on the log growing at its end; if it had become shorter,
    // substr would throw.
    const std::string sLog = ReadSystemLog().substr(sBefore.size());
    // Walk and Run are both reported by one call, so the check goes on after the first gap.
    EXPECT_EQ(CountOf(sLog, "No Walk animation for Unit: Footman.KMF"), 1u) << sLog;
    EXPECT_EQ(CountOf(sLog, "No Run animation for Unit: Footman.KMF"), 1u) << sLog;
    EXPECT_EQ(CountOf(sLog, "No Attack animation"), 0u) << sLog;

    CMasterUnit own(nullptr, 8, nullptr);
    own.Load((std::string(VARANDELS_TEST_DATA) + "/Models/Katapult/").c_str(), "Katapult.KMF");
    // A model that failed to load would also have no billboard, so the load is confirmed first.
    ASSERT_NE(own.GetMesh(), nullptr);
    own.InitializeDependencies(0, 100, 8);
    EXPECT_FALSE(own.HasBillboard());
    // The material count is taken over from InitializeDependencies even though no set is built.
    EXPECT_EQ(own.GetMaterialCount(), 100u);
}

// The frame is time * 10 / length, rounded with halves going down, then wrapped at ten. 55 of 100
// is 5.5 and gives 5; 251 of 1000 is 2.51 and gives 3; 96 of 100 is 9.6, rounds to 10 and wraps to
// 0; 130 of 100 is 13 and gives 3. A length of 0 gives frame 0. Kind 0 stays on frame 0 at 55 of
// 100, where kind 1 shows 5.
TEST(MasterUnitBillboard, TheFrameOfAnInstanceIsItsRoundedTenthOfTheLength)
{
    const struct
    {
        int nKind;
        unsigned long nTime;
        unsigned long nLength;
        int nFrame;
    } CASES[] = {
        {1, 55, 100, 5}, {1, 96, 100, 0}, {3, 50, 0, 0}, {4, 0, 100, 0}, {1, 951, 1000, 0},
        {3, 250, 1000, 2}, {3, 251, 1000, 3}, {4, 130, 100, 3}, {0, 55, 100, 0}, {2, 96, 100, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(CMasterUnitBillboard::FrameIndex(c.nKind, c.nTime, c.nLength), c.nFrame)
            << c.nKind << " " << c.nTime << " " << c.nLength;
}

// The height is 64 divided by the aspect, brought to a multiple of four. 64 / (16 / 9) is exactly
// 36, while 5:4 gives 51.2, which becomes 52.
TEST(MasterUnitBillboard, PicturesAreSixtyFourWideAndAsHighAsTheAspectGivesInStepsOfFour)
{
    const struct
    {
        float fAspect;
        unsigned nHeight;
    } CASES[] = {{4.0f / 3.0f, 48}, {16.0f / 9.0f, 36}, {16.0f / 10.0f, 40}, {1.0f, 64}, {5.0f / 4.0f, 52}};
    for (const auto& c : CASES)
        EXPECT_EQ(CMasterUnitBillboard::PictureHeight(c.fAspect), c.nHeight) << c.fAspect;
}

TEST(MasterUnitBillboard, InstancesFillTheirFrameAndGroupAndTheCapacityGrowsByFifty)
{
    // Instances live in device buffers.
    CTempDir dir;
    CNullD3D9Backend backend;
    IDirect3DDevice9 device;
    device.SetBackend(&backend);
    gpD3DDevice = &device;
    // The guard clears the global device pointer even when an ASSERT leaves the test early. The
    // master and the set are declared after it and so are destroyed while the pointer is still
    // set.
    struct SDeviceScope
    {
        ~SDeviceScope() { gpD3DDevice = nullptr; }
    } scope;
    CAnimatedMasterUnit master(EVERY_SHEET);
    CMasterUnitBillboard set(&master, 10, 5, 3);
    ASSERT_TRUE(set.Prepare());
    const int nMoving = CMasterUnitBillboard::SHEET_MOVING;
    EXPECT_EQ(set.GetCapacity(nMoving), CMasterUnitBillboard::DEFAULT_CAPACITY) << "no battle set-up";
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // First material 10 and count 5 cover 10 to 14, so 9 and 15 are the nearest values outside on
    // either side.
    for (unsigned long nMaterial : {9ul, 15ul})
        set.AddInstance(nMoving, &m, nMaterial, 0.0f, 0, 100, true);
    EXPECT_EQ(set.GetInstanceCount(), 0) << "outside the range";
    // Even i are marked: 19 instances make ten marked and nine unmarked. Filling a group does not
    // grow the buffers; the next add does, although the unmarked group still has a place.
    for (int i = 0; i < 19; ++i)
        set.AddInstance(nMoving, &m, 12, 0.0f, 55, 100, i % 2 == 0);
    EXPECT_EQ(set.GetCapacity(nMoving), CMasterUnitBillboard::DEFAULT_CAPACITY) << "the marked group just full";
    // Either full group makes room, also for an instance of the other group.
    set.AddInstance(nMoving, &m, 12, 0.0f, 55, 100, false);
    EXPECT_EQ(set.GetInstanceCount(nMoving, true), 10);
    EXPECT_EQ(set.GetInstanceCount(nMoving, false), 10);
    // Time 55 of length 100 is frame 5, so all ten marked instances are counted there and none at
    // frame 0.
    EXPECT_EQ(set.GetFrameInstanceCount(nMoving, true, 5), 10);
    EXPECT_EQ(set.GetFrameInstanceCount(nMoving, true, 0), 0);
    EXPECT_EQ(set.GetCapacity(nMoving), CMasterUnitBillboard::DEFAULT_CAPACITY + 50);
    EXPECT_EQ(set.GetCapacity(CMasterUnitBillboard::SHEET_IDLE), CMasterUnitBillboard::DEFAULT_CAPACITY + 50)
        << "every sheet grows";
    set.MarkUsed();
    set.Draw();
    // Draw takes back the mark set by MarkUsed, while emptying the groups is checked through
    // ClearInstances.
    EXPECT_FALSE(set.IsUsed());
    set.ClearInstances();
    EXPECT_EQ(set.GetInstanceCount(), 0);
    EXPECT_EQ(set.GetFrameInstanceCount(nMoving, true, 5), 0);
}
