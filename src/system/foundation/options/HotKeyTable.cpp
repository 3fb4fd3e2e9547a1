/*
 * Enters hotkey records under rising ids, and packs key combinations into one integer and back.
 */
#include "system/foundation/options/HotKeyTable.h"

C_UI* gpUI = nullptr;

namespace
{
constexpr UINT SHIFT_BIT = 1u << 16;
constexpr UINT CTRL_BIT = 1u << 17;
constexpr UINT ALT_BIT = 1u << 18;
} // namespace

int C_UI::RegisterHotKey(const SCommandKey& hotKey)
{
    const int nId = m_nNextHotKeyId++;
    m_hotKeys[nId] = hotKey;
    return nId;
}

void C_UI::UnregisterHotKey(int nId)
{
    m_hotKeys.erase(nId);
}

UINT PackHotKey(UINT nKey, BYTE bCtrl, BYTE bAlt, BYTE bShift)
{
    // Ctrl+A gives 0x41 | 0x20000 = 0x20041; nKey must stay below 0x10000 or it reads as
    // modifiers.
    return nKey | (bShift ? SHIFT_BIT : 0) | (bCtrl ? CTRL_BIT : 0) | (bAlt ? ALT_BIT : 0);
}

UINT UnpackHotKeyModifiers(UINT nValue, BYTE& bCtrl, BYTE& bAlt, BYTE& bShift)
{
    bShift = (nValue & SHIFT_BIT) ? 1 : 0;
    bCtrl = (nValue & CTRL_BIT) ? 1 : 0;
    bAlt = (nValue & ALT_BIT) ? 1 : 0;
    // The modifier bits are still set, so CKeyBindingMap::Load masks the key out.
    return nValue;
}
