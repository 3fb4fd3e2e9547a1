#pragma once
// Offensive stance: a form ability the player switches on and off; more damage, no armour.

#include "system/spells/Magic.h"

class CSPELL_OffensiveStance : public CMagic
{
public:
    CSPELL_OffensiveStance();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
