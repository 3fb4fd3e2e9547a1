/*
 * Drains SDL's event queue and posts Win32 messages for the events that have a counterpart.
 * Translate picks a handler by event type, and the handlers build wParam and lParam from the
 * event, SDL's mouse state and the key states that PostKey records. Events have to be handled in
 * queue order, because a mouse message reads Shift and Control as the key events before it left
 * them. The drain runs through a direct call to TranslateSdlEvents, or through ReadSourceEvents
 * once InstallSdlMessageSource has hooked it into the message queue.
 */
#include "platform/win32/SdlEvents.h"

#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"

#include <SDL.h>

#include <atomic>

namespace
{
// The source callback takes no argument, so its window travels through this variable; null until
// InstallSdlMessageSource stores one.
std::atomic<HWND> ghSourceWindow{nullptr};

constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_PAUSE = 0x13;

// The Windows virtual key of an SDL key; 0 for a key the game has no code for.
int VirtualKeyOf(SDL_Keycode key)
{
    // SDL's letter codes are the lower-case characters, virtual keys the upper-case ones: SDLK_c
    // gives 'A' + 2 = 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL numbers the keypad 1 to 9 and then 0, so 0 cannot join this range and has its own case
    // below. Keypad 3 gives 0x60 + 1 + 2 = 0x63.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    // Left and right modifiers share one code here; only the scan code in lParam still tells them
    // apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: return 0;
    }
}

// The held buttons and modifier keys, as a mouse message's wParam carries them.
WPARAM MouseKeys(Uint32 nButtons)
{
    WPARAM nKeys = 0;
    if (nButtons & SDL_BUTTON_LMASK)
        nKeys |= MK_LBUTTON;
    if (nButtons & SDL_BUTTON_RMASK)
        nKeys |= MK_RBUTTON;
    if (nButtons & SDL_BUTTON_MMASK)
        nKeys |= MK_MBUTTON;
    // The high bit of a key state means held; the low bit is the toggle and must not count here.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        nKeys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        nKeys |= MK_CONTROL;
    return nKeys;
}

