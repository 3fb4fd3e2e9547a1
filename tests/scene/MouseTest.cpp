// The mouse record: the flags each message sequence leaves, the modifier keys, the frame reset,
// the scaling of window pixels to the back buffer, the UI replay items recorded while the
// system replay records and played back, and messages it does not handle.

#include "engine/scene/Mouse.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SdlEvents.h"
#include "system/core/Core.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/options/HotKeyTable.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One step of a sequence. Send reads x and y for WM_MOUSEMOVE alone; for other messages it passes
// an lParam of 0, so a position given with a button would be dropped.
struct SMessage
{
    UINT nMessage;
    int x = 0;
    int y = 0;
    WPARAM wParam = 0;
};

// Shorthands of the sequences: a move to (x, y), and a button message.
SMessage Move(int x, int y)
{
    return {WM_MOUSEMOVE, x, y};
}
SMessage Button(UINT nMessage, WPARAM wParam = 0)
{
    return {nMessage, 0, 0, wParam};
}

// Packs a position the way Win32 does, x in the low word and y in the high word. The mask keeps a
// negative or wide x from spilling into y, and the casts make the shift unsigned: (100, 100) gives
// 0x00640064.
LPARAM Position(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFF));
}

// The flags that are set, in a fixed order.
std::string Flags(const C_Mouse& m)
{
    // The labels follow the table and not the order in which the flags were set. Comparing the
    // whole string makes an unexpected flag fail a test just as a missing one does: a left release
    // that counts as a click reads "Lr Lc".
    std::string s;
    const std::pair<bool, const char*> aFlags[] = {
        {m.m_bLeftButtonDown, "Ld"},   {m.m_bRightButtonDown, "Rd"}, {m.m_bMiddleButtonDown, "Md"},
        {m.m_bLeftReleased, "Lr"},     {m.m_bRightReleased, "Rr"},   {m.m_bMiddleReleased, "Mr"},
        {m.m_bLeftClick, "Lc"},        {m.m_bRightClick, "Rc"},      {m.m_bMiddleClick, "Mc"},
        {m.m_bLeftDoubleClick, "L2"},  {m.m_bRightDoubleClick, "R2"}, {m.m_bMiddleDoubleClick, "M2"},
        {m.m_bDragging, "drag"},
    };
    for (const auto& [bSet, pszName] : aFlags)
        if (bSet)
            s += s.empty() ? pszName : std::string(" ") + pszName;
    return s;
}

class MouseTest : public SceneFixture
{
protected:
    void Send(const std::vector<SMessage>& aMessages) { Send(*m_pMouse, aMessages); }
    // Expects the mouse to handle each message, so a sequence may hold handled kinds only.
    // Messages that should return false go to HandleMessage directly.
    static void Send(C_Mouse& mouse, const std::vector<SMessage>& aMessages)
    {
        for (const SMessage& m : aMessages)
            EXPECT_TRUE(mouse.HandleMessage(m.nMessage, m.wParam, m.nMessage == WM_MOUSEMOVE ? Position(m.x, m.y) : 0));
    }
};

