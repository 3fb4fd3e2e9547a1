#pragma once
// CForm: one formation of soldiers under a player. This holds what the command items and the
// spells ask of a form so far: its player and its index in that player's form list, its
// built-in abilities and the IDs of its active spells, and its spell store.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/spells/MagicStoreHolder.h"

class CPlayer;

class CForm : public CMagicStoreHolder
{
public:
    CForm() { SetMagicOwner(this, MAGIC_OWNER_FORM); }
    // The spells end while the lists they release their IDs from still exist; the holder's
    // own clearing runs only after these members are gone.
    ~CForm() override { ClearMagic(); }

    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer) { m_pPlayer = pPlayer; }
    // Position in its player's form list; written into every save reference.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }

    // Built-in abilities: spell ID to the charges left (-1 for as often as asked).
    AMap<int, int> m_Abilities;
    // IDs of the spells active on the form, one entry per running spell.
    AArray<unsigned int> m_aActiveSpellIds;

private:
    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
};
