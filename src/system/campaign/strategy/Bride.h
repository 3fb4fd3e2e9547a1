#pragma once
// CBride: a hero's bride, with a spell store of her own that takes part in her hero's form's
// magic events. Carried in her hero's record.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/spells/MagicStoreHolder.h"

class CHero;

using EHeroAbilities = ULONG;

class CBride : public CMagicStoreHolder, public ISerializable
{
public:
    CBride() { SetMagicOwner(this, MAGIC_OWNER_BRIDE); }
    ~CBride() override = default;

    // Her spell store, her abilities as a list of 4-byte blocks, the kind value, the two texts
    // and the value; no markers. A failure throws its text.
    void Serialize(CSLBuffer& buffer) override;
    // She becomes the hero's when the hero's bride is she.
    void LinkToHero(CHero* pHero);

    void SetHero(CHero* pHero) { m_pHero = pHero; }
    CHero* GetHero() const { return m_pHero; }
    ULONG GetKindValue() const { return m_nKindValue; }
    void SetKindValue(ULONG nValue) { m_nKindValue = nValue; }
    const CString& GetFirstText() const { return m_sFirstText; }
    const CString& GetSecondText() const { return m_sSecondText; }
    void SetTexts(const CString& sFirst, const CString& sSecond)
    {
        m_sFirstText = sFirst;
        m_sSecondText = sSecond;
    }
    AArray<EHeroAbilities>& GetAbilities() { return m_aAbilities; }
    int GetValue() const { return m_nValue; }
    void SetValue(int nValue) { m_nValue = nValue; }

private:
    ULONG m_nKindValue = 11;
    CString m_sFirstText;
    CString m_sSecondText;
    AArray<EHeroAbilities> m_aAbilities;
    CHero* m_pHero = nullptr; // not owned
    int m_nValue = 0;
};