TEST_F(MouseTest, FlagsAfterMessageSequences)
{
    struct SCase
    {
        const char* pszName;
        std::vector<SMessage> aMessages;
        // Lets a left drag end in a click when its button goes up. The right drag case below shows
        // that the right button does not follow it.
        bool bDragReleaseClicks;
        const char* pszFlags;
    };
    // No frame reset runs inside a sequence, so the edge flags of all its messages add up. The
    // drag limit works per axis and must be exceeded: from (100, 100) a move to (110, 110) is
    // still a click although the diagonal is about 14 pixels, while 111 on one axis drags. The up
    // after a left or right double click adds neither release nor click, but the middle button
    // reports both. A second button going down ends the drag.
    const SCase aCases[] = {
        {"press", {Move(100, 100), Button(WM_LBUTTONDOWN)}, false, "Ld"},
        {"click without motion", {Move(100, 100), Button(WM_LBUTTONDOWN), Button(WM_LBUTTONUP)}, false, "Lr Lc"},
        {"11-pixel drag", {Move(100, 100), Button(WM_LBUTTONDOWN), Move(111, 100)}, false, "Ld drag"},
        {"11-pixel drag released", {Move(100, 100), Button(WM_LBUTTONDOWN), Move(100, 89), Button(WM_LBUTTONUP)}, false,
         "Lr"},
        {"drag released with drag-release clicks",
         {Move(100, 100), Button(WM_LBUTTONDOWN), Move(111, 100), Button(WM_LBUTTONUP)}, true, "Lr Lc"},
        {"right drag with drag-release clicks",
         {Move(100, 100), Button(WM_RBUTTONDOWN), Move(111, 100), Button(WM_RBUTTONUP)}, true, "Rr"},
        {"exactly 10 pixels", {Move(100, 100), Button(WM_LBUTTONDOWN), Move(110, 110), Button(WM_LBUTTONUP)}, false,
         "Lr Lc"},
        {"double click and its up", {Button(WM_LBUTTONDOWN), Button(WM_LBUTTONDBLCLK), Button(WM_LBUTTONUP)}, false,
         "L2"},
        {"right double click and its up", {Button(WM_RBUTTONDOWN), Button(WM_RBUTTONDBLCLK), Button(WM_RBUTTONUP)},
         false, "R2"},
        {"middle double click and its up", {Button(WM_MBUTTONDBLCLK), Button(WM_MBUTTONUP)}, false, "Mr Mc M2"},
        {"middle up without a down", {Button(WM_MBUTTONUP)}, false, "Mr Mc"},
        {"second button during a drag", {Move(100, 100), Button(WM_LBUTTONDOWN), Move(150, 100), Button(WM_RBUTTONDOWN)},
         false, "Ld Rd"},
        {"middle drag", {Move(100, 100), Button(WM_MBUTTONDOWN), Move(100, 120), Button(WM_MBUTTONUP)}, false, "Mr"},
        {"non-client buttons", {Button(WM_NCLBUTTONDOWN), Button(WM_NCLBUTTONUP), Button(WM_NCRBUTTONDOWN)}, false,
         "Rd Lr Lc"},
    };
    for (const SCase& c : aCases)
    {
        // A new mouse for each case, since flags left by the case before would show up in the
        // string.
        C_Mouse mouse(nullptr);
        // Raw coordinates pass window pixels on unscaled, so the distances of 10 and 11 in the
        // table are the ones the mouse measures.
        mouse.SetRawCoordinates(true);
        mouse.m_bDragReleaseClicks = c.bDragReleaseClicks;
        Send(mouse, c.aMessages);
        EXPECT_EQ(Flags(mouse), c.pszFlags) << c.pszName;
    }
}

TEST_F(MouseTest, PositionsOfPressAndRelease)
{
    Send({Move(100, 100), Button(WM_LBUTTONDOWN), Move(130, 140)});
    // The previous position is still 100 after the move to 130, because no frame reset has run. In
    // WheelAndFrameReset it is ResetState that brings it up to the current position.
    EXPECT_EQ(m_pMouse->m_fPrevX, 100.0f);
    EXPECT_EQ(m_pMouse->m_fPressX, 100.0f);
    EXPECT_EQ(m_pMouse->m_fAnchorY, 100.0f);
    Send({Button(WM_LBUTTONUP)});
    // The anchor has two meanings in turn: the press position while the button is held, then the
    // release position once it is up.
    EXPECT_EQ(m_pMouse->m_fAnchorX, 130.0f);
    EXPECT_EQ(m_pMouse->m_fAnchorY, 140.0f);
}

TEST_F(MouseTest, ModifiersComeWithEveryButtonMessage)
{
    Send({Button(WM_RBUTTONDOWN, MK_CONTROL | MK_SHIFT)});
    EXPECT_TRUE(m_pMouse->m_bControl);
    EXPECT_TRUE(m_pMouse->m_bShift);
    // The move carries a wParam of 0, yet Control stays set: moves leave the modifiers alone, and
    // they keep the state of the last button message until the next one.
    Send({Move(5, 5)});
    EXPECT_TRUE(m_pMouse->m_bControl);
    Send({Button(WM_RBUTTONUP, MK_SHIFT)});
    EXPECT_FALSE(m_pMouse->m_bControl);
    EXPECT_TRUE(m_pMouse->m_bShift);
}

