#pragma once
// Zeal: a passive form ability; the player's faith adds to the form's damage.

#include "system/spells/Magic.h"

class CSPELL_Zeal : public CMagic
{
public:
    CSPELL_Zeal();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
