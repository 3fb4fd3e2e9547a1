// The headless presentation's scene input: the construction's mouse, selector and camera, the
// window procedure's mouse path, the replay's UI items, the host's pick and the console's
// adventure-mode commands reaching the camera.

#include "engine/scene/Application.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HeadlessPresentation.h"
#include "engine/scene/Mouse.h"
#include "engine/scene/Selector.h"
#include "engine/ui/Console.h"
#include "platform/win32/MessageQueue.h"
#include "system/core/Console.h"
#include "system/core/GamePresentation.h"
#include "system/core/PublicFunctionality.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/foundation/SceneServices.h"

#include <gtest/gtest.h>

namespace
{
// Builds the headless presentation's scene objects before each test and takes them down after it,
// then feeds input through one of several entrances and looks at where it lands. Window messages,
// replay items and the host's facade end in the mouse that gpMouse points at, while console
// commands end in gpCamera. These globals are shared state, so a test may use them only between
// the fixture's constructor and destructor.
class HeadlessSceneInput : public testing::Test
{
protected:
    HeadlessSceneInput()
    {
        for (EPresentationObject e : {PO_APPLICATION, PO_MOUSE, PO_SELECTOR, PO_CAMERA})
            EXPECT_TRUE(m_presentation.CreateObject(e));
        m_presentation.CreateRenderCore(RCK_BATTLE);
    }
    ~HeadlessSceneInput() override
    {
        // Teardown runs in the reverse order of construction: render core first, application last.
        m_presentation.DeleteRenderCore();
        for (EPresentationObject e : {PO_CAMERA, PO_SELECTOR, PO_MOUSE, PO_APPLICATION})
            m_presentation.DeleteObject(e);
        // The facade is a singleton, so deleting it keeps settings such as the mouse pick from
        // reaching the next test.
        CPublicFunctionality::DeleteInstance();
    }

    CHeadlessPresentation& m_presentation = HeadlessPresentation();
};

TEST_F(HeadlessSceneInput, TheConstructionsObjectsAreLinked)
{
    ASSERT_NE(gpMouse, nullptr);
    ASSERT_NE(gpCamera, nullptr);
    ASSERT_NE(gpSelector, nullptr);
    EXPECT_TRUE(gpMouse->m_bRawCoordinates);
    EXPECT_EQ(gpCamera->GetMouse(), gpMouse);
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vDirection;
    ASSERT_NE(gpSceneServices, nullptr);
    EXPECT_TRUE(gpSceneServices->GetPickRay(vOrigin, vDirection));
    // The destructor deletes the camera again, so deleting an object already gone has to be
    // harmless.
    m_presentation.DeleteObject(PO_CAMERA);
    EXPECT_EQ(gpCamera, nullptr);
    // The application's movie capture still reads its frame time through them.
    EXPECT_EQ(gpSceneServices != nullptr, g_pApplication != nullptr);
}

TEST_F(HeadlessSceneInput, TheWindowProcedureHandsMouseMessagesToTheMouse)
{
    const WNDPROC pfnProcedure = CPublicFunctionality::GetInstance()->GetWndProc();
    // The position is packed into lParam, y in the high word and x in the low: (20 << 16) | 30 is
    // x 30, y 20.
    pfnProcedure(nullptr, WM_MOUSEMOVE, 0, (20 << 16) | 30);
    pfnProcedure(nullptr, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(gpMouse->m_fX, 30.0f);
    EXPECT_EQ(gpMouse->m_fY, 20.0f);
    EXPECT_TRUE(gpMouse->m_bLeftButtonDown);
    // Not while the loading screen is shown.
    m_presentation.ShowLoadingScreen("x.tga", 1);
    // This release is dropped, so the button still counts as down; the one sent after the screen
    // is hidden completes the click.
    pfnProcedure(nullptr, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(gpMouse->m_bLeftButtonDown);
    m_presentation.HideLoadingScreen();
    pfnProcedure(nullptr, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(gpMouse->m_bLeftClick);
}

TEST_F(HeadlessSceneInput, ReplayedItemsReachTheMouse)
{
    CUIReplayItem move;
    move.fKeyboard = false;
    // Event 9 moves the mouse to nX, nY, and event 6 below presses the right button, with fCtrl
    // carried over as the control state.
    move.dwEvent = 9;
    move.nX = 40;
    move.nY = 50;
    CUIReplayItem press;
    press.fKeyboard = false;
    press.dwEvent = 6;
    press.fCtrl = true;
    CUIReplayItem key;
    key.fKeyboard = true;
    for (const CUIReplayItem* p : {&move, &press, &key})
        m_presentation.PlayUIReplayItem(*p);
    EXPECT_EQ(gpMouse->m_fX, 40.0f);
    EXPECT_EQ(gpMouse->m_fY, 50.0f);
    EXPECT_TRUE(gpMouse->m_bRightButtonDown);
    EXPECT_TRUE(gpMouse->m_bControl);
}

TEST_F(HeadlessSceneInput, TheHostsPickWithoutABattleSceneIsTheOrigin)
{
    CPublicFunctionality* pFacade = CPublicFunctionality::GetInstance();
    pFacade->SetGetMousePick(true);
    EXPECT_TRUE(gpMouse->m_bPickOnPress);
    gpMouse->HandleMessage(WM_LBUTTONDOWN, 0, 0);
    // Starts away from the origin, so the check shows that the pick really wrote the point.
    D3DXVECTOR3 vPoint(1, 2, 3);
    EXPECT_TRUE(pFacade->GetMousePick(&vPoint));
    EXPECT_EQ(vPoint, D3DXVECTOR3());
    // A pick is handed out once; a second request without a new press gets false.
    EXPECT_FALSE(pFacade->GetMousePick(&vPoint));
}

TEST_F(HeadlessSceneInput, TheConsoleSetsTheCamerasAdventureMode)
{
    C_Console console;
    RegisterConsoleHandlers(console);
    console.RunLine("SetAdventureCameraMode 1", true);
    EXPECT_TRUE(gpCamera->IsAdventureMode());
    // The command's answer is the first line added after this count, hence index nBefore below.
    const size_t nBefore = console.GetShownLines().size();
    console.RunLine("IsAdventureCameraMode", true);
    ASSERT_GT(console.GetShownLines().size(), nBefore);
    EXPECT_EQ(console.GetShownLines()[nBefore], "yes");
    console.RunLine("SetAdventureCameraMode 0", true);
    EXPECT_FALSE(gpCamera->IsAdventureMode());
}
} // namespace
