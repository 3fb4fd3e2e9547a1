#pragma once
// CBride: a hero's companion, a spell holder of her own whose store takes part in her hero's
// form's magic events. This holds what the hero asks of her so far: her store, her save and
// the link to her hero.

#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/spells/MagicStoreHolder.h"

class CHero;

class CBride : public CMagicStoreHolder, public ISerializable
{
public:
    CBride() { SetMagicOwner(this, MAGIC_OWNER_BRIDE); }
    ~CBride() override = default;

    // Her spell store between two markers.
    void Serialize(CSLBuffer& buffer) override
    {
        if (buffer.IsStoring())
            WriteSerializeMarker(buffer);
        else
            CHECK_SERIALIZE_MARKER(buffer);
        SerializeMagic(buffer);
        if (buffer.IsStoring())
            WriteSerializeMarker(buffer);
        else
            CHECK_SERIALIZE_MARKER(buffer);
    }
    void SetHero(CHero* pHero) { m_pHero = pHero; }
    CHero* GetHero() const { return m_pHero; }

private:
    CHero* m_pHero = nullptr; // not owned
};
