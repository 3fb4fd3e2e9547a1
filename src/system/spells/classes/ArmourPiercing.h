#pragma once
// Armour piercing: a passive form ability; the armour its targets meet it with is lower.

#include "system/spells/Magic.h"

class CSPELL_ArmourPiercing : public CMagic
{
public:
    CSPELL_ArmourPiercing();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
