#pragma once
// Spear wall: a passive form ability; harder blows against mounted enemies.

#include "system/spells/Magic.h"

class CSPELL_SpearWall : public CMagic
{
public:
    CSPELL_SpearWall();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
};
