// The application object: its launch switches into itself and the game shell, its message pump
// over the host thread's queue, its flags and its registry switch.

#include "engine/scene/Application.h"
#include "platform/engine/D3DWatch.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Registry.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Shared by all tests here because a window procedure has no object to write to. The fixture
// empties it before each test.
std::vector<std::string> gaDispatched;

// Each message is noted as "number:wParam", so one list comparison checks order, kind and argument
// together.
LRESULT RecordingProcedure(HWND, unsigned int nMessage, WPARAM wParam, LPARAM)
{
    gaDispatched.push_back(std::to_string(nMessage) + ":" + std::to_string(wParam));
    return 0;
}

class ApplicationTest : public testing::Test
{
protected:
    // The registry variable points into the temporary directory, which gives every test its own
    // registry file. The shell is made here because the application's constructor writes its
    // launch switches into it.
    ApplicationTest()
    {
        ::setenv("VARANDELS_REGISTRY", m_dir.File("registry.ini").c_str(), 1);
        gpGameShell = new CGameShell();
        gReplayFlags = 0;
        CD3DWatch::SetBreakPointOnAllocIndex(-1);
        ClearMessageQueue();
        gaDispatched.clear();
        SetWindowProcedure(&RecordingProcedure);
    }
    ~ApplicationTest() override
    {
        // The procedure is taken away before the queue and the globals it may be used with are
        // cleared. Only the pump test creates a core; for the others the delete acts on null and
        // does nothing.
        SetWindowProcedure(nullptr);
        ClearMessageQueue();
        delete gpCore;
        gpCore = nullptr;
        delete gpGameShell;
        gpGameShell = nullptr;
        gReplayFlags = 0;
        ResetKeyState();
    }

    CTempDir m_dir;
};

// One command line and the state expected right after an application has been constructed from it.
struct SLaunchCase
{
    const char* pszLine;
    int nLaunchMode;
    int nReplayFlags;
    int nRole;
    const char* pszAddress;
    const char* pszHostName;
    const char* pszClientName;
    int nRollingDemoMode;
    long nAllocBreak; // -1: the switch is absent and the engine keeps what it had
};
} // namespace

