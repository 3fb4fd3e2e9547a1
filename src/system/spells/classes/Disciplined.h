#pragma once
// Disciplined: a passive form ability; the form tires less in a fight.

#include "system/spells/Magic.h"

class CSPELL_Disciplined : public CMagic
{
public:
    CSPELL_Disciplined();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
