// The command line: switches found anywhere by substring, values read up to a blank, and what
// the construction's handlers make of them.

#include "system/campaign/MissionManager.h"
#include "system/core/CommandLine.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/options/UserOptions.h"
#include "tests/core/shell/GameFixture.h"

TEST(CommandLine, SwitchValuesEndAtTheFirstBlankOrAreTrimmedAtTheEnd)
{
    const struct
    {
        const char* pszLine;
        const char* pszSwitch;
        const char* pszValue;
    } kCases[] = {
        {"exitat:60", "exitat:", "60"},
        {"MachineLevel:2 exitat:60", "MachineLevel:", "2"},
        {"a StartMission:12   ", "StartMission:", "12"},
        {"StartMission: 5", "StartMission:", ""}, // a blank right after the switch ends the value
        {"record", "exitat:", ""},
        {"", "exitat:", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(SwitchValue(c.pszLine, c.pszSwitch), CString(c.pszValue)) << c.pszLine;
    EXPECT_TRUE(HasSwitch("xxrecSysxx", "recSys"));
    EXPECT_FALSE(HasSwitch("recsys", "recSys")); // case-sensitive
    EXPECT_FALSE(HasSwitch(nullptr, "recSys"));
}

using CommandLineHandlers = CGameFixture;

TEST_F(CommandLineHandlers, ReplaySwitchesAddFlagsAndRecordOrReplayOverrideThem)
{
    const struct
    {
        const char* pszLine;
        int nFlags;
    } kCases[] = {
        {"record repSys", 3}, {"replay recCam", 12}, {"recSys repCam", 9}, {"recSys recCam", 3},
        {"replay record", 3}, {"repSys repCam", 12}, {"", 0},
    };
    for (const auto& c : kCases)
    {
        gReplayFlags = 0;
        m_facade.HandleReplayMode(c.pszLine);
        EXPECT_EQ(gReplayFlags, c.nFlags) << c.pszLine;
    }
    // A second game of the same process asks for the same flags again: they stay what they
    // are instead of running into the next flag.
    gReplayFlags = 0;
    m_facade.HandleReplayMode("repSys");
    m_facade.HandleReplayMode("repSys");
    EXPECT_EQ(gReplayFlags, 4);
}

TEST_F(CommandLineHandlers, TheConstructionAppliesMachineLevelExitTimeDeployAndAutoSave)
{
    const struct
    {
        const char* pszLine;
        int nMachineLevel;
        unsigned int nExitAt;
    } kCases[] = {
        {"MachineLevel:7", 3, 0},
        {"MachineLevel:-1", 3, 0},
        {"MachineLevel:2 exitat:60", 2, 60000},
        {"exitat:abc MachineLevel:0", 0, 0}, // not a number reads as 0
    };
    for (const auto& c : kCases)
    {
        ASSERT_TRUE(Construct(c.pszLine)) << c.pszLine;
        EXPECT_EQ(CUserOptions::GetInstance()->GetMachineLevel(), c.nMachineLevel) << c.pszLine;
        EXPECT_EQ(gpCore->GetExitAt(), c.nExitAt) << c.pszLine;
        Destruct();
    }

    ASSERT_TRUE(Construct("NoDeploy AutoSave StartMission:4 TutorialTestOff"));
    EXPECT_FALSE(gDeployPhase);
    EXPECT_EQ(gpCore->GetAutoSaveName(), CString("AutoSave"));
    EXPECT_EQ(gpMissionManager->GetMissionIndex(), 4);
    EXPECT_FALSE(gpMissionManager->IsTutorial());
    Destruct();

    // A machine level stays stored in the options for the next run.
    ASSERT_TRUE(Construct("MachineLevel:1"));
    Destruct();
    ASSERT_TRUE(Construct(""));
    EXPECT_EQ(CUserOptions::GetInstance()->GetMachineLevel(), 1);
}
