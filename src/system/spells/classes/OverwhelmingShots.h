#pragma once
// Overwhelming shots: a passive form ability for arrow volleys.

#include "system/spells/Magic.h"

class CSPELL_OverwhelmingShots : public CMagic
{
public:
    CSPELL_OverwhelmingShots();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
