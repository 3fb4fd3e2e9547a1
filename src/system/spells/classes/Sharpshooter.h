#pragma once
// Sharpshooter: a passive form ability; distance does not make its shots miss.

#include "system/spells/Magic.h"

class CSPELL_Sharpshooter : public CMagic
{
public:
    CSPELL_Sharpshooter();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