TEST_F(MouseTest, WheelAndFrameReset)
{
    // The wheel delta is the signed high word of wParam: 0xFF88 is 65416, and 65416 - 65536 =
    // -120.
    EXPECT_TRUE(m_pMouse->HandleMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF88u) << 16, 0));
    EXPECT_EQ(m_pMouse->m_fWheel, -120.0f);
    Send({Move(100, 100), Button(WM_LBUTTONDOWN), Move(200, 100)});
    // With false, the reset clears the wheel and moves the previous position to the current one,
    // but a held button and its drag last beyond the frame.
    m_pMouse->ResetState(false);
    EXPECT_EQ(m_pMouse->m_fWheel, 0.0f);
    EXPECT_EQ(Flags(*m_pMouse), "Ld drag");
    EXPECT_EQ(m_pMouse->m_fPrevX, 200.0f);
    Send({Button(WM_RBUTTONDOWN), Button(WM_MBUTTONDOWN)});
    // The two button presses before this end the drag, so it is set by hand to show that
    // ResetState(true) drops all three held buttons and still leaves the drag flag.
    m_pMouse->m_bDragging = true;
    m_pMouse->ResetState(true);
    EXPECT_EQ(Flags(*m_pMouse), "drag");
    // Edge flags live one frame.
    Send({Button(WM_LBUTTONDOWN), Button(WM_LBUTTONUP)});
    m_pMouse->ResetState(false);
    EXPECT_EQ(Flags(*m_pMouse), "");
}

TEST_F(MouseTest, ScalingToTheBackBuffer)
{
    struct SCase
    {
        RECT rDisplay;
        int x, y;
        float fX, fY;
    };
    // The expected values come from a back buffer of 1024 by 768: 400 / 800 * 1024 = 512 and 300 /
    // 600 * 768 = 384. In the last row just the size of the rectangle counts, 400 by 300, and its
    // left and top are not subtracted: 200 / 400 * 1024 = 512.
    const SCase aCases[] = {
        {{0, 0, 800, 600}, 400, 300, 512, 384},
        // Past the width + 1 the axis becomes 0; width + 1 itself still scales.
        {{0, 0, 800, 600}, 802, 300, 0, 384},
        {{0, 0, 800, 600}, 801, 601, 1025.28f, 769.28f},
        // Coordinates carry 16 bits: the high bits of a wide x are lost.
        {{0, 0, 800, 600}, 65536 + 400, 0, 512, 0},
        {{100, 50, 500, 350}, 200, 150, 512, 384},
    };
    for (const SCase& c : aCases)
    {
        RECT rDisplay = c.rDisplay;
        m_engine.SetDisplayRect(&rDisplay);
        m_pMouse->HandleMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>((static_cast<std::uint32_t>(c.y) << 16) |
                                                                     (static_cast<std::uint32_t>(c.x) & 0xFFFF)));
        EXPECT_NEAR(m_pMouse->m_fX, c.fX, 1e-3f) << c.x;
        EXPECT_NEAR(m_pMouse->m_fY, c.fY, 1e-3f) << c.y;
    }
    // Bits above the two words of lParam are not read.
    RECT rDisplay{0, 0, 800, 600};
    m_engine.SetDisplayRect(&rDisplay);
    m_pMouse->HandleMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>((std::int64_t{0x7F} << 40) | (300 << 16) | 400));
    EXPECT_EQ(m_pMouse->m_fX, 512.0f);
    EXPECT_EQ(m_pMouse->m_fY, 384.0f);
    m_engine.SetDisplayRect(nullptr);
    // Without a display: raw, or by the window's client rectangle (none here: unscaled).
    MoveTo(640, 480);
    EXPECT_EQ(m_pMouse->m_fX, 640.0f);
    // With raw coordinates off and no display set, a move no longer passes through: both axes end
    // at 0 instead of 641 and 481.
    m_pMouse->SetRawCoordinates(false);
    MoveTo(641, 481);
    EXPECT_EQ(m_pMouse->m_fX, 0.0f);
    EXPECT_EQ(m_pMouse->m_fY, 0.0f);
}

