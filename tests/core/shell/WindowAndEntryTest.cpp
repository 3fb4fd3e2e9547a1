// The window procedure the host hands its messages to, the device callbacks the construction
// registers, and what loading the library does.

#include "platform/engine/DeviceResetManager.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/core/LibraryEntry.h"
#include "system/foundation/options/UserOptions.h"
#include "tests/core/shell/GameFixture.h"

#include <gmock/gmock.h>

using WindowProcedureTest = CGameFixture;

TEST_F(WindowProcedureTest, LosingTheFocusPausesASinglePlayerBattleAndRegainingItRestoresTheState)
{
    ASSERT_TRUE(Construct());
    WNDPROC pfnProc = m_facade.GetWndProc();
    ASSERT_NE(pfnProc, nullptr);
    gpCore->SetGameState(CCore::GS_RUNNING);
    pfnProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
    pfnProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(gpCore->GetGameState(), CCore::GS_PAUSED);
    pfnProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
    pfnProc(nullptr, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(gpCore->GetGameState(), CCore::GS_RUNNING);

    // In a network game the pause is refused, so the state stays.
    gpGameShell->SetNetworkRole(NR_HOST);
    pfnProc(nullptr, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(gpCore->GetGameState(), CCore::GS_RUNNING);
    gpGameShell->SetNetworkRole(NR_NONE);

    // A new client size reaches the display rectangle the engine points at.
    m_facade.SetDisplay(m_display);
    pfnProc(nullptr, WM_SIZE, 0, static_cast<LPARAM>((480 << 16) | 640));
    EXPECT_EQ(m_facade.GetDisplayRect().right, 640);
    EXPECT_EQ(m_facade.GetDisplayRect().bottom, 480);

    // Closing the window ends the shell's loop and the running screen.
    pfnProc(nullptr, WM_DESTROY, 0, 0);
    EXPECT_EQ(gpGameShell->GetMode(), GSM_EXIT);
    EXPECT_EQ(gpCore->GetGameState(), CCore::GS_QUIT);
}

TEST_F(WindowProcedureTest, TheDeviceCallbacksReachThePresentationOnceRegistered)
{
    ASSERT_TRUE(Construct());
    CDeviceResetManager::GetInstance().DeviceLost();
    CDeviceResetManager::GetInstance().DeviceRestored();
    EXPECT_THAT(m_presentation.m_aEvents, ::testing::IsSupersetOf({"device lost", "device restored"}));
    EXPECT_EQ(CDeviceResetManager::GetInstance().GetRestorableDevice(), &m_device);
}

TEST_F(WindowProcedureTest, LoadingMakesTheFacadeAndTheOptionsAndUnloadingKeepsThem)
{
    int nModule = 0;
    EXPECT_TRUE(LibraryProcessAttach(&nModule));
    EXPECT_EQ(ghLibraryInstance, &nModule);
    CPublicFunctionality* pFacade = CPublicFunctionality::GetInstance();
    LibraryProcessDetach();
    EXPECT_THAT(m_presentation.m_aEvents, ::testing::Contains("clear shared objects"));
    EXPECT_EQ(CPublicFunctionality::GetInstance(), pFacade);
    CPublicFunctionality::DeleteInstance();
    CUserOptions::DeleteInstance();
    ghLibraryInstance = nullptr;
}
