#pragma once
// Key bindings: a key combination (SCmdKeyReg), what it is bound to (SCmdKeyRegType), the
// names of the keyboard commands, and the registration of every binding as a hotkey. The map
// of bindings is CKeyBindingMap, owned by the user options.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/options/HotKeyTable.h"

// Command codes run from 0 to 79; this one means no command.
constexpr int KEY_COMMAND_NONE = 80;
// The developer command that throws a test stone into the physics scene.
constexpr int CKT_PHISICS_FIRE_STONE = 64;

// A key combination. In map order two combinations with the same key code are equivalent when
// either has key only set; otherwise alt, then shift, then ctrl decide.
struct SCmdKeyReg
{
    DWORD m_dwKey = 0; // Windows virtual-key code
    BYTE m_bAlt = 0;
    BYTE m_bShift = 0;
    BYTE m_bCtrl = 0;
    BYTE m_bKeyOnly = 0; // the modifiers do not matter

    bool operator<(const SCmdKeyReg& other) const;
    bool operator==(const SCmdKeyReg& other) const = default;
    bool IsSameKey(const SCmdKeyReg& other) const;
};

struct SCmdKeyRegType
{
    int m_nCommand = KEY_COMMAND_NONE;
    BYTE m_bRebindable = 0; // stored in the registry and changeable from the options screens
    BYTE m_bKeyUp = 0;      // the command also receives the key's release
    BYTE m_bListed = 1;     // shown in the options screens' key list

    bool operator==(const SCmdKeyRegType& other) const = default;
};

// "CKT_FORWARD" and so on; an empty text for 80 and any code outside 0 to 79.
CString GetKeyCommandName(int nCommand);

// Enters every binding of the user options into the user interface's hotkey table: a key-down
// hotkey each, and a key-up one where the binding asks for the release. The callback is the
// key-command dispatcher. Does nothing while no user interface exists.
void RegisterKeyBindingHotKeys(HOTKEYCALLBACK pfnOnKeyCommand);
