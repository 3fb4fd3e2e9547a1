// The window layer's events as window messages, pushed into SDL's queue with only its event
// subsystem started: no display is needed.

#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// A plain number made into a handle, with no window behind it. The tests pass it in and compare it
// with the hwnd of the messages that come out.
HWND const WINDOW = reinterpret_cast<HWND>(0x1234);

// SDL's queue, the message queue and the key state all outlive a single test, so each test starts
// and ends by clearing them.
class SdlEventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Any event already waiting would upset the tests that expect exactly one message for one
        // pushed event.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ClearMessageQueue();
        ResetKeyState();
    }
    void TearDown() override
    {
        // Without this a later test's PeekMessage would go on reading SDL's queue by itself.
        InstallSdlMessageSource(nullptr);
        ClearMessageQueue();
        ResetKeyState();
        SDL_Quit();
    }

    // Takes out all waiting messages in order. The null window and the zero range mean no filter,
    // so WM_QUIT, which has no window, comes out as well.
    static std::vector<MSG> Drain()
    {
        std::vector<MSG> aMessages;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            aMessages.push_back(msg);
        return aMessages;
    }
};

// The click count is what tells a double click from a single one: 2 on a press is expected to give
// the DBLCLK message. Fields not set here stay zero.
SDL_Event Button(Uint32 nType, Uint8 nButton, Uint8 nClicks, int nX, int nY)
{
    SDL_Event event{};
    event.type = nType;
    event.button.button = nButton;
    event.button.state = nType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = nClicks;
    event.button.x = nX;
    event.button.y = nY;
    return event;
}

// The modifiers travel inside the event, so a test sets the lock states here and not through SDL's
// global modifier state.
SDL_Event Key(Uint32 nType, SDL_Keycode key, Uint16 nMod)
{
    SDL_Event event{};
    event.type = nType;
    event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = nMod;
    return event;
}

// Window events share one SDL type and differ in the inner event code. The two data values matter
// for the size change, where they are width and height.
SDL_Event Window(Uint8 nEvent, int nData1 = 0, int nData2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = nEvent;
    event.window.data1 = nData1;
    event.window.data2 = nData2;
    return event;
}
} // namespace

TEST_F(SdlEventsTest, EachEventBecomesItsMessage)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 640;
    motion.motion.y = 480;
    motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Positions and sizes are packed with x or width in the low word and y or height in the high
    // word. A button's up message has wParam 0 because that button is no longer held. Two wheel
    // notches of 120 each give -240 in the high word. The key up value 0xC0000001 is a repeat
    // count of 1 plus bits 30 and 31, for a key that was down and is now released.
    const struct
    {
        const char* pszName;
        SDL_Event event;
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    } kCases[] = {
        {"move with two buttons", motion, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(640, 480)},
        {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4), WM_LBUTTONDOWN, MK_LBUTTON,
         MAKELPARAM(3, 4)},
        {"left double", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 3, 4), WM_LBUTTONDBLCLK, MK_LBUTTON,
         MAKELPARAM(3, 4)},
        {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 5, 6), WM_LBUTTONUP, 0, MAKELPARAM(5, 6)},
        {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 0, 0), WM_RBUTTONDOWN, MK_RBUTTON, 0},
        {"right double", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 0, 0), WM_RBUTTONDBLCLK, MK_RBUTTON, 0},
        {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 0, 0), WM_MBUTTONDOWN, MK_MBUTTON, 0},
        {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 0, 0), WM_MBUTTONUP, 0, 0},
        {"two notches towards the user", wheel, WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0},
        {"key down", Key(SDL_KEYDOWN, SDLK_w, KMOD_NUM), WM_KEYDOWN, 'W', 1},
        {"key up", Key(SDL_KEYUP, SDLK_w, KMOD_NUM), WM_KEYUP, 'W', static_cast<LPARAM>(0xC0000001u)},
        {"function key", Key(SDL_KEYDOWN, SDLK_F5, KMOD_NUM), WM_KEYDOWN, 0x74, 1},
        {"escape", Key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NUM), WM_KEYDOWN, VK_ESCAPE, 1},
        {"focus", Window(SDL_WINDOWEVENT_FOCUS_GAINED), WM_ACTIVATE, WA_ACTIVE, 0},
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), WM_ACTIVATE, WA_INACTIVE, 0},
        {"size", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), WM_SIZE, 0, MAKELPARAM(1024, 768)},
        {"quit", quit, WM_QUIT, 0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        // SDL_PushEvent wants a pointer to a non-const event, so the const table entry is copied
        // first.
        SDL_Event event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        EXPECT_EQ(TranslateSdlEvents(WINDOW), 1);
        const std::vector<MSG> aMessages = Drain();
        ASSERT_EQ(aMessages.size(), 1u);
        EXPECT_EQ(aMessages[0].message, c.nMessage);
        EXPECT_EQ(aMessages[0].wParam, c.wParam);
        EXPECT_EQ(aMessages[0].lParam, c.lParam);
        // WM_QUIT is addressed to the thread and not to a window, hence the null handle.
        EXPECT_EQ(aMessages[0].hwnd, c.nMessage == WM_QUIT ? nullptr : WINDOW);
    }
}

TEST_F(SdlEventsTest, KeysCarryTheLockStatesAndTheQueueReadsThemInOrder)
{
    // From here on PeekMessage fetches SDL's events itself, so this test never calls
    // TranslateSdlEvents.
    InstallSdlMessageSource(WINDOW);
    SDL_Event down = Key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_SCROLL | KMOD_CAPS);
    SDL_Event letter = Key(SDL_KEYDOWN, SDLK_q, KMOD_SCROLL | KMOD_CAPS | KMOD_LSHIFT);
    SDL_PushEvent(&down);
    SDL_PushEvent(&letter);
    MSG msg;
    // Both key events are already queued, yet the key state checked below must be that of the
    // message just removed.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_SHIFT));
    // The low bit is the toggle state and 0x8000 means the key is held. Num Lock reads as off
    // because the event's modifiers lack KMOD_NUM, while Scroll Lock and Caps Lock are both
    // present.
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
    EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, 1);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A key message carries the key's code, which is the capital letter whatever the shift state.
    // The case is settled only when TranslateMessage makes the character.
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('Q'));
    // Shift and Caps Lock together type a small letter.
    EXPECT_TRUE(TranslateMessage(&msg));
    // The character arrives as a message of its own behind the key message, so it takes another
    // PeekMessage to get it.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('q'));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(SdlEventsTest, WithoutTheEventSubsystemNothingIsRead)
{
    // Undoes the start made in SetUp, so the translation must cope with a missing event queue and
    // report 0.
    SDL_Quit();
    EXPECT_EQ(TranslateSdlEvents(WINDOW), 0);
    EXPECT_TRUE(Drain().empty());
    // Started again so that TearDown finds SDL as SetUp left it.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
}