TEST_F(ApplicationTest, LaunchSwitchesReachTheApplicationAndTheShell)
{
    // The switch name is matched with its case, the value without: "rollingdemo" is accepted after
    // the colon, but "GameStartMode" is not a switch. A switch may stand anywhere in the line. An
    // allocation value without digits gives 0, which differs from the -1 of an absent switch.
    const SLaunchCase kCases[] = {
        {"", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"gamestartmode:RollingDemo", 1, 12, NR_NONE, "", "", "", GSM_BATTLE, -1},
        // A blank after the colon gives an empty word.
        {"gamestartmode: RollingDemo", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"gamestartmode:rollingdemo", 1, 12, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"GameStartMode:RollingDemo", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"x gamestartmode:CustomScenario y", 2, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"gamestartmode:LoadAndPlay", 4, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"gamestartmode:Nonsense", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        // The multiplayer switches count only in launch mode 3.
        {"MultiPlayer HostGame", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"gamestartmode:MultiPlayer IP:127.0.0.1", 3, 0, NR_NOROLE, "", "", "", GSM_BATTLE, -1},
        {"gamestartmode:MultiPlayer HostGame", 3, 0, NR_HOST, "", "", "", GSM_BATTLE, -1},
        // The address ends at the first blank; the name switch after it is still read. (Where
        // the address would take the whole rest of the line, the join could never succeed.)
        {"gamestartmode:MultiPlayer JoinGame IP:127.0.0.1 Name:\"Ann\"", 3, 0, NR_CLIENT, "127.0.0.1", "",
         "Ann", GSM_BATTLE, -1},
        {"gamestartmode:MultiPlayer HostGame Name:\"Bob Stone\" IP:127.0.0.1", 3, 0, NR_HOST, "127.0.0.1",
         "Bob Stone", "", GSM_BATTLE, -1},
        // A name without its closing quote is not stored.
        {"gamestartmode:MultiPlayer HostGame Name:\"Bob", 3, 0, NR_HOST, "", "", "", GSM_BATTLE, -1},
        {"gamestartmode:MultiPlayer JoinGame Name: \"Ann\"", 3, 0, NR_CLIENT, "", "", "", GSM_BATTLE, -1},
        {"rollingdemo:MainMenu", 0, 0, NR_NONE, "", "", "", GSM_MAINMENU, -1},
        {"rollingdemo:strategy", 0, 0, NR_NONE, "", "", "", GSM_STRATEGY, -1},
        {"rollingdemo:HeroSelector gamestartmode:RollingDemo", 1, 12, NR_NONE, "", "", "", GSM_HEROSELECTOR,
         -1},
        {"rollingdemo:Battle", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"rollingdemo:Elsewhere", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, -1},
        {"D3DALLOC_BREAK:1234", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, 1234},
        {"D3DALLOC_BREAK:abc", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, 0},
        {"D3DALLOC_BREAK:", 0, 0, NR_NONE, "", "", "", GSM_BATTLE, 0},
    };
    for (const SLaunchCase& c : kCases)
    {
        SCOPED_TRACE(c.pszLine);
        // Each row gets a new shell; otherwise a role, address or name from the row before would
        // still be there.
        delete gpGameShell;
        gpGameShell = new CGameShell();
        // The odd value shows that the constructor writes the rolling demo mode even when the line
        // has no such switch: those rows expect GSM_BATTLE and not -7.
        gpGameShell->SetRollingDemoMode(-7);
        gReplayFlags = 0;
        CD3DWatch::SetBreakPointOnAllocIndex(-1);
        const std::string sLine = c.pszLine;
        C_Application application(nullptr, nullptr, sLine.c_str(), 1, nullptr);
        EXPECT_EQ(application.GetLaunchMode(), c.nLaunchMode);
        EXPECT_EQ(gReplayFlags, c.nReplayFlags);
        // NR_NONE means the line did not ask for multiplayer. NR_NOROLE means launch mode 3 with
        // neither HostGame nor JoinGame.
        EXPECT_EQ(gpGameShell->GetNetworkRole(), c.nRole);
        EXPECT_EQ(gpGameShell->GetHostAddress(), c.pszAddress);
        EXPECT_EQ(gpGameShell->GetHostPlayerName(), c.pszHostName);
        EXPECT_EQ(gpGameShell->GetClientPlayerName(), c.pszClientName);
        EXPECT_EQ(gpGameShell->GetRollingDemoMode(), c.nRollingDemoMode);
        EXPECT_EQ(CD3DWatch::GetBreakPointOnAllocIndex(), c.nAllocBreak);
        EXPECT_EQ(application.GetCommandLine(), sLine.c_str());
        EXPECT_FALSE(application.IsDegradedMode());
        EXPECT_FALSE(application.IsRecordingMovie());
    }
}

TEST_F(ApplicationTest, SwitchValuesNeverReadPastTheLine)
{
    // Each line ends right where a value would start or inside one; run under the address
    // sanitizer, any read past the text shows. Heap copies of exactly the line's length.
    const std::vector<std::string> kLines = {
        "gamestartmode:",
        "gamestartmode:MultiPlayer",
        "gamestartmode:MultiPlayer HostGame IP:",
        "gamestartmode:MultiPlayer HostGame Name:\"",
        "gamestartmode:MultiPlayer JoinGame Name:",
        "rollingdemo:",
        "D3DALLOC_BREAK:99999999999999999999999999",
        "gamestartmode:" + std::string(5000, 'x'),
        "gamestartmode:MultiPlayer JoinGame IP:" + std::string(5000, '\t') + " Name:\"" +
            std::string(3000, 'n'),
        std::string("gamestartmode:\xff\xfe MultiPlayer \x01"),
    };
    for (const std::string& sLine : kLines)
    {
        SCOPED_TRACE(sLine.substr(0, 60));
        // The vector holds exactly the text and its terminator. A std::string may have spare room
        // behind the text, where a read too far would go unnoticed.
        std::vector<char> aExact(sLine.begin(), sLine.end());
        aExact.push_back('\0');
        C_Application application(nullptr, nullptr, aExact.data(), 0, nullptr);
        // No line here names another launch mode, so the result is either 0 or the 3 of
        // MultiPlayer. The point of the loop is the reading, not the value.
        EXPECT_TRUE(application.GetLaunchMode() == 0 || application.GetLaunchMode() == 3);
    }
    // A null command line counts as one without switches, and the default rolling demo mode is
    // still stored in the shell.
    C_Application none(nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(none.GetLaunchMode(), 0);
    EXPECT_EQ(gpGameShell->GetRollingDemoMode(), GSM_BATTLE);
}

TEST_F(ApplicationTest, ThePumpDispatchesInOrderAndAQuitSetsTheQuitState)
{
    // The quit state is kept in the core, so one must exist before the pump meets the quit
    // message.
    gpCore = new CCore();
    C_Application application(nullptr, nullptr, "", 0, nullptr);
    PostMessage(nullptr, WM_SIZE, 1, 0);
    // The quit is posted between two ordinary messages to show that the pump does not stop there:
    // what follows it is still dispatched.
    PostQuitMessage(0);
    PostMessage(nullptr, WM_ACTIVATE, 2, 0);
    // A key that types a character is followed by that character.
    PostMessage(nullptr, WM_KEYDOWN, 'A', 0);
    // Scroll Lock types no character, so no WM_CHAR may follow it.
    PostMessage(nullptr, WM_KEYDOWN, VK_SCROLL, 0);
    EXPECT_FALSE(application.PumpMessages());
    EXPECT_EQ(gpCore->GetGameState(), CCore::GS_QUIT);
    // The quit itself does not reach the procedure. 'A' is key code 65, and without Shift it types
    // 'a', character 97; 145 is VK_SCROLL.
    const std::vector<std::string> kExpected = {
        std::to_string(WM_SIZE) + ":1", std::to_string(WM_ACTIVATE) + ":2",
        std::to_string(WM_KEYDOWN) + ":65", std::to_string(WM_CHAR) + ":97",
        std::to_string(WM_KEYDOWN) + ":145"};
    EXPECT_EQ(gaDispatched, kExpected);
    EXPECT_FALSE(PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(ApplicationTest, WhileMoviesAreRenderedThePumpLeavesTheQueueAlone)
{
    C_Application application(nullptr, nullptr, "", 0, nullptr);
    PostMessage(nullptr, WM_SIZE, 0, 0);
    application.SetMovieRendering(true);
    // True reports that the pump held back. The message must stay queued, since it is dispatched
    // once the movie flag is off again.
    EXPECT_TRUE(application.PumpMessages());
    EXPECT_TRUE(gaDispatched.empty());
    EXPECT_TRUE(PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE));
    application.SetMovieRendering(false);
    EXPECT_FALSE(application.PumpMessages());
    EXPECT_EQ(gaDispatched.size(), 1u);
}

TEST_F(ApplicationTest, FlagsAndTheRegistrySwitch)
{
    {
        // The inner scope ends the application's life before the second registry read, so that the
        // destructor's write can be seen.
        C_Application application(nullptr, nullptr, "", 3, nullptr);
        EXPECT_TRUE(application.ReturnTrue());
        application.SetDegradedMode(true);
        EXPECT_TRUE(application.IsDegradedMode());
        EXPECT_EQ(application.GetMovieFrameTime(), 40u);
        application.Show(3);
        EXPECT_EQ(application.GetShowCommand(), 3);
        application.WriteDisableD3DXPSGP(true);
        HKEY hKey = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Direct3D", 0, KEY_READ, &hKey),
                  ERROR_SUCCESS);
        DWORD dwValue = 0;
        // The size goes in as the room available and comes back as the bytes stored, so it must be
        // set before each query.
        DWORD nSize = sizeof(dwValue);
        DWORD dwType = 0;
        ASSERT_EQ(RegQueryValueEx(hKey, "DisableD3DXPSGP", nullptr, &dwType,
                                  reinterpret_cast<BYTE*>(&dwValue), &nSize),
                  ERROR_SUCCESS);
        EXPECT_EQ(dwType, REG_DWORD);
        EXPECT_EQ(dwValue, 1u);
        RegCloseKey(hKey);
    }
    // The destructor sets the switch back to 0.
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Direct3D", 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
    // Starting from 7 proves that the 0 was read from the registry and is not just the variable's
    // first value.
    DWORD dwValue = 7;
    DWORD nSize = sizeof(dwValue);
    ASSERT_EQ(
        RegQueryValueEx(hKey, "DisableD3DXPSGP", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &nSize),
        ERROR_SUCCESS);
    EXPECT_EQ(dwValue, 0u);
    RegCloseKey(hKey);
}

TEST(KeyStateTest, LockTogglesWithoutAWindowAndSynthesisedPresses)
{
    ResetKeyState();
    // Num Lock starts switched on and Scroll Lock off after a reset.
    EXPECT_EQ(GetKeyState(VK_NUMLOCK), 1);
    EXPECT_EQ(GetKeyState(VK_SCROLL), 0);
    keybd_event(VK_SCROLL, 0x45, KEYEVENTF_EXTENDEDKEY, 0);
    // The high bit says the key is held and the low bit is its toggle, together 0x8001. The cast
    // is needed because the result is a signed short and would compare as a negative number.
    EXPECT_EQ(static_cast<unsigned short>(GetKeyState(VK_SCROLL)), 0x8001u);
    // A repeat while held toggles nothing.
    keybd_event(VK_SCROLL, 0x45, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_SCROLL, 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    // Releasing clears the held bit and leaves the toggle, so 1 remains. The next press and
    // release bring it back to 0, this time without the extended flag.
    EXPECT_EQ(GetKeyState(VK_SCROLL), 1);
    keybd_event(VK_SCROLL, 0x45, 0, 0);
    keybd_event(VK_SCROLL, 0x45, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(GetKeyState(VK_SCROLL), 0);
    // Codes below or above the range of keys answer 0.
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(300), 0);
    // The key state is global, so it is put back for the tests that follow.
    ResetKeyState();
}
