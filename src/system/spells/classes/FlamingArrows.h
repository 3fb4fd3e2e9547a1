#pragma once
// Flaming arrows: a form ability the player switches on and off; the form's missiles burn.

#include "system/spells/Magic.h"

class CSPELL_FlamingArrows : public CMagic
{
public:
    CSPELL_FlamingArrows();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
