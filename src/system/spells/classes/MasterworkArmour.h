#pragma once
// Masterwork armour: a passive form upgrade of armour and resistance.

#include "system/spells/Magic.h"

class CSPELL_MasterworkArmour : public CMagic
{
public:
    CSPELL_MasterworkArmour();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
