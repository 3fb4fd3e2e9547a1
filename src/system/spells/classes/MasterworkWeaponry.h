#pragma once
// Masterwork weaponry: a passive form upgrade of melee and missile damage.

#include "system/spells/Magic.h"

class CSPELL_MasterworkWeaponry : public CMagic
{
public:
    CSPELL_MasterworkWeaponry();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