TEST_F(MouseTest, UnknownMessagesChangeNothing)
{
    Send({Move(10, 20), Button(WM_LBUTTONDOWN)});
    const std::string sBefore = Flags(*m_pMouse);
    // The non-client double clicks are not handled, unlike the non-client downs and ups. Each
    // message carries a new position and Control, so a reaction to either would show in the checks
    // below.
    for (UINT nMessage : {0u, WM_KEYDOWN, WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDBLCLK, WM_SIZE})
        EXPECT_FALSE(m_pMouse->HandleMessage(nMessage, MK_CONTROL, Position(500, 500)));
    EXPECT_EQ(Flags(*m_pMouse), sBefore);
    EXPECT_EQ(m_pMouse->m_fX, 10.0f);
    EXPECT_FALSE(m_pMouse->m_bControl);
}

// Adds the globals that recording works through: constants, core, UI and the record flag, which is
// on when a test starts.
class MouseReplayTest : public MouseTest
{
protected:
    MouseReplayTest()
    {
        m_pConstants = std::make_unique<CConstArray>();
        // The constants are in place before the core is built, and the destructor clears them
        // after the core is gone, so they outlive it on both sides.
        gpConstArray = m_pConstants.get();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        gpUI = &m_ui;
        gReplayFlags = REPLAY_RECORD_SYSTEM;
    }
    ~MouseReplayTest() override
    {
        gReplayFlags = 0;
        gpUI = nullptr;
        gpCore = nullptr;
        m_pCore.reset();
        gpConstArray = nullptr;
        // A test may leave Alt down, and the key state is shared beyond the fixture.
        ResetKeyState();
    }
    std::vector<CUIReplayItem> Items() const
    {
        // Copies the core's recorded items into a standard vector, a snapshot that later messages
        // do not change.
        AArray<CUIReplayItem> aItems;
        m_pCore->GetUIReplayItems(aItems);
        return std::vector<CUIReplayItem>(aItems.begin(), aItems.begin() + aItems.GetCount());
    }

    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CCore> m_pCore;
    C_UI m_ui;
};

TEST_F(MouseReplayTest, HandledMessagesAreRecorded)
{
    // The clock is a float and the item keeps whole units, cut off and not rounded: 1234.9 is
    // stored as 1234.
    m_ui.SetClock(1234.9f);
    SetKeyDown(VK_MENU, true);
    Send({Move(300, 200), Button(WM_RBUTTONDOWN, MK_SHIFT)});
    m_pMouse->HandleMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF88u) << 16, 0);
    m_pMouse->HandleMessage(WM_NCMBUTTONUP, 0, 0);
    m_pMouse->HandleMessage(WM_KEYDOWN, 0, 0);
    const std::vector<CUIReplayItem> aItems = Items();
    // Five messages give four items, because WM_KEYDOWN is not handled and so not recorded.
    ASSERT_EQ(aItems.size(), 4u);
    EXPECT_EQ(aItems[0].dwEvent, 9u);
    EXPECT_EQ(aItems[0].nX, 300);
    EXPECT_EQ(aItems[0].nY, 200);
    EXPECT_EQ(aItems[0].dwTime, 1234u);
    EXPECT_FALSE(aItems[0].fKeyboard);
    EXPECT_TRUE(aItems[0].fAlt);
    EXPECT_EQ(aItems[1].dwEvent, 6u);
    // A button item has no position of its own and stores -1.
    EXPECT_EQ(aItems[1].nX, -1);
    EXPECT_EQ(aItems[2].dwEvent, 10u);
    // The wheel delta travels in the 16-bit key field, so it has to be read back as signed.
    EXPECT_EQ(static_cast<short>(aItems[2].wKey), -120);
    EXPECT_EQ(aItems[3].dwEvent, 4u);
    // Without the record flag nothing is kept.
    gReplayFlags = 0;
    Send({Move(1, 1)});
    EXPECT_EQ(Items().size(), 4u);
}

