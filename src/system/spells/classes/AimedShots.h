#pragma once
// Aimed shots: a form ability the player switches on and off; slower, harder shots.

#include "system/spells/Magic.h"

class CSPELL_AimedShots : public CMagic
{
public:
    CSPELL_AimedShots();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
