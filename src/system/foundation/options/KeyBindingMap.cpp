#include "system/foundation/options/KeyBindingMap.h"

#include "system/foundation/options/HotKeyTable.h"
#include "system/foundation/options/OptionsRegistry.h"

namespace
{
struct SDefaultBinding
{
    DWORD dwKey;
    BYTE bAlt, bShift, bCtrl;
    int nCommand;
    BYTE bRebindable, bKeyUp, bListed;
};

// In registration order: key, alt, shift, ctrl, command, rebindable, key-up too, listed.
const SDefaultBinding kDefaultBindings[] = {
    {'W', 0, 0, 0, 0, 1, 1, 1},   // forward
    {0x26, 0, 0, 0, 0, 0, 1, 0},  // up arrow: forward
    {'S', 0, 0, 0, 1, 1, 1, 1},   // backward
    {0x28, 0, 0, 0, 1, 0, 1, 0},  // down arrow: backward
    {'A', 0, 0, 0, 4, 1, 1, 1},   // strafe left
    {0x25, 0, 0, 0, 4, 0, 1, 0},  // left arrow: strafe left
    {'D', 0, 0, 0, 5, 1, 1, 1},   // strafe right
    {0x27, 0, 0, 0, 5, 0, 1, 0},  // right arrow: strafe right
    {'Q', 0, 0, 0, 2, 1, 1, 1},   // turn left
    {'E', 0, 0, 0, 3, 1, 1, 1},   // turn right
    {0x21, 0, 0, 0, 11, 1, 0, 1}, // page up: zoom in
    {0x22, 0, 0, 0, 12, 1, 0, 1}, // page down: zoom out
    {0x6B, 0, 0, 0, 7, 1, 0, 1},  // keypad plus: time accelerator
    {0x6D, 0, 0, 0, 6, 1, 0, 1},  // keypad minus: time retarder
    {'P', 0, 0, 0, 8, 1, 0, 1},   // pause
    {0x13, 0, 0, 0, 8, 0, 0, 0},  // pause key: pause
    {0x1B, 0, 0, 0, 9, 0, 0, 1},  // escape
    {'1', 0, 0, 1, 20, 0, 0, 1},  // control group add 1
    {'2', 0, 0, 1, 21, 0, 0, 0},  // control group add 2
    {'3', 0, 0, 1, 22, 0, 0, 0},  // control group add 3
    {'4', 0, 0, 1, 23, 0, 0, 0},  // control group add 4
    {'5', 0, 0, 1, 24, 0, 0, 0},  // control group add 5
    {'6', 0, 0, 1, 25, 0, 0, 0},  // control group add 6
    {'7', 0, 0, 1, 26, 0, 0, 0},  // control group add 7
    {'8', 0, 0, 1, 27, 0, 0, 0},  // control group add 8
    {'9', 0, 0, 1, 28, 0, 0, 1},  // control group add 9
    {'1', 0, 0, 0, 29, 0, 0, 1},  // control group select 1
    {'2', 0, 0, 0, 30, 0, 0, 0},  // control group select 2
    {'3', 0, 0, 0, 31, 0, 0, 0},  // control group select 3
    {'4', 0, 0, 0, 32, 0, 0, 0},  // control group select 4
    {'5', 0, 0, 0, 33, 0, 0, 0},  // control group select 5
    {'6', 0, 0, 0, 34, 0, 0, 0},  // control group select 6
    {'7', 0, 0, 0, 35, 0, 0, 0},  // control group select 7
    {'8', 0, 0, 0, 36, 0, 0, 0},  // control group select 8
    {'9', 0, 0, 0, 37, 0, 0, 1},  // control group select 9
    {'A', 0, 0, 1, 19, 1, 0, 1},  // select all
    {'A', 0, 1, 0, 38, 1, 0, 1},  // attack
    {'H', 0, 1, 0, 39, 1, 0, 1},  // hold
    {'S', 0, 1, 0, 40, 1, 0, 1},  // stop
    {0x2D, 0, 0, 0, 77, 1, 0, 1}, // insert: form run
    {0x2E, 0, 0, 0, 78, 1, 0, 1}, // delete: form walk
    {'I', 0, 0, 0, 60, 1, 0, 1},  // info panel show/hide
    {0x70, 0, 0, 0, 41, 1, 0, 1}, // F1: formation ZARTTOMB
    {0x71, 0, 0, 0, 42, 1, 0, 1}, // F2: formation EK
    {0x72, 0, 0, 0, 43, 1, 0, 1}, // F3: formation PAJZSFAL
    {0x73, 0, 0, 0, 45, 1, 0, 1}, // F4: formation HORDA
    {0x78, 0, 0, 0, 53, 1, 0, 1}, // F9: fire at will
    {0x79, 0, 0, 0, 55, 1, 0, 1}, // F10: keep the range
    {0x7A, 0, 0, 0, 54, 1, 0, 1}, // F11: melee/ranged
    {'X', 0, 0, 0, 56, 1, 0, 1},  // skill slot 0
    {'C', 0, 0, 0, 57, 1, 0, 1},  // skill slot 1
    {'0', 0, 1, 1, 10, 0, 0, 0},  // console
    {0x09, 0, 0, 0, 79, 0, 0, 0}, // tab: mission objective
};

// A stored binding holds a virtual-key code (one byte) and the three modifier bits.
constexpr DWORD STORED_KEY_MASK = 0xFFFF;
constexpr DWORD STORED_VALID_BITS = 0x000700FF;
} // namespace