TEST_F(MouseReplayTest, ARecordedMovePlaysBackAtTheSameWindowPositionOnAnotherDisplay)
{
    RECT rRecorded{0, 0, 800, 600};
    m_engine.SetDisplayRect(&rRecorded);
    Send({Move(400, 300)});
    EXPECT_EQ(m_pMouse->m_fX, 512.0f);
    // The item holds the window position (400, 300) and not the scaled 512, so playback scales it
    // again for the current display: 400 / 1600 * 1024 = 256 and 300 / 1200 * 768 = 192.
    const CUIReplayItem item = Items().at(0);
    RECT rPlayed{0, 0, 1600, 1200};
    m_engine.SetDisplayRect(&rPlayed);
    C_Mouse played(nullptr);
    played.PlayReplayItem(item);
    EXPECT_EQ(played.m_fX, 256.0f);
    EXPECT_EQ(played.m_fY, 192.0f);
    m_engine.SetDisplayRect(nullptr);
}

TEST_F(MouseReplayTest, PlaybackOfEveryKind)
{
    gReplayFlags = 0;
    struct SCase
    {
        ULONG dwEvent;
        bool bControl;
        const char* pszFlags;
    };
    // The kinds run in threes of down, up and double click: 0 to 2 left, 3 to 5 middle, 6 to 8
    // right. A left or right up without a down leaves no flag, while a middle up counts as a click
    // even then.
    const SCase aCases[] = {
        {0, true, "Ld"},  {1, false, ""},   {2, false, "L2"}, {3, false, "Md"}, {4, false, "Mr Mc"},
        {5, false, "M2"}, {6, true, "Rd"},  {7, false, ""},   {8, false, "R2"},
    };
    for (const SCase& c : aCases)
    {
        C_Mouse mouse(nullptr);
        CUIReplayItem item;
        item.fKeyboard = false;
        item.dwEvent = c.dwEvent;
        item.fCtrl = c.bControl;
        mouse.PlayReplayItem(item);
        EXPECT_EQ(Flags(mouse), c.pszFlags) << c.dwEvent;
        EXPECT_EQ(mouse.m_bControl, c.bControl) << c.dwEvent;
    }
    C_Mouse mouse(nullptr);
    mouse.SetRawCoordinates(true);
    CUIReplayItem wheel;
    wheel.fKeyboard = false;
    wheel.dwEvent = 10;
    // As a WORD, -240 is 65296; playback has to take it as signed to get -240 back.
    wheel.wKey = static_cast<WORD>(-240);
    mouse.PlayReplayItem(wheel);
    EXPECT_EQ(mouse.m_fWheel, -240.0f);
    // A move beyond 16 bits keeps its low 16 bits; -1 becomes 65535.
    CUIReplayItem move;
    move.fKeyboard = false;
    move.dwEvent = 9;
    move.nX = 65536 + 7;
    move.nY = -1;
    mouse.PlayReplayItem(move);
    EXPECT_EQ(mouse.m_fX, 7.0f);
    EXPECT_EQ(mouse.m_fY, 65535.0f);
}

TEST_F(MouseReplayTest, KeyItemsAndUnknownKindsChangeNothing)
{
    CUIReplayItem key;
    key.fKeyboard = true;
    // Kind 0 would be a left press in a mouse item, so the empty flags at the end show that
    // fKeyboard is checked first.
    key.dwEvent = 0;
    m_pMouse->PlayReplayItem(key);
    CUIReplayItem unknown;
    unknown.fKeyboard = false;
    for (ULONG dwEvent : {11u, 12u, 0xFFFFFFFFu})
    {
        unknown.dwEvent = dwEvent;
        m_pMouse->PlayReplayItem(unknown);
    }
    EXPECT_EQ(Flags(*m_pMouse), "");
    // The record flag is still on here, so an empty list means that none of these items got as far
    // as being recorded.
    EXPECT_TRUE(Items().empty());
}
} // namespace
