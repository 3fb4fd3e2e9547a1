#pragma once
// CMagicStoreHolder: the base that gives an object its spell store. The core, the battle net,
// players, forms, units and heroes, brides and attackable map objects derive from it; each
// names itself the store's owner with its kind when it is built. The holder's spells end
// (released, deactivated, deleted) when the holder is destroyed.

#include "system/spells/MagicEvents.h"
#include "system/spells/MagicStore.h"

class CMagic;
class CSLBuffer;

class CMagicStoreHolder
{
public:
    CMagicStoreHolder() = default;
    virtual ~CMagicStoreHolder() { m_MagicStore.Clear(); }

    CMagicStoreHolder(const CMagicStoreHolder&) = delete;
    CMagicStoreHolder& operator=(const CMagicStoreHolder&) = delete;

    void SetMagicOwner(void* pOwner, int nKind) { m_MagicStore.SetOwner(pOwner, nKind); }
    void AddMagic(void* pObject, CMagic* pSpell, bool bObjectIsForm)
    {
        m_MagicStore.AddSpell(pObject, pSpell, bObjectIsForm);
    }
    void UpdateMagic() { m_MagicStore.Update(); }
    void DispatchMagicEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                            void* pOut2)
    {
        m_MagicStore.DispatchEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    }
    void RemoveMagic(unsigned int nSpellId) { m_MagicStore.RemoveSpell(nSpellId); }
    void ClearMagic() { m_MagicStore.Clear(); }
    void SerializeMagic(CSLBuffer& buffer) { m_MagicStore.Serialize(buffer); }
    CMagicStore* GetMagicStore() { return &m_MagicStore; }
    const CMagicStore* GetMagicStore() const { return &m_MagicStore; }
    bool HasMagic(unsigned int nSpellId) const { return m_MagicStore.HasSpell(nSpellId); }

private:
    CMagicStore m_MagicStore;
};
