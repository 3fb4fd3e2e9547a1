#pragma once
// Forced march: a passive form ability; the form does not tire on the march.

#include "system/spells/Magic.h"

class CSPELL_ForcedMarch : public CMagic
{
public:
    CSPELL_ForcedMarch();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
