#pragma once
// CMagicStore: the running spells of one holder (the core, the battle net, a player, a form, a
// unit or hero, a bride, an attackable map object), in the order they were added. The store
// owns its spells: it ticks them every game step, hands them the magic events raised through
// its holder, ends them, and stores and loads them with the battle.
//
// Ending a spell is always the same sequence: the owner's active-ID entry is released, the
// spell is deactivated and deleted, and the next spell moves into its index.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <atomic>

class CMagic;

// Who holds a store.
enum EMagicOwnerKind
{
    MAGIC_OWNER_CORE = 0,
    MAGIC_OWNER_BATTLENET = 1,
    MAGIC_OWNER_PLAYER = 2,
    MAGIC_OWNER_FORM = 3,
    MAGIC_OWNER_UNIT = 4, // a unit or a hero
    MAGIC_OWNER_BRIDE = 5,
    // An attackable map object's store is never told its owner.
    MAGIC_OWNER_NONE = -1
};

class CMagicStore : public ISerializable
{
public:
    CMagicStore() = default;
    // Ends and deletes every spell still held.
    ~CMagicStore() override;

    CMagicStore(const CMagicStore&) = delete;
    CMagicStore& operator=(const CMagicStore&) = delete;

    // Owner
    void SetOwner(void* pOwner, int nKind)
    {
        CountSoldierSpells(-m_aSpells.GetCount());
        m_pOwner = pOwner;
        m_nOwnerKind = nKind;
        CountSoldierSpells(m_aSpells.GetCount());
    }
    void GetOwner(void*& pOwner, int& nKind) const
    {
        pOwner = m_pOwner;
        nKind = m_nOwnerKind;
    }

    // Spells
    // Starts the spell for the object and keeps it when it lasts. A spell the store does not
    // keep (instant, refused, failed to start) stays the caller's to free.
    void AddSpell(void* pObject, CMagic* pSpell, bool bObjectIsForm);
    // Ends the first spell with that ID; nothing when there is none.
    void RemoveSpell(unsigned int nSpellId);
    // Ends the spell at that index; nothing for an index out of range.
    void RemoveAt(int nIndex);
    bool HasSpell(unsigned int nSpellId) const { return FindSpell(nSpellId) >= 0; }
    // Index of the first spell with that ID, or -1.
    int FindSpell(unsigned int nSpellId) const;
    // Ends every spell, last first.
    void Clear();
    int GetCount() const { return m_aSpells.GetCount(); }
    CMagic* GetAt(int nIndex) const { return m_aSpells.GetAtOrNull(nIndex); }

    // The tick of one game step: timed spells past their duration end, periodic ones tick.
    void Update()
    {
        if (m_aSpells.GetCount() > 0)
            UpdateSpells();
    }
    // The spells held by the stores of units, heroes and brides, every store together. While
    // there is none, the soldiers' ticks have nothing to do and a form need not visit them.
    static int GetSoldierSpellCount() { return s_nSoldierSpells.load(std::memory_order_relaxed); }
    // The spells of every store together: while there is none, an event finds no spell to hand
    // it to and need not walk the stores.
    static int GetSpellCount() { return s_nSpells.load(std::memory_order_relaxed); }
    // Hands an event to every spell that takes events, ending timed spells past their
    // duration on the way instead. Most holders hold no spell at all, and events are raised
    // per soldier per step, so an empty store answers here.
    void DispatchEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                       void* pOut2)
    {
        if (m_aSpells.GetCount() > 0)
            DispatchToSpells(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    }

    // Loading re-creates every spell by its ID without starting it; an ID of no spell class
    // fails the load with " Spell with ID <id> not handled! ".
    void Serialize(CSLBuffer& buffer) override;

private:
    void UpdateSpells();
    void DispatchToSpells(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                          void* pOut2);
    // Release, Deactivate, delete, then take it out of the list.
    void EndAt(int nIndex);
    void AddToList(CMagic* pSpell);
    void CountSpells(int nDelta)
    {
        s_nSpells.fetch_add(nDelta, std::memory_order_relaxed);
        CountSoldierSpells(nDelta);
    }
    void CountSoldierSpells(int nDelta)
    {
        if (nDelta != 0 && (m_nOwnerKind == MAGIC_OWNER_UNIT || m_nOwnerKind == MAGIC_OWNER_BRIDE))
            s_nSoldierSpells.fetch_add(nDelta, std::memory_order_relaxed);
    }
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);
    void LoadSpells(CSLBuffer& buffer);

    AArray<CMagic*> m_aSpells; // owned
    void* m_pOwner = nullptr;  // the holder; not owned
    int m_nOwnerKind = MAGIC_OWNER_NONE;
    static std::atomic<int> s_nSoldierSpells;
    static std::atomic<int> s_nSpells;
};
