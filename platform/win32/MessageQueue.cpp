/*
 * Runs a window-style message loop without a window system. PeekMessage first lets the thread's
 * source function post what it has, then takes the first match from that thread's queue;
 * TranslateMessage adds typed characters, and DispatchMessage calls the registered procedure.
 * Posting reaches only the calling thread's own queue.
 */
#include "platform/win32/MessageQueue.h"

#include "platform/win32/KeyState.h"

#include <atomic>
#include <deque>

namespace
{
// The queue belongs to the thread that pumps it, as a window's queue belongs to its thread.
thread_local std::deque<MSG> gQueue;
// The procedure is shared by all threads, whereas a source works only for the thread that set it.
std::atomic<WNDPROC> gpfnProcedure{nullptr};
thread_local MessageSourceFunction gpfnSource = nullptr;

bool Matches(const MSG& msg, HWND hWnd, UINT nMin, UINT nMax)
{
    if (hWnd && msg.hwnd != hWnd)
        return false;
    // Two zeros mean no filter; otherwise both ends of the range are included.
    return (nMin == 0 && nMax == 0) || (msg.message >= nMin && msg.message <= nMax);
}

// The character a key types, 0 for none; letters follow Shift and Caps Lock.
char CharacterOf(WPARAM nKey)
{
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool bCaps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    // Key codes of letters equal their capitals. Shift and Caps Lock cancel each other out; with
    // neither, 65 becomes 65 - 65 + 97 = 97, "a".
    if (nKey >= 'A' && nKey <= 'Z')
        return static_cast<char>(bShift != bCaps ? nKey : nKey - 'A' + 'a');
    if (nKey >= '0' && nKey <= '9')
        return static_cast<char>(nKey);
    switch (nKey)
    {
    case VK_SPACE:
    case VK_RETURN:
    case VK_BACK:
    case VK_TAB:
    case VK_ESCAPE:
        return static_cast<char>(nKey);
    default:
        return 0;
    }
}
} // namespace

BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT nFilterMin, UINT nFilterMax, UINT nRemove)
{
    // Called before the search so that messages it posts can be found by this same call.
    if (gpfnSource)
        gpfnSource();
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it)
    {
        if (!Matches(*it, hWnd, nFilterMin, nFilterMax))
            continue;
        if (pMsg)
            *pMsg = *it;
        // Erasing invalidates the iterator, which is harmless only because the function returns at
        // once. Without PM_REMOVE the message stays and is found again.
        if (nRemove & PM_REMOVE)
            gQueue.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN)
        return FALSE;
    const char c = CharacterOf(pMsg->wParam);
    if (c == 0)
        return FALSE;
    // The character comes next, before anything posted later.
    MSG character = *pMsg;
    character.message = WM_CHAR;
    character.wParam = static_cast<unsigned char>(c);
    gQueue.push_front(character);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* pMsg)
{
    // Copied once, so the null check and the call see the same procedure even if another thread
    // changes it.
    const WNDPROC pfnProcedure = gpfnProcedure;
    if (!pMsg || pMsg->message == WM_QUIT || !pfnProcedure)
        return 0;
    return pfnProcedure(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

BOOL PostMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = nMessage;
    msg.wParam = wParam;
    msg.lParam = lParam;
    gQueue.push_back(msg);
    return TRUE;
}

void PostQuitMessage(int nExitCode)
{
    // Queued at the back, so messages posted earlier come out first in an unfiltered loop. It
    // carries no window, so a peek for one particular window does not find it.
    PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}

void SetWindowProcedure(WNDPROC pfnProcedure)
{
    gpfnProcedure = pfnProcedure;
}

WNDPROC GetWindowProcedure()
{
    return gpfnProcedure;
}

void SetMessageSource(MessageSourceFunction pfnSource)
{
    gpfnSource = pfnSource;
}

void ClearMessageQueue()
{
    gQueue.clear();
}
