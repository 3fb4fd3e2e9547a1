#pragma once
// Impede charge: a passive form ability that raises the formation bonuses of the form.

#include "system/spells/Magic.h"

class CSPELL_ImpedeCharge : public CMagic
{
public:
    CSPELL_ImpedeCharge();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
