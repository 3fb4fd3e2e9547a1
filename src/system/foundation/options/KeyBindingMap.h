#pragma once
// CKeyBindingMap: the key bindings of the user options: the ordered map from key combinations
// to what they are bound to, and the list of binding kinds in registration order, which the
// options screens walk. Rebindable bindings are kept in the options key of the registry.

#include "platform/win32/Registry.h"
#include "platform/win32/Types.h"
#include "system/foundation/options/KeyBindings.h"
#include "system/foundation/stream/AArray.h"

#include <map>

class CKeyBindingMap
{
public:
    using Map = std::map<SCmdKeyReg, SCmdKeyRegType>;

    // Empties the map and the kind list and fills both with the default bindings.
    void SetDefaults();

    // The first combination in map order bound to the command with these flags; all zero when none.
    SCmdKeyReg FindKeyForCommand(int nCommand, BYTE bRebindable, BYTE bKeyUp, BYTE bListed) const;
    // Moves a rebindable binding to a free key, and the user interface's hotkeys of the old key
    // with it; false (and nothing changed) when the move is refused.
    bool Change(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey);

    // Registry: one value per rebindable binding, named after its command. Load overlays the
    // stored keys on the current bindings; a stored key takes over whatever binding held it.
    bool Save(HKEY hKey) const;
    void Load(HKEY hKey);

    // The bindings in map order.
    Map::const_iterator begin() const { return m_bindings.begin(); }
    Map::const_iterator end() const { return m_bindings.end(); }
    Map::const_iterator find(const SCmdKeyReg& key) const { return m_bindings.find(key); }
    size_t size() const { return m_bindings.size(); }
    // The binding of the combination, made with the defaults when there is none: the way a
    // command without a default key (the developer commands) gets one.
    SCmdKeyRegType& operator[](const SCmdKeyReg& key) { return m_bindings[key]; }
    bool empty() const { return m_bindings.empty(); }

    AArray<SCmdKeyRegType>& GetKinds() { return m_kinds; }
    const AArray<SCmdKeyRegType>& GetKinds() const { return m_kinds; }

private:
    void MoveHotKeys(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey) const;

    Map m_bindings;
    AArray<SCmdKeyRegType> m_kinds;
};
