#pragma once
// CMagic: a spell object made from its id; its Serialize stores the spell's own state after the
// id that its holder writes. CreateSpellById is the one factory of spell objects.

#include "system/foundation/stream/SaveLoadBuffer.h"

class CMagic : public ISerializable
{
public:
    explicit CMagic(UINT nId) : m_nId(nId) {}
    ~CMagic() override = default;

    UINT GetId() const { return m_nId; }
    void Serialize(CSLBuffer&) override {}

private:
    UINT m_nId;
};

// A new spell object of an id from 10 to 308, owned by the caller; none for any other id.
inline CMagic* CreateSpellById(UINT nId) { return (nId >= 10 && nId <= 308) ? new CMagic(nId) : nullptr; }