void CKeyBindingMap::SetDefaults()
{
    m_bindings.clear();
    m_kinds.RemoveAll();
    for (const SDefaultBinding& row : kDefaultBindings)
    {
        const SCmdKeyReg key{row.dwKey, row.bAlt, row.bShift, row.bCtrl, 0};
        const SCmdKeyRegType binding{row.nCommand, row.bRebindable, row.bKeyUp, row.bListed};
        m_bindings[key] = binding;
        m_kinds.Add(binding);
    }
}

SCmdKeyReg CKeyBindingMap::FindKeyForCommand(int nCommand, BYTE bRebindable, BYTE bKeyUp, BYTE bListed) const
{
    const SCmdKeyRegType wanted{nCommand, bRebindable, bKeyUp, bListed};
    for (const auto& [key, binding] : m_bindings)
    {
        if (binding == wanted)
            return key;
    }
    return SCmdKeyReg{};
}

bool CKeyBindingMap::Save(HKEY hKey) const
{
    bool bOk = true;
    for (const auto& [key, binding] : m_bindings)
    {
        if (!binding.m_bRebindable)
            continue;
        const DWORD dwPacked = PackHotKey(key.m_dwKey, key.m_bCtrl, key.m_bAlt, key.m_bShift);
        bOk = WriteOptionDword(hKey, GetKeyCommandName(binding.m_nCommand), dwPacked) && bOk;
    }
    return bOk;
}

void CKeyBindingMap::Load(HKEY hKey)
{
    Map stored;
    for (const auto& [key, binding] : m_bindings)
    {
        if (!binding.m_bRebindable)
            continue;
        const CString sName = GetKeyCommandName(binding.m_nCommand);
        DWORD dwValue = 0;
        if (!ReadOptionDword(hKey, sName, dwValue))
            continue;
        if (dwValue & ~STORED_VALID_BITS)
        {
            LogOptionsProblem("binding \"%s\" = 0x%x is no key combination; the default stays",
                              sName.GetString(), dwValue);
            continue;
        }
        SCmdKeyReg storedKey;
        storedKey.m_dwKey =
            UnpackHotKeyModifiers(dwValue, storedKey.m_bCtrl, storedKey.m_bAlt, storedKey.m_bShift) &
            STORED_KEY_MASK;
        if (storedKey.m_dwKey != 0 && !key.IsSameKey(storedKey))
            stored[storedKey] = binding;
    }
    for (const auto& [key, binding] : stored)
        m_bindings.erase(FindKeyForCommand(binding.m_nCommand, binding.m_bRebindable, binding.m_bKeyUp,
                                           binding.m_bListed));
    // A stored key takes over whatever binding held it.
    for (const auto& [key, binding] : stored)
        m_bindings[key] = binding;
}

bool CKeyBindingMap::Change(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey)
{
    if (m_bindings.empty() || newKey.m_dwKey == 0 || m_bindings.count(newKey))
        return false;
    const auto itOld = m_bindings.find(oldKey);
    if (itOld == m_bindings.end() || !itOld->second.m_bRebindable)
        return false;
    const SCmdKeyRegType binding = itOld->second;
    m_bindings.erase(itOld);
    m_bindings[newKey] = binding;
    MoveHotKeys(oldKey, newKey);
    return true;
}

void CKeyBindingMap::MoveHotKeys(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey) const
{
    if (!gpUI)
        return;
    std::map<int, SCommandKey> moved;
    for (const auto& [nId, hotKey] : gpUI->GetHotKeys())
    {
        if (hotKey.m_nVirtualKey == oldKey.m_dwKey && hotKey.m_bAlt == oldKey.m_bAlt &&
            hotKey.m_bShift == oldKey.m_bShift && hotKey.m_bCtrl == oldKey.m_bCtrl)
            moved[nId] = hotKey;
    }
    for (const auto& entry : moved)
        gpUI->UnregisterHotKey(entry.first);
    for (auto [nId, hotKey] : moved)
    {
        hotKey.m_nVirtualKey = newKey.m_dwKey;
        hotKey.m_bAlt = newKey.m_bAlt;
        hotKey.m_bShift = newKey.m_bShift;
        hotKey.m_bCtrl = newKey.m_bCtrl;
        gpUI->RegisterHotKey(hotKey);
    }
}