// The second click of a pair posts the double-click message in place of the down message, so a
// double click arrives as down, up, double click, up. A third quick click has a count of 3 and is
// a plain down again. Buttons other than these three post nothing.
void PostButton(HWND hWnd, const SDL_MouseButtonEvent& button, bool bDown)
{
    UINT nMessage = 0;
    switch (button.button)
    {
    case SDL_BUTTON_LEFT:
        nMessage = bDown ? (button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        nMessage = bDown ? (button.clicks == 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        nMessage = bDown ? (button.clicks == 2 ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    Uint32 nButtons = SDL_GetMouseState(nullptr, nullptr);
    // The state SDL reports may lag the event itself: the event's button counts as it says.
    const Uint32 nMask = SDL_BUTTON(button.button);
    // If the left button is released while SDL still reports left and right held (mask 5),
    // clearing bit 1 leaves 4, and wParam carries MK_RBUTTON alone.
    nButtons = bDown ? (nButtons | nMask) : (nButtons & ~nMask);
    PostMessage(hWnd, nMessage, MouseKeys(nButtons), MAKELPARAM(button.x, button.y));
}

// The toggles are updated before the early return, so even a key without a virtual code brings the
// lock states up to date. The key's own state is recorded before its message is posted.
void PostKey(HWND hWnd, const SDL_KeyboardEvent& key, bool bDown)
{
    // The lock keys' lights come with every key event.
    SetKeyToggle(VK_NUMLOCK, (key.keysym.mod & KMOD_NUM) != 0);
    SetKeyToggle(VK_CAPITAL, (key.keysym.mod & KMOD_CAPS) != 0);
    SetKeyToggle(VK_SCROLL, (key.keysym.mod & KMOD_SCROLL) != 0);
    const int nKey = VirtualKeyOf(key.keysym.sym);
    if (nKey == 0)
        return;
    SetKeyDown(nKey, bDown);
    // Repeat count 1, the scan code, and for a release the previous-state and transition bits.
    LPARAM lParam = 1 | (static_cast<LPARAM>(key.keysym.scancode & 0xFF) << 16);
    // The A key has SDL scan code 4, so its first press gives 0x00040001, an auto-repeat
    // 0x40040001 and the release 0xC0040001 in the low 32 bits.
    if (!bDown)
        lParam |= static_cast<LPARAM>(0xC0000000u);
    else if (key.repeat)
        lParam |= static_cast<LPARAM>(0x40000000u);
    const bool bAlt = (key.keysym.mod & KMOD_ALT) != 0;
    const UINT nMessage = bAlt ? (bDown ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (bDown ? WM_KEYDOWN : WM_KEYUP);
    PostMessage(hWnd, nMessage, static_cast<WPARAM>(nKey), lParam);
}

void PostWindowEvent(HWND hWnd, const SDL_WindowEvent& window)
{
    switch (window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PostMessage(hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PostMessage(hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    // SDL sends this event for resizes by the user and by the program alike, and follows it with
    // SDL_WINDOWEVENT_RESIZED for the user's; handling that one too would post WM_SIZE twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        PostMessage(hWnd, WM_SIZE, 0, MAKELPARAM(window.data1, window.data2));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        PostMessage(hWnd, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void Translate(HWND hWnd, const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        PostMessage(hWnd, WM_MOUSEMOVE, MouseKeys(event.motion.state), MAKELPARAM(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        PostButton(hWnd, event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
    {
        int nX = 0;
        int nY = 0;
        // The position and buttons are those at translation time, not at the moment the wheel
        // turned.
        const Uint32 nButtons = SDL_GetMouseState(&nX, &nY);
        // A flipped wheel reports its steps with the opposite sign. A y of -1 becomes 1 notch,
        // which puts 120 in the high word of wParam.
        const int nNotches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        PostMessage(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys(nButtons)), nNotches * WHEEL_DELTA),
                    MAKELPARAM(nX, nY));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        PostKey(hWnd, event.key, event.type == SDL_KEYDOWN);
        break;
    case SDL_WINDOWEVENT:
        PostWindowEvent(hWnd, event.window);
        break;
    // This goes to the thread's queue with exit code 0, so the window plays no part.
    case SDL_QUIT:
        PostQuitMessage(0);
        break;
    default:
        break;
    }
}

void ReadSourceEvents()
{
    TranslateSdlEvents(ghSourceWindow);
}
} // namespace

int TranslateSdlEvents(HWND hWnd)
{
    // Lets the source be installed before SDL's event subsystem starts, or stay installed after it
    // has shut down.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return 0;
    int nCount = 0;
    SDL_Event event;
    // Polling also pumps the platform's events, so SDL wants it on the thread that initialised
    // video. The count includes events that post no message.
    while (SDL_PollEvent(&event))
    {
        Translate(hWnd, event);
        ++nCount;
    }
    return nCount;
}

void InstallSdlMessageSource(HWND hWnd)
{
    // Stored before the source is set, so the first read through a newly installed source already
    // finds its window.
    ghSourceWindow = hWnd;
    SetMessageSource(hWnd ? &ReadSourceEvents : nullptr);
}

bool GetClientRect(HWND hWnd, RECT* pRect)
{
    // The rectangle is cleared before the window is checked, so a call that fails for want of a
    // window still leaves zeros.
    if (!pRect)
        return false;
    *pRect = RECT();
    if (!hWnd)
        return false;
    int nWidth = 0;
    int nHeight = 0;
    // The handle is the SDL_Window pointer itself. The size is in SDL's window units, which on
    // high-density displays can differ from drawable pixels.
    SDL_GetWindowSize(static_cast<SDL_Window*>(hWnd), &nWidth, &nHeight);
    pRect->right = nWidth;
    pRect->bottom = nHeight;
    return true;
}
