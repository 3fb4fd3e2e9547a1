/*
 * Checks what the lower layers see of the running game. The fixture builds a core, a shell and a
 * logger, but none of them counts as running until a test points gpCore or gpGameShell at it. The
 * lookups for the logger and the services are then compared with those objects, or with null. Both
 * pointers are global, so they are cleared after each test.
 */
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/CoreServices.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// A file that cannot be opened gives an empty string, not an error.
std::string Contents(const std::string& sPath)
{
    std::ifstream in(sPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The layers below the core find the running core, shell and logger only through the hooks
// that the core and the shell install; gpCore and gpGameShell decide which ones run.
class RunningGameTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The core and the shell are members and die with the fixture, after this call. Pointers
        // left set would dangle into the next test.
        gpCore = nullptr;
        gpGameShell = nullptr;
    }

    // Declared first, so it is built before the shell, the core and the logger and destroyed after
    // them.
    CTempDir m_dir;
    CGameShell m_shell;
    CCore m_core;
    CLogger m_coreLogger{"Main"};
};

TEST_F(RunningGameTest, CurrentLoggerIsTheCoresElseTheShells)
{
    // The rows fix the order of choice: the core's logger first, then the shell's, then null. A
    // core without a logger does not hide the shell's.
    struct SCase
    {
        const char* pszName;
        bool bCore;
        bool bCoreLogger;
        bool bShell;
        CLogger* pExpected;
    };
    const SCase aCases[] = {
        {"nothing runs", false, false, false, nullptr},
        {"a shell alone", false, false, true, m_shell.GetLogger()},
        {"a core with its logger and a shell", true, true, true, &m_coreLogger},
        {"a core with its logger alone", true, true, false, &m_coreLogger},
        {"a core without a logger and a shell", true, false, true, m_shell.GetLogger()},
        {"a core without a logger alone", true, false, false, nullptr},
    };
    for (const SCase& c : aCases)
    {
        // Every row sets all three, so nothing carries over from the row before.
        m_core.SetLogger(c.bCoreLogger ? &m_coreLogger : nullptr);
        gpCore = c.bCore ? &m_core : nullptr;
        gpGameShell = c.bShell ? &m_shell : nullptr;
        EXPECT_EQ(CLogger::GetCurrent(), c.pExpected) << c.pszName;
    }
}

TEST_F(RunningGameTest, ServicesFollowTheRunningCoreAndShell)
{
    EXPECT_EQ(GetCoreServices(), nullptr);
    EXPECT_EQ(GetShellServices(), nullptr);

    gpCore = &m_core;
    gpGameShell = &m_shell;
    // The values are set on the core itself and read back through the interface, which shows that
    // both reach the same object.
    m_core.SetSaveVersion(150);
    m_core.SetTimeMultiplier(2.5f);
    m_core.IncreaseFrameCounter();
    ASSERT_EQ(GetCoreServices(), &m_core);
    EXPECT_EQ(GetCoreServices()->GetSaveVersion(), 150);
    EXPECT_EQ(GetCoreServices()->GetTimeMultiplier(), 2.5f);
    EXPECT_EQ(GetCoreServices()->GetFrameCounter(), 1u);
    ASSERT_EQ(GetShellServices(), &m_shell);
    EXPECT_EQ(GetShellServices()->GetSoundManager(), nullptr);

    // Clearing the pointers is enough to make the services null again, so a caller must not count
    // on an earlier result staying valid.
    gpCore = nullptr;
    gpGameShell = nullptr;
    EXPECT_EQ(GetCoreServices(), nullptr);
    EXPECT_EQ(GetShellServices(), nullptr);
}

TEST_F(RunningGameTest, CoreLogWritesThroughTheCurrentLoggerOnly)
{
    // A new process as far as the channel thresholds go; Command lines of level 0 are written.
    CLogger::ResetProcessState();
    // This logger exists but is not attached to a running core or shell. The first line must
    // therefore be lost and not end up in the log through it.
    CLogger firstLogger("Main");
    CoreLog(LOG_COMMAND, 0, "before any game: %d", 1);
    gpGameShell = &m_shell;
    CoreLog(LOG_COMMAND, 0, "through the shell: %d", 2);
    gpGameShell = nullptr;
    const std::string sLog = Contents("Logs/system.log");
    EXPECT_EQ(sLog.find("before any game"), std::string::npos);
    // The written line carries the channel name in front and has its number filled in.
    EXPECT_NE(sLog.find("Command: through the shell: 2"), std::string::npos) << sLog;
}

TEST_F(RunningGameTest, TheShellNamesTheRegistryKeyOfTheUserOptions)
{
    // Compares the characters, not the addresses. The doubled backslash is a single one in the
    // text, so the key has two levels.
    EXPECT_STREQ(CGameShell::GetRegistryKeyName(), "Kelvane Games\\Varandels");
}
} // namespace
