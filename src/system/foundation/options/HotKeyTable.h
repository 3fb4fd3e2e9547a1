#pragma once
// C_UI's hotkey table, as the key bindings use it: hotkey records entered under running ids,
// removed by id, and listed in id order, so that the bindings can register their keys and move
// them when a key is rebound. gpUI is null while no user interface runs.

#include "platform/win32/Types.h"

#include <map>

// The window messages a hotkey answers: key down and key up.
constexpr UINT HOTKEY_MESSAGE_KEYDOWN = 256;
constexpr UINT HOTKEY_MESSAGE_KEYUP = 257;

// Called with the message, the virtual key and the key message's flags.
using HOTKEYCALLBACK = void (*)(UINT nMessage, UINT nKey, UINT nFlags);

struct SCommandKey
{
    UINT m_nMessage = HOTKEY_MESSAGE_KEYDOWN;
    UINT m_nVirtualKey = 0;
    UINT m_nParam = 0; // always 0 for key bindings
    BYTE m_bAlt = 0;
    BYTE m_bShift = 0;
    BYTE m_bCtrl = 0;
    BYTE m_bAllowRepeat = 0; // accept auto-repeated key-down messages
    BYTE m_bRecordInReplay = 0;
    HOTKEYCALLBACK m_pfnCallback = nullptr;
    BYTE m_bAnyModifiers = 0; // ignore alt, shift and ctrl
};

class C_UI
{
public:
    // Copies the record into the active table under the next id and returns that id.
    int RegisterHotKey(const SCommandKey& hotKey);
    void UnregisterHotKey(int nId);
    const std::map<int, SCommandKey>& GetHotKeys() const { return m_hotKeys; }
    // The interface's clock (milliseconds, the frame times since it was reset) and whether the
    // cursor is over one of its windows or over the minimap, as its frame last found them.
    float GetClock() const { return m_fClock; }
    void SetClock(float fClock) { m_fClock = fClock; }
    bool IsMouseOverWindow() const { return m_bMouseOverWindow; }
    bool IsMouseOverMiniMap() const { return m_bMouseOverMiniMap; }
    void SetMouseOver(bool bWindow, bool bMiniMap)
    {
        m_bMouseOverWindow = bWindow;
        m_bMouseOverMiniMap = bMiniMap;
    }

private:
    std::map<int, SCommandKey> m_hotKeys;
    float m_fClock = 0.0f;
    bool m_bMouseOverWindow = false;
    bool m_bMouseOverMiniMap = false;
    int m_nNextHotKeyId = 1;
};

extern C_UI* gpUI;

// The registry form of a key combination: key | shift << 16 | ctrl << 17 | alt << 18.
UINT PackHotKey(UINT nKey, BYTE bCtrl, BYTE bAlt, BYTE bShift);
// Splits the modifier bits out of a packed value; returns the value itself.
UINT UnpackHotKeyModifiers(UINT nValue, BYTE& bCtrl, BYTE& bAlt, BYTE& bShift);
