#pragma once
// The message queue of the host's thread: what the host, the game or the window layer posts is
// removed in order by PeekMessage, turned into character messages by TranslateMessage and
// handed to the window procedure the host installed by DispatchMessage. A message source, when
// one is set (the window layer's event translation), fills the queue before each removal.

#include "platform/win32/Types.h"
#include "platform/win32/WindowHandle.h"

// The messages the window layer produces beside those of WindowHandle.h, with their numbers.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CLOSE = 0x0010;
// The mouse's buttons over the window's frame and caption.
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr int WHEEL_DELTA = 120;

struct POINT
{
    LONG x = 0;
    LONG y = 0;
};

struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Removes (PM_REMOVE) or copies the first message of the thread for the window (null: any)
// within the message range (0, 0: any); FALSE when there is none.
BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT nFilterMin, UINT nFilterMax, UINT nRemove);
// A key-down of a key that types a character posts that character (WM_CHAR) after it; TRUE
// when it did.
BOOL TranslateMessage(const MSG* pMsg);
// Calls the installed procedure with the message; 0 without one and for WM_QUIT.
LRESULT DispatchMessage(const MSG* pMsg);
BOOL PostMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

// The procedure of the host's window (the one the game hands out); null removes it.
void SetWindowProcedure(WNDPROC pfnProcedure);
WNDPROC GetWindowProcedure();
// Called at the start of every PeekMessage of the thread; null for none.
using MessageSourceFunction = void (*)();
void SetMessageSource(MessageSourceFunction pfnSource);
// Drops every queued message of the thread.
void ClearMessageQueue();

constexpr LPARAM MAKELPARAM(int nLow, int nHigh)
{
    return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(nLow) & 0xFFFFu) |
                                                  ((static_cast<DWORD>(nHigh) & 0xFFFFu) << 16)));
}
constexpr WPARAM MAKEWPARAM(int nLow, int nHigh)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(nLow, nHigh)));
}
constexpr WORD LOWORD(std::uintptr_t nValue)
{
    return static_cast<WORD>(nValue & 0xFFFFu);
}
constexpr WORD HIWORD(std::uintptr_t nValue)
{
    return static_cast<WORD>((nValue >> 16) & 0xFFFFu);
}
